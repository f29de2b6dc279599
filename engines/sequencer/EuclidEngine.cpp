/*
 * Plays several Euclidean rhythms from one running step count. On a trigger, processSeqBlock works
 * through the tracks: it modulates their steps, pulses and rotation, rebuilds a rhythm where
 * needed, looks up the current entry and appends a note if it is a pulse. Track 0 must come first,
 * because its pitch becomes the base for later tracks in relative mode. Changed rhythms and
 * rotations are marked pending and handed to the data model at the end of the block, or in a later
 * one if its lock is busy.
 */
#include "engines/sequencer/EuclidEngine.h"
#include "engines/sequencer/SeqEngineHelpers.h"
#include "engines/pipeline/SeqCtrlData.h"

namespace
{
// Nearest whole number, halves away from zero.
double roundHalfAway (double x) noexcept
{
    // The negative branch mirrors the positive one: 2.5 gives 3 and -2.5 gives -3, where floor (x
    // + 0.5) alone would give -2.
    return x >= 0.0 ? std::floor (x + 0.5) : -std::floor (-x + 0.5);
}

// Truncation toward zero that stays defined for non-finite and huge values.
int truncInt (double x) noexcept { return vykdata::toInt (x); }

double clampD (double v, double lo, double hi) noexcept
{
    // Any non-finite value becomes lo, even positive infinity.
    return std::isfinite (v) ? juce::jlimit (lo, hi, v) : lo;
}

// Least common multiple of every track length 1..16: wrapping the step count by it
// keeps every track at the same place in its rhythm.
constexpr int stepWrap = 720720;
} // namespace

VykMarq2_EuclidEngine::VykMarq2_EuclidEngine (EuclidSeqData& data) : seqData (data)
{
    // Silent placeholders of full length. The first trigger replaces them, because lastSnapshot
    // starts at -1 and no clamped unit index equals that.
    for (auto& p : trkPatterns)
    {
        p.steps.fill (0);
        p.length = EuclidPattern::maxSteps;
    }
}

//==============================================================================
EuclidPattern VykMarq2_EuclidEngine::makeRhythm (int n, int k) noexcept
{
    // n is limited first, as it is the upper bound for k. A request for 0 steps and 0 pulses
    // becomes one step with one pulse.
    n = juce::jlimit (1, EuclidPattern::maxSteps, n);
    k = juce::jlimit (1, n, k);

    EuclidPattern out;
    auto push = [&out] (int v)
    { if (out.length < EuclidPattern::maxSteps) out.steps[(size_t) out.length++] = v; };

    if (n == k)
        for (int i = 0; i < n; ++i)
            push (1);
    else if (k == 1)
    {
        push (1);
        for (int i = 1; i < n; ++i)
            push (0);
    }
    else if (n - k == 1)
    {
        for (int i = 0; i < n - 1; ++i)
            push (1);
        push (0);
    }
    else if (n % k == 0)
    {
        // Evenly divisible rhythms repeat one group of q - 1 rests and a pulse. For n = 8 and k =
        // 2 this gives 00010001, which the rotation below turns into 10001000.
        const int q = n / k;
        for (int rep = 0; rep < k; ++rep)
        {
            for (int i = 0; i < q - 1; ++i)
                push (0);
            push (1);
        }
    }
    else
        computeBitmap (out, n, k);

    // Turn the rhythm so that it starts on a pulse.
    if (out.length >= 2 && out.steps[0] == 0)
    {
        // Counts the leading rests, then rotates left by that many. The bound on first ends the
        // search even if there were no pulse.
        int first = 0;
        while (first < out.length && out.steps[(size_t) first] == 0)
            ++first;
        if (first < out.length)
            std::rotate (out.steps.begin(), out.steps.begin() + first, out.steps.begin() + out.length);
    }
    return out;
}

// For n = 8 and k = 3 the divisions are 5 / 3 = 1 remainder 2, then 3 / 2 = 1 remainder 1, where
// the loop stops. That leaves counts 1, 1, 2 and remainders 3, 2, 1, which buildString expands to
// 01001001; makeRhythm then turns it to 10010010.
void VykMarq2_EuclidEngine::computeBitmap (EuclidPattern& out, int n, int k) noexcept
{
    // Bjorklund: repeatedly divide the rests by the pulses, then expand the counts.
    int counts[EuclidPattern::maxSteps + 2] {};
    int remainders[EuclidPattern::maxSteps + 2] {};
    int divisor = n - k;
    remainders[0] = k;
    int level = 0;
    int leftover;
    do
    {
        // Guards the division against zero and keeps level inside the two arrays.
        if (remainders[level] <= 0 || level >= EuclidPattern::maxSteps)
            break;
        counts[level] = divisor / remainders[level];
        leftover = divisor % remainders[level];
        // As in Euclid's algorithm, the old remainder is divided next by the new one.
        divisor = remainders[level];
        ++level;
        remainders[level] = leftover;
    } while (leftover > 1);
    // The last divisor tells how often the topmost group repeats.
    counts[level] = divisor;
    buildString (level, out, counts, remainders);
}

