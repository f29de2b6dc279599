#include "core/ParamProfile.h"

namespace
{
    juce::String num (int n) { return juce::String (n); }
}

VykMidiFX_ParamProfile::VykMidiFX_ParamProfile()
{
    makeMyParamProfiles();
}

int VykMidiFX_ParamProfile::indexOf (const juce::String& paramID) const
{
    auto it = idIndex.find (paramID);
    return it == idIndex.end() ? -1 : it->second;
}

void VykMidiFX_ParamProfile::add (const juce::String& id, const juce::String& name,
                                  float start, float end, bool whole, float def)
{
    idIndex[id] = paramIDs.size();
    paramIDs.add (id);
    paramNames.add (name);
    valueRanges.emplace_back (start, end, whole ? 1.0f : 0.0f);
    defaultValues.push_back (def);
}

void VykMidiFX_ParamProfile::addModSlots (const juce::String& id, const juce::String& stem, int numSlots)
{
    for (int k = 1; k <= numSlots; ++k)
        add (id + "_modsrc" + num (k), stem + " ModS" + num (k), 0.0f, 12.0f, true, 0.0f);
    for (int k = 1; k <= numSlots; ++k)
        add (id + "_moddep" + num (k), stem + " ModD" + num (k), -1.0f, 1.0f, false, 0.0f);
}

void VykMidiFX_ParamProfile::addModGroup (const juce::String& id, const juce::String& name,
                                          float start, float end, bool whole, float def,
                                          const juce::String& stem)
{
    add (id, name, start, end, whole, def);
    addModSlots (id, stem.isEmpty() ? name : stem, 2);
}

void VykMidiFX_ParamProfile::makeMyParamProfiles()
{
    addSeqCtrlBlock();      // 0 .. 81
    addHexaBlock();         // 82 .. 182
    addModUnitBlock (1);    // 183 .. 327
    addMacroBlock();        // 328 .. 335
    addPerformanceBlock();  // 336 .. 358
    addCoreFxBlock();       // 359 .. 378
    addTailBlock();         // 379 .. 391
    jassert (paramIDs.size() == numCoreParams);

    // From here on: the parameters of the other modes, modulation units 2 to 4 and the
    // remaining effect units, each group in its data model's ID-list order.
    addAcidBlock();
    addDarkBlock();
    addM5816Block();
    addStep16Block();
    addEuclidBlock();
    for (int unit = 2; unit <= 4; ++unit)
        addModUnitBlock (unit);
    addHarmonizerBlock();
    addVelocityBlock();
    addNoteChanceBlock();
    addNoteEchoBlock();
    addMidiCtrlBlock();
    addMidiCcBlock();
}

void VykMidiFX_ParamProfile::addSeqCtrlBlock()
{
    add ("seq_mode", "SEQ Mode", 0, 5, true, 0);
    add ("seq_clock", "SEQ Clock", 0, 9, true, 7);
    add ("seq_clktype", "SEQ Clock Type", 0, 2, true, 0);
    add ("seq_clkstrthostsync", "SEQ Start Pos Host Sync", 0, 1, true, 0);
    add ("seq_midich", "Midi CH", 0, 15, true, 0);
    addModGroup ("seq_dir", "SEQ Dir", 0, 5, true, 0);
    addModGroup ("seq_clkmul", "SEQ Clock Mul", 0, 1, false, 0.5f);
    addModGroup ("seq_shuffle", "SEQ Shuffle", 0, 1, false, 0.5f);
    addModGroup ("seq_strt", "SEQ Start", 0, 15, true, 0);
    addModGroup ("seq_size", "SEQ Size", 0, 15, true, 15);
    addModGroup ("seq_velo", "SEQ Velo", 0, 1, false, 0.5f);
    addModGroup ("seq_gate", "SEQ Gate", 0, 1, false, 0.5f);
    addModGroup ("seq_acc", "SEQ Acc", 0, 1, false, 0.5f);
    addModGroup ("seq_reset", "SEQ Reset", 0, 1024, true, 0);
    addModGroup ("darkseq_dir1", "DarkSEQ Dir1", 0, 2, true, 0, "DarkSeq Dir1");
    addModGroup ("darkseq_dir2", "DarkSEQ Dir2", 0, 2, true, 0, "DarkSeq Dir2");
    addModGroup ("darkseq_oct1", "DarkSEQ Oct1", 0, 2, true, 1, "DarkSeq Oct1");
    addModGroup ("darkseq_oct2", "DarkSEQ Oct2", 0, 2, true, 1, "DarkSeq Oct2");
    addModGroup ("darkseq_knobrng", "DarkSEQ Knob RNG", 0, 4, true, 0);
    add ("seqctrl_velo_globalstep", "Velo Global/Step", 0, 1, true, 0);
    add ("seqctrl_gate_globalstep", "Gate Global/Step", 0, 1, true, 0);
    addModGroup ("seq_pshift", "Pitch Shift", -24, 24, true, 0);
}

