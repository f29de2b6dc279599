/*
 * Turns parameter values into the text shown for them and typed text back into values. textsFor
 * looks a parameter's ID up in a table built once from the declarations and gives a function of
 * the value alone, or one that also needs a second parameter's value. valueForText goes the other
 * way: it finds the reader that belongs to that same function by comparing function pointers, so a
 * text function and its reader have to change together. Readers do not generally clamp, so "150%"
 * yields 1.5. The octave numbering of note names comes from a replaceable source that both
 * directions ask.
 */
#include "core/ParamText.h"
#include "core/ChoiceNames.h"
#include "core/MidiBytes.h"
#include "core/UnitParams.h"
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace vykparamtext
{
namespace
{
    // Called before clamping and casting: a NaN fails both comparisons of jlimit and comes out
    // unchanged, and casting it to int is undefined. An infinity also becomes the fallback, not
    // the nearer limit.
    float finiteOr (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }

    // Nearest whole number. Values come through float parameters, so a value meant to lie
    // on a half (0.4975 -> -0.5) is snapped to a thousandth first.
    int nearest (double v) noexcept { return (int) std::lround (std::round (v * 1000.0) * 0.001); }

    // Whole units reached. A value meant to lie on a whole number may sit a float's step
    // below it (0.88f x 100 = 87.9999995), so it is snapped to a thousandth first.
    int reached (double v) noexcept { return (int) std::floor (std::round (v * 1000.0) * 0.001); }

    // Zero gets no sign, and a negative number brings its own.
    juce::String withSign (int n, const char* unit)
    {
        return (n > 0 ? "+" : "") + juce::String (n) + unit;
    }

    // Shortest form of a number with at most two decimals ("1", "0.5", "1.25").
    juce::String twoDecimals (double v)
    {
        auto s = juce::String (std::round (v * 100.0) * 0.01, 2);
        // The test for a point ends the loop as soon as the point itself is dropped, so "10.00"
        // becomes "10." and then "10", and does not go on to "1".
        while (s.containsChar ('.') && (s.endsWithChar ('0') || s.endsWithChar ('.')))
            s = s.dropLastCharacters (1);
        return s;
    }
} // namespace

// A percent counts once it is reached, so 0.379 reads "37%" and 0.995 reads "99%".
juce::String percent (float v)
{
    return juce::String (reached (juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.0f)) * 100.0)) + "%";
}

// Splits 0..1 into 101 nearly equal bins, one for each number from 0 to 100. The factor stays just
// under 101 so that 1.0 gives 100. Near the top it differs from percent: 0.995 * 100.99999999 is
// about 100.49 and reads "100%".
juce::String levelPercent (float v)
{
    return juce::String ((int) (juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f)) * 100.99999999)) + "%";
}

// Rounds to the nearest percent on both sides of zero, so -0.256 reads "-26%".
juce::String signedPercent (float v)
{
    return withSign (nearest (juce::jlimit (-1.0f, 1.0f, finiteOr (v, 0.0f)) * 100.0), "%");
}

juce::String shuffle (float v)
{
    // The sign follows the amount itself: a shuffle just above the centre reads "+0%".
    const double s = juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.5f)) * 200.0 - 100.0;
    return (s > 0.0 ? "+" : "") + juce::String (reached (s)) + "%";
}

namespace
{
    // The factor of a clock multiplier in whole hundredths reached (50 .. 200).
    int clockHundredths (float v)
    {
        const double x = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.5f));
        // The two halves have different slopes and meet at factor 1: 0..0.5 gives 0.5..1 and
        // 0.5..1 gives 1..2. So 0.25 gives 0.75 and 0.75 gives 1.5.
        const double m = x > 0.5 ? 1.0 + 2.0 * (x - 0.5) : x + 0.5;
        // The small addition lets a product that lands a rounding error below a whole hundredth
        // still count as having reached it.
        return (int) std::floor (m * 100.0 + 1.0e-6);
    }
} // namespace

juce::String clockMul (float v)
{
    // The exact centre needs its own text, because twoDecimals would shorten 1.0 to "1". The
    // values just above the centre do read "x1", and readClockMul uses the point to tell the two
    // apart.
    if (finiteOr (v, 0.5f) == 0.5f)
        return "x1.0";
    return "x" + twoDecimals (clockHundredths (v) * 0.01);
}

juce::String midiValue (float v)
{
    // 128 equal bins over 0..1.
    return juce::String ((int) (juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f)) * 127.99999999));
}

juce::String controllerValue (float v)
{
    return juce::String (vykmidi::toMidi7 (v));
}

juce::String velocity (float v)
{
    return juce::String (vykmidi::toVelocity (v));
}

// The value truncates towards zero, so anything strictly between -1 and 1 shows the dashes, which
// readResetCount turns back into 0.
juce::String resetCount (float v)
{
    if (! std::isfinite (v) || (int) v == 0)
        return "----";
    return juce::String ((int) v);
}

juce::String semitones (float v)
{
    return withSign (nearest (finiteOr (v, 0.0f)), "st");
}

juce::String octaveShift (float v)
{
    return withSign (nearest (juce::jlimit (-2.0f, 2.0f, finiteOr (v, 0.0f))), " oct");
}

juce::String stepNumber (float v)
{
    return juce::String (nearest (juce::jlimit (0.0f, 15.0f, finiteOr (v, 0.0f))) + 1);
}

// Truncates where stepNumber rounds: 2.6 reads "3" here and "4" there. The upper limit keeps the
// cast and the addition within int.
juce::String countFromOne (float v)
{
    return juce::String ((int) juce::jlimit (0.0f, 1.0e6f, finiteOr (v, 0.0f)) + 1);
}

// The number truncates towards zero, so 1.9 reads "+1" and -1.9 reads "-1".
juce::String stepOctave (float v)
{
    const double x = juce::jlimit (-2.0, 2.0, (double) finiteOr (v, 0.0f));
    return (x > 0.5 ? "+" : "") + juce::String ((int) x);
}

