#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/base/ModulatableKnob.h"
#include "engines/midifx/OctaveData.h"

// Panel of the octave unit: one modulatable knob for the shift (-2..2 octaves) and a
// label under it that shows the shift ("+1 oct").
class VykMidiFX_Oct : public VykMidiFxPanelBase
{
public:
    explicit VykMidiFX_Oct (MidiFxOctData&);
    ~VykMidiFX_Oct() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    MidiFxDataModelBase* unitModel() override { return &data; }
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    juce::SharedResourcePointer<VykCLAF_OctLabel> labelLook;
    VykModulatableKnob knob;
    juce::Label valueLabel;
    juce::Path platePath;
    MidiFxOctData& data;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_Oct)
};
