#pragma once

#include "core/ParamDecl.h"

// Declarations of the sequencer controls, the snapshot chainer, the MIDI trigger and the
// recorder, each in its data model's ID order, with the list positions their decoders
// use. A modulatable group takes five positions: value, two sources, two depths.
namespace vykparams
{
struct SeqCtrl
{
    static constexpr int groupSize = 5;
    // The first 13 groups in the unit's group order: seq_dir .. darkseq_knobrng.
    static constexpr int numLeadingGroups = 13;
    enum : int
    {
        firstGroup = 0, veloGlobal = 65, gateGlobal = 66, reset = 67, mode = 72, clock = 73, clockType = 74,
        snapshot = 75, pitchShift = 76, hostSync = 81, midiCh = 82, restart = 83, resync = 84, count = 85
    };
    static const DeclList& declare();
};

struct SnapChainer
{
    static constexpr int numSteps = 16;
    enum : int { onoff = 0, size = 1, stepInc = 2, steps = 3, snapMidi = 19, count = 20 };
    static const DeclList& declare();
};

struct MidiTrig
{
    enum : int { onoff = 0, mode = 1, count = 2 };
    static const DeclList& declare();
};

struct Recorder
{
    enum : int { length = 0, count = 1 };
    static const DeclList& declare();
};
}
