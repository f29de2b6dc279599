#pragma once

#include "engines/midifx/MidiFxBase.h"

// Transpose unit settings: power, a modulatable transposition (-12..12) and the
// switch that lets incoming MIDI keys set the transposition.
class MidiFxTranspData : public MidiFxDataModelBase
{
public:
    static constexpr int numKeys = 25;

    MidiFxTranspData();

    void storeAt (int pos, float value) override;

    // The transposition a transpose key sets: -12 for the lowest key, none for the middle
    // one (base + 12), 12 for the highest (keys beyond the range are held to it).
    int transpositionForKey (int note) const noexcept { return juce::jlimit (-12, 12, note - keyBase.load() - 12); }

    vykdata::ModValue transpose { 0.0f };
    std::atomic<bool> midiCtrl { false };
    // Lowest of the 25 transpose keys; base + 12 means no transposition. 129 matches
    // no key until the processor sets it from the MIDI-note map.
    std::atomic<int> keyBase { 129 };
};
