#include "core/ParamText.h"
#include "core/ChoiceNames.h"
#include "core/MidiBytes.h"
#include "core/UnitParams.h"
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace vykparamtext
{
namespace
{
    float finiteOr (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }

    // Nearest whole number. Values come through float parameters, so a value meant to lie
    // on a half (0.4975 -> -0.5) is snapped to a thousandth first.
    int nearest (double v) noexcept { return (int) std::lround (std::round (v * 1000.0) * 0.001); }

    // Whole units reached. A value meant to lie on a whole number may sit a float's step
    // below it (0.88f x 100 = 87.9999995), so it is snapped to a thousandth first.
    int reached (double v) noexcept { return (int) std::floor (std::round (v * 1000.0) * 0.001); }

    juce::String withSign (int n, const char* unit)
    {
        return (n > 0 ? "+" : "") + juce::String (n) + unit;
    }

    // Shortest form of a number with at most two decimals ("1", "0.5", "1.25").
    juce::String twoDecimals (double v)
    {
        auto s = juce::String (std::round (v * 100.0) * 0.01, 2);
        while (s.containsChar ('.') && (s.endsWithChar ('0') || s.endsWithChar ('.')))
            s = s.dropLastCharacters (1);
        return s;
    }
} // namespace

juce::String percent (float v)
{
    return juce::String (reached (juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.0f)) * 100.0)) + "%";
}

juce::String levelPercent (float v)
{
    return juce::String ((int) (juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.0f)) * 100.99999999)) + "%";
}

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
        const double m = x > 0.5 ? 1.0 + 2.0 * (x - 0.5) : x + 0.5;
        return (int) std::floor (m * 100.0 + 1.0e-6);
    }
} // namespace

juce::String clockMul (float v)
{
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

juce::String stepNumber (float v)
{
    return juce::String (nearest (juce::jlimit (0.0f, 15.0f, finiteOr (v, 0.0f))) + 1);
}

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
    const double ms = (std::pow (20.0, x) - 1.0) / 19.0 * 971.1 + 30.0;
    return juce::String (nearest (ms)) + " ms";
}

namespace
{
    using namespace vykparams;

    // Which parameters read through which text function, by their place in the
    // declarations: a run of `count` entries from `position`.
    class TextTable
    {
    public:
        TextTable()
        {
            const auto& seq = SeqCtrl::declare();
            at (seq, SeqCtrl::clkMul, clockMul);
            at (seq, SeqCtrl::shuffle, shuffle);
            at (seq, SeqCtrl::start, stepNumber);
            at (seq, SeqCtrl::size, stepNumber);
            at (seq, SeqCtrl::velo, midiValue);
            at (seq, SeqCtrl::gate, levelPercent);
            at (seq, SeqCtrl::acc, levelPercent);
            at (seq, SeqCtrl::pitchShift, semitones);
            at (seq, SeqCtrl::reset, resetCount);
            // The first four macros are levels; the others are switches.
            at (Macro::declare(), Macro::macro, percent, 4);
            // The modulation editors' percent boxes.
            for (int unit = 1; unit <= ModGlobal::numUnits; ++unit)
            {
                at (declaredFor<ProbLfo> (unit), ProbLfo::phase, percent);
                at (declaredFor<Sah> (unit), Sah::sourcePhase, percent);
                at (declaredFor<Sah> (unit), Sah::smooth, percent);
            }

            const auto& hexa = Hexa::declare();
            for (int pos : { Hexa::trigProb, Hexa::slurProb, Hexa::accProb })
                at (hexa, pos, percent);
            at (Acid::declare(), Acid::prob, percent, Acid::numSteps);
            for (const auto* steps : { &M5816::declare(), &Step16::declare() })
            {
                at (*steps, NoteRows::oct, stepOctave, NoteRows::numSteps);
                at (*steps, NoteRows::velo, midiValue, NoteRows::numSteps);
                at (*steps, NoteRows::gate, percent, NoteRows::numSteps);
            }
            at (M5816::declare(), M5816::prob, percent, M5816::numSteps);
            at (Step16::declare(), Step16::prob, percent, Step16::numSteps);
            const auto& euclid = Euclid::declare();
            for (int t = 0; t < Euclid::numTracks; ++t)
            {
                const int track = t * Euclid::trackSize;
                at (euclid, track + Euclid::velo, midiValue);
                at (euclid, track + Euclid::gate, levelPercent);
                at (euclid, track + Euclid::acc, levelPercent);
                at (euclid, track + Euclid::pshift, semitones);
                at (euclid, track + Euclid::prob, percent);
            }

            at (Transpose::declare(), Transpose::transpose, semitones);
            const auto& harm = Harmonizer::declare();
            for (int v = 0; v < Harmonizer::numVoices; ++v)
            {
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
            at (echo, NoteEcho::stepVel, percent, NoteEcho::numSteps);
            at (echo, NoteEcho::stepShift, signedPercent, NoteEcho::numSteps);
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

        TextFunction find (const juce::String& id) const
        {
            const auto it = texts.find (id);
            return it != texts.end() ? it->second : nullptr;
        }

    private:
        void at (const DeclList& list, int position, TextFunction text, int count = 1)
        {
            for (int i = position; i < position + count; ++i)
            {
                jassert (juce::isPositiveAndBelow (i, list.size()));
                texts[list[juce::jlimit (0, list.size() - 1, i)].id] = text;
            }
        }

        std::unordered_map<juce::String, TextFunction> texts;
    };
} // namespace

TextFunction forParameter (const juce::String& id)
{
    // Modulation slots: the source is an index, the depth a signed share.
    if (isSourceId (id))
        return nullptr;
    if (isDepthId (id))
        return signedPercent;
    static const TextTable table;
    return table.find (id);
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
            if (! juce::CharacterFunctions::isDigit (*p))
                return {};
            while (juce::CharacterFunctions::isDigit (*p))
                ++p;
        }
        if (! p.isEmpty())
            return {};
        const double v = t.getDoubleValue();
        return std::isfinite (v) ? Reading (v) : Reading();
    }

