#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/base/ModNumberBox.h"
#include "engines/midifx/HarmonizerData.h"

// One harmony voice: its number, the pitch shift ("P") and the velocity ratio ("V"),
// each a modulatable number box.
class HarmCtrlUnit2 : public VykMarquill2_GuiBase
{
public:
    HarmCtrlUnit2();
    ~HarmCtrlUnit2() override;

    // Voice index 0..5: the label and the ids of voice index + 1.
    void setUnitIndex (int index);
    // The keys of the voice that the tree holds.
    void updateStateFromVt (const juce::ValueTree& tree);
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }

    juce::SharedResourcePointer<VykCLAF_NumbLabel> labelLook;
    int voiceIndex = 0;
    juce::Label numberLabel, pLabel, vLabel;
    VykModulatableNumbBox pitchBox { "PitchShift", true, 2 }, veloBox { "VeloRatio", true, 2 };
    juce::StringArray pitchIds, veloIds; // value, depth 1, depth 2, source 1, source 2
};

// Panel of the harmonizer unit: six voices top to bottom.
class VykMidiFX_Harmonizer : public VykMidiFxPlatedPanel<MidiFxHarmonizerData>
{
public:
    explicit VykMidiFX_Harmonizer (MidiFxHarmonizerData&);

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    void calcGuiBaseStuff() override;

    std::array<HarmCtrlUnit2, 6> voices;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_Harmonizer)
};
