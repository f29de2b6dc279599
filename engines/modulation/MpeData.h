#pragma once

#include <atomic>
#include <vector>
#include <juce_data_structures/juce_data_structures.h>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"
#include "core/TableHandover.h"

// Parameters, envelope table and point tree of the multi-point envelope of one unit.
//
// The 1024-value table crosses from the message thread to the audio thread through
// `editTable`; writers also keep `stateTable` (the saved copy) under `lock`. The engine
// only tries the hand-over's lock at a block start and keeps its old table when it is
// busy.
template <typename T>
class MpeData : public ModParamModel<T, vykparams::Mpe>
{
public:
    static constexpr int tableSize = 1024;
    static constexpr int tableBytes = tableSize * (int) sizeof (float);

    MpeData();

    // The state string of the table: 4096 bytes of little-endian floats in JUCE's
    // MemoryBlock base-64 form ("4096." followed by 5462 characters). A table that has not
    // arrived yet is written as zeros; non-finite values are written as 0.
    juce::String getMpEnvTabelStateAsString() const;
    // Reads a state string. Only a whole 4096-byte table of finite values is taken (each
    // value limited to 0..1); an empty or malformed string changes nothing. Returns whether
    // the table was taken.
    bool setMpEnvTableStateFromString (const juce::String& text);

    // Hands a newly drawn table over (message thread). Needs exactly 1024 values; values
    // are limited to 0..1, non-finite ones become 0. Returns whether it was taken.
    bool setNewTable (const float* values, int numValues);
    bool setNewTable (const juce::Array<float>& values) { return setNewTable (values.begin(), values.size()); }

    // Audio thread: when a new table waits and the lock is free, swaps it with `played`,
    // which then holds its 1024 values and the guard entry (a copy of the first), clears
    // the flag and returns true; the storage `played` had waits for the next table. Never
    // waits or allocates.
    bool tryTakePendingTable (std::vector<float>& played) noexcept;

    std::atomic<float> freeRate { 0.5f };
    std::atomic<float> syncedRate { 12.0f }; // step 0..27
    std::atomic<bool> sync { false };
    // Set with every store of a rate or the sync switch: the engine works its rate out
    // again only then.
    std::atomic<bool> rateChanged { true };

    std::atomic<bool> tableUpdating { false };
    std::atomic<float> phaseValue { 0.0f };

    // The envelope's point tree ("mpe" + unit number), owned by the editor and the state:
    // at most maxPoints point children.
    static constexpr int maxPoints = 128;
    juce::ValueTree envPointTree;
    // Empty until the first table; each table handed over has room for the guard entry.
    vykdata::TableHandover<std::vector<float>> editTable;
    juce::Array<float> stateTable;
    // Listened to by the envelope panel; the engine does not touch it.
    juce::Value tableValue;
    // Guards the state table and the point tree.
    juce::CriticalSection lock;

private:
    void storeAt (int index, double v) override;
    void storeTable (const float* values) noexcept;
};
