/*
 * Builds the ordered parameter lists of the sequencers, modulation units and effects, giving
 * entries an id, a name, a range, a whole-number flag and a default. The declare functions append
 * to a DeclList in a fixed order, and the expect calls placed among them tie the list's current
 * position to the class's named constants, so the order and those constants have to change
 * together. Lists that are the same for the whole program go through declareOnce and are handed
 * out by reference. Modulation units whose ids carry a unit number build a new list on each call
 * and return it by value. NoteRows appends the rows that M5816 and Step16 both begin with.
 */
#include "core/UnitParams.h"

namespace vykparams
{
namespace
{
    // Returns a juce::String rather than the int, so that a literal followed by + num (n) joins
    // text. Adding a bare int to a literal would move the character pointer instead.
    juce::String num (int n) { return juce::String (n); }
    // The unit number goes into the id unchanged: unit 1 gives "mod1", and from it ids such as
    // "mod1_lfo_wave". No offset is applied here, so whether units count from 0 or 1 is decided by
    // the caller.
    juce::String idStem (int unit) { return "mod" + num (unit); }
    juce::String nameStem (int unit) { return "Mod" + num (unit); }
} // namespace

//==============================================================================
const DeclList& SeqCtrl::declare()
{
    // The lambda captures nothing, so the list depends on constants alone. That is what lets one
    // list serve all callers by reference; anything that varied per call could not be used in
    // here.
    return declareOnce (count, [] (DeclList& d)
                        {
        // After the id and name come the lowest value, the highest value, whether only whole
        // numbers are taken, and the default. The direction thus has the six settings 0 to 5 and
        // starts at 0, while the clock multiplier below moves freely over 0 to 1 and starts in the
        // middle.
        d.addGroup ("seq_dir", "SEQ Dir", 0, 5, true, 0);
        d.addGroup ("seq_clkmul", "SEQ Clock Mul", 0, 1, false, 0.5f);
        d.addGroup ("seq_shuffle", "SEQ Shuffle", 0, 1, false, 0.5f);
        d.addGroup ("seq_strt", "SEQ Start", 0, 15, true, 0);
        d.addGroup ("seq_size", "SEQ Size", 0, 15, true, 15);
        d.addGroup ("seq_velo", "SEQ Velo", 0, 1, false, 0.5f);
        d.addGroup ("seq_gate", "SEQ Gate", 0, 1, false, 0.5f);
        d.addGroup ("seq_acc", "SEQ Acc", 0, 1, false, 0.5f);
        // The last argument is a second spelling of the name, "DarkSeq" beside "DarkSEQ". They
        // differ only in letter case, so neither text can stand in for the other in an exact
        // comparison.
        d.addGroup ("darkseq_dir1", "DarkSEQ Dir1", 0, 2, true, 0, "DarkSeq Dir1");
        d.addGroup ("darkseq_dir2", "DarkSEQ Dir2", 0, 2, true, 0, "DarkSeq Dir2");
        d.addGroup ("darkseq_oct1", "DarkSEQ Oct1", 0, 2, true, 1, "DarkSeq Oct1");
        d.addGroup ("darkseq_oct2", "DarkSEQ Oct2", 0, 2, true, 1, "DarkSeq Oct2");
        d.addGroup ("darkseq_knobrng", "DarkSEQ Knob RNG", 0, 4, true, 0);
        // Marks that the entry added next sits at position veloGlobal. Adding, removing or moving
        // an entry above this point shifts this position and all later ones, so the constants have
        // to be changed in the same step.
        d.expect (veloGlobal);
        d.add ("seqctrl_velo_globalstep", "Velo Global/Step", 0, 1, true, 0);
        d.add ("seqctrl_gate_globalstep", "Gate Global/Step", 0, 1, true, 0);
        d.expect (reset);
        d.addGroup ("seq_reset", "SEQ Reset", 0, 1024, true, 0);
        d.expect (mode);
        d.add ("seq_mode", "SEQ Mode", 0, 5, true, 0);
        d.add ("seq_clock", "SEQ Clock", 0, 9, true, 7);
        d.add ("seq_clktype", "SEQ Clock Type", 0, 2, true, 0);
        // The range 0 to 11 gives twelve choices, one for each of the 12 snapshot units of the
        // snapshot-tree format. The value counts from 0 where the tree's child names count from 1,
        // so 0 goes with "snap1".
        d.add ("snapshot_snap", "Snapshot", 0, 11, true, 0);
        d.expect (pitchShift);
        d.addGroup ("seq_pshift", "Pitch Shift", -24, 24, true, 0);
        d.expect (hostSync);
        d.add ("seq_clkstrthostsync", "SEQ Start Pos Host Sync", 0, 1, true, 0);
        d.add ("seq_midich", "Midi CH", 0, 15, true, 0);
        d.add ("seq_restart", "SEQ Clock ReStart", 0, 1, true, 0);
        d.add ("seq_resync", "SEQ Clock ReSync", 0, 1, true, 0); });
}

const DeclList& SnapChainer::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("snapshot_chainer_onoff", "Snapshot Chainer On/Off", 0, 1, true, 0);
        d.add ("snapshot_chainer_size", "Snapshot Chainer Size", 0, 15, true, 3);
        d.add ("snapshot_chainer_stepinc", "Snapshot Chainer StepInc", 0, 4, true, 2);
        d.expect (steps);
        // One whole-number entry per chain step. Its range of 0 to 15 is wider than the twelve
        // values of snapshot_snap, so a step's value can't be taken as a snapshot index without
        // looking at its range first.
        d.addStepRow ("snapshot_chainer_step", "Snapshot Chainer Step", numSteps, 0, 15, true, 0);
        d.expect (snapMidi);
        d.add ("snapshot_snapmidi", "Snapshot MidiCtrl", 0, 1, true, 0); });
}

