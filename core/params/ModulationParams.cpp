/*
 * Builds the lists of host parameters for the modulation units and the macros, each entry with its
 * ID, name, range, whole-number flag and default. Decoders address the parameters by list
 * position, so the order of the calls is binding, and expect names the position the next
 * declaration has to take. ModGlobal and Macro cover all their units in one shared list; the other
 * types build a list for a single unit, whose number goes into the IDs and names through the two
 * stem helpers, as mod2 and Mod2 for unit 2.
 */
#include "core/params/ModulationParams.h"

namespace vykparams
{
namespace
{
    juce::String num (int n) { return juce::String (n); }
    juce::String idStem (int unit) { return "mod" + num (unit); }
    juce::String nameStem (int unit) { return "Mod" + num (unit); }
}

// The list is built on the first call and the same object is returned by reference afterwards; the
// language makes that first initialisation thread-safe.
const DeclList& ModGlobal::declare()
{
    static const DeclList list = [] {
        DeclList d;
        // Types and switches need separate loops because all types precede all switches: unit 3
        // has its type at 2 and its switch at 4 + 2 = 6.
        for (int u = 1; u <= numUnits; ++u)
            d.add ("mod_unit" + num (u) + "_type", "Mod Unit" + num (u) + " Type", 0, 4, true, 0);
        d.expect (onoff);
        for (int u = 1; u <= numUnits; ++u)
            d.add ("mod_unit" + num (u) + "_onoff", "Mod Unit" + num (u) + " OnOff", 0, 1, true, u == 1 ? 1.0f : 0.0f);
        d.expect (count);
        return d;
    }();
    return list;
}

// Returns a new list by value on each call, since the IDs depend on the unit. Only the total of 11
// is checked here, so two swapped lines would pass while the decoder read each value as the other.
DeclList Lfo::declare (int unit)
{
    const auto id = idStem (unit), nm = nameStem (unit);
    DeclList d;
    d.add (id + "_lfo_wave", nm + " LFO Wave", 0, 7, true, 0);
    d.add (id + "_lfo_rate", nm + " LFO Rate", 0, 1, false, 0.5f);
    d.add (id + "_lfo_sync", nm + " LFO Sync", 0, 1, true, 0);
    d.add (id + "_lfo_ph", nm + " LFO Phase", 0, 1, false, 0);
    d.add (id + "_lfo_inv", nm + " LFO Inv", 0, 1, true, 0);
    d.add (id + "_lfo_offst", nm + " LFO Offset", 0, 1, false, 0.5f);
    d.add (id + "_lfo_jit", nm + " LFO Jitter", 0, 1, false, 0);
    d.add (id + "_lfo_squ", nm + " LFO Square", 0, 1, true, 0);
    d.add (id + "_lfo_sat", nm + " LFO Saturate", 0, 1, true, 0);
    d.add (id + "_lfo_wid", nm + " LFO Width", 0, 1, false, 1);
    d.add (id + "_lfo_smth", nm + " LFO Smth", 0, 1, false, 0);
    d.expect (count);
    return d;
}

DeclList ProbLfo::declare (int unit)
{
    const auto id = idStem (unit), nm = nameStem (unit);
    DeclList d;
    d.addStepRow (id + "_plfo_wp", nm + " PLFO Prob", numWaves, 0, 1, false, 0.5f);
    d.expect (rateRangeOn);
    d.add (id + "_plfo_raterngonoff", nm + " PLFO RRng", 0, 1, true, 0);
    d.add (id + "_plfo_raterngmin", nm + " PLFO RRngMin", 0, 1, false, 0);
    d.add (id + "_plfo_raterngmax", nm + " PLFO RRngMax", 0, 1, false, 1);
    d.add (id + "_plfo_phrngonoff", nm + " PLFO PRng", 0, 1, true, 0);
    d.add (id + "_plfo_phrngmin", nm + " PLFO PRngMin", 0, 1, false, 0);
    d.add (id + "_plfo_phrngmax", nm + " PLFO PRngMax", 0, 1, false, 1);
    // Two blocks of three (switch, minimum, maximum) follow the eight weights and fill 8 to 13,
    // which puts the rate at 14.
    d.expect (rate);
    d.add (id + "_plfo_rate", nm + " PLFO Rate", 0, 1, false, 0.5f);
    d.add (id + "_plfo_sync", nm + " PLFO Sync", 0, 1, true, 0);
    d.add (id + "_plfo_ph", nm + " PLFO Phase", 0, 1, false, 0);
    d.add (id + "_plfo_phinv", nm + " PLFO PhaseInv", 0, 1, true, 0);
    d.add (id + "_plfo_sat", nm + " PLFO Saturetion", 0, 1, true, 0);
    d.add (id + "_plfo_squ", nm + " PLFO Square", 0, 1, true, 0);
    d.expect (count);
    return d;
}

DeclList StepLfo::declare (int unit)
{
    const auto id = idStem (unit), nm = nameStem (unit);
    DeclList d;
    d.add (id + "_slfo_spd", nm + " SLFO Spd", 0, 24, true, 9);
    d.add (id + "_slfo_start", nm + " SLFO Start", 0, 15, true, 0);
    d.add (id + "_slfo_size", nm + " SLFO Size", 0, 15, true, 15);
    d.add (id + "_slfo_stepratemode", nm + " SLFO StepRate Mode", 0, 1, true, 0);
    d.add (id + "_slfo_swg", nm + " SLFO Swg", 0, 1, false, 0.5f);
    d.expect (wave);
    // Per-step rows have no modulation slots here and take 16 positions each, so the value of step
    // 4 sits at 21 + 3 = 24.
    d.addStepRow (id + "_slfo_w", nm + " SLFO Wave", numSteps, 0, 12, true, 12);
    d.expect (value);
    d.addStepRow (id + "_slfo_vl", nm + " SLFO Val", numSteps, 0, 1, false, 0);
    d.expect (mode1Rate);
    d.addStepRow (id + "_slfo_m1_r", nm + " SLFO Mode1 Rate", numSteps, 0, 25, true, 0);
    d.expect (mode2Rate);
    d.addStepRow (id + "_slfo_m2_r", nm + " SLFO Mode2 Rate", numSteps, 0, 1, false, 0.5f);
    d.expect (on);
    d.addStepRow (id + "_slfo_on", nm + " SLFO OnOff", numSteps, 0, 1, true, 1);
    // Five settings and five rows of 16 end at 85, which is both listed and patternWave. A row
    // added above moves this boundary and every position after it.
    d.expect (patternWave);
    d.add (id + "_slfo_wave", nm + " SLFO Wave", 0, 13, true, 13);
    d.expect (lock);
    d.addStepRow (id + "_slfo_lk", nm + " SLFO Lock", numSteps, 0, 1, true, 0);
    d.expect (count);
    return d;
}

DeclList Mpe::declare (int unit)
{
    const auto id = idStem (unit), nm = nameStem (unit);
    DeclList d;
    d.add (id + "_mpenv_frate", nm + " MPEnv Rate", 0, 1, false, 0.5f);
    // The synced rate is a parameter of its own, in whole steps from 0 to 27, so the free rate
    // keeps its continuous 0 to 1.
    d.add (id + "_mpenv_srate", nm + " MPEnv SyncRate", 0, 27, true, 12);
    d.add (id + "_mpenv_sync", nm + " MPEnv Sync", 0, 1, true, 0);
    d.expect (count);
    return d;
}

DeclList Sah::declare (int unit)
{
    const auto id = idStem (unit), nm = nameStem (unit);
    DeclList d;
    d.add (id + "_sah_srcwave", nm + " S&H Wave", 0, 4, true, 4);
    d.add (id + "_sah_srcrate", nm + " S&H Src Rate", 0, 1, false, 0.5f);
    d.add (id + "_sah_srcsync", nm + " S&H Src Sync", 0, 1, true, 0);
    d.add (id + "_sah_srcph", nm + " S&H Src Ph", 0, 1, false, 0);
    d.add (id + "_sah_dstrate", nm + " S&H SmplRate", 0, 1, false, 0.5f);
    d.add (id + "_sah_dstsync", nm + " S&H Smpl Sync", 0, 1, true, 0);
    d.add (id + "_sah_smth", nm + " S&H Smooth", 0, 1, false, 0);
    d.expect (count);
    return d;
}

const DeclList& Macro::declare()
{
    static const DeclList list = [] {
        DeclList d;
        // The whole-number flag is set from macro 5 on: macros 1 to 4 move continuously, macros 5
        // to 8 take only 0 or 1.
        for (int n = 1; n <= numMacros; ++n)
            d.add ("mod_macro" + num (n), "Macro" + num (n), 0, 1, n > 4, 0);
        d.expect (count);
        return d;
    }();
    return list;
}
}
