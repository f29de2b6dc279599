#pragma once

#include "gui/sequencer/HiddenSliderSelector.h"
#include "gui/base/PairOfModKnobs.h"
#include "gui/lookandfeel/TextButtonLooks.h"

// Running direction of the sequence ("seq_dir", 0..5) in a 3 x 2 block of buttons,
// with the direction's two modulation circles in a column at the right.
class SeqDirButton : public VykHiddenSliderSelector
{
public:
    SeqDirButton();

    // Binds the hidden slider to "seq_dir" and the circles to its slot IDs.
    bool setAttachments (juce::AudioProcessorValueTreeState&);

    void resized() override;
    void resize_guiBounds() override;

    VykPairOfModKnobs modSlots { false };
    juce::Rectangle<int> slotBounds;

private:
    juce::SharedResourcePointer<VykCLAF_SeqDirButton> look;
};

// "Global" or "Step" (per-step values) for velocity or gate, one above the other.
class GlobalStepButton : public VykHiddenSliderSelector
{
public:
    GlobalStepButton();
    void resize_guiBounds() override;

private:
    juce::SharedResourcePointer<VykCLAF_SeqDirButton> look;
};
