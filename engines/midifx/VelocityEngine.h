#pragma once

#include "engines/midifx/VelocityData.h"

// Scatters and reshapes the velocity of every note inside the velocity window.
class VykMidiFX_VeloEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_VeloEngine (MidiFxVeloData& d);

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

    // The curve read at x (0..1), linearly interpolated.
    float lookup (float x) const noexcept;

    // Seeded once, at random, when the unit is made (tests set a seed of their own); the
    // draws go to the notes in the order they sound.
    juce::Random random;

private:
    VykNotesInTime notesInTime;
    // Until a curve has been drawn: the identity, the same for every unit.
    static const float* identityCurve() noexcept;

    MidiFxVeloData& data;
    // The curve read: the identity, or `played` once a curve has arrived.
    const float* curve = identityCurve();
    // The curve arriving swaps with `received`; a whole one then swaps with `played`.
    juce::Array<float> received, played;
    // The scatter amount shaped for the last amount seen (0 shapes to 0).
    float shapedFor = 0.0f, shapedAmount = 0.0f;
};
