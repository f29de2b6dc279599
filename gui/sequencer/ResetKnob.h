#pragma once

#include "gui/base/ModulatableKnob.h"

// The reset-count knob ("seq_reset", 0..1024): a press on the knob opens a small entry
// window in a call-out where the count is typed; Return applies it. The knob itself
// ignores the mouse, so its own tooltip is the one shown.
class ResetKnob : public VykModulatableKnob,
                  public juce::SettableTooltipClient
{
public:
    ResetKnob();
    ~ResetKnob() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Opens the entry window in a call-out inside the editor (it closes with the editor),
    // pointing at the knob; nothing outside an editor's sequencer area. Returns the
    // call-out, or nullptr.
    juce::CallOutBox* openResetCountWndw();

    static constexpr double maxCount = 1024.0;
    // The count an entry stands for: a leading number, 0 without one, limited to 0..1024.
    static double parseCount (const juce::String& text);
    // Text of a reset value: "----" at 0, else the whole count.
    static juce::String valueText (double value);
};

// The entry window of the reset count: a message line and a one-line text editor.
class VykResetCountWndw : public juce::Component
{
public:
    VykResetCountWndw (const juce::String& message, juce::Colour background, juce::Colour text, ResetKnob& owner);
    ~VykResetCountWndw() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Return in the text editor: an empty entry changes nothing; otherwise the count is
    // set on the owner's knob. Either way the call-out closes.
    void applyEntry();

    juce::Rectangle<int> messageArea, editorArea;
    const juce::String message;
    const juce::Colour backgroundColour, textColour;
    juce::TextEditor textEditor;

private:
    juce::Component::SafePointer<ResetKnob> owner;
};
