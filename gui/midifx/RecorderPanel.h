#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/midifx/MidiFileExportItem.h"
#include "engines/pipeline/MidiRecData.h"
#include "gui/base/ParamAttachments.h"

// The record-length knob: a number box that is never dragged; a click opens the call-out
// in which the length is typed.
class RecLengKnob : public juce::Slider,
                    public juce::Timer
{
public:
    RecLengKnob();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void timerCallback() override;
    void openResetCountWndw();

    // The length typed into the call-out: empty text gives nothing; otherwise its leading
    // number (0 when it starts with none), limited to 0..128.
    static std::optional<double> parseTypedLength (const juce::String& text);

    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
};

// The call-out in which the record length is typed; Return applies it and closes.
class VykRecLengCountWndw : public juce::Component
{
public:
    VykRecLengCountWndw (const juce::String& title, juce::Colour background, juce::Colour text, RecLengKnob& knob);

    void paint (juce::Graphics&) override;
    void resized() override;
    // What Return does: applies the text (when not empty) and dismisses the call-out.
    void returnPressed();

    juce::Rectangle<int> titleArea, editorArea;
    juce::String title;
    juce::Colour bgColour, textColour;
    juce::TextEditor editor;
    // The call-out lives on the desktop and can outlive the editor that opened it.
    juce::Component::SafePointer<RecLengKnob> knob;
};

// The MIDI recorder: the record (arm) button, the record length in bars, and, once a take
// exists, the icon that drags it out as a MIDI file. Follows the recorder's state value
// (1 while the transport runs, 0 otherwise) and polls the armed flag while armed.
class VykMarq2_RecorderPanel : public VykMarquill2_GuiBase,
                               public juce::DragAndDropContainer
{
public:
    explicit VykMarq2_RecorderPanel (MidiRecData&);
    ~VykMarq2_RecorderPanel() override;

    void setAttachment (juce::AudioProcessorValueTreeState&);

    void paint (juce::Graphics&) override;
    void resized() override { resize_guiBounds(); }
    void resize_guiBounds() override;
    void timerCallback (int id) override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void mouseDown (const juce::MouseEvent&) override {}

    // The knob's text for a length value: "----" for 0, otherwise "<n> Bar".
    static juce::String lengthText (double value);

    static constexpr int pollTimer = 0, pollMs = 300, startCheckTimer = 1, startCheckMs = 1000;

    juce::SharedResourcePointer<VykCLAF_SecLabel4> labelLook;
    juce::SharedResourcePointer<VykCLAF_RecButton> buttonLook;
    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> knobLook;
    juce::Label titleLabel, lengthLabel, hintLabel;
    juce::TextButton recButton;
    RecLengKnob lengthKnob;
    DdMidiFileItem exportItem { "midifile", juce::Colour (0xffdddddd) };
    juce::Value stateMirror;
    MidiRecData& recData;

private:
    std::unique_ptr<vyk::SliderAttachment> lengthAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_RecorderPanel)
};
