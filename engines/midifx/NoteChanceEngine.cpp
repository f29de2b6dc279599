#include "engines/midifx/NoteChanceEngine.h"

VykMidiFX_TrigChanceEngine::VykMidiFX_TrigChanceEngine (MidiFxNoteChanceData& d) : data (d)
{
    keys.fill (true);
}

void VykMidiFX_TrigChanceEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                                std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                                juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                                double, int, int numSamples)
{
    if (data.keysChanged.exchange (false))
        for (int k = 0; k < MidiFxNoteChanceData::numKeys; ++k)
            keys[(size_t) k] = data.targetKeys[(size_t) k].load();

    if (! data.onoff.load())
        return;

    float chance = vykfx::finiteOr (data.chance.value.load(), 1.0f);
    if (data.chance.modActiveState.load())
        chance = juce::jlimit (0.0f, 1.0f, chance + getModSig (modBlock, data.chance, modReadPos (events, numSamples)));
    // No draw can drop a note, and the next block draws from a new seed: the target
    // range and the draws would change nothing.
    if (reseedEachBlock && chance >= 1.0f)
        return;
    if (reseedEachBlock)
        random.setSeedRandomly();

    auto toNote = [] (float bound)
    { return (int) (juce::jlimit (0.0f, 1.0f, bound) * 127.0f); };
    const float highBound = vykfx::finiteOr (data.high.value.load(), 1.0f);
    const float lowBound = vykfx::finiteOr (data.low.value.load(), 0.0f);

    int lower = toNote (lowBound);
    const int h = toNote (highBound);
    int upper = h < lower ? lower : h + 1;
    if (data.high.modActiveState.load())
    {
        upper = toNote (highBound + getModSig (modBlock, data.high, -1)) + 1;
        if (upper < lower)
            lower = upper;
    }
    if (data.low.modActiveState.load())
    {
        lower = toNote (lowBound + getModSig (modBlock, data.low, -1));
        if (upper < lower)
            upper = lower;
    }

    auto isTarget = [&] (int note)
    {
        return note >= 0 && lower <= note && note < upper && keys[(size_t) (note % 12)];
    };

    // A draw can be exactly 0: a chance of 0 drops the note whatever was drawn. The
    // draw is still taken, so the notes after it draw what they always did.
    auto dropped = [&]
    { return random.nextFloat() > chance || chance <= 0.0f; };
    for (auto& e : events)
        if (e.sampleOffset >= 0 && isTarget (e.note) && dropped())
            e.velocity = 0.0f;
    for (auto* list : { &harmony, &echoes })
        for (auto& e : *list)
            if (e.key >= 0 && isTarget (e.note) && dropped())
                e.velocity = 0.0f;
}
