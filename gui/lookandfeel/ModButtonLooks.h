#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/LfoWavePath.h"

// Button looks of the modulation editors. Colours come from the button's colour ids
// (background, on background, caption off, caption on); texts choose icons where noted.

// Flat option toggle: rounded face by state; "Sync", "Phi", "Exp", "Sat" show icons,
// any other text is drawn.
class VykMod2_CLAF_FlatButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Power toggle: the power icon in the caption colour of its state; no text.
class VykMod2_CLAF_PowerButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Menu button: the menu icon, lit while pressed; no text.
class VykMod2_CLAF_MenuButton : public VykMod2_CLAF_PowerButton
{
public:
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Flat push button: "<" and ">" draw arrows, other texts are drawn ("Preset" smaller).
class VykMod2_CLAF_FlatPushButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Preset bar button: filled when on or pressed, outlined otherwise; "<" and ">" arrows.
class VykMod2_CLAF_PresetButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Modulator type and unit selector buttons: outlined face, filled when on; text drawn.
class VykCLAF_ModTypeButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Two-segment switch of the step-rate mode: "1" (off) and "2" (on), the current one filled.
class VykMod2_CLAF_StepRateModeButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;

private:
    juce::Rectangle<int> leftText, rightText;
};

// Step-shape palette button: the shape named by the text on the left, a drag symbol on
// the right.
class VykMod2_CLAF_SLfoButton2 : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;

    // A cross of four arrows in a 100 x 100 box.
    static juce::Path makeCrossArrows();

private:
    juce::SharedResourcePointer<LfoWavePath> wavePaths;
};

// Step on/off toggle: a tag shape, filled when on and outlined when off; no text.
class VykMod2_CLAF_StepOnOffButton : public VykCLAF_Base
{
public:
    VykMod2_CLAF_StepOnOffButton();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // The 200 x 100 tag with its lower right corner cut off.
    static juce::Path makeTag();

protected:
    juce::Path tag;
};

// Step lock toggle: the tag with a closed (on) or open (off) padlock; no text.
class VykMod2_CLAF_StepLockButton : public VykMod2_CLAF_StepOnOffButton
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;

    // Padlocks in their own boxes (closed 82 x 100, open 100 x 100).
    static juce::Path makeLock (bool closed);
};