juce::String velocityRatio (float v)
{
    // A factor, with at least one decimal so that it never reads as a count.
    auto s = twoDecimals (juce::jlimit (0.0f, 2.0f, finiteOr (v, 1.0f)));
    if (! s.containsChar ('.'))
        s << ".0";
    return "x" + s;
}

juce::String syncedDelay (float v)
{
    // The engine counts (value + 1) sixteenths; reduce the fraction.
    int num = (int) juce::jlimit (0.0f, 15.0f, finiteOr (v, 0.0f)) + 1, den = 16;
    // The denominator is a power of two, so halving both sides while the numerator is even reduces
    // the fraction fully. A value of 3 starts as 4/16 and ends as 1/4; 2 stays 3/16; 15 ends as
    // 1/1.
    while (num % 2 == 0 && den > 1)
    {
        num /= 2;
        den /= 2;
    }
    return juce::String (num) + "/" + juce::String (den);
}

juce::String freeDelay (float v)
{
    // The same curve as the echo engine: 20^v scaled onto 30 ms .. ~1 s.
    const double x = juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.0f));
    // The power runs from 1 to 20, so the first part runs from 0 to 1 before it is scaled. A value
    // of 0 gives 30 ms, 0.5 gives about 207 ms and 1 gives 1001 ms. readFreeDelay inverts these
    // same constants, so both must change together.
    const double ms = (std::pow (20.0, x) - 1.0) / 19.0 * 971.1 + 30.0;
    return juce::String (nearest (ms)) + " ms";
}

// The ends read "-100%" and "100%" and the centre "0%"; positive amounts carry no plus sign. A
// value of 0.748 is 49.6 percent and reads "49%", and 0.252 reads "-49%".
juce::String offsetPercent (float v)
{
    // Whole percents reached from the centre, towards it on both sides.
    const double x = (juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.5f)) - 0.5) * 200.0;
    return juce::String ((int) std::trunc (std::round (x * 1000.0) * 0.001)) + "%";
}

// Uses the scale of offsetPercent but rounds to the nearest percent, so 0.748 gives 50.
int swingPercents (float v)
{
    return (int) std::lround ((juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.5f)) - 0.5) * 200.0);
}

juce::String swing (float v)
{
    return withSign (swingPercents (v), "%");
}

namespace
{
    // The numbers the rate and factor texts show, each growing with the value.
    double lfoRateNumber (float v)
    {
        const double x = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f));
        // An exponential curve from about 0.01 to about 20, cut down to hundredths: the middle of
        // the range gives about 0.447 and shows as 0.44. readHz searches this very function, so a
        // change to the curve carries over to typed rates.
        return std::floor (std::exp (7.600902459542082 * x - 4.605170185988091) * 100.0) / 100.0;
    }

    // Thousandths reached of exp (x * logSpan) / 100 Hz.
    double thousandthsOfHz (float v, double logSpan)
    {
        const double x = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f));
        // The span sets the top of the curve, which starts near 0.01 in either case: the span of
        // modRateNumber ends near 20 and that of samplingRateNumber near 300. Halfway they give
        // 0.447 and 1.732.
        const double f = std::exp (x * logSpan - 4.605170185988091);
        return (double) ((float) ((int) (f * 1000.0)) * 0.001f);
    }

    double modRateNumber (float v) { return thousandthsOfHz (v, 7.600902459542082); }
    double samplingRateNumber (float v) { return thousandthsOfHz (v, 10.308952660644291); }

    double envelopeRateNumber (float v)
    {
        // Computed in single precision throughout, unlike the other rates, from about 0.01 to
        // about 10.
        const float x = juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.0f));
        const float f = std::exp (x * 6.9077554f - 4.6051702f);
        return (double) ((float) (int) (f * 1000.0f) * 0.001f);
    }

    double stepRateNumber (float v)
    {
        const double x = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.5f));
        // Three cases that meet at factor 1: the lower half rises gently from 0.1, the upper half
        // steeply up to 20. A value of 0.75 gives 1 + 19 * 0.5 = 10.5.
        const double m = x < 0.5 ? 0.1 + 1.8 * x : x == 0.5 ? 1.0
                                                            : 1.0 + 19.0 * (2.0 * x - 1.0);
        return (double) (int) (m * 100.0) * 0.01;
    }
} // namespace

juce::String stepRateFactor (float v)
{
    return "x" + juce::String (stepRateNumber (v));
}

juce::String lfoRateHz (float v)
{
    auto text = juce::String (lfoRateNumber (v), 2);
    // The zeros are trimmed first and the point in a separate step. Trimming both characters at
    // once would turn "20.00" into "2", whereas this way it becomes "20." and then "20".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::String lfoRate (float v) { return lfoRateHz (v) + " Hz"; }
juce::String modRate (float v) { return juce::String ((float) modRateNumber (v)) + "Hz"; }
juce::String samplingRate (float v) { return juce::String ((float) samplingRateNumber (v)) + "Hz"; }
juce::String envelopeRate (float v) { return juce::String ((float) envelopeRateNumber (v)) + " Hz"; }

// The position in this list is the index that syncedRate computes and readSyncedRate inverts, so
// reordering the names changes what stored values read as. The length of 27 is tied to the 26 and
// 26.9999 used in those two.
const juce::StringArray& syncedRateNames()
{
    static const juce::StringArray names { "16/1", "8/1", "4/1", "2/1D", "4/1T", "2/1", "1/1D", "2/1T", "1/1",
                                           "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8",
                                           "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
    return names;
}

juce::String syncedRate (float v)
{
    // The index truncates, as the rate engines compute it.
    const double x = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f));
    // The factor just under 27 gives each of the 27 names an almost equal share and keeps 1.0 at
    // index 26. A value of 0.5 gives 13.49995, so index 13, "1/2T".
    return syncedRateNames()[juce::jlimit (0, 26, (int) (x * 26.9999))];
}

