#pragma once

#include "core/ProcBase.h"
#include "core/DataModel.h"

// Small arithmetic shared by the step engines: the narrowed modulation view, a value's
// modulation read-out and guarded conversions of stored values to the ranges they are
// used in (a stored value may come from a damaged state or arrive non-finite).
namespace vykseq
{
// The modulation block narrowed to the current block length.
inline juce::dsp::AudioBlock<float> narrowModBlock (const juce::dsp::AudioBlock<float>& full, int n) noexcept
{
    if (full.getNumChannels() == 0 || full.getNumSamples() == 0)
        return full;
    return full.getSubBlock (0, (size_t) juce::jlimit (0, (int) full.getNumSamples(), n));
}

// The summed modulation of a value's two slots at sample `pos`.
inline double modOf (const VykProcBase& eng, const juce::dsp::AudioBlock<float>& mod,
                     const vykdata::ModValue& v, int pos) noexcept
{
    return eng.getModSig (mod, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), pos);
}

// A value truncated toward zero and limited to lo..hi; `fallback` when not finite.
inline int truncIn (double v, int lo, int hi, int fallback) noexcept
{
    if (! std::isfinite (v))
        return fallback;
    return (int) juce::jlimit ((double) lo, (double) hi, std::trunc (v));
}

// A value limited to lo..hi; `fallback` when not finite.
inline float finiteIn (float v, float lo, float hi, float fallback) noexcept
{
    return std::isfinite (v) ? juce::jlimit (lo, hi, v) : fallback;
}

// A gate length in whole samples; 0 for anything not finite or not positive.
inline int gateSamples (double samples) noexcept
{
    if (! std::isfinite (samples) || samples <= 0.0)
        return 0;
    return (int) juce::jmin (samples, (double) std::numeric_limits<int>::max() / 2);
}
} // namespace vykseq