// Each level expands to counts[level] copies of the level below, plus one copy of the level two
// below if a remainder was left. The recursion ends at -1, which writes a rest, and -2, which
// writes a pulse. Level 0 is thus counts[0] rests followed by a pulse.
void VykMarq2_EuclidEngine::buildString (int level, EuclidPattern& out, const int* counts, const int* remainders) noexcept
{
    if (level < 0)
    {
        if (out.length < EuclidPattern::maxSteps)
            out.steps[(size_t) out.length++] = (level == -2) ? 1 : 0;
        return;
    }
    for (int i = 0; i < counts[level] && out.length < EuclidPattern::maxSteps; ++i)
        buildString (level - 1, out, counts, remainders);
    if (remainders[level] != 0)
        buildString (level - 2, out, counts, remainders);
}

void VykMarq2_EuclidEngine::updateTrkTrigPattern (int track, int numSteps, int numPulses) noexcept
{
    trkPatterns[(size_t) track] = makeRhythm (numSteps, numPulses);
    publishPending = true;
}

//==============================================================================
VykMarq2_EuclidEngine::Rhythm VykMarq2_EuclidEngine::processStepsPulseMod (const EuclidTrackData& trk,
                                                                           const juce::dsp::AudioBlock<float>& mod,
                                                                           int pos) const noexcept
{
    Rhythm r { trk.steps.value.load(), trk.pulse.value.load(), trk.rot.value.load(), false };
    auto sig = [&] (const vykdata::ModValue& v)
    {
        return getModSig (mod, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), pos);
    };

    if (trk.steps.modActiveState.load())
    {
        // Steps and pulses are held one below their count, so 0 to 15 stands for 1 to 16. A value
        // of 7 with a signal of 0.2 becomes 10, meaning 11 steps.
        r.steps = (float) clampD (r.steps + 15.0 * sig (trk.steps), 0.0, 15.0);
        r.modulated = true;
    }
    if (trk.pulse.modActiveState.load())
    {
        // Pulses are rounded here, while steps and rotation keep their fraction and are truncated
        // by the caller: 4.8 gives 5 for pulses but 4 for the others.
        r.pulse = (float) clampD (roundHalfAway (r.pulse + 15.0 * sig (trk.pulse)), 0.0, 15.0);
        r.modulated = true;
    }
    if (trk.rot.modActiveState.load())
    {
        r.rot = (float) clampD (r.rot + 15.0 * sig (trk.rot), 0.0, 15.0);
        r.modulated = true;
    }
    return r;
}

void VykMarq2_EuclidEngine::publish() noexcept
{
    // A busy lock (the display taking the last rhythms) never makes the audio thread
    // wait: the publication stays pending and is tried again on the next block.
    if (seqData.setTrkPatterns (trkPatterns, lastRot))
        publishPending = false;
}

