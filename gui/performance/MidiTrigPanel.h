#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/performance/RadioParamRow.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/base/ParamAttachments.h"

// The three trigger-mode buttons over the hidden "Midi Trig Mode" slider.
class MidiTrigModeButton : public VykMarq2_RadioParamRow
{
public:
    static constexpr int numModes = 3;

    MidiTrigModeButton();

protected:
    // The button's "index" property (0 when missing).
    int indexOfButton (juce::Button&) const override;
    double buttonWidthFactor() const override { return 0.31; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiTrigModeButton)
};

// The "Trig Mode" tab: MIDI trigger power, its three modes with their descriptions and
// the note that triggers the sequence. Message thread only.
class VykMarq2_MidiTrigMainPanel : public VykMarquill2_GuiBase,
                                   public juce::ValueTree::Listener
{
public:
    explicit VykMarq2_MidiTrigMainPanel (juce::ValueTree midiMapState);
    ~VykMarq2_MidiTrigMainPanel() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    // Shows the trigger note ("--------" when none is mapped).
    void updateTrigNoteDisp();

    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    juce::SharedResourcePointer<VykCLAF_SnapButtonLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_EuclidPowerButton> powerLook;
    juce::SharedResourcePointer<VykCLAF_MidiTrigLabel> modeTextLook;
    juce::Label titleLabel, captionLabel, noteLabel;
    juce::TextButton powerButton { "Power" };
    MidiTrigModeButton modeButtons;
    juce::Label modeTexts[3];

private:
    std::unique_ptr<vyk::ButtonAttachment> powerAttachment;
    juce::ValueTree midiMapTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_MidiTrigMainPanel)
};
