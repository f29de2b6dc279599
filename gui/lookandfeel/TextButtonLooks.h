#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"

// Looks of the buttons whose face shows a text caption (or an arrow or icon chosen by
// the button's text), or a plain face without caption. Panels steer them only through
// the button's text, toggle state, colour ids (buttonColourId = B, buttonOnColourId =
// Bon, textColourOffId = T, textColourOnId = Ton) and a few component properties.
// Shared: hold each through juce::SharedResourcePointer. Message thread only.
namespace vyklook
{
    // Font of a named embedded typeface, bold flag, the given height.
    juce::Font boldFont (const juce::String& typeface, float height);
    // The same font with the given point height.
    juce::Font boldFontPoints (const juce::String& typeface, float pointHeight);
    // A numeric component property (stored as a number or as text), or the default.
    float numberProperty (const juce::Component&, const juce::Identifier&, float defaultValue);
    // Rounded face over (0.5, 0.5, w - 1, h - 1), corner 4, a corner rounded only when the
    // button is connected on neither of its two edges. Empty when w or h is 1 or less.
    juce::Path roundedFace (const juce::Button&);
    // Caption colour: Ton when on; T brightened by 0.3 while hovered, else T.
    juce::Colour captionByState (const juce::Button&, bool over);
    // Caption colour: Ton while held down, else T.
    juce::Colour captionByPress (const juce::Button&, bool down);
}

// Sequence-direction and similar toggles: "<" and ">" draw arrows, other texts are drawn
// at "fontsizefactor" (default 0.6) times the height.
class VykCLAF_SeqDirButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Same drawing as the sequence-direction button.
class VykCLAF_ReButton : public VykCLAF_SeqDirButton
{
};

// Menu-bar button: grey plate, yellow when on; "<", ">", "Undo", "Redo", "Menu" and
// "Bottom" draw icons, every other text is drawn as text.
class VykCLAF_PresetButton2 : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Flat face, darker while hovered; centred caption.
class VykCLAF_FlatButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Filled when on, framed while hovered; up to two caption lines.
class VykCLAF_RootShiftButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Mode selector: dark rim and a vertical gradient face.
class VykCLAF_SeqModeButton2 : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Page selector.
class VykCLAF_PageButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Always shows the word "Relative".
class VykCLAF_PitchRelativeButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Shows "DIV" and "MUL" side by side, the chosen one in the on-caption colour.
class VykCLAF_MulDivButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Rounded outline; caption typeface "fontface" (default "Medium") at point height
// "fontsize" (default 0.75) times the height.
class VykCLAF_MidiMapButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Outline when off, filled when on; no caption.
class VykCLAF_MacroButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};

// Step toggle of the echo row; no caption.
class VykCLAF_NoteEchoOnOffButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
