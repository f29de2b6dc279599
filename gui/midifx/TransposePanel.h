#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/base/ModulatableKnob.h"
#include "engines/midifx/TransposeData.h"
#include "gui/base/ParamAttachments.h"

// Two octaves of keys for the transpose unit: the middle key means no shift, the keys
// to its left and right shift down and up by their distance in semitones.
class myMidiKeyComp2 : public juce::Component
{
public:
    class keyButton : public juce::TextButton
    {
    public:
        void paintButton (juce::Graphics&, bool over, bool down) override;
        bool white = true;
        int noteOffset = 0;
        juce::Colour upColour { 0xff151515 }, downColour { 0xffcccccc }, frameColour { 0xff000000 };
    };

    myMidiKeyComp2();

    // Presses the key at offset k (0..24) unless it is already down.
    void setKeyDown (int k);
    keyButton& keyAt (int k);
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int whiteOffsets[15] = { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24 };
    static constexpr int blackOffsets[10] = { 1, 3, 6, 8, 10, 13, 15, 18, 20, 22 };

    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    std::array<keyButton, 15> whiteKeys;
    std::array<keyButton, 10> blackKeys;
    juce::Colour background { 0xff606060 };
};

// Panel of the transpose unit: the shift knob (-12..12 semitones) with its value label,
// the keyboard that follows and sets it, and the "MidiCtrl" switch that lets incoming
// notes on the mapped keys set the shift; the mapped key range shows under the switch.
class VykMidiFX_Transp : public VykMidiFxPanelBase,
                         public juce::ValueTree::Listener
{
public:
    VykMidiFX_Transp (MidiFxTranspData&, juce::ValueTree midiMapTree);
    ~VykMidiFX_Transp() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    MidiFxDataModelBase* unitModel() override { return &data; }
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { updateTrigNoteDisp(); }
    void paint (juce::Graphics&) override;
    void resized() override;

    void updateTrigNoteDisp();
    void calcGuiBaseStuff();
    // The knob's value from a key (offset 0..24).
    void keyClicked (int offset);

    juce::SharedResourcePointer<VykCLAF_TpLabel> valueLook;
    juce::SharedResourcePointer<VykCLAF_MidiCtrlButton> midiCtrlLook;
    juce::SharedResourcePointer<VykCLAF_SnapButtonLabel> keyRangeLook;
    VykModulatableKnob knob;
    juce::Label valueLabel;
    myMidiKeyComp2 keyboard;
    juce::Path platePath;
    MidiFxTranspData& data;
    juce::ValueTree midiMapState;
    juce::TextButton midiCtrlButton { "MidiCtrl" };
    juce::Label keyRangeLabel;

private:
    std::unique_ptr<vyk::ButtonAttachment> midiCtrlAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_Transp)
};
