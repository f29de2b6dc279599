#pragma once

#include "gui/sequencer/HiddenSliderSelector.h"
#include "gui/base/MomentaryButton.h"
#include "gui/base/VykComboBox.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/base/ParamAttachments.h"

// Clock type of the master clock ("seq_clktype"): normal "-", triplet "T", dotted "D".
class ClockTypeButton : public VykHiddenSliderSelector
{
public:
    ClockTypeButton();
    void resize_guiBounds() override;

private:
    juce::SharedResourcePointer<VykCLAF_SeqDirButton> look;
};

// The box at the lower left of the sequencer area: clock value, clock type, output MIDI
// channel, start-position sync to the host, and the restart and resync commands.
// Reads the colour table without a colour set. Message thread only.
class ClockSetPanel : public juce::Component
{
public:
    static const juce::StringArray clockNames;

    ClockSetPanel();
    ~ClockSetPanel() override;

    // Binds every control (a second call replaces the bindings). False when an ID is
    // not a parameter (that control stays unbound).
    bool setAttachments (juce::AudioProcessorValueTreeState&);

    void paint (juce::Graphics&) override;
    void resized() override;

    // The clock name shown for a "seq_clock" value (the nearest end outside 0..9).
    static juce::String clockText (double value);

    // Looks first: the controls below hold them.
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    juce::SharedResourcePointer<VykCLAF_MacroButtonLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> clockLook;
    juce::SharedResourcePointer<VykCLAF_TickButton> tickLook;
    juce::SharedResourcePointer<VykCLAF_SeqStepMenu> menuLook;
    juce::SharedResourcePointer<VykCLAF_ReButton> reLook;

    juce::Label clockLabel;
    juce::Slider clockSlider;
    ClockTypeButton clockType;
    juce::ToggleButton hostSync;
    VykComboBox midiChannel { "Sets the output midi channel" };
    // A command button: a press lights it (and so sets its parameter), the release
    // turns it off again.
    class CommandButton : public MomentaryButton
    {
    public:
        CommandButton() : MomentaryButton (0) {}
        void mouseDown (const juce::MouseEvent&) override;
    };
    CommandButton restart, resync;

private:
    std::unique_ptr<vyk::SliderAttachment> clockAttachment;
    std::unique_ptr<vyk::ComboBoxAttachment> channelAttachment;
    juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClockSetPanel)
};
