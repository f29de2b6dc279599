#pragma once

#include "core/ParamDecl.h"

// Declarations of the modulation parameters, each in its data model's ID order, with the
// list positions their decoders use. Per-unit declarations take the unit number 1..4.
namespace vykparams
{
// Type and power of the four units: all four types, then all four switches.
struct ModGlobal
{
    static constexpr int numUnits = 4;
    enum : int { type = 0, onoff = 4, count = 8 };
    static const DeclList& declare();
};

struct Lfo
{
    enum : int { wave, rate, sync, phase, invert, offset, jitter, square, saturate, width, smooth, count };
    static DeclList declare (int unit);
};

struct ProbLfo
{
    static constexpr int numWaves = 8;
    // "_plfo_sat" (sat) squares the signal, "_plfo_squ" (squ) saturates it.
    enum : int
    {
        weights = 0, rateRangeOn = 8, rateRangeMin, rateRangeMax, phaseRangeOn, phaseRangeMin, phaseRangeMax,
        rate, sync, phase, invert, sat, squ, count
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
        speed = 0, start, size, stepRateMode, swing,
        wave = 5, value = 21, mode1Rate = 37, mode2Rate = 53, on = 69, listed = 85,
        patternWave = 85, lock = 86, count = 102
    };
    static DeclList declare (int unit);
};

struct Mpe
{
    enum : int { freeRate, syncedRate, sync, count };
    static DeclList declare (int unit);
};

struct Sah
{
    enum : int { sourceWave, sourceRate, sourceSync, sourcePhase, samplingRate, samplingSync, smooth, count };
    static DeclList declare (int unit);
};

struct Macro
{
    static constexpr int numMacros = 8;
    enum : int { macro = 0, count = 8 };
    static const DeclList& declare();
};
}