const DeclList& MidiTrig::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("miditrig_onoff", "Midi Trigger On/Off", 0, 1, true, 0);
        d.add ("miditrig_mode", "Midi Trigger Mode", 0, 2, true, 0); });
}

const DeclList& RandomButtons::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        // Each button is a single entry, so the number of buttons and the length of the list are
        // the same constant. An entry of another kind added here would need a separate button
        // count for this loop.
        for (int n = 1; n <= count; ++n)
            d.add ("rnd_button" + num (n), "Randomize Button" + num (n), 0, 1, true, 0); });
}

const DeclList& Recorder::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        { d.add ("record_leng", "Record Leng", 0, 128, true, 0); });
}

//==============================================================================
const DeclList& Hexa::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        // Cells are named from 0 (the centre).
        for (int n = 1; n <= numCells; ++n)
            d.addStep ("hexa_pitch", n, "Hexa Pitch" + num (n - 1), 0, 12, true, 0);
        d.expect (pitchSrc);
        // The sources of all cells are kept together, apart from the pitches, with the cell as the
        // outer loop and the slot as the inner one: cell 3, slot 2 is the sixth source. The id
        // counts cells from 1 and the name from 0, so "hexa_pitch1" goes with "Hexa Pitch0".
        for (int n = 1; n <= numCells; ++n)
            for (int k = 1; k <= 2; ++k)
                d.addSource ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), k);
        d.expect (pitchDep);
        // Must run through cells and slots in the same order as the sources, so that a source and
        // its depth have the same offset within their two blocks.
        for (int n = 1; n <= numCells; ++n)
            for (int k = 1; k <= 2; ++k)
                d.addDepth ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), k);

        // Weight rows (values, sources, depths); one weight of each starts at 1: moving
        // forward, staying in the centre, the middle octave.
        auto weightRow = [&d] (const juce::String& id, const juce::String& name, int count, int onAtStart) {
            // Here count is the lambda's parameter, the length of this row, and hides the class's
            // own count. With onAtStart 3, entries 1 and 2 start at 0, entry 3 at 1 and the rest
            // at 0.
            for (int n = 1; n <= count; ++n)
                d.addStep (id, n, name + num (n), 0, 1, false, n == onAtStart ? 1.0f : 0.0f);
            // Weights have one modulation slot, where the cell pitches have two. The three loops
            // stay separate so that a row is laid out as all values, then all sources, then all
            // depths.
            for (int n = 1; n <= count; ++n)
                d.addSource (id + num (n), name + num (n), 1);
            for (int n = 1; n <= count; ++n)
                d.addDepth (id + num (n), name + num (n), 1);
        };
        d.expect (move);
        // The row begins at position move and takes up its values, sources and depths, so a change
        // to numMoves moves the centre and octave rows and everything after them.
        weightRow ("hexa_stepact", "Hexa Step Act", numMoves, 1);
        d.expect (center);
        weightRow ("hexa_centerstepact", "Hexa Center Step Act", numCells, 2);
        d.expect (octave);
        weightRow ("hexa_stepoct", "Hexa Step Oct", numOctaves, 3);

        d.expect (trigProb);
        d.addGroup ("hexa_trigprob", "Hexa Trig Prob", 0, 1, false, 1);
        d.addGroup ("hexa_slurprob", "Hexa Slur Prob", 0, 1, false, 0);
        d.addGroup ("hexa_accprob", "Hexa Acc Prob", 0, 1, false, 0); });
}

