#pragma once

#include "core/ParamDecl.h"

// Declarations of the effect units' parameters, each in its data model's ID order, with
// the list positions their decoders use. A modulatable group takes five positions:
// value, source 1, source 2, depth 1, depth 2 (the harmonizer alternates source and
// depth per slot); the note echo's values take three (value, source, depth).
namespace vykparams
{
struct Octave
{
    enum : int { onoff = 0, octave = 1, count = 6 };
    static const DeclList& declare();
};

struct Transpose
{
    enum : int { onoff = 0, transpose = 1, midiCtrl = 6, count = 7 };
    static const DeclList& declare();
};

struct Scale
{
    enum : int { onoff = 0, root = 1, rootShift = 6, count = 7 };
    static const DeclList& declare();
};

struct Harmonizer
{
    static constexpr int numVoices = 6;
    // Per voice: the interval group, then the velocity-ratio group.
    enum : int { onoff = 0, firstVoice = 1, voiceSize = 10, interval = 0, velRatio = 5, count = 61 };
    static const DeclList& declare();
};

struct Velocity
{
    enum : int { onoff = 0, amount = 1, high = 6, low = 11, count = 16 };
    static const DeclList& declare();
};

struct NoteChance
{
    static constexpr int numKeys = 12;
    enum : int { onoff = 0, chance = 1, high = 6, low = 11, targetKeys = 16, count = 28 };
    static const DeclList& declare();
};

struct NoteEcho
{
    static constexpr int numSteps = 8;
    enum : int
    {
        onoff = 0, syncTime = 1, offset = 4, repeat = 7, pitch = 10, valueSize = 3,
        stepVel = 13, stepOn = 21, stepShift = 29, freeTime = 37, sync = 38, count = 39
    };
    static const DeclList& declare();
};

struct MidiCtrl
{
    enum : int
    {
        onoff = 0, wheel = 1, wheelMin = 6, wheelMax = 7, pressure = 8, pressureMin = 13, pressureMax = 14,
        bend = 15, bendMax = 20, count = 21
    };
    static const DeclList& declare();
};

struct MidiCc
{
    static constexpr int numSlots = 8;
    // Per slot: target controller, the value group, maximum, minimum.
    enum : int { onoff = 0, firstSlot = 1, slotSize = 8, target = 0, value = 1, maximum = 6, minimum = 7, count = 65 };
    static const DeclList& declare();
};
}
