#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"

// Per-step buttons of the sequencer strips. The symbol follows the button text:
// "OnOff", "Acc", "Slide", "Skip", "Lock" (which also has its own face); others: face only.
class VykCLAF_StepButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};

// Rounded caption button of the step rows.
class VykCLAF_StepButton2 : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;

    // The rounded step face shared with the step-action look.
    static void drawRoundedStepFace (juce::Graphics&, juce::Button&, bool over);
};

// Step-action button of the Step16 mode: "x1", "<", "S<", "M<", "R<" draw symbols,
// any other text is drawn as text.
class VykCLAF_Step16StepActButton : public VykCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
};
