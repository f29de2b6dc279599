#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Where the host's loop meets one call of a modulation engine.
struct VykModLoop
{
    static constexpr int none = std::numeric_limits<int>::max();
    // How far past its call a loop end is told.
    static constexpr int reach = 64;
    // The loop started again at the call's first sample: the position jumped back to it.
    bool wrapped = false;
    // The call's sample at which the loop ends and the host wraps (it may lie up to
    // `reach` samples past the call), or `none`: no loop end that near.
    int endSample = none;
};

// The host's loop as a block sees it. A block in which the loop wraps plays in parts, each
// from its own position, as if the host had started a block at every wrap: an engine then
// follows a wrap inside a block exactly as one at a block boundary.
struct ModHostLoop
{
    bool told = false; // the host plays a loop whose points it tells
    double start = 0.0, end = 0.0;
    // The position from which the host has surely wrapped (the loop end, plus the slack of
    // a host that rounds its positions), and the quarter notes per sample.
    double wrapAt = 0.0, ppqPerSample = 0.0;
    // The block starts the loop again: the one before ended where the loop wraps.
    bool wrapsAtStart = false;

    bool loops() const noexcept
    {
        return told && std::isfinite (start) && std::isfinite (wrapAt) && std::isfinite (ppqPerSample)
               && ppqPerSample > 0.0 && end - start >= ppqPerSample;
    }

    // The first sample, counted from one at `ppq`, whose position reaches the wrap
    // (`limit` when none comes before it): at least 1 for a position before the wrap.
    int samplesToWrap (double ppq, int limit) const noexcept
    {
        const double d = (wrapAt - ppq) / ppqPerSample;
        if (! (d < (double) limit))
            return limit;
        auto k = (int) std::ceil (d);
        if (k < 1)
            k = 1;
        // As the positions add up, sample by sample.
        while (k > 1 && ppq + (double) (k - 1) * ppqPerSample >= wrapAt)
            --k;
        while (k < limit && ppq + (double) k * ppqPerSample < wrapAt)
            ++k;
        return k;
    }

    // Calls part (first sample, length, position at the first sample, VykModLoop) for each
    // part of a block of n samples that starts at ppq. Returns the position after the last
    // part, as that part counts it (past the loop end when the loop wraps right after the
    // block). A position past the wrap plays on: the host does not loop it.
    template <typename Part>
    double forEachPart (double ppq, int n, Part&& part) const
    {
        VykModLoop loop;
        if (! told)
        {
            if (n > 0)
                part (0, n, ppq, loop);
            return ppq + (double) n * ppqPerSample;
        }
        const bool on = loops();
        int at = 0;
        loop.wrapped = wrapsAtStart;
        // A position told less than a sample past the wrap is where the host wraps now.
        if (on && ppq >= wrapAt && ppq < wrapAt + ppqPerSample)
        {
            ppq = start + std::max (0.0, ppq - end);
            loop.wrapped = true;
        }
        while (at < n)
        {
            const int left = n - at;
            int length = left;
            loop.endSample = VykModLoop::none;
            if (on && ppq < wrapAt)
            {
                const int k = samplesToWrap (ppq, left + VykModLoop::reach + 1);
                if (k <= left + VykModLoop::reach)
                    loop.endSample = k;
                if (k <= left)
                    length = k;
            }
            part (at, length, ppq, loop);
            const double after = ppq + (double) length * ppqPerSample;
            at += length;
            if (loop.endSample != length || at >= n)
                return after;
            ppq = start + (after - end);
            loop.wrapped = true;
        }
        return ppq;
    }

    // Whether a block that ended at `after` (as forEachPart() counts it) ended where the
    // loop wraps, within what a host that rounds its positions leaves out.
    bool endsAtWrap (double after) const noexcept
    {
        return loops() && after >= end - std::max (0.0, wrapAt - end) - ppqPerSample * 1.0e-6 && after < wrapAt + ppqPerSample;
    }
    // Whether a block at ppq is where the host lands when it wraps after a block that
    // ended at `after`: the loop start, plus what the block ran past the loop end.
    bool landsAfterWrap (double ppq, double after) const noexcept
    {
        const double landing = start + std::max (0.0, after - end);
        return loops() && std::abs (ppq - landing) <= std::max (0.0, wrapAt - end) + 2.0 * ppqPerSample;
    }
};
