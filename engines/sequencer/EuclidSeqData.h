#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "core/SnapshotModel.h"
#include "core/UnitParams.h"
#include "core/ProcBase.h"
#include "core/TableHandover.h"
#include <array>

// One Euclid rhythm as a fixed list of at most 16 entries (1 = pulse, 0 = rest).
// A length of 0 means "no rhythm yet".
struct EuclidPattern
{
    static constexpr int maxSteps = 16;

    std::array<int, maxSteps> steps {};
    int length = 0;

    bool operator== (const EuclidPattern& o) const noexcept
    {
        return length == o.length && std::equal (steps.begin(), steps.begin() + length, o.steps.begin());
    }
};

using EuclidPatternSet = std::array<EuclidPattern, 4>;

// One track of a Euclid snapshot: a rhythm of `steps` + 1 steps with `pulse` + 1
// pulses rotated by `rot`, and the note it sounds.
struct EuclidTrackData
{
    static constexpr int numGroups = vykparams::Euclid::numGroups; // steps, pulse, rot, pitch, velo, gate, acc, pshift

    std::atomic<bool> onoff { true };
    std::atomic<float> pmodrng { 0.0f }; // pitch modulation span in octaves minus one
    std::atomic<bool> prelmode { false }; // note = track 1's note + pshift (tracks 2..4)
    vykdata::ModValue steps, pulse, rot, pitch, velo, gate, acc, pshift;

    vykdata::ModValue& group (int g) noexcept;
    const vykdata::ModValue& group (int g) const noexcept;
};

// One Euclid snapshot: four tracks.
struct EuclidDataUnit
{
    static constexpr int numTracks = vykparams::Euclid::numTracks;

    explicit EuclidDataUnit (int unitIndex = 0);

    void init(); // every field of every track to its default
    void copyFrom (const EuclidDataUnit& source); // every field but `index`
    void getStateForVt (juce::ValueTree& target) const; // the snapshot-tree properties
    void loadStateFromVt (const juce::ValueTree& source); // ranges checked, active flags derived

    int index = 0;
    std::array<EuclidTrackData, numTracks> trk;
};

// The data model of the Euclid mode: 12 snapshot units of four tracks, the per-track
// rebuild flags (parameter thread -> audio thread) and the rhythms the engine plays,
// published for the rhythm display (audio thread -> message thread).
class EuclidSeqData : public vykdata::SnapshotModel<EuclidSeqData, EuclidDataUnit>
{
public:
    static constexpr int numTracks = EuclidDataUnit::numTracks;
    static constexpr int idsPerTrack = vykparams::Euclid::trackSize;

    // Defaults and value ranges of one track (per-track defaults differ), as declared.
    struct TrackDefaults
    {
        float steps, pulse, rot, pitch;
    };
    static constexpr float defaultVelo = 0.63f, defaultGate = 0.5f;
    static constexpr float pmodrngMax = 4.0f, pshiftMin = -24.0f, pshiftMax = 24.0f;
    // Range of a group (steps .. pshift) as the host parameter holds it.
    static void groupRange (int g, float& lo, float& hi) noexcept;

    EuclidSeqData();

    // Data-model protocol.
    void createParamMap();
    void setParamAt (int pos, double value, int snapshot);
    // Stored value of a per-snapshot ID as its host parameter shows it. False for IDs
    // that are not in the list or have no field ("_prob").
    bool getParamAt (int pos, int snapshot, double& value) const;

    // Every unit back to its defaults; all tracks are rebuilt at the next step.
    void init();
    // Copies one unit onto another (all fields but the index); all tracks are rebuilt.
    void copyUnit (int from, int to);
    // Asks the engine to rebuild every track at its next step.
    void markAllDirty() noexcept;

    void loadSnapshotStateFromVt (juce::ValueTree source);

    // Publication (audio thread): rotates each unrotated pattern by its rotation into
    // `published` and marks it new. Never waits: returns false, publishing nothing, when
    // the display holds the hand-over, so the caller retries on a later block.
    bool setTrkPatterns (const EuclidPatternSet& patterns, const std::array<int, numTracks>& rotations);
    // Hand-over to the display (message thread): when a publication is waiting, swaps
    // it into `displayPatterns`. Returns whether it did.
    bool takePatterns (EuclidPatternSet& displayPatterns);

    std::array<std::atomic<bool>, numTracks> trkPatternDirty;
    std::shared_ptr<Scurve<float>> depthCurve;
    // The rotated rhythms on their way to the display; lengths 0 until the first publication.
    vykdata::TableHandover<EuclidPatternSet> published;
    int numSnapshots = numUnits;

private:
    EuclidDataUnit* unitFor (int snapshot) noexcept;
};