    // A number with or without its unit: `prefix` before it ("x0.84"), `suffix` after it
    // ("37%", "-3st", "250 ms"); any case, spaces between allowed.
    Reading withUnit (const juce::String& typed, const char* prefix, const char* suffix)
    {
        auto t = typed.trim();
        if (t.startsWithIgnoreCase (prefix))
            t = t.substring ((int) std::strlen (prefix));
        if (t.endsWithIgnoreCase (suffix))
            t = t.dropLastCharacters ((int) std::strlen (suffix));
        return plainNumber (t);
    }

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
        return (*n + 100.0) / 200.0;
    }

    Reading readClockMul (const juce::String& t)
    {
        const auto m = withUnit (t, "x", "");
        if (! m)
            return {};
        const double factor = juce::jlimit (0.5, 2.0, *m);
        float x = (float) (factor >= 1.0 ? 0.5 + (factor - 1.0) * 0.5 : factor - 0.5);
        // The centre reads "x1.0"; "x1" is the text of the factors just above it.
        if (factor == 1.0 && ! t.containsChar ('.'))
            return std::nextafter (0.5f, 1.0f);
        // The text counts hundredths reached: a value a float's step below the factor
        // moves up onto it.
        const int wanted = (int) std::floor (factor * 100.0 + 1.0e-6);
        for (int step = 0; step < 16 && clockHundredths (x) < wanted; ++step)
            x = std::nextafter (x, 2.0f);
        return x;
    }

    Reading readMidiValue (const juce::String& t)
    {
        const auto n = plainNumber (t);
        return n ? Reading (*n / 127.0) : Reading();
    }

    Reading readResetCount (const juce::String& t)
    {
        const auto trimmed = t.trim();
        if (trimmed.isNotEmpty() && trimmed.containsOnly ("-"))
            return 0.0;
        return plainNumber (trimmed);
    }

    Reading readSemitones (const juce::String& t) { return withUnit (t, "", "st"); }

    Reading readStepNumber (const juce::String& t)
    {
        const auto n = plainNumber (t);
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
            if (num && den && *den != 0.0)
                whole = *num / *den;
        }
        else
            whole = plainNumber (t);
        return whole ? Reading (*whole * 16.0 - 1.0) : Reading();
    }

    Reading readFreeDelay (const juce::String& t)
    {
        const auto ms = withUnit (t, "", "ms");
        if (! ms)
            return {};
        // The inverse of the echo's curve; times below its shortest read as the shortest.
        const double grown = (*ms - 30.0) / 971.1 * 19.0 + 1.0;
        return grown > 1.0 ? std::log (grown) / std::log (20.0) : 0.0;
    }

    // The name's index among `names`, case and spaces not counting.
    Reading choiceIndex (const juce::StringArray& names, const juce::String& typed)
    {
        auto bare = [] (const juce::String& s)
        { return s.removeCharacters (" \t").toLowerCase(); };
        const auto wanted = bare (typed);
        if (wanted.isEmpty())
            return {};
        for (int i = 0; i < names.size(); ++i)
            if (bare (names[i]) == wanted)
                return (double) i;
        return {};
    }
} // namespace

std::optional<double> valueForText (const juce::String& id, TextFunction text, const juce::String& typed)
{
    using ReadFunction = Reading (*) (const juce::String&);
    static const std::pair<TextFunction, ReadFunction> readers[] = {
        { percent, readPercent },
        { levelPercent, readPercent },
        { signedPercent, readPercent },
        { shuffle, readShuffle },
        { clockMul, readClockMul },
        { midiValue, readMidiValue },
        { controllerValue, readMidiValue },
        { resetCount, readResetCount },
        { semitones, readSemitones },
        { stepNumber, readStepNumber },
        { stepOctave, plainNumber },
        { velocityRatio, readVelocityRatio },
        { syncedDelay, readSyncedDelay },
        { freeDelay, readFreeDelay },
    };

    if (const auto* names = vykchoices::forParameter (id))
        if (const auto index = choiceIndex (*names, typed))
            return index;
    for (const auto& [shown, read] : readers)
        if (shown == text)
            return read (typed);
    // No text function (or one of another kind): the value shows as a number.
    return plainNumber (typed);
}
} // namespace vykparamtext