void VykMidiFX_ParamProfile::addHexaBlock()
{
    // Per-step values first, then their modulation slots step by step.
    for (int n = 1; n <= 7; ++n)
        add ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), 0, 12, true, 0);
    for (int n = 1; n <= 7; ++n)
        addModSlots ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), 2);

    struct WeightFamily { const char* id; const char* name; int count; int defaultOnStep; };
    const WeightFamily families[] = { { "hexa_stepact", "Hexa Step Act", 5, 1 },
                                      { "hexa_centerstepact", "Hexa Center Step Act", 7, 2 },
                                      { "hexa_stepoct", "Hexa Step Oct", 5, 3 } };
    for (const auto& f : families)
    {
        for (int n = 1; n <= f.count; ++n)
            add (f.id + num (n), f.name + num (n), 0, 1, false, n == f.defaultOnStep ? 1.0f : 0.0f);
        for (int n = 1; n <= f.count; ++n)
            addModSlots (f.id + num (n), f.name + num (n), 1);
    }

    addModGroup ("hexa_trigprob", "Hexa Trig Prob", 0, 1, false, 1);
    addModGroup ("hexa_slurprob", "Hexa Slur Prob", 0, 1, false, 0);
    addModGroup ("hexa_accprob", "Hexa Acc Prob", 0, 1, false, 0);
}

