/*
 * Builds the parameter lists of the sequencer controls, the snapshot chainer, the MIDI trigger and
 * the recorder. Each declare fills its list once, on the first call, and hands out the same object
 * from then on. An entry's position follows from the calls before it: add takes one position,
 * addGroup five, and the step row one per step. The expect calls hold these sums against the enums
 * in the header.
 */
#include "core/params/PipelineParams.h"

namespace vykparams
{
const DeclList& SeqCtrl::declare()
{
    static const DeclList list = [] {
        DeclList d;
        // Thirteen groups of five fill positions 0 to 64, so veloGlobal is 13 * 5 = 65. Only the
        // end of this run is checked, so the order inside it has to be kept by hand: seq_strt, the
        // fourth group, begins at 3 * 5 = 15.
        d.addGroup ("seq_dir", "SEQ Dir", 0, 5, true, 0);
        d.addGroup ("seq_clkmul", "SEQ Clock Mul", 0, 1, false, 0.5f);
        d.addGroup ("seq_shuffle", "SEQ Shuffle", 0, 1, false, 0.5f);
        d.addGroup ("seq_strt", "SEQ Start", 0, 15, true, 0);
        d.addGroup ("seq_size", "SEQ Size", 0, 15, true, 15);
        d.addGroup ("seq_velo", "SEQ Velo", 0, 1, false, 0.5f);
        d.addGroup ("seq_gate", "SEQ Gate", 0, 1, false, 0.5f);
        d.addGroup ("seq_acc", "SEQ Acc", 0, 1, false, 0.5f);
        d.addGroup ("darkseq_dir1", "DarkSEQ Dir1", 0, 2, true, 0, "DarkSeq Dir1");
        d.addGroup ("darkseq_dir2", "DarkSEQ Dir2", 0, 2, true, 0, "DarkSeq Dir2");
        d.addGroup ("darkseq_oct1", "DarkSEQ Oct1", 0, 2, true, 1, "DarkSeq Oct1");
        d.addGroup ("darkseq_oct2", "DarkSEQ Oct2", 0, 2, true, 1, "DarkSeq Oct2");
        d.addGroup ("darkseq_knobrng", "DarkSEQ Knob RNG", 0, 4, true, 0);
        d.expect (veloGlobal);
        d.add ("seqctrl_velo_globalstep", "Velo Global/Step", 0, 1, true, 0);
        d.add ("seqctrl_gate_globalstep", "Gate Global/Step", 0, 1, true, 0);
        d.expect (reset);
        // A group among single parameters: its value is at 67 and its sources and depths at 68 to
        // 71, so the mode comes at 72.
        d.addGroup ("seq_reset", "SEQ Reset", 0, 1024, true, 0);
        d.expect (mode);
        d.add ("seq_mode", "SEQ Mode", 0, 5, true, 0);
        d.add ("seq_clock", "SEQ Clock", 0, 9, true, 7);
        d.add ("seq_clktype", "SEQ Clock Type", 0, 2, true, 0);
        d.add ("snapshot_snap", "Snapshot", 0, 11, true, 0);
        d.expect (pitchShift);
        d.addGroup ("seq_pshift", "Pitch Shift", -24, 24, true, 0);
        d.expect (hostSync);
        d.add ("seq_clkstrthostsync", "SEQ Start Pos Host Sync", 0, 1, true, 0);
        d.add ("seq_midich", "Midi CH", 0, 15, true, 0);
        d.add ("seq_restart", "SEQ Clock ReStart", 0, 1, true, 0);
        d.add ("seq_resync", "SEQ Clock ReSync", 0, 1, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& SnapChainer::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("snapshot_chainer_onoff", "Snapshot Chainer On/Off", 0, 1, true, 0);
        d.add ("snapshot_chainer_size", "Snapshot Chainer Size", 0, 15, true, 3);
        d.add ("snapshot_chainer_stepinc", "Snapshot Chainer StepInc", 0, 4, true, 2);
        d.expect (steps);
        // Three settings come first, so chain step 5 is at 3 + 4 = 7 and the last step at 18, just
        // before snapMidi.
        d.addStepRow ("snapshot_chainer_step", "Snapshot Chainer Step", numSteps, 0, 15, true, 0);
        d.expect (snapMidi);
        d.add ("snapshot_snapmidi", "Snapshot MidiCtrl", 0, 1, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& MidiTrig::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("miditrig_onoff", "Midi Trigger On/Off", 0, 1, true, 0);
        d.add ("miditrig_mode", "Midi Trigger Mode", 0, 2, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Recorder::declare()
{
    static const DeclList list = [] {
        DeclList d;
        d.add ("record_leng", "Record Leng", 0, 128, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}
}
