/*
 * Builds the parameter lists of the sequencer patterns, with every position fixed by the order of
 * the calls. Each pattern builds its list once, on first use, and returns that same object
 * afterwards; NoteRows instead appends to a list it is given, and two patterns call it first to
 * get their common rows. A row of 16 steps takes 16 positions without modulation slots, 48 with
 * one slot per step and 80 with two. The expect calls tie these sums to the header's enums, so a
 * change of layout has to be made in both places.
 */
#include "core/params/SequencerParams.h"

namespace vykparams
{
namespace
{
    juce::String num (int n) { return juce::String (n); }
}

const DeclList& Hexa::declare()
{
    static const DeclList list = [] {
        DeclList d;
        // Cells are named from 0 (the centre).
        for (int n = 1; n <= numCells; ++n)
            d.add ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), 0, 12, true, 0);
        d.expect (pitchSrc);
        // The cell is the outer loop and the slot the inner one: source 2 of the third cell is at
        // 7 + 2 * 2 + 1 = 12, and its depth 14 later, at 26. Swapping the loops would keep the
        // total but give the positions to other cells.
        for (int n = 1; n <= numCells; ++n)
            for (int k = 1; k <= 2; ++k)
                d.addSource ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), k);
        d.expect (pitchDep);
        for (int n = 1; n <= numCells; ++n)
            for (int k = 1; k <= 2; ++k)
                d.addDepth ("hexa_pitch" + num (n), "Hexa Pitch" + num (n - 1), k);

        // Weight rows (values, sources, depths); one weight of each starts at 1: moving
        // forward, staying in the centre, the middle octave.
        auto weightRow = [&d] (const juce::String& id, const juce::String& name, int count, int onAtStart) {
            // onAtStart counts from 1, like n. The octave row passes 3, so position 71 + 2 = 73
            // starts at 1 and the other four weights at 0.
            for (int n = 1; n <= count; ++n)
                d.add (id + num (n), name + num (n), 0, 1, false, n == onAtStart ? 1.0f : 0.0f);
            for (int n = 1; n <= count; ++n)
                d.addSource (id + num (n), name + num (n), 1);
            for (int n = 1; n <= count; ++n)
                d.addDepth (id + num (n), name + num (n), 1);
        };
        d.expect (move);
        // Each weight has a single slot, so it takes three positions in all: the five moves fill
        // 35 to 49, the seven cells 50 to 70 and the five octaves 71 to 85.
        weightRow ("hexa_stepact", "Hexa Step Act", numMoves, 1);
        d.expect (center);
        weightRow ("hexa_centerstepact", "Hexa Center Step Act", numCells, 2);
        d.expect (octave);
        weightRow ("hexa_stepoct", "Hexa Step Oct", numOctaves, 3);

        d.expect (trigProb);
        d.addGroup ("hexa_trigprob", "Hexa Trig Prob", 0, 1, false, 1);
        d.addGroup ("hexa_slurprob", "Hexa Slur Prob", 0, 1, false, 0);
        d.addGroup ("hexa_accprob", "Hexa Acc Prob", 0, 1, false, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Acid::declare()
{
    static const DeclList list = [] {
        DeclList d;
        struct Row { const char* id; const char* name; float start, end, def; };
        const Row rows[] = { { "seq_pitch", "Acid Pitch", 0, 12, 0 },
                             { "seq_oct", "Acid Oct", -2, 2, 0 },
                             { "seq_acc", "Acid Acc", 0, 1, 0 },
                             { "seq_sld", "Acid Slide", 0, 1, 0 },
                             { "seq_on", "Acid OnOff", 0, 1, 1 } };
        // Two slots per step make each row 16 + 32 + 32 = 80 positions, so the table must follow
        // the order of the enum: the slide, its fourth row, begins at 3 * 80 = 240. No expect
        // stands between the rows, and since all are the same size, a swap would still reach 400.
        for (const auto& r : rows)
            d.addStepRow (r.id, r.name, numSteps, r.start, r.end, true, r.def, 2);
        d.expect (prob);
        d.addStepRow ("seq_prob", "Acid Prob", numSteps, 0, 1, false, 1);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Dark::declare()
{
    // Trigger buttons: 0 On, 1 Off, 2 Skip; flow buttons: 0 Cont, 1 Jump, 2 Stop.
    static const DeclList list = [] {
        DeclList d;
        // This is the only row here with slots: values from 0, sources from 16, depths from 48.
        // The two button rows then take 16 positions each, which ends the list at 112.
        d.addStepRow ("darkseq_pitch", "DarkSEQ Pitch", numSteps, 0, 1, false, 0, 2);
        d.expect (trigger);
        d.addStepRow ("darkseq_buttona", "DarkSEQ Trig", numSteps, 0, 2, true, 0);
        d.expect (flow);
        d.addStepRow ("darkseq_buttonb", "DarkSEQ Flow", numSteps, 0, 2, true, 0);
        d.expect (count);
        return d;
    }();
    return list;
}

// Appends 224 positions to the caller's list: 80 for the pitch with its two slots, then three rows
// of 48. The prefixes keep the IDs of the calling modes distinct.
void NoteRows::declare (DeclList& d, const juce::String& idPrefix, const juce::String& namePrefix)
{
    // Taken before anything is added, so that the check at the end counts from where this block
    // starts. The enum's positions are relative to that start and match the list's own only when
    // the block comes first, as it does in both callers.
    const int first = d.size();
    struct Row { const char* id; const char* name; float start, end; bool whole; float def; int slots; };
    const Row rows[] = { { "pitch", "Pitch", 0, 12, true, 0, 2 },
                         { "oct", "Oct", -2, 2, true, 0, 1 },
                         { "velo", "Velo", 0, 1, false, 0.63f, 1 },
                         { "gate", "Gate", 0, 1, false, 0.5f, 1 } };
    for (const auto& r : rows)
        d.addStepRow (idPrefix + r.id, namePrefix + r.name, numSteps, r.start, r.end, r.whole, r.def, r.slots);
    d.expect (first + count);
}

const DeclList& M5816::declare()
{
    static const DeclList list = [] {
        DeclList d;
        NoteRows::declare (d, "m5816_", "M5816 ");
        d.expect (scount);
        d.addStepRow ("m5816_scount", "M5816 Step Count", numSteps, 0, 6, true, 3);
        d.expect (subOnOff);
        // The sub-step runs fastest: sub-step 2 of step 3 is at 240 + 2 * 4 + 1 = 249.
        for (int n = 1; n <= numSteps; ++n)
            for (int k = 1; k <= numSubSteps; ++k)
                d.add ("m5816_step" + num (n) + "_subonoff" + num (k), "M5816 Step" + num (n) + " Sub OnOff" + num (k),
                       0, 1, true, 1);
        d.expect (subConnect);
        // There is one connection fewer than sub-steps, so the stride is 3 here: connection 2 of
        // step 3 is at 304 + 2 * 3 + 1 = 311.
        for (int n = 1; n <= numSteps; ++n)
            for (int k = 1; k <= numConnections; ++k)
                d.add ("m5816_step" + num (n) + "_subconnect" + num (k), "M5816 Step" + num (n) + " Sub Connect" + num (k),
                       0, 1, true, 0);
        d.expect (sld);
        // Three switch rows of equal size with no check between them; slide, skip and on must stay
        // in this order to land on 352, 368 and 384.
        d.addStepRow ("m5816_sld", "M5816 Slide", numSteps, 0, 1, true, 0);
        d.addStepRow ("m5816_skip", "M5816 Skip", numSteps, 0, 1, true, 0);
        d.addStepRow ("m5816_on", "M5816 OnOff", numSteps, 0, 1, true, 1);
        d.expect (prob);
        d.addStepRow ("m5816_prob", "M5816 Prob", numSteps, 0, 1, false, 1);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Step16::declare()
{
    static const DeclList list = [] {
        DeclList d;
        NoteRows::declare (d, "step16_", "Step16 ");
        d.expect (stepAct);
        // The shared rows end at 224, and the three rows from here on have no slots, so they start
        // at 224, 240 and 256.
        d.addStepRow ("step16_stepact", "Step16 Step Act", numSteps, 0, 7, true, 0);
        d.expect (divMul);
        d.addStepRow ("step16_stepactdivmul", "Step16 Step Div/Mul", numSteps, 0, 1, true, 0);
        d.expect (prob);
        d.addStepRow ("step16_prob", "Step16 Prob", numSteps, 0, 1, false, 1);
        d.expect (count);
        return d;
    }();
    return list;
}

const DeclList& Euclid::declare()
{
    static const DeclList list = [] {
        DeclList d;
        struct Defaults { float steps, pulse, rot, pitch; };
        // One entry per track, read as defs[n - 1]. Raising numTracks needs a further entry, or
        // the index runs past the array.
        const Defaults defs[] = { { 15, 3, 0, 60 }, { 7, 1, 2, 64 }, { 11, 2, 6, 67 }, { 7, 5, 0, 71 } };
        for (int n = 1; n <= numTracks; ++n)
        {
            const auto id = "euclid_trk" + num (n);
            const auto nm = "Euclid Trk" + num (n);
            const auto& def = defs[n - 1];
            // A track takes 3 + 8 * 5 + 1 = 44 positions, so track 3 starts at 88 and its pulse
            // group, the second, at 88 + 3 + 5 = 96.
            d.expect ((n - 1) * trackSize);
            d.add (id + "_onoff", nm + " OnOff", 0, 1, true, 1);
            d.add (id + "_pmodrng", nm + " Pitch Mod Rng", 0, 4, true, 0);
            d.add (id + "_prelmode", nm + " Rel Pitch Mode", 0, 1, true, 0);
            d.expect ((n - 1) * trackSize + firstGroup);
            d.addGroup (id + "_steps", nm + " Steps", 0, 15, true, def.steps);
            d.addGroup (id + "_pulse", nm + " Pulse", 0, 15, true, def.pulse);
            d.addGroup (id + "_rot", nm + " Rotation", 0, 15, true, def.rot);
            d.addGroup (id + "_pitch", nm + " Pitch", 0, 127, true, def.pitch);
            d.addGroup (id + "_velo", nm + " Velo", 0, 1, false, 0.63f);
            d.addGroup (id + "_gate", nm + " Gate", 0, 1, false, 0.5f);
            d.addGroup (id + "_acc", nm + " Acc", 0, 1, false, 0);
            d.addGroup (id + "_pshift", nm + " Pitch Shift", -24, 24, true, 0);
            // The eight groups end at offset 3 + 40 = 43, which for track 3 is position 131. A
            // ninth group would move this offset and the track size.
            d.expect ((n - 1) * trackSize + prob);
            d.add (id + "_prob", nm + " Prob", 0, 1, false, 1);
        }
        d.expect (count);
        return d;
    }();
    return list;
}
}
