#include "engines/midifx/TransposeEngine.h"

void VykMidiFX_TranspEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                            std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                            juce::dsp::AudioBlock<float>& modBlock,
                                            std::vector<KeyTriggerEvent>&, double, int, int)
{
    if (! data.onoff.load())
        return;

    // A transpose key sets the transposition from its own sample on: the main engine cuts
    // the block there and the key's value is the model's by the time the notes after it
    // come through.
    const float t = vykfx::finiteOr (data.transpose.value.load(), 0.0f);

    if (data.transpose.modActiveState.load())
    {
        // Each note moves by the modulation at its own sample.
        forEachNote (events, harmony, echoes, [&] (int& note, float, int position)
                     {
                         const float m = getModSig (modBlock, data.transpose, noteReadPos (position));
                         const int semitones = (int) juce::jlimit (-12.0f, 12.0f, std::floor (t + m * 24.5f));
                         note = vykfx::clampNote (note + semitones); });
        return;
    }

    const int semitones = juce::jlimit (-12, 12, (int) juce::jlimit (-100.0f, 100.0f, t));
    if (semitones == 0)
        return;

    shiftAll (events, harmony, echoes, semitones);
}
