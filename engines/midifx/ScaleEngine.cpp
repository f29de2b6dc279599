#include "engines/midifx/ScaleEngine.h"

int VykMidiFX_ScalerEngine::mapNote (int n, const MidiFxScaleData::Table& table, int r, bool rootShift) noexcept
{
    if (rootShift)
    {
        const int e = table[(size_t) (n % 12)];
        return e < 0 ? -1 : vykfx::clampNote (n - n % 12 + e + r);
    }
    const int x = juce::jmax (n - r, 0);
    const int e = table[(size_t) (x % 12)];
    return e < 0 ? -1 : vykfx::clampNote (x - x % 12 + r + e);
}

void VykMidiFX_ScalerEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                            std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                            juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                            double, int, int numSamples)
{
    if (! data.onoff.load())
        return;

    if (data.takePendingTable (received))
        working = received;

    float root = vykfx::finiteOr (data.root.value.load(), 0.0f);
    if (data.root.modActiveState.load())
    {
        const float m = getModSig (modBlock, data.root, modReadPos (events, numSamples));
        root = std::round (std::round (m * 11.0f) + root);
    }
    const int r = (int) juce::jlimit (0.0f, 11.0f, root);
    const bool shift = data.rootShift.load();

    for (auto& e : events)
        if (isEditable (e))
            e.note = mapNote (e.note, working, r, shift);
    for (auto* list : { &harmony, &echoes })
        for (auto& e : *list)
            if (isEditable (e))
                e.note = mapNote (e.note, working, r, shift);
}