void VykMidiFX_ParamProfile::addModUnitBlock (int unit)
{
    const auto u = num (unit);
    const auto id = "mod" + u;
    const auto nm = "Mod" + u;

    add ("mod_unit" + u + "_onoff", "Mod Unit" + u + " OnOff", 0, 1, true, unit == 1 ? 1.0f : 0.0f);
    add ("mod_unit" + u + "_type", "Mod Unit" + u + " Type", 0, 4, true, 0);

    add (id + "_lfo_wave", nm + " LFO Wave", 0, 7, true, 0);
    add (id + "_lfo_rate", nm + " LFO Rate", 0, 1, false, 0.5f);
    add (id + "_lfo_ph", nm + " LFO Phase", 0, 1, false, 0);
    add (id + "_lfo_offst", nm + " LFO Offset", 0, 1, false, 0.5f);
    add (id + "_lfo_jit", nm + " LFO Jitter", 0, 1, false, 0);
    add (id + "_lfo_sync", nm + " LFO Sync", 0, 1, true, 0);
    add (id + "_lfo_inv", nm + " LFO Inv", 0, 1, true, 0);
    add (id + "_lfo_squ", nm + " LFO Square", 0, 1, true, 0);
    add (id + "_lfo_sat", nm + " LFO Saturate", 0, 1, true, 0);
    add (id + "_lfo_wid", nm + " LFO Width", 0, 1, false, 1);
    add (id + "_lfo_smth", nm + " LFO Smth", 0, 1, false, 0);

    for (int n = 1; n <= 8; ++n)
        add (id + "_plfo_wp" + num (n), nm + " PLFO Prob" + num (n), 0, 1, false, 0.5f);
    add (id + "_plfo_raterngonoff", nm + " PLFO RRng", 0, 1, true, 0);
    add (id + "_plfo_raterngmin", nm + " PLFO RRngMin", 0, 1, false, 0);
    add (id + "_plfo_raterngmax", nm + " PLFO RRngMax", 0, 1, false, 1);
    add (id + "_plfo_phrngonoff", nm + " PLFO PRng", 0, 1, true, 0);
    add (id + "_plfo_phrngmin", nm + " PLFO PRngMin", 0, 1, false, 0);
    add (id + "_plfo_phrngmax", nm + " PLFO PRngMax", 0, 1, false, 1);
    add (id + "_plfo_rate", nm + " PLFO Rate", 0, 1, false, 0.5f);
    add (id + "_plfo_sync", nm + " PLFO Sync", 0, 1, true, 0);
    add (id + "_plfo_ph", nm + " PLFO Phase", 0, 1, false, 0);
    add (id + "_plfo_phinv", nm + " PLFO PhaseInv", 0, 1, true, 0);
    add (id + "_plfo_sat", nm + " PLFO Saturetion", 0, 1, true, 0);
    add (id + "_plfo_squ", nm + " PLFO Square", 0, 1, true, 0);

    add (id + "_slfo_wave", nm + " SLFO Wave", 0, 13, true, 13);
    add (id + "_slfo_spd", nm + " SLFO Spd", 0, 24, true, 9);
    add (id + "_slfo_start", nm + " SLFO Start", 0, 15, true, 0);
    add (id + "_slfo_size", nm + " SLFO Size", 0, 15, true, 15);
    add (id + "_slfo_swg", nm + " SLFO Swg", 0, 1, false, 0.5f);
    add (id + "_slfo_stepratemode", nm + " SLFO StepRate Mode", 0, 1, true, 0);

    struct StepFamily { const char* id; const char* name; float end; bool whole; float def; };
    const StepFamily steps[] = { { "_slfo_w", " SLFO Wave", 12, true, 12 },
                                 { "_slfo_vl", " SLFO Val", 1, false, 0 },
                                 { "_slfo_lk", " SLFO Lock", 1, true, 0 },
                                 { "_slfo_on", " SLFO OnOff", 1, true, 1 },
                                 { "_slfo_m1_r", " SLFO Mode1 Rate", 25, true, 0 },
                                 { "_slfo_m2_r", " SLFO Mode2 Rate", 1, false, 0.5f } };
    for (const auto& f : steps)
        for (int n = 1; n <= 16; ++n)
            add (id + f.id + num (n), nm + f.name + num (n), 0, f.end, f.whole, f.def);

    add (id + "_mpenv_frate", nm + " MPEnv Rate", 0, 1, false, 0.5f);
    add (id + "_mpenv_srate", nm + " MPEnv SyncRate", 0, 27, true, 12);
    add (id + "_mpenv_sync", nm + " MPEnv Sync", 0, 1, true, 0);

    add (id + "_sah_srcwave", nm + " S&H Wave", 0, 4, true, 4);
    add (id + "_sah_srcrate", nm + " S&H Src Rate", 0, 1, false, 0.5f);
    add (id + "_sah_srcsync", nm + " S&H Src Sync", 0, 1, true, 0);
    add (id + "_sah_srcph", nm + " S&H Src Ph", 0, 1, false, 0);
    add (id + "_sah_dstrate", nm + " S&H SmplRate", 0, 1, false, 0.5f);
    add (id + "_sah_dstsync", nm + " S&H Smpl Sync", 0, 1, true, 0);
    add (id + "_sah_smth", nm + " S&H Smooth", 0, 1, false, 0);
}

void VykMidiFX_ParamProfile::addMacroBlock()
{
    for (int n = 1; n <= 8; ++n)
        add ("mod_macro" + num (n), "Macro" + num (n), 0, 1, n > 4, 0);
}

