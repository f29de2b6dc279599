#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"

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

protected:
    // The unit button keeps a faint fill while off.
    virtual bool faintFillWhenOff() const { return false; }
};

class VykCLAF_ModUnitButton : public VykCLAF_ModTypeButton
{
protected:
    bool faintFillWhenOff() const override { return true; }
};
