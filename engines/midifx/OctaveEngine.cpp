#include "engines/midifx/OctaveEngine.h"

void VykMidiFX_OctEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                         std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                         juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                         double, int, int numSamples)
{
    if (! data.onoff.load())
        return;

    float shift = vykfx::finiteOr (data.octave.value.load(), 0.0f);
    if (data.octave.modActiveState.load())
    {
        const float m = getModSig (modBlock, data.octave, modReadPos (events, numSamples));
        shift = std::floor (m * 4.5f + shift);
    }
    shift = juce::jlimit (-2.0f, 2.0f, shift);
    if (shift == 0.0f)
        return;

    shiftAll (events, harmony, echoes, (int) (shift * 12.0f));
}
