/*
 * Holds sixteen pitch knobs and a note-name label for each, kept in step by index. A knob's value
 * change rewrites its own label through getPitchDisp(), while setAttachments() ties the knobs to
 * numbered parameters. Shifting copies the values out, rotates the copy and writes it back through
 * the knobs.
 */
#include "gui/sequencer/PitchRow.h"
#include "gui/sequencer/StepStrips.h"

VykPitchRow::VykPitchRow (const juce::String& prefix)
    : paramPrefix (prefix)
{
    for (size_t n = 0; n < 16; ++n)
    {
        auto& k = knobs[n];
        k = std::make_unique<VykModulatableKnob>();
        addAndMakeVisible (*k);
        k->knob.setName ("Pitch");
        k->setNoLabelType (true);

        auto& l = labels[n];
        addAndMakeVisible (l);
        l.setText ("C", juce::dontSendNotification);
        l.setLookAndFeel (&labelLook.get());
        l.setJustificationType (juce::Justification::centred);
        l.setOpaque (true);
        k->knob.onValueChange = [this, n]
        { labels[n].setText (getPitchDisp (knobs[n]->knob.getValue()), juce::dontSendNotification); };
    }
}

VykPitchRow::~VykPitchRow()
{
    // The labels let go of the shared look while labelLook still holds it.
    for (auto& l : labels)
        l.setLookAndFeel (nullptr);
}

bool VykPitchRow::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    for (int n = 0; n < 16; ++n)
        ok = knobs[(size_t) n]->setAttachments (apvts, paramPrefix + juce::String (n + 1)) && ok;
    return ok;
}

void VykPitchRow::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    // Only stores the list; no layout is started here.
    if (&list != &baseList)
        baseList = list;
}

void VykPitchRow::stepShift (int direction)
{
    // The values are collected before the first write, since writing in place would overwrite a
    // step that has yet to be moved.
    std::array<VykModValues, 16> values;
    for (size_t n = 0; n < 16; ++n)
        knobs[n]->getAllVal (values[n]);
    const auto moved = vykstep::rotated (values, direction);
    for (size_t n = 0; n < 16; ++n)
        knobs[n]->setAllVals (moved[n]);
}

// Needed when the names change but the values do not, as onValueChange does not run then.
void VykPitchRow::updateNoteNames()
{
    for (size_t n = 0; n < 16; ++n)
        labels[n].setText (getPitchDisp (knobs[n]->knob.getValue()), juce::dontSendNotification);
}
