#pragma once

#include "core/ParamDecl.h"

// Declarations of the mode patterns' parameters, each in its data model's ID order, with
// the list positions their decoders use. A per-step row lists its values, then every
// step's sources, then every step's depths; a modulatable group takes five positions:
// value, two sources, two depths.
namespace vykparams
{
struct Hexa
{
    static constexpr int numCells = 7, numMoves = 5, numOctaves = 5;
    enum : int
    {
        pitch = 0, pitchSrc = 7, pitchDep = 21,
        move = 35, center = 50, octave = 71,       // weight rows: values, sources, depths
        trigProb = 86, slurProb = 91, accProb = 96, count = 101
    };
    static const DeclList& declare();
};

struct Acid
{
    static constexpr int numSteps = 16;
    // Five rows of 80 (16 values, 32 sources, 32 depths), then the probabilities.
    enum : int
    {
        rowSize = 80, sources = 16, depths = 48,
        pitch = 0, oct = 80, acc = 160, sld = 240, on = 320, prob = 400, count = 416
    };
    static const DeclList& declare();
};

struct Dark
{
    static constexpr int numSteps = 16;
    enum : int { pitch = 0, pitchSrc = 16, pitchDep = 48, trigger = 80, flow = 96, count = 112 };
    static const DeclList& declare();
};

// The pitch, octave, velocity and gate rows that M5816 and Step16 share, under the
// mode's own prefix: the pitch with two slots per step, the others with one.
struct NoteRows
{
    static constexpr int numSteps = 16;
    enum : int
    {
        pitch = 0, pitchSrc = 16, pitchDep = 48,
        oct = 80, velo = 128, gate = 176, rowSize = 48, sources = 16, depths = 32, count = 224
    };
    static void declare (DeclList& list, const juce::String& idPrefix, const juce::String& namePrefix);
};

struct M5816
{
    static constexpr int numSteps = 16, numSubSteps = 4, numConnections = 3;
    enum : int
    {
        scount = NoteRows::count, subOnOff = 240, subConnect = 304, sld = 352, skip = 368, on = 384,
        prob = 400, count = 416
    };
    static const DeclList& declare();
};

struct Step16
{
    static constexpr int numSteps = 16;
    enum : int { stepAct = NoteRows::count, divMul = 240, prob = 256, count = 272 };
    static const DeclList& declare();
};

struct Euclid
{
    static constexpr int numTracks = 4, numGroups = 8;
    // Per track: three switches, eight groups (steps, pulse, rot, pitch, velo, gate, acc,
    // pshift), then the probability.
    enum : int
    {
        onoff = 0, pmodrng = 1, prelmode = 2, firstGroup = 3, groupSize = 5, prob = 43, trackSize = 44,
        count = 176
    };
    static const DeclList& declare();
};
}
