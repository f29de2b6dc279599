#pragma once

#include "engines/pipeline/SongTime.h"
#include <cmath>

// A host that plays the song block by block and tells each block's position as
// tools/HeadlessHost.cpp does: worked out from the samples played since the last place
// the transport was put (the start, a jump, a tempo change, a wrap that ends a block),
// never summed block by block. It may round what it tells to a tick grid (Ardour), tell
// it as a single-precision beat in the bar (LV2), and end its blocks at the loop's end,
// starting the next on the loop start itself (Ardour drops what a block ran past it).
struct HostModel
{
    double sampleRate = 48000.0, bpm = 120.0;
    double gridTicks = 0.0; // positions told rounded to this many ticks a quarter (0: exact)
    bool floatBeat = false; // positions told as the bar's start plus a float beat in the bar
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
    bool cutsAtLoopEnd = false; // ends a block in the sample in which the loop ends

    double ppq = 0.0; // where the next block starts
    juce::int64 played = 0; // samples played

    void locate (double p)
    {
        ppq = anchorPpq = p;
        anchorAt = played;
    }
    void setTempo (double b)
    {
        bpm = b;
        locate (ppq);
    }
    void setLoop (double from, double to)
    {
        looping = true;
        loopStart = from;
        loopEnd = to;
    }

    // The next block of `n` samples (fewer where the host ends it at the loop's end), as
    // the host tells it; the host moves on past it.
    SongTime::HostBlock next (int n)
    {
        const double perSample = bpm / 60.0 / sampleRate;
        const bool cuts = looping && cutsAtLoopEnd && loopEnd > loopStart;
        bool cut = false;
        if (cuts && ppq < loopEnd && std::ceil ((loopEnd - ppq) / perSample - 1.0e-9) < 1.0)
            locate (loopStart); // a block less than a sample before the end starts after the wrap
        if (cuts && ppq < loopEnd && ppq + n * perSample > loopEnd)
        {
            n = std::max (1, (int) std::ceil ((loopEnd - ppq) / perSample - 1.0e-9));
            cut = true;
        }
        SongTime::HostBlock b;
        b.n = n;
        b.bpm = bpm;
        b.ppq = told (ppq);
        b.looping = looping;
        b.loopStart = loopStart;
        b.loopEnd = loopEnd;

        played += n;
        if (cut)
            locate (loopStart);
        else if (n > 0)
        {
            ppq = anchorPpq + (double) (played - anchorAt) / sampleRate * bpm / 60.0;
            // The loop catches a position that reaches its end from inside.
            if (looping && anchorPpq < loopEnd && loopEnd > loopStart && ppq >= loopEnd)
                ppq = loopStart + std::fmod (ppq - loopStart, loopEnd - loopStart);
        }
        return b;
    }

    double told (double p) const
    {
        if (gridTicks > 0.0)
            p = std::round (p * gridTicks) / gridTicks;
        if (floatBeat)
        {
            const double bar = std::floor (p / 4.0) * 4.0;
            p = bar + (double) (float) (p - bar);
        }
        return p;
    }

private:
    double anchorPpq = 0.0;
    juce::int64 anchorAt = 0;
};