// These three treat the second parameter as a switch that is on from 0.5. readPaired uses the same
// threshold, so that typed text is read in the form being shown.
juce::String lfoRateOrSynced (float v, float sync) { return sync >= 0.5f ? syncedRate (v) : lfoRate (v); }
juce::String modRateOrSynced (float v, float sync) { return sync >= 0.5f ? syncedRate (v) : modRate (v); }
juce::String samplingRateOrSynced (float v, float sync) { return sync >= 0.5f ? syncedRate (v) : samplingRate (v); }

namespace
{
    juce::StringArray stepActionNames (bool multiply)
    {
        auto names = vykchoices::stepActions();
        // Entries 1 to 3 become "x2", "x3" and "x4"; the first entry and those after the third
        // keep their names.
        if (multiply)
            for (int k = 1; k <= 3; ++k)
                names.set (k, "x" + juce::String (k + 1));
        return names;
    }
} // namespace

juce::String stepAction (float v, float multiply)
{
    const auto names = stepActionNames (multiply >= 0.5f);
    // Rounds to the nearest action, and the limit follows the length of the name list, so an
    // out-of-range value shows the first or last name.
    return names[juce::jlimit (0, names.size() - 1, nearest (finiteOr (v, 0.0f)))];
}

int darkSemitones (float v, float knobRange)
{
    const double p = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f));
    const int r = juce::jlimit (0, 4, (int) finiteOr (knobRange, 0.0f));
    // Adding 0.9999 before truncating makes this close to rounding up: a semitone begins just
    // above the end of the one before. With range 0 a value of 0.01 already gives 1, 0.5 gives 6
    // and 1 gives 12. With range 4 the top is 60.
    return juce::jmin ((int) (p * ((double) r + 1.0) * 12.0 + 0.9999), 60);
}

// Just the pitch class is shown: with knob range 1 a value of 0.5 is 12 semitones and reads like
// 0.
juce::String darkPitch (float v, float knobRange)
{
    return vykchoices::noteNames()[darkSemitones (v, knobRange) % 12];
}

juce::String stepPitch (float v)
{
    return vykchoices::noteNames()[nearest (juce::jlimit (0.0f, 12.0f, finiteOr (v, 0.0f))) % 12];
}

juce::String noteName (int note, int octaveOffset)
{
    const int pitchClass = ((note % 12) + 12) % 12; // a negative note never indexes outside the names
    const int octave = note / 12 + octaveOffset;
    // A negative octave puts its minus before the name and the number after it: note 12 with
    // offset -2 is octave -1 and reads "-C1", note 60 reads "C3". readMidiNote expects this form.
    return (octave < 0 ? "-" : "") + vykchoices::noteNames()[pitchClass] + juce::String (std::abs (octave));
}

namespace
{
    // Atomic, so that the source can be replaced on one thread while another is writing a note's
    // name.
    std::atomic<int (*)()> octaveOffsetSource { nullptr };

    int noteOctaveOffset()
    {
        // Loaded once into a local, so the null test and the call see the same pointer even if the
        // source is replaced in between. With no source set, the offset of -2 makes note 60 "C3".
        const auto source = octaveOffsetSource.load();
        return source != nullptr ? source() : -2;
    }
} // namespace

void setNoteOctaveOffsetSource (int (*source)()) { octaveOffsetSource.store (source); }

juce::String midiNote (float v)
{
    return noteName (nearest (juce::jlimit (0.0f, 127.0f, finiteOr (v, 60.0f))), noteOctaveOffset());
}

// Each side of zero is split into 101 bins, as in levelPercent. The sign is taken from the amount
// before truncation, so 0.005 reads "+0%" while -0.005 reads "0%".
juce::String echoShift (float v)
{
    const double x = juce::jlimit (-1.0, 1.0, (double) finiteOr (v, 0.0f));
    const int n = (int) (x * 100.99999999);
    return (x > 0.0 ? "+" : "") + juce::String (n) + "%";
}

juce::String stepIncrement (float v)
{
    // The value is an exponent counted from 2: 0 gives 4 steps, 2 gives 16 and 4 gives 64. The
    // inner limit keeps the cast within int, and the outer one keeps the shift from being negative
    // or overflowing.
    const int e = juce::jlimit (0, 30, (int) juce::jlimit (-1.0e6f, 1.0e6f, finiteOr (v, 0.0f)) + 2);
    return juce::String (1 << e) + " step";
}

juce::String recordLength (float v)
{
    const int bars = std::isfinite (v) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, v) : 0;
    return bars == 0 ? juce::String ("----") : juce::String (bars) + " Bar";
}

namespace
{
    using namespace vykparams;

