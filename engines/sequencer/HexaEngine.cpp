/*
 * Runs a random walk over seven cells and appends exactly one note or rest per call of
 * processSeqBlock(). That method turns the snapshot's weights into whole percents, draws the next
 * cell from them, and then settles the trigger, the modulated values, accent, tie and octave. The
 * draws share one random source, so with a fixed seed their order and number shape the outcome.
 * The current cell carries over between calls until reset() takes the walk back to before its
 * start.
 */
#include "engines/sequencer/HexaEngine.h"
#include <cstring>
#include "engines/sequencer/SeqEngineHelpers.h"
#include "engines/pipeline/SeqCtrlData.h"

namespace
{
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
float roundHalfAway (double x) noexcept { return (float) std::round (x); }
// Stored values reach the engine unchecked: non-finite ones read as `def`, others are held to ±limit.
float sane (float x, float limit, float def = 0.0f) noexcept { return std::isfinite (x) ? juce::jlimit (-limit, limit, x) : def; }
} // namespace

VykMarq2_HexaEngine::VykMarq2_HexaEngine (HexaSeqData& data) : engineData (data)
{
    random.setSeedRandomly();
    // The largest group has seven weights, so the list can be refilled while playing without
    // allocating.
    weightList.reserve (8);
}

void VykMarq2_HexaEngine::reset()
{
    // -1 marks a walk that has not started; stepProcess() answers it with the centre.
    curCell = -1;
    if (fixedSeed)
        random.setSeed (seedValue);
    else
        random.setSeedRandomly();
}

// The seed is kept for reset() to use again. The walk itself stays at its current cell.
void VykMarq2_HexaEngine::setRandomSeed (juce::int64 seed) noexcept
{
    fixedSeed = true;
    seedValue = seed;
    random.setSeed (seed);
}

// The moves lie at 0..4, the centre weights at 5..11 and the octaves at 12..16. The offsets 5 and
// 12 are written out as numbers in the methods below, so they must follow if a count changes.
static_assert (HexaDataUnit::numMoves + HexaDataUnit::numCells + HexaDataUnit::numOctaves == VykMarq2_HexaEngine::probTableSize);

void VykMarq2_HexaEngine::prepareProbTable (int snapshot) noexcept
{
    const auto& u = engineData.units[(size_t) juce::jlimit (0, HexaSeqData::numUnits - 1, snapshot)];
    std::array<float, probTableSize> inputs;
    int i = 0;
    for (const auto& w : u.stepAct)
        inputs[(size_t) i++] = w.value.load();
    for (const auto& w : u.centerStepAct)
        inputs[(size_t) i++] = w.value.load();
    for (const auto& w : u.stepOct)
        inputs[(size_t) i++] = w.value.load();
    // Comparing bits means an unchanged NaN counts as equal, so it does not force a new table on
    // each call. probKnown stops the first call from matching the zero-filled array.
    if (probKnown && std::memcmp (inputs.data(), probInputs.data(), sizeof (inputs)) == 0)
        return;
    // A weight of 0.756 becomes 76. A non-finite one becomes 0, and the limit keeps the product
    // within ±10000, which an int holds easily.
    for (size_t k = 0; k < inputs.size(); ++k)
        probTable[k] = (int) std::nearbyint (sane (inputs[k], 100.0f) * 100.0f);
    probInputs = inputs;
    probKnown = true;
}

// Starts from probTable, so prepareProbTable() must have run for the same snapshot. Callers empty
// `out` first, because results are appended; a group other than 0, 1 or 2 appends nothing.
void VykMarq2_HexaEngine::processProbTableModulation (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit&,
                                                      int group, std::vector<int>& out, int snapshot, int sampleIndex)
{
    const auto& u = engineData.units[(size_t) juce::jlimit (0, HexaSeqData::numUnits - 1, snapshot)];
    const vykdata::OneSlotModValue* weights = nullptr;
    int first = 0, count = 0;
    switch (group)
    {
        case 0:
            weights = u.stepAct.data();
            first = 0;
            count = 5;
            break;
        case 1:
            weights = u.centerStepAct.data();
            first = 5;
            count = 7;
            break;
        case 2:
            weights = u.stepOct.data();
            first = 12;
            count = 5;
            break;
        default:
            return;
    }
    for (int k = 0; k < count; ++k)
    {
        const int base = probTable[(size_t) (first + k)];
        int v = base;
        // A signal of 0.25 on a base of 40 gives 0.25 * 100 + 40 = 65. The cast drops any
        // fraction.
        if (weights[k].modActiveState.load())
            v = (int) (getModSig (block, weights[k].modSrc.load(), weights[k].modDep.load(), sampleIndex) * 100.0 + base);
        // Stopping at the capacity means push_back() cannot allocate here.
        if (out.size() < out.capacity())
            out.push_back (juce::jlimit (0, 100, v));
    }
}

