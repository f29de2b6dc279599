/*
 * Adds one extra note per active voice to each playable note, and to each echo already in the
 * list. prepareHarmPitchVel() packs the voices that sound into the front of the voice array, and
 * the block call appends a note for each of them. With nothing modulated the voices are packed
 * once per block; otherwise they are packed again before every note.
 */
#include "engines/midifx/HarmonizerEngine.h"

bool VykMidiFX_HarmonizerEngine::isModulated() const noexcept
{
    for (int k = 0; k < MidiFxHarmonizerData::numVoices; ++k)
        if (data.interval[(size_t) k].modActiveState.load() || data.velRatio[(size_t) k].modActiveState.load())
            return true;
    return false;
}

// Entries past numActiveVoices are left over from earlier calls and must not be read.
bool VykMidiFX_HarmonizerEngine::prepareHarmPitchVel (juce::dsp::AudioBlock<float>& modBlock, int pos)
{
    numActiveVoices = 0;
    for (int k = 0; k < MidiFxHarmonizerData::numVoices; ++k)
    {
        const auto& ivGroup = data.interval[(size_t) k];
        const auto& ratioGroup = data.velRatio[(size_t) k];

        // The cast drops the fraction, so 0.9 becomes 0 and the voice stays off unless modulation
        // moves it.
        int iv = (int) juce::jlimit (-36.0f, 36.0f, vykfx::finiteOr (ivGroup.value.load(), 0.0f));
        float ratio = juce::jlimit (0.0f, 2.0f, vykfx::finiteOr (ratioGroup.value.load(), 0.0f));

        if (ivGroup.modActiveState.load())
        {
            const float m = getModSig (modBlock, ivGroup, pos);
            // With m = 0.5 an interval of -12 becomes 18 - 12 = 6.
            iv = juce::jlimit (-36, 36, (int) std::round (m * 36.0f + (float) iv));
        }
        if (ratioGroup.modActiveState.load())
            ratio = juce::jlimit (0.0f, 2.0f, ratio + getModSig (modBlock, ratioGroup, pos));

        if (iv != 0 && ratio > 0.0f)
            voices[(size_t) numActiveVoices++] = { iv, ratio };
    }
    return numActiveVoices > 0;
}

void VykMidiFX_HarmonizerEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                                std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                                juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                                double, int, int)
{
    if (! data.onoff.load() || (events.empty() && echoes.empty()))
        return;
    // Modulated voices are worked out for each note at its own sample; otherwise once.
    const bool perNote = isModulated();
    // The position is read only for modulated groups, so -1 is never used as one here.
    if (! perNote && ! prepareHarmPitchVel (modBlock, -1))
        return;

    auto harmonize = [this, perNote, &modBlock] (std::vector<FxNoteEvent>& list, int note, float velocity, int position, int key)
    {
        // The result can be ignored: with no active voice the loop below adds nothing.
        if (perNote)
            prepareHarmPitchVel (modBlock, noteReadPos (position));
        for (int v = 0; v < numActiveVoices; ++v)
        {
            const auto& voice = voices[(size_t) v];
            // Note 120 with interval 12 is held at 127, and velocity 0.8 with ratio 1.5 at 1. The
            // lower bound keeps a very quiet voice above velocity 0.
            vykfx::appendBounded (list, FxNoteEvent { vykfx::clampNote (note + voice.interval),
                                                      juce::jlimit (0.001f, 1.0f, velocity * voice.ratio),
                                                      position, key });
        }
    };

    for (const auto& e : events)
        if (isEditable (e))
            harmonize (harmony, e.note, vykfx::finiteOr (e.velocity, 0.0f), e.sampleOffset, e.noteId);

    // Echoes made earlier in this block; the entries added here are not harmonized again.
    const size_t echoCount = echoes.size();
    for (size_t i = 0; i < echoCount; ++i)
    {
        // The added notes keep the echo's own key and sample.
        const auto src = echoes[i];
        if (src.note >= 0 && src.position >= 0)
            harmonize (echoes, src.note, vykfx::finiteOr (src.velocity, 0.0f), src.position, src.key);
    }
}