    // Which parameters read through which text function, by their place in the
    // declarations: a run of `count` entries from `position`.
    class TextTable
    {
    public:
        // Entries are stored by ID, but found through the named offsets of the declarations; an
        // offset that no longer fits its declaration gives a text to the wrong parameter. A
        // parameter not listed here has no text function, and typed text for it is read as a
        // choice name or a plain number.
        TextTable()
        {
            const auto& seq = SeqCtrl::declare();
            at (seq, SeqCtrl::clkMul, clockMul);
            at (seq, SeqCtrl::shuffle, shuffle);
            at (seq, SeqCtrl::start, stepNumber);
            at (seq, SeqCtrl::size, stepNumber);
            at (seq, SeqCtrl::velo, velocity);
            at (seq, SeqCtrl::gate, levelPercent);
            at (seq, SeqCtrl::acc, levelPercent);
            at (seq, SeqCtrl::pitchShift, semitones);
            at (seq, SeqCtrl::reset, resetCount);
            // The first four macros are levels; the others are switches.
            at (Macro::declare(), Macro::macro, percent, 4);
            // The modulation editors' boxes, knobs and bars.
            for (int unit = 1; unit <= ModGlobal::numUnits; ++unit)
            {
                const auto lfo = declaredFor<Lfo> (unit);
                for (int pos : { Lfo::phase, Lfo::jitter, Lfo::width, Lfo::smooth })
                    at (lfo, pos, percent);
                at (lfo, Lfo::offset, offsetPercent);
                // The last argument is the position of the switch whose value decides between Hz
                // and a note value.
                pair (lfo, Lfo::rate, lfoRateOrSynced, Lfo::sync);
                const auto plfo = declaredFor<ProbLfo> (unit);
                at (plfo, ProbLfo::weights, percent, ProbLfo::numWaves);
                for (int pos : { ProbLfo::rateRangeMin, ProbLfo::rateRangeMax, ProbLfo::phaseRangeMin,
                                 ProbLfo::phaseRangeMax, ProbLfo::phase })
                    at (plfo, pos, percent);
                pair (plfo, ProbLfo::rate, modRateOrSynced, ProbLfo::sync);
                const auto slfo = declaredFor<StepLfo> (unit);
                at (slfo, StepLfo::start, countFromOne);
                at (slfo, StepLfo::size, countFromOne);
                at (slfo, StepLfo::swing, swing);
                at (slfo, StepLfo::value, percent, StepLfo::numSteps);
                at (slfo, StepLfo::mode2Rate, stepRateFactor, StepLfo::numSteps);
                at (declaredFor<Mpe> (unit), Mpe::freeRate, envelopeRate);
                const auto sah = declaredFor<Sah> (unit);
                at (sah, Sah::sourcePhase, percent);
                at (sah, Sah::smooth, percent);
                pair (sah, Sah::sourceRate, modRateOrSynced, Sah::sourceSync);
                pair (sah, Sah::samplingRate, samplingRateOrSynced, Sah::samplingSync);
            }
            const auto& chainer = SnapChainer::declare();
            at (chainer, SnapChainer::size, countFromOne);
            at (chainer, SnapChainer::stepInc, stepIncrement);
            // The chainer's steps name their snapshots as the snapshot buttons number them.
            at (chainer, SnapChainer::steps, countFromOne, SnapChainer::numSteps);
            at (Recorder::declare(), Recorder::length, recordLength);

            const auto& hexa = Hexa::declare();
            for (int pos : { Hexa::trigProb, Hexa::slurProb, Hexa::accProb })
                at (hexa, pos, percent);
            // The weight bars.
            at (hexa, Hexa::move, percent, Hexa::numMoves);
            at (hexa, Hexa::center, percent, Hexa::numCells);
            at (hexa, Hexa::octave, percent, Hexa::numOctaves);
            // The step pitches by their names, as the rows show them before a scale maps them.
            at (hexa, Hexa::pitch, stepPitch, Hexa::numCells);
            at (Acid::declare(), Acid::pitch, stepPitch, Acid::numSteps);
            at (Acid::declare(), Acid::oct, stepOctave, Acid::numSteps);
            at (Acid::declare(), Acid::prob, percent, Acid::numSteps);
            // Both declarations are addressed through the same NoteRows offsets, so both have to
            // keep these rows at these positions. The probability rows are addressed through each
            // unit's own offset.
            for (const auto* steps : { &M5816::declare(), &Step16::declare() })
            {
                at (*steps, NoteRows::pitch, stepPitch, NoteRows::numSteps);
                at (*steps, NoteRows::oct, stepOctave, NoteRows::numSteps);
                at (*steps, NoteRows::velo, velocity, NoteRows::numSteps);
                at (*steps, NoteRows::gate, percent, NoteRows::numSteps);
            }
            at (M5816::declare(), M5816::prob, percent, M5816::numSteps);
            // The text depends on a parameter of another unit, which is why pair has a form that
            // takes a second list. The dark steps all share the one knob range.
            for (int step = 0; step < Dark::numSteps; ++step)
                pair (Dark::declare(), Dark::pitch + step, darkPitch, SeqCtrl::declare(), SeqCtrl::darkKnobRng);
            // Here each step has its own partner: the divide or multiply switch at the same step
            // number.
            for (int step = 0; step < Step16::numSteps; ++step)
                pair (Step16::declare(), Step16::stepAct + step, stepAction, Step16::divMul + step);
            at (Step16::declare(), Step16::prob, percent, Step16::numSteps);
            const auto& euclid = Euclid::declare();
            for (int t = 0; t < Euclid::numTracks; ++t)
            {
                // The offsets of a track's parameters count from the start of that track, so this
                // base is added to each of them.
                const int track = t * Euclid::trackSize;
                at (euclid, track + Euclid::steps, countFromOne);
                at (euclid, track + Euclid::pulse, countFromOne);
                at (euclid, track + Euclid::pitch, midiNote);
                at (euclid, track + Euclid::velo, velocity);
                at (euclid, track + Euclid::gate, levelPercent);
                at (euclid, track + Euclid::acc, levelPercent);
                at (euclid, track + Euclid::pshift, semitones);
                at (euclid, track + Euclid::prob, percent);
            }

            at (Octave::declare(), Octave::octave, octaveShift);
            at (Transpose::declare(), Transpose::transpose, semitones);
            const auto& harm = Harmonizer::declare();
            for (int v = 0; v < Harmonizer::numVoices; ++v)
            {
                // As with the tracks, but the voices begin at firstVoice, after the entries the
                // unit has in front of them.
                const int voice = Harmonizer::firstVoice + v * Harmonizer::voiceSize;
                at (harm, voice + Harmonizer::interval, semitones);
                at (harm, voice + Harmonizer::velRatio, velocityRatio);
            }
            const auto& vel = Velocity::declare();
            at (vel, Velocity::amount, percent);
            at (vel, Velocity::high, midiValue);
            at (vel, Velocity::low, midiValue);
            const auto& chance = NoteChance::declare();
            at (chance, NoteChance::chance, percent);
            at (chance, NoteChance::high, midiValue);
            at (chance, NoteChance::low, midiValue);
            const auto& echo = NoteEcho::declare();
            at (echo, NoteEcho::syncTime, syncedDelay);
            at (echo, NoteEcho::freeTime, freeDelay);
            at (echo, NoteEcho::offset, signedPercent);
            at (echo, NoteEcho::pitch, semitones);
            // The repeat as the number of echoes, as many as the step row has in play.
            at (echo, NoteEcho::repeat, countFromOne);
            at (echo, NoteEcho::stepVel, percent, NoteEcho::numSteps);
            at (echo, NoteEcho::stepShift, echoShift, NoteEcho::numSteps);
            const auto& ctrl = MidiCtrl::declare();
            at (ctrl, MidiCtrl::wheel, controllerValue);
            at (ctrl, MidiCtrl::pressure, controllerValue);
            at (ctrl, MidiCtrl::bend, signedPercent);
            for (int pos : { MidiCtrl::wheelMin, MidiCtrl::wheelMax, MidiCtrl::pressureMin, MidiCtrl::pressureMax,
                             MidiCtrl::bendMax })
                at (ctrl, pos, percent);
            const auto& cc = MidiCc::declare();
            for (int n = 0; n < MidiCc::numSlots; ++n)
            {
                const int slot = MidiCc::firstSlot + n * MidiCc::slotSize;
                at (cc, slot + MidiCc::value, controllerValue);
                at (cc, slot + MidiCc::maximum, percent);
                at (cc, slot + MidiCc::minimum, percent);
            }
        }