const DeclList& Acid::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        struct Row { const char* id; const char* name; float start, end, def; };
        const Row rows[] = { { "seq_pitch", "Acid Pitch", 0, 12, 0 },
                             { "seq_oct", "Acid Oct", -2, 2, 0 },
                             { "seq_acc", "Acid Acc", 0, 1, 0 },
                             { "seq_sld", "Acid Slide", 0, 1, 0 },
                             { "seq_on", "Acid OnOff", 0, 1, 1 } };
        // The five rows follow each other in table order, so reordering the table reorders the
        // list. All are whole-number rows with two modulation slots; the seq_on row is the one
        // that starts at 1.
        for (const auto& r : rows)
            d.addStepRow (r.id, r.name, numSteps, r.start, r.end, true, r.def, 2);
        d.expect (prob);
        // Kept out of the table because it differs in kind: the loop passes true for whole
        // numbers, while a probability moves freely between 0 and 1. It also gives no slot count
        // and so takes addStepRow's default.
        d.addStepRow ("seq_prob", "Acid Prob", numSteps, 0, 1, false, 1); });
}

const DeclList& Dark::declare()
{
    // Trigger buttons: 0 On, 1 Off, 2 Skip; flow buttons: 0 Cont, 1 Jump, 2 Stop.
    return declareOnce (count, [] (DeclList& d)
                        {
        // The pitch is a free 0 to 1 value here, unlike the 0 to 12 whole numbers of Acid and
        // NoteRows, and has two modulation slots. The two button rows below take the default slot
        // count.
        d.addStepRow ("darkseq_pitch", "DarkSEQ Pitch", numSteps, 0, 1, false, 0, 2);
        d.expect (trigger);
        d.addStepRow ("darkseq_buttona", "DarkSEQ Trig", numSteps, 0, 2, true, 0);
        d.expect (flow);
        d.addStepRow ("darkseq_buttonb", "DarkSEQ Flow", numSteps, 0, 2, true, 0); });
}

void NoteRows::declare (DeclList& d, const juce::String& idPrefix, const juce::String& namePrefix)
{
    // The list may already hold entries, so the closing check is made relative to where these rows
    // start. M5816 and Step16 both call this on a list they have not yet added to, which makes
    // first 0 there.
    const int first = d.size();
    struct Row
    {
        const char* id;
        const char* name;
        float start, end;
        bool whole;
        float def;
        int slots;
    };
    // Columns follow the struct: id, name, range, whole-number flag, default, modulation slots.
    // The row { "oct", "Oct", -2, 2, true, 0, 1 } under the prefix "step16_" becomes the step row
    // "step16_oct" with one slot.
    const Row rows[] = { { "pitch", "Pitch", 0, 12, true, 0, 2 },
                         { "oct", "Oct", -2, 2, true, 0, 1 },
                         { "velo", "Velo", 0, 1, false, 0.63f, 1 },
                         { "gate", "Gate", 0, 1, false, 0.5f, 1 } };
    // The row length is the numSteps seen from NoteRows, not an argument, so a caller can choose
    // the prefixes but not the number of steps.
    for (const auto& r : rows)
        d.addStepRow (idPrefix + r.id, namePrefix + r.name, numSteps, r.start, r.end, r.whole, r.def, r.slots);
    // Here count is the number of entries NoteRows adds. A new row or slot in the table changes it
    // and moves all positions that follow in both lists built on these rows.
    d.expect (first + count);
}

