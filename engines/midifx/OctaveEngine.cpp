/*
 * Shifts the block's notes, harmony and echoes by up to two octaves either way, with one shift for
 * the whole block or, under modulation, one worked out per note.
 */
#include "engines/midifx/OctaveEngine.h"

void VykMidiFX_OctEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                         std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                         juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                         double, int, int)
{
    if (! data.onoff.load())
        return;

    // A non-finite setting counts as 0, because converting NaN to an int further down would be
    // undefined.
    const float value = vykfx::finiteOr (data.octave.value.load(), 0.0f);
    if (data.octave.modActiveState.load())
    {
        // Each note shifts by the modulation at its own sample.
        forEachNote (events, harmony, echoes, [&] (int& note, float, int position)
                     {
                         const float m = getModSig (modBlock, data.octave, noteReadPos (position));
                         // Rounding down before limiting keeps modulated shifts to whole octaves:
                         // m 0.4 with value 0 gives 1.8, so 1, which is 12 semitones.
                         const float shift = juce::jlimit (-2.0f, 2.0f, std::floor (m * 4.5f + value));
                         note = vykfx::clampNote (note + (int) (shift * 12.0f)); });
        return;
    }
    const float shift = juce::jlimit (-2.0f, 2.0f, value);
    if (shift == 0.0f)
        return;

    shiftAll (events, harmony, echoes, (int) (shift * 12.0f));
}
