#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/base/ModulatableKnob.h"
#include "engines/midifx/MidiCtrlData.h"
#include "gui/base/ParamAttachments.h"

// One message of the MIDI control unit ("MW", "PB" or "AT"): the value knob with two
// modulation slots, its range ("Rng") and, except for pitch bend, its minimum ("Min").
class MidiCtrlUnit : public VykMarquill2_GuiBase
{
public:
    explicit MidiCtrlUnit (const juce::String& name);
    ~MidiCtrlUnit() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);
    void updateStateFromVt (const juce::ValueTree& tree);
    void initialize();
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }

    // "fx_midictrl_" + mw/pb/at; empty for an unknown name.
    juce::String valueId() const;

    juce::SharedResourcePointer<VykCLAF_MinMaxNumbBoxSlider> boxLook;
    const juce::String name;
    juce::Slider rangeSlider, minSlider;
    VykModulatableKnob knob;
    std::vector<std::unique_ptr<vyk::SliderAttachment>> attachments;
};

// Panel of the MIDI control unit: mod wheel, pitch bend and aftertouch side by side.
class VykMidiFX_MidiCtrl : public VykMidiFxPlatedPanel<MidiFxMidiCtrlData>
{
public:
    explicit VykMidiFX_MidiCtrl (MidiFxMidiCtrlData&);

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    void calcGuiBaseStuff() override;

    std::array<MidiCtrlUnit, 3> strips { MidiCtrlUnit ("MW"), MidiCtrlUnit ("PB"), MidiCtrlUnit ("AT") };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_MidiCtrl)
};