const DeclList& M5816::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        // Has to come first: the rows declared after it take their positions from the entries
        // added here.
        NoteRows::declare (d, "m5816_", "M5816 ");
        d.expect (scount);
        d.addStepRow ("m5816_scount", "M5816 Step Count", numSteps, 0, 6, true, 3);
        d.expect (subOnOff);
        // All sub-steps of one step come before the next step, so sub-step k of step n lies (n -
        // 1) * numSubSteps + (k - 1) after subOnOff. Step 3, sub-step 2 is at 2 * numSubSteps + 1.
        // Sub-steps start switched on.
        for (int n = 1; n <= numSteps; ++n)
            for (int k = 1; k <= numSubSteps; ++k)
                d.add ("m5816_step" + num (n) + "_subonoff" + num (k), "M5816 Step" + num (n) + " Sub OnOff" + num (k),
                       0, 1, true, 1);
        d.expect (subConnect);
        // The same step-by-step layout, but with numConnections entries per step. An offset worked
        // out for the on/off block does not carry over unless the two counts are equal.
        // Connections start switched off.
        for (int n = 1; n <= numSteps; ++n)
            for (int k = 1; k <= numConnections; ++k)
                d.add ("m5816_step" + num (n) + "_subconnect" + num (k), "M5816 Step" + num (n) + " Sub Connect" + num (k),
                       0, 1, true, 0);
        d.expect (sld);
        d.addStepRow ("m5816_sld", "M5816 Slide", numSteps, 0, 1, true, 0);
        d.addStepRow ("m5816_skip", "M5816 Skip", numSteps, 0, 1, true, 0);
        d.addStepRow ("m5816_on", "M5816 OnOff", numSteps, 0, 1, true, 1);
        d.expect (prob);
        d.addStepRow ("m5816_prob", "M5816 Prob", numSteps, 0, 1, false, 1); });
}

const DeclList& Step16::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        NoteRows::declare (d, "step16_", "Step16 ");
        d.expect (stepAct);
        d.addStepRow ("step16_stepact", "Step16 Step Act", numSteps, 0, 7, true, 0);
        d.expect (divMul);
        // A two-way choice per step kept in its own row, apart from the step action value with its
        // eight settings, so the two belonging to one step share an offset but not a block.
        d.addStepRow ("step16_stepactdivmul", "Step16 Step Div/Mul", numSteps, 0, 1, true, 0);
        d.expect (prob);
        d.addStepRow ("step16_prob", "Step16 Prob", numSteps, 0, 1, false, 1); });
}