void VykMidiFX_ParamProfile::addPerformanceBlock()
{
    add ("snapshot_snap", "Snapshot", 0, 11, true, 0);
    add ("snapshot_snapmidi", "Snapshot MidiCtrl", 0, 1, true, 0);
    add ("snapshot_chainer_onoff", "Snapshot Chainer On/Off", 0, 1, true, 0);
    add ("snapshot_chainer_size", "Snapshot Chainer Size", 0, 15, true, 3);
    add ("snapshot_chainer_stepinc", "Snapshot Chainer StepInc", 0, 4, true, 2);
    for (int n = 1; n <= 16; ++n)
        add ("snapshot_chainer_step" + num (n), "Snapshot Chainer Step" + num (n), 0, 15, true, 0);
    add ("miditrig_onoff", "Midi Trigger On/Off", 0, 1, true, 0);
    add ("miditrig_mode", "Midi Trigger Mode", 0, 2, true, 0);
}

void VykMidiFX_ParamProfile::addCoreFxBlock()
{
    add ("fx_oct_onoff", "FX Oct OnOff", 0, 1, true, 1);
    addModGroup ("fx_oct", "FX Oct", -2, 2, true, 0);
    add ("fx_tp_onoff", "FX TP OnOff", 0, 1, true, 1);
    add ("fx_tp_midictrl", "FX TP Midi Ctrl", 0, 1, true, 0);
    addModGroup ("fx_tp", "FX TP", -12, 12, true, 0);
    add ("fx_scale_onoff", "FX Scale OnOff", 0, 1, true, 1);
    addModGroup ("fx_scale_root", "FX Scale Root", 0, 11, true, 0);
    add ("fx_scale_rootshft", "FX Scale Root Shift", 0, 1, true, 0);
}

void VykMidiFX_ParamProfile::addTailBlock()
{
    for (int n = 1; n <= 10; ++n)
        add ("rnd_button" + num (n), "Randomize Button" + num (n), 0, 1, true, 0);
    add ("record_leng", "Record Leng", 0, 128, true, 0);
    add ("seq_restart", "SEQ Clock ReStart", 0, 1, true, 0);
    add ("seq_resync", "SEQ Clock ReSync", 0, 1, true, 0);
}

//==============================================================================
// Acid mode.
void VykMidiFX_ParamProfile::addAcidBlock()
{
    // Per family: the 16 step values, then slot sources step by step, then slot depths
    // step by step (the data model's list order); the probabilities have no slots.
    struct Family { const char* id; const char* name; float start, end, def; };
    const Family families[] = { { "seq_pitch", "Acid Pitch", 0, 12, 0 },
                                { "seq_oct", "Acid Oct", -2, 2, 0 },
                                { "seq_acc", "Acid Acc", 0, 1, 0 },
                                { "seq_sld", "Acid Slide", 0, 1, 0 },
                                { "seq_on", "Acid OnOff", 0, 1, 1 } };
    for (const auto& f : families)
    {
        for (int n = 1; n <= 16; ++n)
            add (f.id + num (n), f.name + num (n), f.start, f.end, true, f.def);
        for (int n = 1; n <= 16; ++n)
            for (int k = 1; k <= 2; ++k)
                add (f.id + num (n) + "_modsrc" + num (k), f.name + num (n) + " ModS" + num (k), 0, 12, true, 0);
        for (int n = 1; n <= 16; ++n)
            for (int k = 1; k <= 2; ++k)
                add (f.id + num (n) + "_moddep" + num (k), f.name + num (n) + " ModD" + num (k), -1, 1, false, 0);
    }
    for (int n = 1; n <= 16; ++n)
        add ("seq_prob" + num (n), "Acid Prob" + num (n), 0, 1, false, 1);
}

//==============================================================================
// Dark mode.
void VykMidiFX_ParamProfile::addDarkBlock()
{
    // Pitch knobs, their slot sources and depths step by step, then the trigger buttons
    // (0 On, 1 Off, 2 Skip) and the flow buttons (0 Cont, 1 Jump, 2 Stop).
    for (int n = 1; n <= 16; ++n)
        add ("darkseq_pitch" + num (n), "DarkSEQ Pitch" + num (n), 0, 1, false, 0);
    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= 2; ++k)
            add ("darkseq_pitch" + num (n) + "_modsrc" + num (k), "DarkSEQ Pitch" + num (n) + " ModS" + num (k), 0, 12, true, 0);
    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= 2; ++k)
            add ("darkseq_pitch" + num (n) + "_moddep" + num (k), "DarkSEQ Pitch" + num (n) + " ModD" + num (k), -1, 1, false, 0);
    for (int n = 1; n <= 16; ++n)
        add ("darkseq_buttona" + num (n), "DarkSEQ Trig" + num (n), 0, 2, true, 0);
    for (int n = 1; n <= 16; ++n)
        add ("darkseq_buttonb" + num (n), "DarkSEQ Flow" + num (n), 0, 2, true, 0);
}

