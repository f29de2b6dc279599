/*
 * Builds the parameter declaration lists of the MIDI effects, one `declare()` for each effect,
 * from octave and transpose through to the MIDI CC slots. Each list opens with the effect's on/off
 * switch, a whole number from 0 to 1 that defaults to 1, and then adds values, modulation sources
 * and depths, and step rows. Between the additions, `expect` is handed the index constant
 * belonging to the next declaration, and `count` at the end. The order of the calls therefore has
 * to agree with those constants: moving, adding or removing a declaration means changing both
 * together.
 */
#include "core/params/MidiFxParams.h"

namespace vykparams
{
namespace
{
    // Returning a `juce::String` is what makes `v.id + num (voice)` join text. Adding the bare int
    // to a `const char*` would compile too, but would move the pointer along the literal instead.
    juce::String num (int n) { return juce::String (n); }
}

const DeclList& Octave::declare()
{
    // The lambda runs once, on the first call, and the language makes that initialisation
    // thread-safe. Later calls return the same list, so the reference stays usable until static
    // objects are destroyed at exit.
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_oct_onoff", "FX Oct OnOff", 0, 1, true, 1);
        d.expect (octave);
        d.addGroup ("fx_oct", "FX Oct", -2, 2, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Transpose::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_tp_onoff", "FX TP OnOff", 0, 1, true, 1);
        d.expect (transpose);
        d.addGroup ("fx_tp", "FX TP", -12, 12, true, 0);
        d.expect (midiCtrl);
        // Added with plain `add`, as a single switch without the group form used for the transpose
        // amount above it.
        d.add ("fx_tp_midictrl", "FX TP Midi Ctrl", 0, 1, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Scale::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_scale_onoff", "FX Scale OnOff", 0, 1, true, 1);
        d.expect (root);
        d.addGroup ("fx_scale_root", "FX Scale Root", 0, 11, true, 0);
        d.expect (rootShift);
        d.add ("fx_scale_rootshft", "FX Scale Root Shift", 0, 1, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Harmonizer::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_harm_onoff", "FX Harm OnOff", 0, 1, true, 1);
        struct Value { const char* id; const char* name; float start, end; bool whole; float def; };
        // Pitch shift moves in whole steps around 0, while velocity is continuous from 0 to 2 with
        // 1 as its default, so the default has to be part of the table.
        const Value values[] = { { "fx_harm_pshift", "FX Harm PShift", -36, 36, true, 0 },
                                 { "fx_harm_vel", "FX Harm Vel", 0, 2, false, 1 } };
        for (int voice = 1; voice <= numVoices; ++voice)
        {
            // Voices count from 1 but their offsets from 0: voice 3 is expected at firstVoice + 2
            // * voiceSize. This stride only works because every voice makes the same ten calls,
            // five for each of the two values.
            d.expect (firstVoice + (voice - 1) * voiceSize);
            for (const auto& v : values)
            {
                const auto id = v.id + num (voice);
                const auto name = v.name + num (voice);
                d.add (id, name, v.start, v.end, v.whole, v.def);
                // Two modulation slots for each value, source before depth, so voice 2's pitch
                // shift is followed by source 1, depth 1, source 2, depth 2, all built on the id
                // "fx_harm_pshift2".
                for (int k = 1; k <= 2; ++k)
                {
                    d.addSource (id, name, k);
                    d.addDepth (id, name, k);
                }
            }
        }
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Velocity::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_vel_onoff", "FX Vel OnOff", 0, 1, true, 1);
        d.expect (amount);
        d.addGroup ("fx_vel_rnd", "FX Vel Rnd", 0, 1, false, 0);
        // High is declared before low, with defaults of 1 and 0 that span the full range.
        d.expect (high);
        d.addGroup ("fx_vel_rnghi", "FX Vel Rng Hi", 0, 1, false, 1);
        d.expect (low);
        d.addGroup ("fx_vel_rnglo", "FX Vel Rng Lo", 0, 1, false, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& NoteChance::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_chance_onoff", "FX Chance OnOff", 0, 1, true, 1);
        d.expect (chance);
        d.addGroup ("fx_chance_ch", "FX Chance", 0, 1, false, 1);
        d.expect (high);
        d.addGroup ("fx_chance_tarhi", "FX Chance Tar Hi", 0, 1, false, 1);
        d.expect (low);
        d.addGroup ("fx_chance_tarlo", "FX Chance Tar Lo", 0, 1, false, 0);
        d.expect (targetKeys);
        // A row of `numKeys` on/off entries, all on by default.
        d.addStepRow ("fx_chance_tarkey", "FX Chance Tar Key", numKeys, 0, 1, true, 1);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& NoteEcho::declare()
{
    // One modulation slot per value. The synced delay counts sixteenths (value + 1);
    // offset and step shifts are in thirds of the delay.
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_necho_onoff", "FX NEcho OnOff", 0, 1, true, 1);
        d.expect (syncTime);
        d.add ("fx_necho_delay_stime", "FX NEcho Delay STime", 0, 15, true, 0);
        // The source and the depth use base ids that differ from each other and from the value's
        // own, so the delay can't go through the loop below, which uses one id for all three.
        d.addSource ("fx_necho_delayt", "FX NEcho Delay", 1);
        d.addDepth ("fx_necho_delay", "FX NEcho Delay", 1);
        struct Value { const char* id; const char* name; float start, end; bool whole; };
        // No default column here: the loop passes 0 for all three, which lies inside each range.
        const Value values[] = { { "fx_necho_offset", "FX NEcho Offset", -1, 1, false },
                                 { "fx_necho_repeat", "FX NEcho Repeat", 0, 7, true },
                                 { "fx_necho_pitch", "FX NEcho Pitch", -12, 12, true } };
        d.expect (offset);
        for (const auto& v : values)
        {
            d.add (v.id, v.name, v.start, v.end, v.whole, 0);
            d.addSource (v.id, v.name, 1);
            d.addDepth (v.id, v.name, 1);
        }
        d.expect (stepVel);
        d.addStepRow ("fx_necho_stepvel", "FX NEcho Step Vel", numSteps, 0, 1, false, 1);
        d.expect (stepOn);
        d.addStepRow ("fx_necho_steponoff", "FX NEcho Step OnOff", numSteps, 0, 1, true, 1);
        d.expect (stepShift);
        d.addStepRow ("fx_necho_stepshift", "FX NEcho Step Shift", numSteps, -1, 1, false, 0);
        // The free time and the sync switch belong to the delay but sit after the step rows, at
        // the end of the list, away from the synced time at its start.
        d.expect (freeTime);
        d.add ("fx_necho_delay_ftime", "FX NEcho Delay FTime", 0, 1, false, 0);
        d.expect (sync);
        d.add ("fx_necho_delay_sync", "FX NEcho Delay Sync", 0, 1, true, 1);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& MidiCtrl::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_midictrl_onoff", "FX MidiCtrl OnOff", 0, 1, true, 1);
        d.expect (wheel);
        d.addGroup ("fx_midictrl_mw", "FX MidiCtrl MW", 0, 1, false, 0);
        d.expect (wheelMin);
        d.add ("fx_midictrl_mwmin", "FX MidiCtrl MW Min", 0, 1, false, 0);
        d.add ("fx_midictrl_mwmax", "FX MidiCtrl MW Max", 0, 1, false, 1);
        d.expect (pressure);
        d.addGroup ("fx_midictrl_at", "FX MidiCtrl AT", 0, 1, false, 0);
        d.expect (pressureMin);
        d.add ("fx_midictrl_atmin", "FX MidiCtrl AT Min", 0, 1, false, 0);
        d.add ("fx_midictrl_atmax", "FX MidiCtrl AT Max", 0, 1, false, 1);
        d.expect (bend);
        d.addGroup ("fx_midictrl_pb", "FX MidiCtrl PB", -1, 1, false, 0);
        // Bend has a maximum but no minimum, unlike wheel and pressure, and its own value runs
        // from -1 to 1 rather than from 0 to 1.
        d.expect (bendMax);
        d.add ("fx_midictrl_pbmax", "FX MidiCtrl PB Max", 0, 1, false, 1);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& MidiCc::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("fx_ccctrl_onoff", "FX CC OnOff", 0, 1, true, 1);
        for (int slot = 1; slot <= numSlots; ++slot)
        {
            const auto n = num (slot);
            // The slot number goes inside the id when a suffix follows: slot 2 gives
            // "fx_ccctrl_target2", "fx_ccctrl_val2", "fx_ccctrl_val2max" and "fx_ccctrl_val2min".
            d.expect (firstSlot + (slot - 1) * slotSize + target);
            d.add ("fx_ccctrl_target" + n, "FX CC Target" + n, 0, 128, true, 0);
            d.addGroup ("fx_ccctrl_val" + n, "FX CC Val" + n, 0, 1, false, 0);
            // Maximum comes before minimum here, the reverse of the wheel and pressure pairs in
            // `MidiCtrl`, so the two orders can't be copied from one to the other.
            d.expect (firstSlot + (slot - 1) * slotSize + maximum);
            d.add ("fx_ccctrl_val" + n + "max", "FX CC Val" + n + " Max", 0, 1, false, 1);
            d.add ("fx_ccctrl_val" + n + "min", "FX CC Val" + n + " Min", 0, 1, false, 0);
        }
        d.expect (count);
        return d;
    }();
    return list;
}
}