const DeclList& Euclid::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        struct Defaults { float steps, pulse, rot, pitch; };
        // One row of starting values per track, so the table must have at least numTracks rows;
        // the loop reads defs[n - 1] without a check. Track 2 takes { 7, 1, 2, 64 }: steps 7,
        // pulse 1, rotation 2 and pitch 64.
        const Defaults defs[] = { { 15, 3, 0, 60 }, { 7, 1, 2, 64 }, { 11, 2, 6, 67 }, { 7, 5, 0, 71 } };
        for (int n = 1; n <= numTracks; ++n)
        {
            const auto id = "euclid_trk" + num (n);
            const auto nm = "Euclid Trk" + num (n);
            const auto& def = defs[n - 1];
            // Tracks are laid end to end, trackSize entries apart, so any track's entry is found
            // from its offset in the first track. Track 3 starts at 2 * trackSize. An entry added
            // to a track must be counted in trackSize, or track 2 is already out of place.
            d.expect ((n - 1) * trackSize);
            d.add (id + "_onoff", nm + " OnOff", 0, 1, true, 1);
            d.add (id + "_pmodrng", nm + " Pitch Mod Rng", 0, 4, true, 0);
            d.add (id + "_prelmode", nm + " Rel Pitch Mode", 0, 1, true, 0);
            // firstGroup and prob are offsets inside one track, not positions in the whole list,
            // so the track's start has to be added to them.
            d.expect ((n - 1) * trackSize + firstGroup);
            d.addGroup (id + "_steps", nm + " Steps", 0, 15, true, def.steps);
            d.addGroup (id + "_pulse", nm + " Pulse", 0, 15, true, def.pulse);
            d.addGroup (id + "_rot", nm + " Rotation", 0, 15, true, def.rot);
            d.addGroup (id + "_pitch", nm + " Pitch", 0, 127, true, def.pitch);
            d.addGroup (id + "_velo", nm + " Velo", 0, 1, false, 0.63f);
            d.addGroup (id + "_gate", nm + " Gate", 0, 1, false, 0.5f);
            d.addGroup (id + "_acc", nm + " Acc", 0, 1, false, 0);
            d.addGroup (id + "_pshift", nm + " Pitch Shift", -24, 24, true, 0);
            d.expect ((n - 1) * trackSize + prob);
            d.add (id + "_prob", nm + " Prob", 0, 1, false, 1);
        } });
}

//==============================================================================
const DeclList& ModGlobal::declare (int)
{
    return declareOnce (count, [] (DeclList& d)
                        {
        // All types come before all switches, so a unit's type and switch are as far apart as type
        // u and switch u, not neighbours. This function ignores its argument, since the list
        // describes all units at once.
        for (int u = 1; u <= numUnits; ++u)
            d.add ("mod_unit" + num (u) + "_type", "Mod Unit" + num (u) + " Type", 0, 4, true, 0);
        d.expect (onoff);
        // Only the first unit starts switched on: u = 1 gives 1 and any other u gives 0.
        for (int u = 1; u <= numUnits; ++u)
            d.add ("mod_unit" + num (u) + "_onoff", "Mod Unit" + num (u) + " OnOff", 0, 1, true, u == 1 ? 1.0f : 0.0f); });
}

DeclList Lfo::declare (int unit)
{
    // The ids contain the unit number, so units cannot share one list; each call builds its own
    // and returns it by value.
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
    // Checks the finished length here because, unlike the shared lists, this one does not pass
    // count to declareOnce.
    d.expect (count);
    return d;
}

