#include "core/ParamText.h"
#include "core/MidiBytes.h"
#include <cmath>
#include <cstring>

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

juce::String clockMul (float v)
{
    const double x = juce::jlimit (0.0, 1.0, (double) finiteOr (v, 0.5f));
    if (x == 0.5)
        return "x1.0";
    const double m = x > 0.5 ? 1.0 + 2.0 * (x - 0.5) : x + 0.5;
    return "x" + twoDecimals (std::floor (m * 100.0 + 1.0e-6) * 0.01);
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

TextFunction forParameter (const juce::String& id)
{
    // Modulation slots: the source is an index, the depth a signed share.
    if (id.contains ("_modsrc"))
        return nullptr;
    if (id.contains ("_moddep"))
        return signedPercent;

    struct Exact
    {
        const char* id;
        TextFunction text;
    };
    static const Exact exact[] = {
        { "seq_clkmul", clockMul },
        { "seq_shuffle", shuffle },
        { "seq_strt", stepNumber },
        { "seq_size", stepNumber },
        { "seq_velo", midiValue },
        { "seq_gate", levelPercent },
        { "seq_acc", levelPercent },
        { "seq_pshift", semitones },
        { "seq_reset", resetCount },
        { "mod_macro1", percent },
        { "mod_macro2", percent },
        { "mod_macro3", percent },
        { "mod_macro4", percent },
        { "hexa_trigprob", percent },
        { "hexa_slurprob", percent },
        { "hexa_accprob", percent },
        { "fx_tp", semitones },
        { "fx_vel_rnd", percent },
        { "fx_vel_rnghi", midiValue },
        { "fx_vel_rnglo", midiValue },
        { "fx_chance_ch", percent },
        { "fx_chance_tarhi", midiValue },
        { "fx_chance_tarlo", midiValue },
        { "fx_necho_delay_stime", syncedDelay },
        { "fx_necho_delay_ftime", freeDelay },
        { "fx_necho_offset", signedPercent },
        { "fx_necho_pitch", semitones },
        { "fx_midictrl_mw", controllerValue },
        { "fx_midictrl_at", controllerValue },
        { "fx_midictrl_pb", signedPercent },
    };
    for (const auto& e : exact)
        if (id == e.id)
            return e.text;

    struct Pattern
    {
        const char* prefix;
        const char* suffix;
        TextFunction text;
    };
    // Per-step and per-unit families: prefix, any number, suffix.
    static const Pattern patterns[] = {
        { "seq_prob", "", percent },
        { "m5816_prob", "", percent },
        { "step16_prob", "", percent },
        { "m5816_gate", "", percent },
        { "step16_gate", "", percent },
        { "m5816_velo", "", midiValue },
        { "step16_velo", "", midiValue },
        { "m5816_oct", "", stepOctave },
        { "step16_oct", "", stepOctave },
        { "euclid_trk", "_velo", midiValue },
        { "euclid_trk", "_gate", levelPercent },
        { "euclid_trk", "_acc", levelPercent },
        { "euclid_trk", "_pshift", semitones },
        { "euclid_trk", "_prob", percent },
        { "fx_harm_pshift", "", semitones },
        { "fx_harm_vel", "", velocityRatio },
        { "fx_necho_stepvel", "", percent },
        { "fx_necho_stepshift", "", signedPercent },
        { "fx_midictrl_", "min", percent },
        { "fx_midictrl_", "max", percent },
        { "fx_ccctrl_val", "min", percent },
        { "fx_ccctrl_val", "max", percent },
        { "fx_ccctrl_val", "", controllerValue },
    };
    for (const auto& p : patterns)
    {
        if (! id.startsWith (p.prefix) || ! id.endsWith (p.suffix))
            continue;
        const auto middle = id.substring ((int) std::strlen (p.prefix), id.length() - (int) std::strlen (p.suffix));
        if (middle.isNotEmpty() && (*p.suffix != 0 || middle.containsOnly ("0123456789")))
            return p.text;
    }
    return nullptr;
}
} // namespace vykparamtext
