#include "engines/sequencer/DarkEngine.h"
#include "engines/sequencer/SeqEngineHelpers.h"
#include <random>

using namespace vykseq;

namespace
{
// The summed modulation of a Dark step's two pitch slots.
double stepMod (const VykProcBase& eng, const juce::dsp::AudioBlock<float>& mod, const DarkStep& s, int pos) noexcept
{
    return eng.getModSig (mod, s.modSrc[0].load(), s.modDep[0].load(), s.modSrc[1].load(), s.modDep[1].load(), pos);
}

bool allSkipBetween (const DarkDataUnit& u, int first, int last) noexcept
{
    for (int s = juce::jmax (0, first); s <= juce::jmin (15, last); ++s)
        if (! u.isSkip (s))
            return false;
    return true;
}
} // namespace

VykMarq2_DarkEngine::VykMarq2_DarkEngine (DarkSeqData& d) : data (d)
{
    reseed();
}

void VykMarq2_DarkEngine::setRandomSeed (juce::int64 seed) noexcept
{
    fixedSeed = true;
    seedValue = seed;
    reseed();
}

void VykMarq2_DarkEngine::reseed() noexcept
{
    if (fixedSeed)
        rowRandom.setSeed (seedValue);
    else
        rowRandom.setSeedRandomly();
}

void VykMarq2_DarkEngine::reset()
{
    // Refill at the next step with fresh random orders, and release a Stop.
    listsDirty = true;
    reseed();
    lastStep = -1;
}

void VykMarq2_DarkEngine::generateStepTrigList() noexcept
{
    upperStepList.fill (0);
    bottomStepList.fill (8);

    std::mt19937 gen ((std::uint32_t) rowRandom.nextInt (12345));
    for (auto* order : { &upperRndOrder, &bottomRndOrder })
        for (int i = 0; i < 7; ++i)
        {
            std::uniform_int_distribution<int> dist (0, 7 - i);
            std::swap ((*order)[(size_t) i], (*order)[(size_t) (i + dist (gen))]);
        }
}

int VykMarq2_DarkEngine::randomRowStep (bool upper, int x, int jumps, int first, int last) const noexcept
{
    const auto& order = upper ? upperRndOrder : bottomRndOrder;
    int idx = juce::jlimit (0, 7, upper ? x : x - 8);
    const int step = order[(size_t) idx];

    // With jumps, a random row keeps to the looped part of the pattern.
    auto allowed = [&] (int s)
    { return jumps == 1 ? s < first : (s >= first && s < last); };
    if (jumps == 0)
        return step;
    if (x == (jumps == 1 ? first : last))
        return x;
    if (allowed (step))
        return step;
    for (int move = 0; move < maxRandomWalk; ++move)
    {
        idx = (idx + 1) % 8;
        if (allowed (order[(size_t) idx]))
            return order[(size_t) idx];
    }
    return first;
}

int VykMarq2_DarkEngine::stepProcess (int dir1, int dir2, int snapshot)
{
    const auto& u = data.unit (snapshot);
    dir1 = juce::jlimit (0, 2, dir1);
    dir2 = juce::jlimit (0, 2, dir2);

    for (int turn = 0; turn < maxSearchTurns; ++turn)
    {
        if (allSkipBetween (u, 0, 15))
            return -1;

        if ((upperStepList.empty() && bottomStepList.empty()) || listsDirty)
        {
            listsDirty = false;
            generateStepTrigList();
        }

        // The summary may be one button change behind; an entry that cannot be a step
        // index is treated as absent.
        const int first = u.firstjump.load(), last = u.lastjumps.load(), stopPos = u.stoppos.load();
        int jumps = u.numbjumps.load();
        if (! juce::isPositiveAndBelow (first, 16))
            jumps = 0;
        else if (jumps >= 2 && ! juce::isPositiveAndBelow (last, 16))
            jumps = 1;

        const bool upperRow = ! upperStepList.empty();
        auto& list = upperRow ? upperStepList : bottomStepList;
        const int dir = upperRow ? dir1 : dir2;
        const int x = list.front();

        int step;
        if (dir == 0)
            step = x;
        else if (dir == 1)
            step = upperRow ? 7 - x : 23 - x;
        else
            step = randomRowStep (upperRow, x, jumps, first, last);
        step = juce::jlimit (0, 15, step);

        const bool isSkip = u.isSkip (step);

        // Stop: plays once, then the sequence stays silent until reset.
        if (step == stopPos && ! isSkip)
            return step == lastStep ? -1 : step;

        const bool isJump = u.steps[(size_t) step].buttonb.load() == DarkStep::jump;

        if (isJump && jumps == 1)
        {
            if (allSkipBetween (u, 0, step))
                return -1;
            upperStepList.clear(); // restart the cycle at the upper row
            bottomStepList.clear();
            if (isSkip)
                continue;
            return step;
        }

        const bool backward = dir == 1;
        const bool sameRow = (first < 8) == (last < 8);

        if (isJump && jumps >= 2)
        {
            if (allSkipBetween (u, first, last))
                return -1;

            if (backward && ! sameRow)
            {
                list.popFront();
                return step; // delivered even when Skip (it then sounds a rest)
            }

            const int restartAt = backward ? first : last;
            if (step == restartAt)
            {
                upperStepList.clear();
                bottomStepList.clear();
            }
            else
            {
                list.popFront();
            }
            if (isSkip)
                continue;
            return step;
        }

        list.popFront();
        bool skipped = isSkip;
        if (! skipped && jumps >= 2)
        {
            if (! backward)
                skipped = step < first;
            else if (sameRow)
                skipped = step > last;
            else
                skipped = upperRow ? step < first : step > last;
        }
        if (! skipped)
            return step;
    }
    return -1;
}

