/*
 * Builds one flat table of parameters by copying entries from the units' declarations in a fixed
 * sequence of blocks. The constructor runs the sequence once; the blocks pick runs with take or
 * whole lists with addAll, and both end in add, which gives the entry the next index. An index is
 * thus the count of entries taken before it, so adding, dropping or moving a take shifts the later
 * ones. The ID map filled on the way serves indexOf.
 */
#include "core/ParamProfile.h"
#include "core/UnitParams.h"

using namespace vykparams;

VykMidiFX_ParamProfile::VykMidiFX_ParamProfile()
{
    makeMyParamProfiles();
}

int VykMidiFX_ParamProfile::indexOf (const juce::String& paramID) const
{
    auto it = idIndex.find (paramID);
    return it == idIndex.end() ? -1 : it->second;
}

// The index is read before the ID is appended, and the four containers grow by one together, so
// one index fits them all. An ID added twice would keep both rows, with the map pointing at the
// later one.
void VykMidiFX_ParamProfile::add (const Decl& e)
{
    idIndex[e.id] = paramIDs.size();
    paramIDs.add (e.id);
    paramNames.add (e.name);
    // A step of 1 snaps the range to whole numbers; 0 leaves it continuous.
    valueRanges.emplace_back (e.start, e.end, e.whole ? 1.0f : 0.0f);
    defaultValues.push_back (e.def);
}

void VykMidiFX_ParamProfile::take (const DeclList& list, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        add (list[i]);
}

void VykMidiFX_ParamProfile::addAll (const DeclList& list)
{
    take (list, 0, list.size());
}

void VykMidiFX_ParamProfile::makeMyParamProfiles()
{
    // The fixed block keeps its own order, taking each entry from its unit's declaration.
    addSeqCtrlBlock(); // 0 .. 81
    addHexaBlock(); // 82 .. 182
    addModUnitBlock (1); // 183 .. 327
    addAll (Macro::declare()); // 328 .. 335
    addPerformanceBlock(); // 336 .. 358
    addCoreFxBlock(); // 359 .. 378
    addTailBlock(); // 379 .. 391
    jassert (paramIDs.size() == numCoreParams);

    // From here on: the parameters of the other modes, modulation units 2 to 4 and the
    // remaining effect units, each group in its data model's ID-list order.
    addAll (Acid::declare());
    addAll (Dark::declare());
    addAll (M5816::declare());
    addAll (Step16::declare());
    addAll (Euclid::declare());
    for (int unit = 2; unit <= 4; ++unit)
        addModUnitBlock (unit);
    addAll (Harmonizer::declare());
    addAll (Velocity::declare());
    addAll (NoteChance::declare());
    addAll (NoteEcho::declare());
    addAll (MidiCtrl::declare());
    addAll (MidiCc::declare());
}

// Seven single entries and 15 groups fill indices 0 to 81, which holds for a groupSize of 5.
void VykMidiFX_ParamProfile::addSeqCtrlBlock()
{
    const auto& seq = SeqCtrl::declare();
    take (seq, SeqCtrl::mode, 3); // mode, clock, clock type
    take (seq, SeqCtrl::hostSync, 2); // host sync, MIDI channel
    take (seq, SeqCtrl::firstGroup, 8 * SeqCtrl::groupSize); // dir .. acc
    take (seq, SeqCtrl::reset, SeqCtrl::groupSize);
    take (seq, 8 * SeqCtrl::groupSize, 5 * SeqCtrl::groupSize); // the Dark groups
    take (seq, SeqCtrl::veloGlobal, 2);
    take (seq, SeqCtrl::pitchShift, SeqCtrl::groupSize);
}

void VykMidiFX_ParamProfile::addHexaBlock()
{
    // Per-step values first, then their modulation slots step by step.
    const auto& hexa = Hexa::declare();
    take (hexa, Hexa::pitch, Hexa::numCells);
    for (int n = 0; n < Hexa::numCells; ++n)
    {
        take (hexa, Hexa::pitchSrc + 2 * n, 2);
        take (hexa, Hexa::pitchDep + 2 * n, 2);
    }

    const std::pair<int, int> weightRows[] = { { Hexa::move, Hexa::numMoves },
                                               { Hexa::center, Hexa::numCells },
                                               { Hexa::octave, Hexa::numOctaves } };
    for (const auto& [first, count] : weightRows)
    {
        take (hexa, first, count);
        // The declaration keeps a row's sources together and then its depths; here they alternate.
        // For a row of 3 starting at f, step 0 takes f + 3 and f + 6, and step 1 takes f + 4 and f
        // + 7.
        for (int n = 0; n < count; ++n)
        {
            take (hexa, first + count + n); // source
            take (hexa, first + 2 * count + n); // depth
        }
    }
    take (hexa, Hexa::trigProb, Hexa::count - Hexa::trigProb);
}

void VykMidiFX_ParamProfile::addModUnitBlock (int unit)
{
    const auto& global = ModGlobal::declare();
    // Units count from 1, the entries of these rows from 0.
    take (global, ModGlobal::onoff + unit - 1);
    take (global, ModGlobal::type + unit - 1);

    const auto lfo = Lfo::declare (unit);
    // The order is spelled out, so a position missing from these lists does not reach the table.
    for (int i : { Lfo::wave, Lfo::rate, Lfo::phase, Lfo::offset, Lfo::jitter, Lfo::sync, Lfo::invert,
                   Lfo::square, Lfo::saturate, Lfo::width, Lfo::smooth })
        take (lfo, i);

    addAll (ProbLfo::declare (unit));

    const auto slfo = StepLfo::declare (unit);
    take (slfo, StepLfo::patternWave);
    for (int i : { StepLfo::speed, StepLfo::start, StepLfo::size, StepLfo::swing, StepLfo::stepRateMode })
        take (slfo, i);
    for (int row : { StepLfo::wave, StepLfo::value, StepLfo::lock, StepLfo::on, StepLfo::mode1Rate, StepLfo::mode2Rate })
        take (slfo, row, StepLfo::numSteps);

    addAll (Mpe::declare (unit));
    addAll (Sah::declare (unit));
}

void VykMidiFX_ParamProfile::addPerformanceBlock()
{
    const auto& chainer = SnapChainer::declare();
    take (SeqCtrl::declare(), SeqCtrl::snapshot);
    take (chainer, SnapChainer::snapMidi);
    // snapMidi serves as the count here: with onoff at position 0 the run stops just before the
    // entry taken above, which would otherwise appear twice.
    take (chainer, SnapChainer::onoff, SnapChainer::snapMidi); // switch, size, step increment, steps
    addAll (MidiTrig::declare());
}

void VykMidiFX_ParamProfile::addCoreFxBlock()
{
    addAll (Octave::declare());
    const auto& tp = Transpose::declare();
    take (tp, Transpose::onoff);
    take (tp, Transpose::midiCtrl);
    take (tp, Transpose::transpose, 5);
    addAll (Scale::declare());
}

void VykMidiFX_ParamProfile::addTailBlock()
{
    addAll (RandomButtons::declare());
    addAll (Recorder::declare());
    take (SeqCtrl::declare(), SeqCtrl::restart, 2);
}