//==============================================================================
// The pitch, octave, velocity and gate rows that M5816 and Step16 share: each row's 16
// values, then their sources, then their depths (two slots per pitch, one otherwise).
void VykMidiFX_ParamProfile::addStepNoteRows (const juce::String& idPrefix, const juce::String& namePrefix)
{
    struct Row { const char* id; const char* name; float lo, hi; bool whole; float def; int slots; };
    const Row rows[] = { { "pitch", "Pitch", 0, 12, true, 0, 2 },
                         { "oct", "Oct", -2, 2, true, 0, 1 },
                         { "velo", "Velo", 0, 1, false, 0.63f, 1 },
                         { "gate", "Gate", 0, 1, false, 0.5f, 1 } };
    for (const auto& r : rows)
    {
        const auto id = idPrefix + r.id;
        const auto name = namePrefix + r.name;
        for (int n = 1; n <= 16; ++n)
            add (id + num (n), name + num (n), r.lo, r.hi, r.whole, r.def);
        for (int n = 1; n <= 16; ++n)
            for (int k = 1; k <= r.slots; ++k)
                add (id + num (n) + "_modsrc" + num (k), name + num (n) + " ModS" + num (k), 0, 12, true, 0);
        for (int n = 1; n <= 16; ++n)
            for (int k = 1; k <= r.slots; ++k)
                add (id + num (n) + "_moddep" + num (k), name + num (n) + " ModD" + num (k), -1, 1, false, 0);
    }
}

//==============================================================================
// M5816 mode.
void VykMidiFX_ParamProfile::addM5816Block()
{
    addStepNoteRows ("m5816_", "M5816 ");

    for (int n = 1; n <= 16; ++n)
        add ("m5816_scount" + num (n), "M5816 Step Count" + num (n), 0, 6, true, 3);
    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= 4; ++k)
            add ("m5816_step" + num (n) + "_subonoff" + num (k), "M5816 Step" + num (n) + " Sub OnOff" + num (k), 0, 1, true, 1);
    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= 3; ++k)
            add ("m5816_step" + num (n) + "_subconnect" + num (k), "M5816 Step" + num (n) + " Sub Connect" + num (k), 0, 1, true, 0);

    struct Row { const char* id; const char* name; float lo, hi; bool whole; float def; };
    const Row flags[] = { { "m5816_sld", "M5816 Slide", 0, 1, true, 0 },
                          { "m5816_skip", "M5816 Skip", 0, 1, true, 0 },
                          { "m5816_on", "M5816 OnOff", 0, 1, true, 1 },
                          { "m5816_prob", "M5816 Prob", 0, 1, false, 1 } };
    for (const auto& r : flags)
        for (int n = 1; n <= 16; ++n)
            add (r.id + num (n), r.name + num (n), r.lo, r.hi, r.whole, r.def);
}

//==============================================================================
// Step16 mode.
void VykMidiFX_ParamProfile::addStep16Block()
{
    // The four note rows as in the M5816 block, then actions, divide/repeat switches and
    // probabilities, in the data model's list order.
    addStepNoteRows ("step16_", "Step16 ");

    struct Row { const char* id; const char* name; float lo, hi; bool whole; float def; };
    const Row tail[] = { { "step16_stepact", "Step16 Step Act", 0, 7, true, 0 },
                         { "step16_stepactdivmul", "Step16 Step Div/Mul", 0, 1, true, 0 },
                         { "step16_prob", "Step16 Prob", 0, 1, false, 1 } };
    for (const auto& r : tail)
        for (int n = 1; n <= 16; ++n)
            add (r.id + num (n), r.name + num (n), r.lo, r.hi, r.whole, r.def);
}

