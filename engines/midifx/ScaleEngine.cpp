/*
 * Sends each editable note through the pitch-class table, relative to a root that is fixed for the
 * block or modulated per note. The table in use changes only at the start of a block, so all notes
 * of one block see the same map.
 */
#include "engines/midifx/ScaleEngine.h"

int VykMidiFX_ScalerEngine::mapNote (int n, const MidiFxScaleData::Table& table, int r, bool rootShift) noexcept
{
    if (rootShift)
    {
        const int e = table[(size_t) (n % 12)];
        // The table is read from C and the result raised by the root: note 62 with root 3 and an
        // identity table gives 60 + 2 + 3 = 65.
        return e < 0 ? -1 : vykfx::clampNote (n - n % 12 + e + r);
    }
    // Here the table is read from the root, so an identity table leaves 62 at 62 with root 3: x is
    // 59, giving 48 + 3 + 11. The floor at 0 keeps the index from going negative.
    const int x = juce::jmax (n - r, 0);
    const int e = table[(size_t) (x % 12)];
    return e < 0 ? -1 : vykfx::clampNote (x - x % 12 + r + e);
}

void VykMidiFX_ScalerEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                            std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                            juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                            double, int, int)
{
    if (! data.onoff.load())
        return;

    // When nothing is waiting or the lock is taken, the previous map plays on.
    if (data.takePendingTable (received))
        working = received;

    const float root = vykfx::finiteOr (data.root.value.load(), 0.0f);
    const bool shift = data.rootShift.load();
    if (data.root.modActiveState.load())
    {
        // Each note takes the root the modulation gives at its own sample.
        forEachNote (events, harmony, echoes, [&] (int& note, float, int position)
                     {
                         const float m = getModSig (modBlock, data.root, noteReadPos (position));
                         const int r = (int) juce::jlimit (0.0f, 11.0f, std::round (std::round (m * 11.0f) + root));
                         note = mapNote (note, working, r, shift); });
        return;
    }
    const int r = (int) juce::jlimit (0.0f, 11.0f, root);

    for (auto& e : events)
        if (isEditable (e))
            e.note = mapNote (e.note, working, r, shift);
    for (auto* list : { &harmony, &echoes })
        for (auto& e : *list)
            if (isEditable (e))
                e.note = mapNote (e.note, working, r, shift);
}
