/*
 * Holds the display names of choice parameters as string arrays built once, on first use, and
 * finds the array that belongs to a parameter ID. The position of a name is the choice index, so
 * reordering or inserting names changes what an index reads as. ChoiceTable ties IDs to arrays by
 * walking the parameter declarations, and forParameter answers from it, except for modulation
 * sources, which are recognised by their ID alone. The arrays are handed out by reference or
 * pointer and live as long as the process's statics.
 */
#include "core/ChoiceNames.h"
#include "core/ParamDecl.h"
#include "core/UnitParams.h"
#include <unordered_map>

namespace vykchoices
{
namespace
{
    // Counts up from `first`, so `count` is the number of names and not the last number: first 1
    // and count 16 end at 16, while first 0 and count 128 end at 127.
    juce::StringArray numbered (const juce::String& prefix, int first, int count)
    {
        juce::StringArray names;
        for (int n = first; n < first + count; ++n)
            names.add (prefix + juce::String (n));
        return names;
    }
} // namespace

const juce::StringArray& seqClocks()
{
    static const juce::StringArray names { "8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    return names;
}

// The index is one less than the channel in the name: index 0 reads "CH 1" and index 15 reads "CH
// 16".
const juce::StringArray& midiChannels()
{
    static const juce::StringArray names = numbered ("CH ", 1, 16);
    return names;
}

// Runs from the strongest division to the largest multiple, so the neutral "x1" sits at index 3,
// not at 0 as it does in stepActions.
const juce::StringArray& stepCounts()
{
    static const juce::StringArray names { "/4", "/3", "/2", "x1", "x2", "x3", "x4" };
    return names;
}

// Serves both the Euclid tracks and the darkKnobRng parameter, so a change here must suit both.
const juce::StringArray& euclidPitchRanges()
{
    static const juce::StringArray names { "1oct", "2oct", "3oct", "4oct", "5oct" };
    return names;
}

const juce::StringArray& lfoWaves()
{
    static const juce::StringArray names { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };
    return names;
}

const juce::StringArray& sahWaves()
{
    static const juce::StringArray names { "Sin", "Tri", "Up", "Down", "Noise" };
    return names;
}

const juce::StringArray& stepShapes()
{
    static const juce::StringArray names { "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1",
                                           "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias" };
    return names;
}

// Starts with the step shapes at their own indices, so a shape has the same index in both lists,
// and "Lock" follows at 13.
const juce::StringArray& patternWaves()
{
    static const juce::StringArray names = []
    {
        // `auto` makes a copy here, so adding "Lock" leaves the shared stepShapes array at its 13
        // names.
        auto all = stepShapes();
        all.add ("Lock");
        return all;
    }();
    return names;
}

// Sorted by length, with triplets and dotted values between the straight ones: "1/8T" lasts 1/12
// and so stands between "1/16" (1/16) and "1/16D" (3/32). The order matches envelopeRates from its
// fourth entry on, so "1/4" is index 9 here and 12 there.
const juce::StringArray& stepLfoSpeeds()
{
    static const juce::StringArray names { "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D",
                                           "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1T", "1/1D",
                                           "2/1", "4/1T", "2/1D", "4/1", "8/1", "16/1", "32/1" };
    return names;
}

// "Slave" takes index 0 and moves the rates up by one against envelopeRates: "1/4" is index 13
// here and 12 there. An index from one rate list must not be used in another.
const juce::StringArray& stepLfoStepRates()
{
    static const juce::StringArray names { "Slave", "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T",
                                           "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T",
                                           "1/2D", "1/1", "2/1T", "1/1D", "2/1", "4/1T", "2/1D", "4/1" };
    return names;
}

const juce::StringArray& envelopeRates()
{
    static const juce::StringArray names { "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T",
                                           "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2",
                                           "1/1T", "1/2D", "1/1", "2/1T", "1/1D", "2/1", "4/1T", "2/1D",
                                           "4/1", "8/1", "16/1", "32/1" };
    return names;
}

// The entry for no target comes first, so controller n sits at index n + 1: "CC 0" is index 1 and
// "CC 127" is index 128, which makes 129 names.
const juce::StringArray& ccTargets()
{
    static const juce::StringArray names = []
    {
        juce::StringArray all { "----------" };
        all.addArray (numbered ("CC ", 0, 128));
        return all;
    }();
    return names;
}

const juce::StringArray& clockTypes()
{
    static const juce::StringArray names { "-", "T", "D" };
    return names;
}

const juce::StringArray& directions()
{
    static const juce::StringArray names { ">", "<", "><1", "><2", "R1", "R2" };
    return names;
}

const juce::StringArray& globalOrStep()
{
    static const juce::StringArray names { "Global", "Step" };
    return names;
}

const juce::StringArray& darkDirections()
{
    static const juce::StringArray names { ">", "<", "?" };
    return names;
}

// The index is not the octave shift: "-1" is index 0, and no shift is index 1.
const juce::StringArray& darkOctaves()
{
    static const juce::StringArray names { "-1", "0", "+1" };
    return names;
}

const juce::StringArray& darkTriggers()
{
    static const juce::StringArray names { "On", "Off", "Skip" };
    return names;
}

const juce::StringArray& darkFlows()
{
    static const juce::StringArray names { "Cont", "Jump", "Stop" };
    return names;
}

const juce::StringArray& snapshots()
{
    static const juce::StringArray names = numbered ("", 1, 12);
    return names;
}

const juce::StringArray& midiTrigModes()
{
    static const juce::StringArray names = numbered ("Mode", 1, 3);
    return names;
}

const juce::StringArray& divideOrMultiply()
{
    static const juce::StringArray names { "DIV", "MUL" };
    return names;
}

const juce::StringArray& stepRateModes()
{
    static const juce::StringArray names = numbered ("Mode", 1, 2);
    return names;
}

const juce::StringArray& seqModes()
{
    static const juce::StringArray names { "ACID", "DARK", "M5816", "STEP16", "HEXA", "EUCLID" };
    return names;
}

const juce::StringArray& modTypes()
{
    static const juce::StringArray names { "LFO", "PLFO", "SLFO", "MPE", "S&H" };
    return names;
}

// Has its own order, with "x1" first and the divisions growing after it, so its indices do not
// match those of stepCounts.
const juce::StringArray& stepActions()
{
    static const juce::StringArray names { "x1", "/2", "/3", "/4", "M", "S", "<", "R" };
    return names;
}

const juce::StringArray& noteNames()
{
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

// The order follows the source numbers 0 to 12: 0 is none, 1 to 4 are the mod units and 5 to 12
// the macros, so "Macro 1" is index 5.
const juce::StringArray& modSources()
{
    // As the source menu of a modulation slot names them.
    static const juce::StringArray names = []
    {
        juce::StringArray all { "----" };
        all.addArray (numbered ("Mod Unit ", 1, 4));
        all.addArray (numbered ("Macro ", 1, 8));
        return all;
    }();
    return names;
}

namespace
{
    using namespace vykparams;

    // Which parameters have which names, by their place in the declarations.
    class ChoiceTable
    {
    public:
        // Each entry names a declaration list, a position in it and the names that fit. A trailing
        // count covers parameters that lie side by side, such as one per step. Where they are
        // spread out, in the Euclid tracks and CC slots, a loop works out each position instead.
        ChoiceTable()
        {
            at (SeqCtrl::declare(), SeqCtrl::clock, seqClocks());
            at (SeqCtrl::declare(), SeqCtrl::midiCh, midiChannels());
            at (SeqCtrl::declare(), SeqCtrl::mode, seqModes());
            at (SeqCtrl::declare(), SeqCtrl::clockType, clockTypes());
            at (SeqCtrl::declare(), SeqCtrl::dir, directions());
            at (SeqCtrl::declare(), SeqCtrl::veloGlobal, globalOrStep());
            at (SeqCtrl::declare(), SeqCtrl::gateGlobal, globalOrStep());
            at (SeqCtrl::declare(), SeqCtrl::darkDir1, darkDirections());
            at (SeqCtrl::declare(), SeqCtrl::darkDir2, darkDirections());
            at (SeqCtrl::declare(), SeqCtrl::darkOct1, darkOctaves());
            at (SeqCtrl::declare(), SeqCtrl::darkOct2, darkOctaves());
            at (SeqCtrl::declare(), SeqCtrl::darkKnobRng, euclidPitchRanges());
            at (SeqCtrl::declare(), SeqCtrl::snapshot, snapshots());
            at (MidiTrig::declare(), MidiTrig::mode, midiTrigModes());
            at (Dark::declare(), Dark::trigger, darkTriggers(), Dark::numSteps);
            at (Dark::declare(), Dark::flow, darkFlows(), Dark::numSteps);
            at (M5816::declare(), M5816::scount, stepCounts(), M5816::numSteps);
            at (Step16::declare(), Step16::stepAct, stepActions(), Step16::numSteps);
            at (Step16::declare(), Step16::divMul, divideOrMultiply(), Step16::numSteps);
            at (Scale::declare(), Scale::root, noteNames());
            at (ModGlobal::declare(), ModGlobal::type, modTypes(), ModGlobal::numUnits);
            for (int t = 0; t < Euclid::numTracks; ++t)
                at (Euclid::declare(), t * Euclid::trackSize + Euclid::pmodrng, euclidPitchRanges());
            // Units are numbered from 1 here, unlike the tracks and slots, and each unit has its
            // own declarations and so its own IDs.
            for (int unit = 1; unit <= ModGlobal::numUnits; ++unit)
            {
                at (declaredFor<Lfo> (unit), Lfo::wave, lfoWaves());
                at (declaredFor<Sah> (unit), Sah::sourceWave, sahWaves());
                at (declaredFor<StepLfo> (unit), StepLfo::speed, stepLfoSpeeds());
                at (declaredFor<StepLfo> (unit), StepLfo::stepRateMode, stepRateModes());
                at (declaredFor<StepLfo> (unit), StepLfo::wave, stepShapes(), StepLfo::numSteps);
                at (declaredFor<StepLfo> (unit), StepLfo::mode1Rate, stepLfoStepRates(), StepLfo::numSteps);
                at (declaredFor<StepLfo> (unit), StepLfo::patternWave, patternWaves());
                at (declaredFor<Mpe> (unit), Mpe::syncedRate, envelopeRates());
            }
            // Skips whatever precedes the first slot, then moves one slot at a time: slot 2 has
            // its target at firstSlot + 2 * slotSize + target.
            for (int n = 0; n < MidiCc::numSlots; ++n)
                at (MidiCc::declare(), MidiCc::firstSlot + n * MidiCc::slotSize + MidiCc::target, ccTargets());
        }

        const juce::StringArray* find (const juce::String& id) const
        {
            const auto it = names.find (id);
            return it != names.end() ? it->second : nullptr;
        }

    private:
        // Gives `count` neighbouring parameters the same names. The array is stored by address, so
        // it must outlive the table, as the static arrays above do.
        void at (const DeclList& list, int position, const juce::StringArray& choices, int count = 1)
        {
            for (int i = position; i < position + count; ++i)
            {
                jassert (juce::isPositiveAndBelow (i, list.size()));
                // Debug builds stop at a position outside the list; the clamp keeps the read
                // inside a non-empty list when assertions are compiled out.
                const auto& decl = list[juce::jlimit (0, list.size() - 1, i)];
                // As many names as the parameter has values.
                jassert ((int) decl.end - (int) decl.start + 1 == choices.size());
                names[decl.id] = &choices;
            }
        }

        std::unordered_map<juce::String, const juce::StringArray*> names;
    };
} // namespace

// Source parameters are answered first, without building the table, as they all share one list.
// Any other ID goes through the table, which returns nullptr when it has no names for it.
const juce::StringArray* forParameter (const juce::String& id)
{
    if (vykparams::isSourceId (id))
        return &modSources();
    // Built once, on the first ID that is not a source; the language makes threads that arrive at
    // the same time wait for it. After that it is only read.
    static const ChoiceTable table;
    return table.find (id);
}
} // namespace vykchoices
