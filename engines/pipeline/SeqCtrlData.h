#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "core/SnapshotModel.h"

// One snapshot of the sequencer controls that every mode shares.
struct SeqCtrlDataUnit
{
    static constexpr int numGroups = 15;

    explicit SeqCtrlDataUnit (int unitIndex = 0);
    SeqCtrlDataUnit& operator= (const SeqCtrlDataUnit& source);
    void copyFrom (const SeqCtrlDataUnit& source) { *this = source; }

    int index = 0;
    vykdata::ModValue dir { 0.0f }, clkMul { 0.5f }, shuffle { 0.5f }, start { 0.0f }, size { 15.0f },
        velo { 0.5f }, gate { 0.5f }, acc { 0.5f }, reset { 0.0f },
        darkDir1 { 0.0f }, darkDir2 { 0.0f }, darkOct1 { 1.0f }, darkOct2 { 1.0f },
        darkKnobRng { 0.0f }, pitchShift { 0.0f };
    std::atomic<bool> veloGlobalStep { false }, gateGlobalStep { false };

    // The groups in tree order: seq_dir .. darkseq_knobrng, seq_reset, seq_pshift.
    vykdata::ModValue& group (int g) noexcept;
    const vykdata::ModValue& group (int g) const noexcept;

    void init();
    void getStateForVt (juce::ValueTree& target) const;
    void loadStateFromVt (const juce::ValueTree& source);
};

// The sequencer control data: 12 snapshot units plus the global sequencer settings.
class SeqCtrlData : public vykdata::SnapshotModel<SeqCtrlData, SeqCtrlDataUnit>
{
public:
    SeqCtrlData();

    void createParamMap();
    void setParamAt (int pos, double value, int snapshot);

    // Value of an ID as the host parameter shows it (unit fields from `snapshot`).
    // False when the ID is not one of this model's.
    bool getParamAt (int pos, int snapshot, double& value) const;

    std::atomic<bool> clockDirty { true };
    std::atomic<int> seqMode { 0 }, snapshotIndex { 0 }, clockIndex { 7 }, clockType { 0 };
    std::atomic<bool> startHostSync { false };
    std::atomic<int> midiChannel { 1 };
    std::atomic<bool> restartRequest { false }, resyncRequest { false };
    int numSnapshots = numUnits;

    // Value range of each group in tree order, used to check loaded trees.
    struct GroupInfo
    {
        const char* id;
        float def, lo, hi;
    };
    static const std::array<GroupInfo, SeqCtrlDataUnit::numGroups>& groupInfo();
};