// Picks an index with a chance in proportion to its weight; negative weights count as 0. With
// weights 20, 0, 30 and r = 25, the first leaves 5, the second takes nothing, and 5 is below 30,
// so the result is 2.
int VykMarq2_HexaEngine::drawWeighted (const int* weights, int count, int fallbackRange) noexcept
{
    int sum = 0;
    for (int k = 0; k < count; ++k)
        sum += juce::jmax (0, weights[k]);
    // With no positive weight, each index below fallbackRange is equally likely. This also keeps
    // nextInt() from being given a range of 0.
    if (sum <= 0)
        return random.nextInt (fallbackRange);
    int r = random.nextInt (sum);
    for (int k = 0; k < count; ++k)
    {
        if (r < weights[k])
            return k;
        r -= juce::jmax (0, weights[k]);
    }
    // The loop has already returned by here, since r starts below the sum; the line completes the
    // function.
    return count - 1;
}

void VykMarq2_HexaEngine::stepProcess (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl, int& next,
                                       int snapshot, int sampleIndex)
{
    const auto& u = engineData.units[(size_t) juce::jlimit (0, HexaSeqData::numUnits - 1, snapshot)];
    const int c = curCell;

    // Starting the walk uses no random number.
    if (c < 0 || c > 6)
    {
        next = 0; // the walk starts in the centre
        return;
    }

    weightList.clear();
    if (c == 0)
    {
        if (u.isCenterStepModActive.load())
            processProbTableModulation (block, ctrl, 1, weightList, snapshot, sampleIndex);
        else
            weightList.assign (probTable.begin() + 5, probTable.begin() + 12);
        int sum = 0;
        for (int w : weightList)
            sum += w;
        // If the centre's weights are all 0, the walk moves to a random ring cell, 1..6. The
        // fallback inside drawWeighted() would also allow 0, which is staying in the centre.
        next = sum == 0 ? random.nextInt (6) + 1 : drawWeighted (weightList.data(), (int) weightList.size(), 7);
        return;
    }

    if (u.isStepActModActive.load())
        processProbTableModulation (block, ctrl, 0, weightList, snapshot, sampleIndex);
    else
        weightList.assign (probTable.begin(), probTable.begin() + 5);

    // Move 0 goes forward round the ring and wraps from 6 to 1, move 1 goes back and wraps from 1
    // to 6, and move 2 stays. Move 3 jumps to a random ring cell, possibly the same one, and the
    // last returns to the centre.
    switch (drawWeighted (weightList.data(), (int) weightList.size(), 5))
    {
        case 0:
            next = c == 6 ? 1 : c + 1;
            break;
        case 1:
            next = c == 1 ? 6 : c - 1;
            break;
        case 2:
            next = c;
            break;
        case 3:
            next = random.nextInt (6) + 1;
            break;
        default:
            next = 0;
            break;
    }
}

// Works on the caller's values in place and changes the first group of them only where modulation
// is active. accProb and slurProb come back as decisions, which the caller tests against 0.5.
void VykMarq2_HexaEngine::processModulation2 (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl,
                                              float& pitch, float& accProb, float& slurProb, float& velo,
                                              float& gate, float& acc, float& pshift, int cell, int snapshot,
                                              int sampleIndex)
{
    const auto& u = engineData.units[(size_t) juce::jlimit (0, HexaSeqData::numUnits - 1, snapshot)];
    auto mod = [&] (const vykdata::ModValue& v)
    {
        return getModSig (block, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), sampleIndex);
    };

    const auto& cellPitch = u.pitch[(size_t) juce::jlimit (0, 6, cell)];
    if (cellPitch.modActiveState.load())
    {
        // A signal of 0.5 adds 6 semitones, so a pitch of 3 becomes 9. Rounding and the clamp keep
        // it a whole number in 0..12.
        const float x = (float) ((double) (float) mod (cellPitch) * 12.0 + (double) pitch);
        pitch = juce::jlimit (0.0f, 12.0f, roundHalfAway (x));
    }

    // floor() keeps the shift whole and rounds downward: from 0, a signal of 0.1 gives 4 and one
    // of -0.1 gives -5.
    if (ctrl.pitchShift.modActiveState.load())
        pshift = juce::jlimit (-24.0f, 24.0f, std::floor (pshift + (float) mod (ctrl.pitchShift) * 48.5f));

    if (ctrl.velo.modActiveState.load())
        velo = juce::jlimit (0.0f, 1.0f, velo + (float) mod (ctrl.velo));
    if (ctrl.gate.modActiveState.load())
        gate = juce::jlimit (0.0f, 1.0f, gate + (float) mod (ctrl.gate));
    if (ctrl.acc.modActiveState.load())
        acc = juce::jlimit (0.0f, 1.0f, acc + (float) mod (ctrl.acc));

    // A modulated probability is rounded to 0 or 1: the modulation switches it off and on.
    auto decide = [&] (const vykdata::ModValue& v, float& prob)
    {
        if (v.modActiveState.load())
            prob = juce::jlimit (0.0f, 1.0f, roundHalfAway ((double) prob + mod (v)));
        // At 0.3, a draw of 0.2 gives 1 and a draw of 0.5 gives 0. A probability of 1 or more
        // takes no random number.
        if (prob < 1.0f)
            prob = random.nextFloat() <= prob ? 1.0f : 0.0f;
    };
    decide (u.accProb, accProb);
    decide (u.slurProb, slurProb);
}

