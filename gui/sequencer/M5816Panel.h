#pragma once

#include "gui/sequencer/PitchRow.h"
#include "gui/sequencer/M5816StepAct.h"
#include "gui/sequencer/StepModePage.h"
#include "gui/sequencer/StepLedPanel.h"
#include "gui/sequencer/RndColumn.h"
#include "gui/lookandfeel/FxKnobLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"

// The M5816 pitch row: per step a pitch knob with its two modulation circles and the
// note name under it.
class M5816Seq_Pitchx16Panel : public VykPitchRow
{
public:
    M5816Seq_Pitchx16Panel();
    ~M5816Seq_Pitchx16Panel() override;

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_NoLabelKnob> knobLook;
    juce::RectangleList<int> knobList, labelList;
};

// The M5816 editor's left column: one "R" button per row (pitch, octave, velocity, gate,
// step actions, slide, skip, on/off, probability) and the two shift arrows.
class VykMarq2_M5816Panel;

class M5816Seq_RndPanel : public VykRndColumn<VykMarq2_M5816Panel, 9>
{
public:
    M5816Seq_RndPanel();

    void calcGuiBaseStuff();
    void resized() override;

    std::array<juce::Rectangle<int>, 9> rndRects;
    std::array<juce::Rectangle<int>, 2> arrowRects;
};

// The editor page of the M5816 mode: LED strip, pitch knobs with note names, octave,
// velocity and gate boxes, the step action units, slide, skip and on/off toggles, the
// probabilities and the lock row, all in the 16 step columns, with the randomise column
// on the left.
class VykMarq2_M5816Panel : public VykStepModePage
{
public:
    static constexpr float ledFraction = 0.053f;

    explicit VykMarq2_M5816Panel (const juce::Value& stepPos);

    bool setAttachments (juce::AudioProcessorValueTreeState&) override;
    // Shifts every row (step actions and locks included) by one step: 0 left, 1 right.
    void stepShift (int direction) override;

    void scaleIsUpdated() override;
    void calcGuiBaseStuff();
    void resized() override;
    void colorMapping() override;

    M5816Seq_Pitchx16Panel pitchRow;
    NumbBox16Panel octRow { "Oct", "Set the step octave value in +/- 2 octave range" };
    Buttonx16Panel skipRow { 2, "Skip", "Set the step skip on/off" };
    NumbBox16Panel veloRow { "Velo", "Set the step velocity value" };
    NumbBox16Panel gateRow { "Gate", "Set the step gate factor 0~100%" };
    M5816Seq_StepAct16Panel actionRow;
    Buttonx16Panel slideRow { 2, "Slide", "Set the step slur/tie on/off" };
    Buttonx16Panel onOffRow { 2, "OnOff", "Set the step on/off" };
    Buttonx16Panel lockRow { 2, "Lock", "If lock is active, this step will ignore randomize action" };
    M5816Seq_StepLedPanel ledStrip;
    M5816Seq_RndPanel rndColumn;

    juce::Rectangle<int> pitchBounds, skipBounds, slideBounds, onOffBounds, lockBounds, probBounds;
};
