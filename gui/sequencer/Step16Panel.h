#pragma once

#include "gui/sequencer/Step16Pitch.h"
#include "gui/sequencer/Step16StepAct.h"
#include "gui/sequencer/StepModePage.h"
#include "gui/sequencer/StepLedPanel.h"
#include "gui/sequencer/RndColumn.h"
#include "gui/lookandfeel/IconButtonLooks.h"

// The Step16 editor's left column: one "R" button per row (pitch, octave, velocity,
// gate, step actions, probability) and the two shift arrows.
class VykMarq2_Step16Panel;

class Step16Seq_RndPanel : public VykRndColumn<VykMarq2_Step16Panel, 6>
{
public:
    Step16Seq_RndPanel();

    void calcGuiBaseStuff();
    void resized() override;

    juce::RectangleList<int> rndList, arrowList;
};

// The editor page of the Step16 mode: LED strip, pitch bars with note names, octave,
// velocity and gate boxes, the step actions, probabilities and the lock row, all in the
// 16 step columns, with the randomise column on the left.
class VykMarq2_Step16Panel : public VykStepModePage
{
public:
    static constexpr float ledFraction = 0.053f;

    explicit VykMarq2_Step16Panel (const juce::Value& stepPos);

    bool setAttachments (juce::AudioProcessorValueTreeState&) override;
    // Shifts every row (step actions and locks included) by one step: 0 left, 1 right.
    void stepShift (int direction) override;

    void scaleIsUpdated() override;
    void calcGuiBaseStuff();
    void resized() override;
    void colorMapping() override;

    Step16Seq_Pitchx16Panel pitchRow;
    NumbBox16Panel octRow { "Oct", "Set the step octave value in +/- 2 octave range" };
    NumbBox16Panel veloRow { "Velo", "Set the step velocity value" };
    NumbBox16Panel gateRow { "Gate", "Set the step gate factor 0~100%" };
    Step16Seq_StepAct16Panel actionRow;
    Buttonx16Panel lockRow { 3, "Lock", "If lock is active, this step will ignore randomize action" };
    Step16Seq_StepLedPanel ledStrip;
    Step16Seq_RndPanel rndColumn;

    juce::Rectangle<int> pitchBounds, probBounds, lockBounds;
};