void VykMarq2_EuclidEngine::processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool&, int,
                                             double samplesPerTick, int, juce::Value& stepValue,
                                             double ticksPerStep, int& offset, int stepCounter, int resetCount,
                                             int snapshot, SeqCtrlDataUnit& ctrl, int n)
{
    // Without a trigger the step count stands still, and the block serves only to retry a pending
    // publication.
    if (! trig)
    {
        append (notes, NoteEvent::rest());
        if (publishPending)
            publish();
        return;
    }

    // Testing resetCount first also avoids a modulo by zero. With 16, step counts 0, 16 and 32
    // restart the rhythms.
    if (resetCount >= 1 && stepCounter % resetCount == 0)
        reset();
    if (curStep < 0)
        curStep = 0;

    const auto mod = vykseq::narrowModBlock (modBlock, n);
    // Modulation is read at the same sample position at which the notes are placed.
    const int pos = offset;
    auto sig = [&] (const vykdata::ModValue& v)
    {
        return getModSig (mod, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), pos);
    };

    stepValue.setValue (curStep);

    // Global velocity and gate, modulated unless both come from the tracks.
    double gv = ctrl.velo.value.load(), gg = ctrl.gate.value.load();
    const bool veloFromTrack = ctrl.veloGlobalStep.load(), gateFromTrack = ctrl.gateGlobalStep.load();
    if (! (veloFromTrack && gateFromTrack))
    {
        if (ctrl.velo.modActiveState.load())
            gv = clampD (gv + sig (ctrl.velo), 0.0, 1.0);
        if (ctrl.gate.modActiveState.load())
            gg = clampD (gg + sig (ctrl.gate), 0.0, 1.0);
    }

    const double samplesPerStep = samplesPerTick * ticksPerStep;
    const int unitIndex = juce::jlimit (0, EuclidSeqData::numUnits - 1, snapshot);
    const auto& unit = seqData.units[(size_t) unitIndex];
    // Another snapshot may hold other steps and pulses: rebuild every track from it.
    const bool snapshotChanged = unitIndex != lastSnapshot;
    lastSnapshot = unitIndex;

    for (int t = 0; t < EuclidSeqData::numTracks; ++t)
    {
        const auto& T = unit.trk[(size_t) t];
        // Taken before the values are read, so a change arriving meanwhile is not lost.
        const bool dirty = seqData.trkPatternDirty[(size_t) t].exchange (false);
        const auto rh = processStepsPulseMod (T, mod, pos);

        if (rh.modulated || dirty || snapshotChanged)
        {
            // Converts to real counts and keeps pulses within the steps: stored values 4 and 9
            // give 5 steps and 5 pulses.
            const int ts = truncInt (rh.steps), tp = truncInt (rh.pulse);
            const int numSteps = ts < 0 ? 1 : juce::jmin (ts + 1, EuclidPattern::maxSteps);
            const int numPulses = tp < 0 ? 1 : juce::jmin (tp + 1, numSteps);
            updateTrkTrigPattern (t, numSteps, numPulses);
        }

        // Rotation is applied when reading and is not built into the rhythm, so a change needs a
        // new publication but no rebuild.
        const int r = truncInt (rh.rot);
        if (r != lastRot[(size_t) t])
        {
            lastRot[(size_t) t] = r;
            publishPending = true;
        }

        // Entry curStep of the rhythm rotated right by r is entry curStep - r of the rhythm.
        const auto& pat = trkPatterns[(size_t) t];
        const int len = juce::jmax (1, pat.length);
        const int shift = r >= 1 ? r % len : 0;
        // Adding len keeps the index from going negative: step 1, rotation 3 and length 8 give 1 -
        // 3 + 8 = 6.
        const int idx = ((curStep % len) - shift + len) % len;
        const bool sounds = T.onoff.load() && pat.steps[(size_t) idx] == 1;

        if (! sounds)
        {
            // A silent or switched-off track 0 still supplies a base, taken from its unmodulated
            // pitch knob.
            if (t == 0)
                relPitchBase = juce::jlimit (0, 127, truncInt (T.pitch.value.load()));
            continue;
        }

        double v = T.velo.value.load(), g = T.gate.value.load(), p = T.pitch.value.load();
        double sh = ctrl.pitchShift.value.load();
        if (t >= 1 && T.prelmode.load())
            p = relPitchBase + (double) T.pshift.value.load();

        // The range setting counts octaves from zero: a setting of 1 with a signal of 0.5 adds 2 *
        // 12 * 0.5 = 12 semitones.
        if (T.pitch.modActiveState.load())
            p = clampD (roundHalfAway (p + ((double) T.pmodrng.load() + 1.0) * 12.0 * sig (T.pitch)), 0.0, 127.0);
        if (ctrl.pitchShift.modActiveState.load())
            sh = clampD (roundHalfAway (sh + 24.0 * sig (ctrl.pitchShift)), -24.0, 24.0);
        if (T.velo.modActiveState.load())
            v = clampD (v + sig (T.velo), 0.0, 1.0);
        if (T.gate.modActiveState.load())
            g = clampD (g + sig (T.gate), 0.0, 1.0);

        const double velocity = clampD (veloFromTrack ? v : gv, 0.0, 1.0);
        const double gate = clampD (gateFromTrack ? g : gg, 0.0, 1.0);

        const int note = juce::jlimit (0, 127, truncInt (p) + truncInt (sh));
        if (t == 0)
            relPitchBase = note;

        const double gateLen = samplesPerStep * gate;
        const int gateSamples = std::isfinite (gateLen) ? truncInt (gateLen) : 0;
        // A gate shorter than one sample or a velocity of zero yields no note, though track 0 has
        // already set the pitch base by then.
        if (gateSamples >= 1 && velocity > 0.0)
        {
            NoteEvent e;
            e.note = note;
            e.velocity = (float) velocity;
            e.gateLength = gateSamples;
            e.tie = false;
            e.sampleOffset = offset;
            e.noteId = -1;
            append (notes, e);
        }
    }

    // Published once after the loop, so the model receives all tracks from the same step.
    if (publishPending)
        publish();

    // The limit, 720720 * 2000 = 1441440000, fits a 32-bit int. It is a multiple of stepWrap, so
    // the count continues at 1 there, just as after step 0, and no track loses its place.
    curStep = curStep < stepWrap * 2000 ? curStep + 1 : curStep % stepWrap + 1;
}