DeclList ProbLfo::declare (int unit)
{
    const auto id = idStem (unit), nm = nameStem (unit);
    DeclList d;
    d.addStepRow (id + "_plfo_wp", nm + " PLFO Prob", numWaves, 0, 1, false, 0.5f);
    d.expect (rateRangeOn);
    // Each range is a switch with its own lowest and highest value. Both switches start off and
    // both ranges start at the full 0 to 1, so turning one on narrows nothing until an end is
    // moved.
    d.add (id + "_plfo_raterngonoff", nm + " PLFO RRng", 0, 1, true, 0);
    d.add (id + "_plfo_raterngmin", nm + " PLFO RRngMin", 0, 1, false, 0);
    d.add (id + "_plfo_raterngmax", nm + " PLFO RRngMax", 0, 1, false, 1);
    d.add (id + "_plfo_phrngonoff", nm + " PLFO PRng", 0, 1, true, 0);
    d.add (id + "_plfo_phrngmin", nm + " PLFO PRngMin", 0, 1, false, 0);
    d.add (id + "_plfo_phrngmax", nm + " PLFO PRngMax", 0, 1, false, 1);
    d.expect (rate);
    d.add (id + "_plfo_rate", nm + " PLFO Rate", 0, 1, false, 0.5f);
    d.add (id + "_plfo_sync", nm + " PLFO Sync", 0, 1, true, 0);
    d.add (id + "_plfo_ph", nm + " PLFO Phase", 0, 1, false, 0);
    d.add (id + "_plfo_phinv", nm + " PLFO PhaseInv", 0, 1, true, 0);
    d.add (id + "_plfo_sat", nm + " PLFO Saturation", 0, 1, true, 0);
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
    d.addStepRow (id + "_slfo_w", nm + " SLFO Wave", numSteps, 0, 12, true, 12);
    d.expect (value);
    d.addStepRow (id + "_slfo_vl", nm + " SLFO Val", numSteps, 0, 1, false, 0);
    d.expect (mode1Rate);
    // The two modes have their own rate rows, one of whole numbers from 0 to 25 and one moving
    // freely over 0 to 1. Both are declared whatever the mode, so a list position never depends on
    // slfo_stepratemode.
    d.addStepRow (id + "_slfo_m1_r", nm + " SLFO Mode1 Rate", numSteps, 0, 25, true, 0);
    d.expect (mode2Rate);
    d.addStepRow (id + "_slfo_m2_r", nm + " SLFO Mode2 Rate", numSteps, 0, 1, false, 0.5f);
    d.expect (on);
    d.addStepRow (id + "_slfo_on", nm + " SLFO OnOff", numSteps, 0, 1, true, 1);
    d.expect (patternWave);
    // A single value for the unit, not a step row: its id ends in "_slfo_wave" where the step row
    // uses "_slfo_w". It has one more setting than a step's wave, 0 to 13 against 0 to 12, and
    // both start at their highest.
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
    // The free rate and the synced rate are separate entries, one continuous and one with 28
    // whole-number settings. Lfo differs in having a single 0 to 1 rate beside its sync switch.
    d.add (id + "_mpenv_frate", nm + " MPEnv Rate", 0, 1, false, 0.5f);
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
    // Two rate and sync pairs exist, one for the source and one for the sampling. Only the source
    // has a phase, so the pairs are not the same length and cannot be addressed with one shared
    // stride.
    d.add (id + "_sah_srcrate", nm + " S&H Src Rate", 0, 1, false, 0.5f);
    d.add (id + "_sah_srcsync", nm + " S&H Src Sync", 0, 1, true, 0);
    d.add (id + "_sah_srcph", nm + " S&H Src Ph", 0, 1, false, 0);
    d.add (id + "_sah_dstrate", nm + " S&H SmplRate", 0, 1, false, 0.5f);
    d.add (id + "_sah_dstsync", nm + " S&H Smpl Sync", 0, 1, true, 0);
    d.add (id + "_sah_smth", nm + " S&H Smooth", 0, 1, false, 0);
    d.expect (count);
    return d;
}

const DeclList& Macro::declare (int)
{
    return declareOnce (count, [] (DeclList& d)
                        {
        // The whole-number flag depends on the position: macros 1 to 4 give false and move freely
        // over 0 to 1, while from macro 5 on it is true and leaves just the values 0 and 1.
        for (int n = 1; n <= numMacros; ++n)
            d.add ("mod_macro" + num (n), "Macro" + num (n), 0, 1, n > 4, 0); });
}

//==============================================================================
const DeclList& Octave::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_oct_onoff", "FX Oct OnOff", 0, 1, true, 1);
        d.expect (octave);
        d.addGroup ("fx_oct", "FX Oct", -2, 2, true, 0); });
}

const DeclList& Transpose::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_tp_onoff", "FX TP OnOff", 0, 1, true, 1);
        d.expect (transpose);
        d.addGroup ("fx_tp", "FX TP", -12, 12, true, 0);
        d.expect (midiCtrl);
        d.add ("fx_tp_midictrl", "FX TP Midi Ctrl", 0, 1, true, 0); });
}

const DeclList& Scale::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_scale_onoff", "FX Scale OnOff", 0, 1, true, 1);
        d.expect (root);
        // Whole numbers 0 to 11, so there are twelve roots and 11 is the last valid one.
        d.addGroup ("fx_scale_root", "FX Scale Root", 0, 11, true, 0);
        d.expect (rootShift);
        d.add ("fx_scale_rootshft", "FX Scale Root Shift", 0, 1, true, 0); });
}