//==============================================================================
// Euclid mode.
void VykMidiFX_ParamProfile::addEuclidBlock()
{
    // Per track: the three track switches, the eight modulatable values, then the
    // probability entry, in the data model's ID order.
    struct Defaults { float steps, pulse, rot, pitch; };
    const Defaults defs[] = { { 15, 3, 0, 60 }, { 7, 1, 2, 64 }, { 11, 2, 6, 67 }, { 7, 5, 0, 71 } };

    for (int n = 1; n <= 4; ++n)
    {
        const auto id = "euclid_trk" + num (n);
        const auto nm = "Euclid Trk" + num (n);
        const auto& d = defs[n - 1];
        add (id + "_onoff", nm + " OnOff", 0, 1, true, 1);
        add (id + "_pmodrng", nm + " Pitch Mod Rng", 0, 4, true, 0);
        add (id + "_prelmode", nm + " Rel Pitch Mode", 0, 1, true, 0);
        addModGroup (id + "_steps", nm + " Steps", 0, 15, true, d.steps);
        addModGroup (id + "_pulse", nm + " Pulse", 0, 15, true, d.pulse);
        addModGroup (id + "_rot", nm + " Rotation", 0, 15, true, d.rot);
        addModGroup (id + "_pitch", nm + " Pitch", 0, 127, true, d.pitch);
        addModGroup (id + "_velo", nm + " Velo", 0, 1, false, 0.63f);
        addModGroup (id + "_gate", nm + " Gate", 0, 1, false, 0.5f);
        addModGroup (id + "_acc", nm + " Acc", 0, 1, false, 0);
        addModGroup (id + "_pshift", nm + " Pitch Shift", -24, 24, true, 0);
        add (id + "_prob", nm + " Prob", 0, 1, false, 1);
    }
}

//==============================================================================
// Harmonizer unit.
void VykMidiFX_ParamProfile::addHarmonizerBlock()
{
    // Each voice's modulation slots alternate source and depth, as the harmonizer lists them.
    add ("fx_harm_onoff", "FX Harm OnOff", 0, 1, true, 1);
    struct Value { const char* id; const char* name; float start, end; bool whole; float def; };
    const Value values[] = { { "fx_harm_pshift", "FX Harm PShift", -36, 36, true, 0 },
                             { "fx_harm_vel", "FX Harm Vel", 0, 2, false, 1 } };
    for (int voice = 1; voice <= 6; ++voice)
    {
        for (const auto& v : values)
        {
            const auto id = v.id + num (voice);
            const auto name = v.name + num (voice);
            add (id, name, v.start, v.end, v.whole, v.def);
            for (int k = 1; k <= 2; ++k)
            {
                add (id + "_modsrc" + num (k), name + " ModS" + num (k), 0.0f, 12.0f, true, 0.0f);
                add (id + "_moddep" + num (k), name + " ModD" + num (k), -1.0f, 1.0f, false, 0.0f);
            }
        }
    }
}

//==============================================================================
// Velocity unit.
void VykMidiFX_ParamProfile::addVelocityBlock()
{
    add ("fx_vel_onoff", "FX Vel OnOff", 0, 1, true, 1);
    addModGroup ("fx_vel_rnd", "FX Vel Rnd", 0, 1, false, 0);
    addModGroup ("fx_vel_rnghi", "FX Vel Rng Hi", 0, 1, false, 1);
    addModGroup ("fx_vel_rnglo", "FX Vel Rng Lo", 0, 1, false, 0);
}

//==============================================================================
// Note chance unit.
void VykMidiFX_ParamProfile::addNoteChanceBlock()
{
    add ("fx_chance_onoff", "FX Chance OnOff", 0, 1, true, 1);
    addModGroup ("fx_chance_ch", "FX Chance", 0, 1, false, 1);
    addModGroup ("fx_chance_tarhi", "FX Chance Tar Hi", 0, 1, false, 1);
    addModGroup ("fx_chance_tarlo", "FX Chance Tar Lo", 0, 1, false, 0);
    for (int key = 1; key <= 12; ++key)
        add ("fx_chance_tarkey" + num (key), "FX Chance Tar Key" + num (key), 0, 1, true, 1);
}