        Texts find (const juce::String& id) const
        {
            Texts found;
            if (const auto it = texts.find (id); it != texts.end())
                found.text = it->second;
            // The paired entry replaces the whole result, so it wins if an ID stands in both maps.
            if (const auto it = paired.find (id); it != paired.end())
                found = it->second;
            return found;
        }

    private:
        void pair (const DeclList& list, int position, PairedTextFunction text, const DeclList& otherList, int otherPosition)
        {
            // The assertion reports a bad position in debug builds only; the clamping below keeps
            // the list access in range in the others.
            jassert (juce::isPositiveAndBelow (position, list.size()) && juce::isPositiveAndBelow (otherPosition, otherList.size()));
            Texts t;
            t.paired = text;
            // The partner is kept by ID, not by value. The caller has to fetch that parameter's
            // current value and pass it on when it calls the text function or valueForText.
            t.pairedWith = otherList[juce::jlimit (0, otherList.size() - 1, otherPosition)].id;
            paired[list[juce::jlimit (0, list.size() - 1, position)].id] = t;
        }

        void pair (const DeclList& list, int position, PairedTextFunction text, int otherPosition)
        {
            pair (list, position, text, list, otherPosition);
        }

        // A later call for the same parameter replaces the earlier text.
        void at (const DeclList& list, int position, TextFunction text, int count = 1)
        {
            for (int i = position; i < position + count; ++i)
            {
                jassert (juce::isPositiveAndBelow (i, list.size()));
                texts[list[juce::jlimit (0, list.size() - 1, i)].id] = text;
            }
        }

        std::unordered_map<juce::String, TextFunction> texts;
        std::unordered_map<juce::String, Texts> paired;
    };
} // namespace

// Slots are answered from the shape of their ID before the table is asked, since the table does
// not list them. A source gets an empty result.
Texts textsFor (const juce::String& id)
{
    // Modulation slots: the source is a choice, the depth a signed share.
    if (isSourceId (id))
        return {};
    if (isDepthId (id))
        return { signedPercent, nullptr, {} };
    // Built on the first call that gets this far, and read without change afterwards;
    // initialisation of a local static is thread-safe in C++.
    static const TextTable table;
    return table.find (id);
}

// Gives the plain text function alone. A parameter whose text depends on a second one has its
// function in Texts::paired, so callers that must handle those use textsFor.
TextFunction forParameter (const juce::String& id)
{
    return textsFor (id).text;
}

//==============================================================================
namespace
{
    using Reading = std::optional<double>;

