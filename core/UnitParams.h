#pragma once

#include "core/ParamDecl.h"
#include <array>

// The declarations of every unit's host parameters, each in its data model's ID order,
// with the list positions the model's decoder uses. A modulatable group takes five
// positions (value, two sources, two depths); a per-step row lists its values, then
// every step's sources, then every step's depths.
namespace vykparams
{
//==============================================================================
// Sequencer controls, snapshot chainer, MIDI trigger, recorder.

struct SeqCtrl
{
    static constexpr int groupSize = 5;
    // The first 13 groups in the unit's group order: seq_dir .. darkseq_knobrng.
    static constexpr int numLeadingGroups = 13;
    enum : int
    {
        firstGroup = 0,
        dir = 0,
        clkMul = 5,
        shuffle = 10,
        start = 15,
        size = 20,
        velo = 25,
        gate = 30,
        acc = 35,
        darkDir1 = 40,
        darkDir2 = 45,
        darkOct1 = 50,
        darkOct2 = 55,
        darkKnobRng = 60,
        veloGlobal = 65,
        gateGlobal = 66,
        reset = 67,
        mode = 72,
        clock = 73,
        clockType = 74,
        snapshot = 75,
        pitchShift = 76,
        hostSync = 81,
        midiCh = 82,
        restart = 83,
        resync = 84,
        count = 85
    };
    static const DeclList& declare();
};

struct SnapChainer
{
    static constexpr int numSteps = 16;
    enum : int
    {
        onoff = 0,
        size = 1,
        stepInc = 2,
        steps = 3,
        snapMidi = 19,
        count = 20
    };
    static const DeclList& declare();
};

struct MidiTrig
{
    enum : int
    {
        onoff = 0,
        mode = 1,
        count = 2
    };
    static const DeclList& declare();
};

// The randomise buttons belong to no data model: the host alone sees them.
struct RandomButtons
{
    enum : int
    {
        button = 0,
        count = 10
    };
    static const DeclList& declare();
};

struct Recorder
{
    enum : int
    {
        length = 0,
        count = 1
    };
    static const DeclList& declare();
};

//==============================================================================
// Mode patterns.

struct Hexa
{
    static constexpr int numCells = 7, numMoves = 5, numOctaves = 5;
    enum : int
    {
        pitch = 0,
        pitchSrc = 7,
        pitchDep = 21,
        move = 35,
        center = 50,
        octave = 71, // weight rows: values, sources, depths
        trigProb = 86,
        slurProb = 91,
        accProb = 96,
        count = 101
    };
    static const DeclList& declare();
};

struct Acid
{
    static constexpr int numSteps = 16;
    // Five rows of 80 (16 values, 32 sources, 32 depths), then the probabilities.
    enum : int
    {
        rowSize = 80,
        sources = 16,
        depths = 48,
        pitch = 0,
        oct = 80,
        acc = 160,
        sld = 240,
        on = 320,
        prob = 400,
        count = 416
    };
    static const DeclList& declare();
};

struct Dark
{
    static constexpr int numSteps = 16;
    enum : int
    {
        pitch = 0,
        pitchSrc = 16,
        pitchDep = 48,
        trigger = 80,
        flow = 96,
        count = 112
    };
    static const DeclList& declare();
};

// The pitch, octave, velocity and gate rows that M5816 and Step16 share, under the
// mode's own prefix: the pitch with two slots per step, the others with one.
struct NoteRows
{
    static constexpr int numSteps = 16;
    enum : int
    {
        pitch = 0,
        pitchSrc = 16,
        pitchDep = 48,
        oct = 80,
        velo = 128,
        gate = 176,
        rowSize = 48,
        sources = 16,
        depths = 32,
        count = 224
    };
    static void declare (DeclList& list, const juce::String& idPrefix, const juce::String& namePrefix);
};

struct M5816
{
    static constexpr int numSteps = 16, numSubSteps = 4, numConnections = 3;
    enum : int
    {
        scount = NoteRows::count,
        subOnOff = 240,
        subConnect = 304,
        sld = 352,
        skip = 368,
        on = 384,
        prob = 400,
        count = 416
    };
    static const DeclList& declare();
};

struct Step16
{
    static constexpr int numSteps = 16;
    enum : int
    {
        stepAct = NoteRows::count,
        divMul = 240,
        prob = 256,
        count = 272
    };
    static const DeclList& declare();
};

struct Euclid
{
    static constexpr int numTracks = 4, numGroups = 8;
    // Per track: three switches, eight groups (steps, pulse, rot, pitch, velo, gate, acc,
    // pshift), then the probability.
    enum : int
    {
        onoff = 0,
        pmodrng = 1,
        prelmode = 2,
        firstGroup = 3,
        groupSize = 5,
        steps = 3,
        pulse = 8,
        rot = 13,
        pitch = 18,
        velo = 23,
        gate = 28,
        acc = 33,
        pshift = 38,
        prob = 43,
        trackSize = 44,
        count = 176
    };
    static const DeclList& declare();
};

//==============================================================================
// Modulation. Per-unit declarations take the unit number 1..4.

// Type and power of the four units: all four types, then all four switches.
struct ModGlobal
{
    static constexpr int numUnits = 4;
    enum : int
    {
        type = 0,
        onoff = 4,
        count = 8
    };
    // One list covers every unit: `unit` is not used.
    static const DeclList& declare (int unit = 0);
};

struct Lfo
{
    enum : int
    {
        wave,
        rate,
        sync,
        phase,
        invert,
        offset,
        jitter,
        square,
        saturate,
        width,
        smooth,
        count
    };
    static DeclList declare (int unit);
};

struct ProbLfo
{
    static constexpr int numWaves = 8;
    // "_plfo_sat" (sat) squares the signal, "_plfo_squ" (squ) saturates it.
    enum : int
    {
        weights = 0,
        rateRangeOn = 8,
        rateRangeMin,
        rateRangeMax,
        phaseRangeOn,
        phaseRangeMin,
        phaseRangeMax,
        rate,
        sync,
        phase,
        invert,
        sat,
        squ,
        count
    };
    static DeclList declare (int unit);
};

// The step LFO's model lists the pattern settings and five per-step rows; the pattern
// wave and the per-step lock switches follow, declared for the host only.
struct StepLfo
{
    static constexpr int numSteps = 16;
    enum : int
    {
        speed = 0,
        start,
        size,
        stepRateMode,
        swing,
        wave = 5,
        value = 21,
        mode1Rate = 37,
        mode2Rate = 53,
        on = 69,
        listed = 85,
        patternWave = 85,
        lock = 86,
        count = 102
    };
    static DeclList declare (int unit);
};

struct Mpe
{
    enum : int
    {
        freeRate,
        syncedRate,
        sync,
        count
    };
    static DeclList declare (int unit);
};

struct Sah
{
    enum : int
    {
        sourceWave,
        sourceRate,
        sourceSync,
        sourcePhase,
        samplingRate,
        samplingSync,
        smooth,
        count
    };
    static DeclList declare (int unit);
};

struct Macro
{
    static constexpr int numMacros = 8;
    enum : int
    {
        macro = 0,
        count = 8
    };
    // One list covers every unit: `unit` is not used.
    static const DeclList& declare (int unit = 0);
};

//==============================================================================
// Effect units. The harmonizer's groups alternate source and depth per slot; the note
// echo's values take three positions (value, source, depth).

struct Octave
{
    enum : int
    {
        onoff = 0,
        octave = 1,
        count = 6
    };
    static const DeclList& declare();
};

struct Transpose
{
    enum : int
    {
        onoff = 0,
        transpose = 1,
        midiCtrl = 6,
        count = 7
    };
    static const DeclList& declare();
};

struct Scale
{
    enum : int
    {
        onoff = 0,
        root = 1,
        rootShift = 6,
        count = 7
    };
    static const DeclList& declare();
};

struct Harmonizer
{
    static constexpr int numVoices = 6;
    // Per voice: the interval group, then the velocity-ratio group.
    enum : int
    {
        onoff = 0,
        firstVoice = 1,
        voiceSize = 10,
        interval = 0,
        velRatio = 5,
        count = 61
    };
    static const DeclList& declare();
};

struct Velocity
{
    enum : int
    {
        onoff = 0,
        amount = 1,
        high = 6,
        low = 11,
        count = 16
    };
    static const DeclList& declare();
};

struct NoteChance
{
    static constexpr int numKeys = 12;
    enum : int
    {
        onoff = 0,
        chance = 1,
        high = 6,
        low = 11,
        targetKeys = 16,
        count = 28
    };
    static const DeclList& declare();
};

struct NoteEcho
{
    static constexpr int numSteps = 8;
    enum : int
    {
        onoff = 0,
        syncTime = 1,
        offset = 4,
        repeat = 7,
        pitch = 10,
        valueSize = 3,
        source = 1,
        depth = 2,
        stepVel = 13,
        stepOn = 21,
        stepShift = 29,
        freeTime = 37,
        sync = 38,
        count = 39
    };
    static const DeclList& declare();
};

struct MidiCtrl
{
    enum : int
    {
        onoff = 0,
        wheel = 1,
        wheelMin = 6,
        wheelMax = 7,
        pressure = 8,
        pressureMin = 13,
        pressureMax = 14,
        bend = 15,
        bendMax = 20,
        count = 21
    };
    static const DeclList& declare();
};

struct MidiCc
{
    static constexpr int numSlots = 8;
    // Per slot: target controller, the value group, maximum, minimum.
    enum : int
    {
        onoff = 0,
        firstSlot = 1,
        slotSize = 8,
        target = 0,
        value = 1,
        maximum = 6,
        minimum = 7,
        count = 65
    };
    static const DeclList& declare();
};

//==============================================================================
// IDs for code that binds to parameters, read from the declarations at their named
// positions: idOf<Lfo> (Lfo::rate, 2) is "mod2_lfo_rate", rowOf<Acid> (Acid::acc) is
// "seq_acc" (its steps: stepId (row, n)). A renamed position fails to compile, and an
// ID changes in its declaration only.

// The declaration of modulation unit 1..4, built on first use and kept.
template <typename Unit>
const DeclList& declaredFor (int unit)
{
    static const std::array<DeclList, 4> lists { Unit::declare (1), Unit::declare (2), Unit::declare (3),
                                                 Unit::declare (4) };
    return lists[(size_t) juce::jlimit (1, 4, unit) - 1];
}

template <typename Unit>
const Decl& declAt (int position)
{
    const auto& list = Unit::declare();
    jassert (juce::isPositiveAndBelow (position, list.size()));
    return list[juce::jlimit (0, list.size() - 1, position)];
}

template <typename Unit>
const Decl& declAt (int position, int unit)
{
    const auto& list = declaredFor<Unit> (unit);
    jassert (juce::isPositiveAndBelow (position, list.size()));
    return list[juce::jlimit (0, list.size() - 1, position)];
}

// The ID at a position: of a unit declared once, or of modulation unit 1..4.
template <typename Unit>
const juce::String& idOf (int position)
{
    return declAt<Unit> (position).id;
}
template <typename Unit>
const juce::String& idOf (int position, int unit)
{
    return declAt<Unit> (position, unit).id;
}

// The row ID of the per-step row that holds a position.
template <typename Unit>
const juce::String& rowOf (int position)
{
    jassert (declAt<Unit> (position).row.isNotEmpty());
    return declAt<Unit> (position).row;
}
template <typename Unit>
const juce::String& rowOf (int position, int unit)
{
    jassert (declAt<Unit> (position, unit).row.isNotEmpty());
    return declAt<Unit> (position, unit).row;
}
} // namespace vykparams
