/*
 * Decides for each note, in the order the notes sound, whether it stays or is silenced. The
 * block's settings are read once, then each note gets its own chance and range from the modulation
 * at its sample. Notes outside the range or on an untargeted key pass untouched and use no random
 * draw.
 */
#include "engines/midifx/NoteChanceEngine.h"

VykMidiFX_TrigChanceEngine::VykMidiFX_TrigChanceEngine (MidiFxNoteChanceData& d) : data (d)
{
    keys.fill (true);
}

void VykMidiFX_TrigChanceEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                                std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                                juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                                double, int, int)
{
    // The exchange clears the flag before the keys are copied, so a key changed during the copy
    // raises it again and is picked up in the next block. This runs even while the unit is off.
    if (data.keysChanged.exchange (false))
        for (int k = 0; k < MidiFxNoteChanceData::numKeys; ++k)
            keys[(size_t) k] = data.targetKeys[(size_t) k].load();

    if (! data.onoff.load())
        return;

    const float chanceValue = vykfx::finiteOr (data.chance.value.load(), 1.0f);
    const float highBound = vykfx::finiteOr (data.high.value.load(), 1.0f);
    const float lowBound = vykfx::finiteOr (data.low.value.load(), 0.0f);
    const bool chanceMod = data.chance.modActiveState.load();
    const bool highMod = data.high.modActiveState.load();
    const bool lowMod = data.low.modActiveState.load();

    // Truncates: a bound of 0.5 becomes 63, and 1.0 becomes 127.
    auto toNote = [] (float bound)
    { return (int) (juce::jlimit (0.0f, 1.0f, bound) * 127.0f); };

    // The chance and the target range a note meets are read at the note's own sample.
    notesInTime.forEach (events, harmony, echoes, [&] (int& note, float& velocity, int position)
                         {
                             const int at = noteReadPos (position);
                             float chance = chanceValue;
                             if (chanceMod)
                                 chance = juce::jlimit (0.0f, 1.0f, chance + getModSig (modBlock, data.chance, at));

                             int lower = toNote (lowBound);
                             const int h = toNote (highBound);
                             // The upper end is exclusive, so a high bound of 1.0 gives 128 and
                             // includes note 127. With low at 63 and high at 31, both ends become
                             // 63 and no note is targeted.
                             int upper = h < lower ? lower : h + 1;
                             if (highMod)
                             {
                                 upper = toNote (highBound + getModSig (modBlock, data.high, at)) + 1;
                                 // Crossed bounds collapse to an empty range; they are not
                                 // swapped.
                                 if (upper < lower)
                                     lower = upper;
                             }
                             // Comes after the high bound and works lower out afresh, so it
                             // replaces a lower end that was pulled down above.
                             if (lowMod)
                             {
                                 lower = toNote (lowBound + getModSig (modBlock, data.low, at));
                                 if (upper < lower)
                                     upper = lower;
                             }
                             // The range test comes first: lower is at least 0, so a negative note
                             // returns before it can index keys.
                             if (note < lower || note >= upper || ! keys[(size_t) (note % 12)])
                                 return;
                             // Every target note takes one draw, whatever its chance: the
                             // notes after it draw what they always did. A draw can be
                             // exactly 0, so a chance of 0 drops the note whatever was drawn.
                             if (random.nextFloat() > chance || chance <= 0.0f)
                                 velocity = 0.0f; });
}
