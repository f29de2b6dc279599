#pragma once

#include "gui/sequencer/HiddenSliderSelector.h"
#include "gui/lookandfeel/TextButtonLooks.h"

// The mode selector at the bottom left of the sequencer area: six buttons in a 3 x 2
// grid, one per sequencer mode (Acid 0, Dark 1, M5816 2, Step16 3, Hexa 4, Euclid 5),
// over the hidden slider of "seq_mode". A click or a parameter change shows that
// mode's editor and control panel at once.
class ModeButton2 : public VykHiddenSliderSelector
{
public:
    static const juce::StringArray modeTexts;

    ModeButton2();

    void resize_guiBounds() override;

protected:
    // Switches the sequencer area's mode pages and refreshes the Hexa note names.
    void indexApplied (int index) override;

private:
    juce::SharedResourcePointer<VykCLAF_SeqModeButton2> look;
};