    // A plain decimal number and nothing else: a sign, digits with at most one point, an
    // exponent ("37", "-0.5", ".25", "1e-3").
    Reading plainNumber (const juce::String& typed)
    {
        const auto t = typed.trim();
        auto p = t.getCharPointer();
        if (*p == '+' || *p == '-')
            ++p;
        // Digits on both sides of the point count together, so "5." and ".25" pass while ".", "+"
        // and an empty text fail.
        int digits = 0;
        while (juce::CharacterFunctions::isDigit (*p))
            ++p, ++digits;
        if (*p == '.')
            for (++p; juce::CharacterFunctions::isDigit (*p); ++p)
                ++digits;
        if (digits == 0)
            return {};
        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;
            // An exponent mark has to be followed by a digit, so "1e" and "1e-" are refused.
            if (! juce::CharacterFunctions::isDigit (*p))
                return {};
            while (juce::CharacterFunctions::isDigit (*p))
                ++p;
        }
        // Anything left over refuses the text. Without this test "12abc" would pass as 12, because
        // the conversion below stops at the first character it cannot use.
        if (! p.isEmpty())
            return {};
        const double v = t.getDoubleValue();
        // A well-formed number such as "1e999" can still be too large for a double.
        return std::isfinite (v) ? Reading (v) : Reading();
    }

    // A number with or without its unit: `prefix` before it ("x0.84"), `suffix` after it
    // ("37%", "-3st", "250 ms"); any case, spaces between allowed.
    Reading withUnit (const juce::String& typed, const char* prefix, const char* suffix)
    {
        auto t = typed.trim();
        // Both affixes are optional, and an empty one matches while removing nothing. Spaces left
        // between the number and its unit are trimmed by plainNumber.
        if (t.startsWithIgnoreCase (prefix))
            t = t.substring ((int) std::strlen (prefix));
        if (t.endsWithIgnoreCase (suffix))
            t = t.dropLastCharacters ((int) std::strlen (suffix));
        return plainNumber (t);
    }

    // Serves the three percent texts, signed or not. "37%" gives 0.37; if that lies a float's step
    // off when it is shown, the snapping in reached still yields 37.
    Reading readPercent (const juce::String& t)
    {
        const auto n = withUnit (t, "", "%");
        return n ? Reading (*n / 100.0) : Reading();
    }

    Reading readShuffle (const juce::String& t)
    {
        auto n = withUnit (t, "", "%");
        if (! n)
            return {};
        // "+0%" is a shuffle above the centre by less than a percent.
        if (*n == 0.0 && t.trim().startsWithChar ('+'))
            n = 0.5;
        // Inverts the scale of shuffle: "+25%" gives 125 / 200 = 0.625. The 0.5 put in for "+0%"
        // gives 0.5025, which is half a percent above the centre and reads "+0%" again.
        return (*n + 100.0) / 200.0;
    }

    Reading readClockMul (const juce::String& t)
    {
        const auto m = withUnit (t, "x", "");
        if (! m)
            return {};
        // Limited before the inversion, so factors beyond the ends give the end values: "x5" is
        // read as "x2".
        const double factor = juce::jlimit (0.5, 2.0, *m);
        // The inverse of the two slopes in clockHundredths: 1.5 gives 0.75 and 0.75 gives 0.25.
        float x = (float) (factor >= 1.0 ? 0.5 + (factor - 1.0) * 0.5 : factor - 0.5);
        // The centre reads "x1.0"; "x1" is the text of the factors just above it.
        if (factor == 1.0 && ! t.containsChar ('.'))
            return std::nextafter (0.5f, 1.0f);
        // The text counts hundredths reached: a value a float's step below the factor
        // moves up onto it.
        const int wanted = (int) std::floor (factor * 100.0 + 1.0e-6);
        // Moves up by single float steps and at most 16 of them, enough to cross a rounding error
        // without drifting to another hundredth.
        for (int step = 0; step < 16 && clockHundredths (x) < wanted; ++step)
            x = std::nextafter (x, 2.0f);
        return x;
    }

    Reading readMidiValue (const juce::String& t)
    {
        const auto n = plainNumber (t);
        // Dividing by 127 suits the 128 bins of midiValue: number n comes back as n + n / 127,
        // which stays inside bin n. Typing 64 gives about 0.5039, which is 64.5 in bins and reads
        // "64".
        return n ? Reading (*n / 127.0) : Reading();
    }

    Reading readResetCount (const juce::String& t)
    {
        const auto trimmed = t.trim();
        // Any run of dashes means no reset, however many are typed. The test for a non-empty text
        // comes first because an empty one also contains nothing but dashes.
        if (trimmed.isNotEmpty() && trimmed.containsOnly ("-"))
            return 0.0;
        return plainNumber (trimmed);
    }

    Reading readSemitones (const juce::String& t) { return withUnit (t, "", "st"); }

    Reading readOctaveShift (const juce::String& t) { return withUnit (t, "", "oct"); }

    Reading readStepNumber (const juce::String& t)
    {
        const auto n = plainNumber (t);
        // Undoes the counting from one, so "3" gives 2. It serves both stepNumber and
        // countFromOne.
        return n ? Reading (*n - 1.0) : Reading();
    }

    Reading readVelocityRatio (const juce::String& t) { return withUnit (t, "x", ""); }

    Reading readSyncedDelay (const juce::String& t)
    {
        // A note value ("3/16", "1/4") or a number of whole notes; the value counts
        // sixteenths from one.
        Reading whole;
        if (t.containsChar ('/'))
        {
            const auto num = plainNumber (t.upToFirstOccurrenceOf ("/", false, false));
            const auto den = plainNumber (t.fromFirstOccurrenceOf ("/", false, false));
            // If either side is not a number, or the divisor is zero, the result stays empty and
            // the text is refused.
            if (num && den && *den != 0.0)
                whole = *num / *den;
        }
        else
            whole = plainNumber (t);
        // "3/16" gives 3 - 1 = 2, "1/4" gives 3, and "1" gives 15.
        return whole ? Reading (*whole * 16.0 - 1.0) : Reading();
    }

    Reading readFreeDelay (const juce::String& t)
    {
        const auto ms = withUnit (t, "", "ms");
        if (! ms)
            return {};
        // The inverse of the echo's curve; times below its shortest read as the shortest.
        const double grown = (*ms - 30.0) / 971.1 * 19.0 + 1.0;
        // At 30 ms the grown value is 1 and its logarithm 0; below that the logarithm would turn
        // negative or undefined. For "250 ms" it is about 5.304, which gives 0.557.
        return grown > 1.0 ? std::log (grown) / std::log (20.0) : 0.0;
    }

    // The name's index among `names`, case and spaces not counting; else the index of the
    // one name that shows the typed number, alone ("1", "+1") or after letters ("CH 6").
    Reading choiceIndex (const juce::StringArray& names, const juce::String& typed)
    {
        auto bare = [] (const juce::String& s)
        { return s.removeCharacters (" \t").toLowerCase(); };
        const auto wanted = bare (typed);
        if (wanted.isEmpty())
            return {};
        // Full names are compared first, so a name that is itself a number wins before the looser
        // search by number begins. Of equal names the first one counts.
        for (int i = 0; i < names.size(); ++i)
            if (bare (names[i]) == wanted)
                return (double) i;
        const auto number = plainNumber (typed);
        if (! number)
            return {};
        Reading found;
        for (int i = 0; i < names.size(); ++i)
        {
            const auto name = bare (names[i]);
            const auto letters = name.initialSectionContainingOnly ("abcdefghijklmnopqrstuvwxyz");
            // The leading letters are cut off and the rest has to be a whole number text: "CH 6"
            // is bared to "ch6" and shows 6, while a name such as "1/4" shows no number and cannot
            // be found this way.
            const auto shown = plainNumber (name.substring (letters.length()));
            if (shown && *shown == *number)
            {
                if (found)
                    return {}; // more than one name shows it
                found = (double) i;
            }
        }
        return found;
    }

    // The lowest value in lo..hi whose shown number reaches `wanted`, for a shown number
    // that grows with the value (a number above every shown one gives hi).
    Reading lowestReaching (double (*shown) (float), double wanted)
    {
        // The shown numbers pass through float, so 0.447 may be held as slightly less. Without the
        // tolerance such a number would miss its own typed text and the search would settle one
        // step higher.
        constexpr double tolerance = 1.0e-4; // below every step the texts show
        float lo = 0.0f, hi = 1.0f;
        // The two ends are settled first. After that the shown number at lo is below the wanted
        // one and the one at hi reaches it, which the search relies on.
        if (shown (lo) >= wanted - tolerance)
            return lo;
        if (shown (hi) < wanted - tolerance)
            return hi;
        // Halves the interval while keeping lo below and hi at or above the wanted number, until
        // the two are neighbouring floats; hi is then the lowest value that reaches it. The count
        // is a bound in case they do not meet sooner.
        for (int i = 0; i < 64 && std::nextafter (lo, hi) < hi; ++i)
        {
            const float mid = lo + (hi - lo) * 0.5f;
            (shown (mid) >= wanted - tolerance ? hi : lo) = mid;
        }
        return hi;
    }

    Reading readHz (double (*shown) (float), const juce::String& t)
    {
        const auto hz = withUnit (t, "", "hz");
        // For the LFO rate "0.45 Hz" gives about 0.5008, the lowest value that reads 0.45.
        return hz ? lowestReaching (shown, *hz) : Reading();
    }

    Reading readStepRateFactor (const juce::String& t)
    {
        const auto m = withUnit (t, "x", "");
        // Searching the shown number spares an inverse for each half: "x10.5" leads to 0.75.
        return m ? lowestReaching (stepRateNumber, *m) : Reading();
    }

    Reading readOffsetPercent (const juce::String& t)
    {
        const auto n = withUnit (t, "", "%");
        // "-25%" gives 0.375. The snapping in offsetPercent keeps a value that lands slightly
        // nearer the centre from reading one percent less.
        return n ? Reading (0.5 + *n / 200.0) : Reading();
    }

    Reading readSwing (const juce::String& t)
    {
        const auto n = withUnit (t, "", "%");
        return n ? Reading (0.5 + *n / 200.0) : Reading();
    }

    Reading readEchoShift (const juce::String& t)
    {
        auto n = withUnit (t, "", "%");
        if (! n)
            return {};
        // "+0%" is a shift above zero by less than a percent.
        if (*n == 0.0 && t.trim().startsWithChar ('+'))
            return 0.005;
        // "-50%" gives -0.5, which echoShift scales to about -50.5 and truncates back to -50.
        return *n / 100.0;
    }

    // A note's name ("C#3", "-C2", "c 4") in the host's octaves, or its number.
    Reading readMidiNote (const juce::String& t)
    {
        // A plain number is taken as the note itself before any name is tried, so "60" needs no
        // octave.
        if (const auto n = plainNumber (t))
            return n;
        auto s = t.removeCharacters (" \t");
        // The minus stands before the name, as noteName writes it, and makes the octave negative.
        const bool below = s.startsWithChar ('-');
        if (below)
            s = s.substring (1);
        for (int pc = 11; pc >= 0; --pc) // the sharps first: "C#" before "C"
        {
            const auto& name = vykchoices::noteNames()[pc];
            if (! s.startsWithIgnoreCase (name))
                continue;
            const auto octave = plainNumber (s.substring (name.length()));
            // The octave has to be a whole number without a sign of its own, so "C-2" and "C3.5"
            // are refused, as is a name with no octave.
            if (! octave || *octave != std::floor (*octave) || *octave < 0.0 || s.substring (name.length()).containsAnyOf ("+-"))
                return {};
            // With the offset at -2, "C3" gives (3 + 2) * 12 = 60 and "-C1" gives (-1 + 2) * 12 =
            // 12.
            return ((below ? -*octave : *octave) - noteOctaveOffset()) * 12.0 + pc;
        }
        return {};
    }

    // A pitch's number, or its name: the lowest pitch that reads so ("C" is 0, not 12).
    Reading readStepPitch (const juce::String& t)
    {
        // Typing 12 is the way to reach the upper end of the range, since its name already stands
        // for 0.
        if (const auto n = plainNumber (t))
            return n;
        return choiceIndex (vykchoices::noteNames(), t);
    }

    Reading readStepIncrement (const juce::String& t)
    {
        const auto n = withUnit (t, "", "step");
        if (! n)
            return {};
        // Accepts the powers of two from 4 to 64 and gives their exponent less 2: "16 step" gives
        // 2. Other numbers are refused, not rounded to the nearest.
        for (int k = 0; k <= 4; ++k)
            if (*n == (double) (1 << (k + 2)))
                return (double) k;
        return {};
    }

    Reading readRecordLength (const juce::String& t)
    {
        const auto trimmed = t.trim();
        if (trimmed.isNotEmpty() && trimmed.containsOnly ("-"))
            return 0.0;
        return withUnit (trimmed, "", "bar");
    }

    // Aims at the middle because the start of a share could slip into the one before through
    // rounding. "1/4" has index 14 and gives 14.5 / 26.9999, about 0.537, which truncates back to
    // 14.
    Reading readSyncedRate (const juce::String& t)
    {
        const auto index = choiceIndex (syncedRateNames(), t);
        // The middle of the index's share of the range.
        return index ? Reading ((*index + 0.5) / 26.9999) : Reading();
    }

    Reading readPaired (PairedTextFunction paired, float other, const juce::String& t)
    {
        if (paired == stepAction)
        {
            // The editor draws the first action ("x1") as an arrow pointing right, as it
            // draws "<" as one pointing left.
            if (t.trim() == ">")
                return 0.0;
            // The names are built with the same switch as the shown text, so "x3" is found while
            // multiplying and is looked up among the other names otherwise.
            return choiceIndex (stepActionNames (other >= 0.5f), t);
        }
        if (paired == darkPitch)
        {
            // The lowest pitch that reads as the note.
            const auto note = choiceIndex (vykchoices::noteNames(), t);
            if (! note)
                return {};
            float lo = 0.0f, hi = 1.0f;
            // Settles the case of note 0; for the others the semitones at lo are below the note.
            if (darkSemitones (lo, other) >= (int) *note)
                return lo;
            // The same halving as in lowestReaching. No test of the upper end is needed: the full
            // range spans at least 12 semitones and the note is at most 11. With knob range 0,
            // note 7 gives a value just above 0.5.
            for (int i = 0; i < 64 && std::nextafter (lo, hi) < hi; ++i)
            {
                const float mid = lo + (hi - lo) * 0.5f;
                (darkSemitones (mid, other) >= (int) *note ? hi : lo) = mid;
            }
            return hi;
        }
        // The synced case comes before the Hz cases, which compare the same functions and would
        // otherwise take the text as a frequency.
        if (other >= 0.5f && (paired == lfoRateOrSynced || paired == modRateOrSynced || paired == samplingRateOrSynced))
            return readSyncedRate (t);
        if (paired == lfoRateOrSynced)
            return readHz (lfoRateNumber, t);
        if (paired == modRateOrSynced)
            return readHz (modRateNumber, t);
        if (paired == samplingRateOrSynced)
            return readHz (samplingRateNumber, t);
        return plainNumber (t);
    }

    // The text without a caption that the editor draws before the value ("Smooth : 037 %",
    // "Swg   +012%", "Start  3", "Count x2"); the text itself when it has none.
    juce::String withoutEditorCaption (const juce::String& typed)
    {
        static const char* const captions[] = { "Smooth", "Swg", "Start", "Size", "Count" };
        const auto t = typed.trimStart();
        for (const char* caption : captions)
        {
            if (! t.startsWithIgnoreCase (caption))
                continue;
            const auto rest = t.substring ((int) std::strlen (caption));
            // A whole word: a space or a colon follows it.
            if (rest.isEmpty() || ! (juce::CharacterFunctions::isWhitespace (rest[0]) || rest[0] == ':'))
                continue;
            // The spaces are trimmed on both sides of the colon: "Smooth : 037 %" leaves "037 %",
            // which the percent reader takes as 37.
            return rest.trimStart().trimCharactersAtStart (":").trimStart();
        }
        return typed;
    }
} // namespace