//==============================================================================
// Note echo unit.
void VykMidiFX_ParamProfile::addNoteEchoBlock()
{
    // One modulation slot per value. The synced delay counts sixteenths (value + 1);
    // offset and step shifts are in thirds of the delay.
    add ("fx_necho_onoff", "FX NEcho OnOff", 0, 1, true, 1);
    add ("fx_necho_delay_stime", "FX NEcho Delay STime", 0, 15, true, 0);
    add ("fx_necho_delayt_modsrc1", "FX NEcho Delay ModS1", 0, 12, true, 0);
    add ("fx_necho_delay_moddep1", "FX NEcho Delay ModD1", -1, 1, false, 0);
    struct Value { const char* id; const char* name; float start, end; bool whole; };
    const Value values[] = { { "fx_necho_offset", "FX NEcho Offset", -1, 1, false },
                             { "fx_necho_repeat", "FX NEcho Repeat", 0, 7, true },
                             { "fx_necho_pitch", "FX NEcho Pitch", -12, 12, true } };
    for (const auto& v : values)
    {
        add (v.id, v.name, v.start, v.end, v.whole, 0);
        add (juce::String (v.id) + "_modsrc1", juce::String (v.name) + " ModS1", 0, 12, true, 0);
        add (juce::String (v.id) + "_moddep1", juce::String (v.name) + " ModD1", -1, 1, false, 0);
    }
    for (int step = 1; step <= 8; ++step)
        add ("fx_necho_stepvel" + num (step), "FX NEcho Step Vel" + num (step), 0, 1, false, 1);
    for (int step = 1; step <= 8; ++step)
        add ("fx_necho_steponoff" + num (step), "FX NEcho Step OnOff" + num (step), 0, 1, true, 1);
    for (int step = 1; step <= 8; ++step)
        add ("fx_necho_stepshift" + num (step), "FX NEcho Step Shift" + num (step), -1, 1, false, 0);
    add ("fx_necho_delay_ftime", "FX NEcho Delay FTime", 0, 1, false, 0);
    add ("fx_necho_delay_sync", "FX NEcho Delay Sync", 0, 1, true, 1);
}

//==============================================================================
// MIDI control unit.
void VykMidiFX_ParamProfile::addMidiCtrlBlock()
{
    add ("fx_midictrl_onoff", "FX MidiCtrl OnOff", 0, 1, true, 1);
    addModGroup ("fx_midictrl_mw", "FX MidiCtrl MW", 0, 1, false, 0);
    add ("fx_midictrl_mwmin", "FX MidiCtrl MW Min", 0, 1, false, 0);
    add ("fx_midictrl_mwmax", "FX MidiCtrl MW Max", 0, 1, false, 1);
    addModGroup ("fx_midictrl_at", "FX MidiCtrl AT", 0, 1, false, 0);
    add ("fx_midictrl_atmin", "FX MidiCtrl AT Min", 0, 1, false, 0);
    add ("fx_midictrl_atmax", "FX MidiCtrl AT Max", 0, 1, false, 1);
    addModGroup ("fx_midictrl_pb", "FX MidiCtrl PB", -1, 1, false, 0);
    add ("fx_midictrl_pbmax", "FX MidiCtrl PB Max", 0, 1, false, 1);
}

//==============================================================================
// MIDI CC unit.
void VykMidiFX_ParamProfile::addMidiCcBlock()
{
    add ("fx_ccctrl_onoff", "FX CC OnOff", 0, 1, true, 1);
    for (int slot = 1; slot <= 8; ++slot)
    {
        const auto n = num (slot);
        add ("fx_ccctrl_target" + n, "FX CC Target" + n, 0, 128, true, 0);
        addModGroup ("fx_ccctrl_val" + n, "FX CC Val" + n, 0, 1, false, 0);
        add ("fx_ccctrl_val" + n + "max", "FX CC Val" + n + " Max", 0, 1, false, 1);
        add ("fx_ccctrl_val" + n + "min", "FX CC Val" + n + " Min", 0, 1, false, 0);
    }
}