void VykMarq2_HexaEngine::processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool&, int,
                                           double samplesPerTick, int, juce::Value& stepValue,
                                           double ticksPerStep, int& sampleOffset, int stepCounter, int resetCount,
                                           int snapshot, SeqCtrlDataUnit& ctrl, int numSamples)
{
    // Without a trigger the walk does not advance, and no random number is used.
    if (! trig)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    // With resetCount 16 the walk restarts at steps 16, 32 and so on, but not at 0. Resetting
    // before the draw makes this very step play the centre. Testing resetCount first avoids a
    // remainder by 0.
    if (stepCounter >= 1 && resetCount >= 1 && stepCounter % resetCount == 0)
        reset();

    snapshot = juce::jlimit (0, HexaSeqData::numUnits - 1, snapshot);
    const auto& u = engineData.units[(size_t) snapshot];
    const auto view = vykseq::narrowModBlock (modBlock, numSamples);
    const int offset = sampleOffset;

    // The table must be ready before stepProcess() and the octave draw read it.
    prepareProbTable (snapshot);
    int next = 0;
    stepProcess (view, ctrl, next, snapshot, offset);
    // The walk advances before the trigger is decided, so a step that turns out silent still moves
    // it.
    curCell = next;
    stepValue = next;

    // Trigger probability.
    float p = u.trigProb.value.load();
    if (u.trigProb.modActiveState.load())
    {
        p = (float) ((double) p + getModSig (view, u.trigProb.modSrc[0].load(), u.trigProb.modDep[0].load(), u.trigProb.modSrc[1].load(), u.trigProb.modDep[1].load(), offset));
        p = p < 1e-7f ? 1e-7f : juce::jmin (p, 1.0f);
    }
    if (p < 1.0f && random.nextFloat() > p)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    float velo = ctrl.velo.value.load(), gate = ctrl.gate.value.load(), acc = ctrl.acc.value.load();
    // Both pitch values are cast to int further down, and casting NaN or a huge float is
    // undefined, so they are made finite and bounded here.
    float pshift = sane (ctrl.pitchShift.value.load(), 24.0f);
    float pitch = sane (u.pitch[(size_t) curCell].value.load(), 1000.0f);
    float accProb = u.accProb.value.load(), slurProb = u.slurProb.value.load();
    processModulation2 (view, ctrl, pitch, accProb, slurProb, velo, gate, acc, pshift, curCell, snapshot, offset);

    // Octave.
    weightList.clear();
    if (u.isStepOctModActive.load())
        processProbTableModulation (view, ctrl, 2, weightList, snapshot, offset);
    else
        weightList.assign (probTable.begin() + 12, probTable.end());
    const int o = juce::jmin (drawWeighted (weightList.data(), (int) weightList.size(), 5), 4);

    const double gateFactor = gate < 0.0f ? 0.0 : juce::jmin ((double) gate, 0.99);
    const bool tie = slurProb > 0.5f;
    // With 20 samples per tick and 6 ticks per step, a step lasts 120 samples. A tie gives 150,
    // reaching into the next step; a gate of 0.5 gives 60.
    const double gateLen = samplesPerTick * ticksPerStep * (tie ? 1.25 : gateFactor);
    // A non-finite length becomes 0, which ends in a rest below; the upper limit fits an int.
    const int gateSamples = std::isfinite (gateLen) ? (int) juce::jlimit (0.0, 1.0e9, gateLen) : 0;

    // An accent moves velo part of the way to 1: 0.6 with acc at 0.5 becomes 0.8.
    if (accProb > 0.5f)
        velo = (float) ((double) velo + (1.0 - (double) velo) * (double) acc);

    int pitchSemis = juce::jmin ((int) pitch, 12);
    // Octave index 2 is the middle, so 0..4 become -24..24 semitones.
    int octaveSemis = juce::jmin ((o - 2) * 12, 24);

    if (velo > 0.0f && gateSamples > 0)
    {
        octaveSemis = juce::jmax (octaveSemis, -24);
        pitchSemis = juce::jmax (pitchSemis, 0);
        // Octave index 3, pitch 7 and no shift give 12 + 7 + 0 + 48 = 67.
        const int note = juce::jlimit (0, 127, octaveSemis + pitchSemis + (int) pshift + baseNote);
        notes.push_back ({ note, velo, gateSamples, tie, offset, -1 });
    }
    else
    {
        notes.push_back (NoteEvent::rest());
    }
}