static std::optional<double> readTyped (const juce::String& id, const Texts& texts, float other, const juce::String& typed)
{
    // The order decides which reading applies: a paired text first, then a list of choice names,
    // then the reader of the text function.
    if (texts.paired != nullptr)
        return readPaired (texts.paired, other, typed);
    if (const auto* names = vykchoices::forParameter (id))
        return choiceIndex (*names, typed);
    const auto text = texts.text;

    using ReadFunction = Reading (*) (const juce::String&);
    // Matches each text function to the reader that undoes it. A text function missing here falls
    // through to plainNumber, so its typed text is refused if it carries a unit. The lambdas bind
    // the number function that readHz needs, as a reader receives nothing but the text.
    static const std::pair<TextFunction, ReadFunction> readers[] = {
        { percent, readPercent },
        { levelPercent, readPercent },
        { signedPercent, readPercent },
        { shuffle, readShuffle },
        { clockMul, readClockMul },
        { midiValue, readMidiValue },
        { controllerValue, readMidiValue },
        { velocity, readMidiValue },
        { resetCount, readResetCount },
        { semitones, readSemitones },
        { octaveShift, readOctaveShift },
        { stepNumber, readStepNumber },
        { countFromOne, readStepNumber },
        { stepOctave, plainNumber },
        { velocityRatio, readVelocityRatio },
        { syncedDelay, readSyncedDelay },
        { freeDelay, readFreeDelay },
        { offsetPercent, readOffsetPercent },
        { swing, readSwing },
        { stepRateFactor, readStepRateFactor },
        { lfoRate, [] (const juce::String& t)
          { return readHz (lfoRateNumber, t); } },
        { modRate, [] (const juce::String& t)
          { return readHz (modRateNumber, t); } },
        { samplingRate, [] (const juce::String& t)
          { return readHz (samplingRateNumber, t); } },
        { envelopeRate, [] (const juce::String& t)
          { return readHz (envelopeRateNumber, t); } },
        { syncedRate, readSyncedRate },
        { echoShift, readEchoShift },
        { stepIncrement, readStepIncrement },
        { midiNote, readMidiNote },
        { stepPitch, readStepPitch },
        { recordLength, readRecordLength },
    };

    for (const auto& [shown, read] : readers)
        if (shown == text)
            return read (typed);
    // No text function (or one of another kind): the value shows as a number.
    return plainNumber (typed);
}

std::optional<double> valueForText (const juce::String& id, const Texts& texts, float other, const juce::String& typed)
{
    // The text is tried unchanged first, so a choice name that begins with a caption word is found
    // before anything is cut off it.
    if (const auto read = readTyped (id, texts, other, typed))
        return read;
    // As the editor shows it, with its caption.
    const auto value = withoutEditorCaption (typed);
    // An unchanged text would fail a second time, so the second try runs only when a caption was
    // removed and something follows it. An empty result means the text could not be read.
    if (value != typed && value.isNotEmpty())
        return readTyped (id, texts, other, value);
    return {};
}
} // namespace vykparamtext