const DeclList& Harmonizer::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_harm_onoff", "FX Harm OnOff", 0, 1, true, 1);
        struct Value { const char* id; const char* name; float start, end; bool whole; float def; };
        // The same two values are declared for each voice in this order. The pitch shift starts at
        // 0; the velocity starts at 1, the middle of its range 0 to 2.
        const Value values[] = { { "fx_harm_pshift", "FX Harm PShift", -36, 36, true, 0 },
                                 { "fx_harm_vel", "FX Harm Vel", 0, 2, false, 1 } };
        for (int voice = 1; voice <= numVoices; ++voice)
        {
            // Voices are voiceSize entries apart, so voice 2 starts at firstVoice + voiceSize. A
            // third row in the table makes each voice longer and must be matched in voiceSize.
            d.expect (firstVoice + (voice - 1) * voiceSize);
            for (const auto& v : values)
            {
                const auto id = v.id + num (voice);
                const auto name = v.name + num (voice);
                d.add (id, name, v.start, v.end, v.whole, v.def);
                // Source and depth alternate here: value, source 1, depth 1, source 2, depth 2.
                // Hexa instead groups all sources before all depths, so offsets from one layout do
                // not fit the other.
                for (int k = 1; k <= 2; ++k)
                {
                    d.addSource (id, name, k);
                    d.addDepth (id, name, k);
                }
            }
        } });
}

const DeclList& Velocity::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_vel_onoff", "FX Vel OnOff", 0, 1, true, 1);
        d.expect (amount);
        d.addGroup ("fx_vel_rnd", "FX Vel Rnd", 0, 1, false, 0);
        d.expect (high);
        // The upper end is declared before the lower one, here and in NoteChance. Together they
        // start as the full range, 1 above and 0 below.
        d.addGroup ("fx_vel_rnghi", "FX Vel Rng Hi", 0, 1, false, 1);
        d.expect (low);
        d.addGroup ("fx_vel_rnglo", "FX Vel Rng Lo", 0, 1, false, 0); });
}

const DeclList& NoteChance::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_chance_onoff", "FX Chance OnOff", 0, 1, true, 1);
        d.expect (chance);
        d.addGroup ("fx_chance_ch", "FX Chance", 0, 1, false, 1);
        d.expect (high);
        d.addGroup ("fx_chance_tarhi", "FX Chance Tar Hi", 0, 1, false, 1);
        d.expect (low);
        d.addGroup ("fx_chance_tarlo", "FX Chance Tar Lo", 0, 1, false, 0);
        d.expect (targetKeys);
        // One switch per key, all on at the start, so a new unit leaves no key out of the target.
        d.addStepRow ("fx_chance_tarkey", "FX Chance Tar Key", numKeys, 0, 1, true, 1); });
}

const DeclList& NoteEcho::declare()
{
    // One modulation slot per value. The synced delay counts sixteenths (value + 1);
    // offset and step shifts are in thirds of the delay.
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_necho_onoff", "FX NEcho OnOff", 0, 1, true, 1);
        d.expect (syncTime);
        // Written out instead of being a row of the table below because the three entries have
        // different id stems: "fx_necho_delay_stime", "fx_necho_delayt" and "fx_necho_delay". The
        // loop builds value, source and depth from one stem.
        d.add ("fx_necho_delay_stime", "FX NEcho Delay STime", 0, 15, true, 0);
        d.addSource ("fx_necho_delayt", "FX NEcho Delay", 1);
        d.addDepth ("fx_necho_delay", "FX NEcho Delay", 1);
        // A new unit repeats as an initialised one does: three repeats.
        struct Value { const char* id; const char* name; float start, end; bool whole; float initial; };
        const Value values[] = { { "fx_necho_offset", "FX NEcho Offset", -1, 1, false, 0 },
                                 { "fx_necho_repeat", "FX NEcho Repeat", 0, 7, true, 3 },
                                 { "fx_necho_pitch", "FX NEcho Pitch", -12, 12, true, 0 } };
        d.expect (offset);
        // Each table row adds its value, source and depth side by side, so offset, repeat and
        // pitch follow each other in equal strides from the position offset.
        for (const auto& v : values)
        {
            d.add (v.id, v.name, v.start, v.end, v.whole, v.initial);
            d.addSource (v.id, v.name, 1);
            d.addDepth (v.id, v.name, 1);
        }
        d.expect (stepVel);
        d.addStepRow ("fx_necho_stepvel", "FX NEcho Step Vel", numSteps, 0, 1, false, 1);
        d.expect (stepOn);
        d.addStepRow ("fx_necho_steponoff", "FX NEcho Step OnOff", numSteps, 0, 1, true, 1);
        d.expect (stepShift);
        d.addStepRow ("fx_necho_stepshift", "FX NEcho Step Shift", numSteps, -1, 1, false, 0);
        d.expect (freeTime);
        // The free delay time and the sync switch stand at the end of the list, away from the
        // synced time near its start. A reader needs their own positions and can't step on from
        // syncTime.
        d.add ("fx_necho_delay_ftime", "FX NEcho Delay FTime", 0, 1, false, 0);
        d.expect (sync);
        d.add ("fx_necho_delay_sync", "FX NEcho Delay Sync", 0, 1, true, 1); });
}

