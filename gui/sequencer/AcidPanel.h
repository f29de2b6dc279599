#pragma once

#include "gui/sequencer/AcidRows.h"
#include "gui/sequencer/StepModePage.h"
#include "gui/sequencer/StepLedPanel.h"
#include "gui/sequencer/RndColumn.h"
#include "gui/lookandfeel/IconButtonLooks.h"

// The Acid editor's left column: one "R" button per row (pitch, octave, accent, slide,
// on/off, probability) and the two shift arrows.
class VykMarq2_AcidPanel;

class AcidSeq_RndPanel : public VykRndColumn<VykMarq2_AcidPanel, 6>
{
public:
    AcidSeq_RndPanel();

    void calcGuiBaseStuff();
    void resized() override;

    juce::RectangleList<int> rndList, arrowList;
};

// The editor page of the Acid mode: LED strip, per step a pitch knob with note name and
// octave selector, the accent, slide and on/off rows, the probabilities, the modulation
// slots of octave, accent, slide and on/off, and the lock row; the randomise column on
// the left. All rows share the 16 step columns.
class VykMarq2_AcidPanel : public VykStepModePage
{
public:
    static constexpr float ledFraction = 0.059f;

    explicit VykMarq2_AcidPanel (const juce::Value& stepPos);

    bool setAttachments (juce::AudioProcessorValueTreeState&) override;
    // Shifts pitches, octaves, accents, slides, on/off, locks and probabilities by one
    // step: 0 to the left, 1 to the right. The modulation units stay.
    void stepShift (int direction) override;

    void scaleIsUpdated() override;
    void calcGuiBaseStuff();
    void resized() override;
    void colorMapping() override;

    AcidSeq_StepLedPanel ledStrip;
    AcidSeq_PitchOctx16Panel pitchColumn;
    Buttonx16Panel accentRow { 0, "Acc", "Set the step accent on/off" };
    Buttonx16Panel slideRow { 0, "Slide", "Set the step slide on/off" };
    Buttonx16Panel onOffRow { 0, "OnOff", "Set the step trigger on/off" };
    AcidSeq_ButtonModx16Panel modRow;
    Buttonx16Panel lockRow { 0, "Lock", "If lock, this step will ignore randomize action" };
    AcidSeq_RndPanel rndColumn;

    juce::Rectangle<int> pitchBounds, accentBounds, slideBounds, onOffBounds, probBounds, modBounds, lockBounds;
};