void VykMarq2_DarkEngine::processModulation1 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                                              double& dir1, double& dir2, int pos) const
{
    if (ctrl.darkDir1.modActiveState.load())
        dir1 = juce::jlimit (0.0, 2.0, std::round (dir1 + 3.33333333 * modOf (*this, mod, ctrl.darkDir1, pos)));
    if (ctrl.darkDir2.modActiveState.load())
        dir2 = juce::jlimit (0.0, 2.0, std::round (dir2 + 3.33333333 * modOf (*this, mod, ctrl.darkDir2, pos)));
}

void VykMarq2_DarkEngine::processModulation2 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                                              StepValues& v, int step, int snapshot, int pos) const
{
    const auto& s = data.unit (snapshot).steps[(size_t) juce::jlimit (0, 15, step)];
    auto m = [&] (const vykdata::ModValue& g)
    { return (float) modOf (*this, mod, g, pos); };

    if (s.modActiveState.load())
        v.pitch = juce::jlimit (0.0f, 1.0f, v.pitch + (float) stepMod (*this, mod, s, pos));
    if (ctrl.pitchShift.modActiveState.load())
        v.pshift = juce::jlimit (-24.0f, 24.0f, std::round (v.pshift + 24.0f * m (ctrl.pitchShift)));
    if (ctrl.darkOct1.modActiveState.load())
        v.oct1 = juce::jlimit (0.0f, 2.0f, std::round (v.oct1 + 2.0f * m (ctrl.darkOct1)));
    if (ctrl.darkOct2.modActiveState.load())
        v.oct2 = juce::jlimit (0.0f, 2.0f, std::round (v.oct2 + 2.0f * m (ctrl.darkOct2)));
    if (ctrl.darkKnobRng.modActiveState.load())
        v.knobRange = juce::jlimit (0.0f, 4.0f, std::round (v.knobRange + 4.0f * m (ctrl.darkKnobRng)));
    if (ctrl.velo.modActiveState.load())
        v.velo = juce::jlimit (0.0f, 1.0f, v.velo + m (ctrl.velo));
    if (ctrl.gate.modActiveState.load())
        v.gate = juce::jlimit (0.0f, 1.0f, v.gate + m (ctrl.gate));
}

void VykMarq2_DarkEngine::processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool&, int,
                                           double samplesPerTick, int, juce::Value& stepValue,
                                           double ticksPerStep, int& offset, int stepCounter, int resetCount,
                                           int snapshot, SeqCtrlDataUnit& ctrl, int n)
{
    if (! trig)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    if (resetCount >= 1 && stepCounter % resetCount == 0)
        reset();

    const auto mod = narrowModBlock (modBuf, n);
    const int pos = offset;

    double dir1 = ctrl.darkDir1.value.load(), dir2 = ctrl.darkDir2.value.load();
    processModulation1 (mod, ctrl, dir1, dir2, pos);

    const int step = stepProcess (truncIn (dir1, 0, 2, 0), truncIn (dir2, 0, 2, 0), snapshot);
    if (step < 0)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }
    lastStep = step;
    stepValue = step;

    const auto& s = data.unit (snapshot).steps[(size_t) step];
    if (s.buttona.load() > 0)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    StepValues v;
    v.pitch = finiteIn (s.pitch.load(), 0.0f, 1.0f, 0.0f);
    v.oct1 = finiteIn (ctrl.darkOct1.value.load(), 0.0f, 2.0f, 1.0f);
    v.oct2 = finiteIn (ctrl.darkOct2.value.load(), 0.0f, 2.0f, 1.0f);
    v.knobRange = finiteIn (ctrl.darkKnobRng.value.load(), 0.0f, 4.0f, 0.0f);
    v.velo = finiteIn (ctrl.velo.value.load(), 0.0f, 1.0f, 0.5f);
    v.gate = finiteIn (ctrl.gate.value.load(), 0.0f, 1.0f, 0.5f);
    v.pshift = finiteIn (ctrl.pitchShift.value.load(), -24.0f, 24.0f, 0.0f);
    processModulation2 (mod, ctrl, v, step, snapshot, pos);

    const int semitones = juce::jmin ((int) ((double) v.pitch * ((double) v.knobRange + 1.0) * 12.0 + 0.9999), 60);
    const int gateLength = gateSamples (samplesPerTick * ticksPerStep * (double) v.gate);
    if (v.velo <= 0.0f || gateLength < 1)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    const float rowOct = step < 8 ? v.oct1 : v.oct2;
    const int octSemitones = (int) ((rowOct - 1.0f) * 12.0f);
    const int note = juce::jlimit (0, 127, juce::jmax (semitones, 0) + (int) v.pshift + octSemitones + 48);

    NoteEvent ev;
    ev.note = note;
    ev.velocity = v.velo;
    ev.gateLength = gateLength;
    ev.tie = false;
    ev.sampleOffset = offset;
    ev.noteId = -1;
    notes.push_back (ev);
}