const DeclList& MidiCtrl::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_midictrl_onoff", "FX MidiCtrl OnOff", 0, 1, true, 1);
        d.expect (wheel);
        d.addGroup ("fx_midictrl_mw", "FX MidiCtrl MW", 0, 1, false, 0);
        d.expect (wheelMin);
        // The ends of the wheel's range are plain entries, with the lower before the upper.
        d.add ("fx_midictrl_mwmin", "FX MidiCtrl MW Min", 0, 1, false, 0);
        d.add ("fx_midictrl_mwmax", "FX MidiCtrl MW Max", 0, 1, false, 1);
        d.expect (pressure);
        d.addGroup ("fx_midictrl_at", "FX MidiCtrl AT", 0, 1, false, 0);
        d.expect (pressureMin);
        d.add ("fx_midictrl_atmin", "FX MidiCtrl AT Min", 0, 1, false, 0);
        d.add ("fx_midictrl_atmax", "FX MidiCtrl AT Max", 0, 1, false, 1);
        d.expect (bend);
        d.addGroup ("fx_midictrl_pb", "FX MidiCtrl PB", -1, 1, false, 0);
        d.expect (bendMax);
        // The bend has just a maximum and no minimum entry, so the layout of wheel and pressure
        // can't be reused for it. Its value runs from -1 to 1, with 0 as the resting default.
        d.add ("fx_midictrl_pbmax", "FX MidiCtrl PB Max", 0, 1, false, 1); });
}

const DeclList& MidiCc::declare()
{
    return declareOnce (count, [] (DeclList& d)
                        {
        d.add ("fx_ccctrl_onoff", "FX CC OnOff", 0, 1, true, 1);
        for (int slot = 1; slot <= numSlots; ++slot)
        {
            const auto n = num (slot);
            // Slots repeat every slotSize entries, and target and maximum are offsets within a
            // slot. Slot 3's target is at firstSlot + 2 * slotSize + target.
            d.expect (firstSlot + (slot - 1) * slotSize + target);
            d.add ("fx_ccctrl_target" + n, "FX CC Target" + n, 0, 128, true, 0);
            d.addGroup ("fx_ccctrl_val" + n, "FX CC Val" + n, 0, 1, false, 0);
            d.expect (firstSlot + (slot - 1) * slotSize + maximum);
            // The maximum comes before the minimum here, the reverse of MidiCtrl's order, so the
            // entry after maximum is the lower end. The slot number stands in the middle of the
            // id, as in "fx_ccctrl_val1max".
            d.add ("fx_ccctrl_val" + n + "max", "FX CC Val" + n + " Max", 0, 1, false, 1);
            d.add ("fx_ccctrl_val" + n + "min", "FX CC Val" + n + " Min", 0, 1, false, 0);
        } });
}
} // namespace vykparams
