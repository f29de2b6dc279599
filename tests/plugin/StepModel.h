#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// A reference for when the sequencer's steps start, worked out from the musical timeline
// alone (it shares no code with the plug-in): where the host's transport is at each
// sample, the clock's 16-step cycle and its swing, and the rule that a start, a jump or a
// loop wrap plays the step under the new position at once and then every step that
// starts after it, before the loop end.
namespace stepmodel
{
// Quarter notes per 16-step cycle for a clock value (0 = 8/1 .. 9 = 1/64) and type (0
// normal, 1 triplet, 2 dotted): the rate factor speeds the cycle up.
inline double cycleQuarters (int clockIndex, int clockType)
{
    const double bars[] = { 128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25 };
    const double rate = clockType == 1 ? 1.5 : clockType == 2 ? 0.666667
                                                              : 1.0;
    return bars[clockIndex] * 4.0 / rate;
}

// The swing moves the second step of each pair of steps: it starts `depth` steps into the
// pair, while the first step of every pair stays on the grid. Within each step the time
// runs evenly, so a fraction of a step is that fraction of its swung length. The depth
// follows from the shuffle through a curve of 128 points. With shuffle 0.5 there is no
// swing.
class Swing
{
public:
    explicit Swing (double shuffle)
    {
        if (shuffle == 0.5)
            return;
        // The shuffle's curve is read from a table of 128 points.
        auto curve = [] (double x)
        { return x > 0.5 ? 0.5 + 0.5 * (2 * x - 1) * (2 * x - 1) : x < 0.5 ? 0.5 - 0.5 * (1 - 2 * x) * (1 - 2 * x)
                                                                           : 0.5; };
        const double at = std::clamp (shuffle, 0.0, 1.0) * 127.0;
        const double i = std::min (std::floor (at), 126.0);
        const double shaped = curve (i / 127.0) + (at - i) * (curve ((i + 1.0) / 127.0) - curve (i / 127.0));
        const double amount = shaped * 0.54 + 0.23;
        if (amount == 0.5)
            return;
        depth = std::clamp (1.5 * amount + 0.3, 0.02, 1.98);
    }

    // Where in the cycle (unswung, 0..1) the swung cycle reaches `value`: `value` * 16 is
    // a step of the cycle and a fraction of it.
    double inverse (double value) const
    {
        if (depth == 1.0 || value <= 0.0)
            return value;
        if (value >= 1.0)
            return 1.0;
        const double pair = std::min (std::floor (value * 8.0), 7.0);
        const double w = value * 16.0 - 2.0 * pair; // steps into the pair, 0..2
        const double into = w < 1.0 ? w * depth : depth + (w - 1.0) * (2.0 - depth);
        return (2.0 * pair + into) / 16.0;
    }

private:
    double depth = 1.0; // where the pair's second step starts, in steps
};

// Where (quarter notes) sub-step `k` of `m` of song step `step` starts: k / m of the way
// through the swung step, for any clock (triplets included).
inline double subStepStart (long long step, int k, int m, double cycle, const Swing& swing)
{
    const long long c = step / 16;
    const double s = (double) (step % 16) + (double) k / (double) m;
    return ((double) c + swing.inverse (s / 16.0)) * cycle;
}

struct Step
{
    double sample = 0.0; // where it starts, in samples of the render (fractional)
    double samplesPerTick = 0.0; // a tick (1/1920 quarter note) there
    bool afterWrap = false; // the first step of a loop pass
    double wrapSample = 0.0; // where that pass began
    // A step a relocation plays while the step after it starts within the rounding slack
    // of a host that rounds its positions: such a host may take the step after as the
    // one under the new position instead (playing it at once, and not this one); or one a
    // jump plays that lies so near where the host went on that the plug-in may take it as
    // going on (see the random hosts' model).
    bool optional = false;
};

// The steps of a stretch of the timeline that plays positions `from` to `to` (quarter
// notes) from sample `at` on, `ppqPerSample` a sample; `relocated`: the stretch begins
// with a start, jump or wrap, so the step under `from` plays at `at`. `last` is the
// number of the last step played: a stretch that goes on from the last one never plays
// it again, however close to its start the last one ended. After a relocation, a step that
// starts before `sampleEnd` (the end of the first sample played) is the one under the new
// position, and one that starts before `slackEnd` may be (a host that rounds positions).
inline void stepsIn (std::vector<Step>& out, double from, double to, double at, double ppqPerSample, bool relocated,
                     bool wrap, double cycle, const Swing& swing, long long& last, int divisions = 1,
                     double sampleEnd = 0.0, double slackEnd = 0.0)
{
    constexpr double onStep = 1.0e-6; // quarter notes: a position this close before a step's start lies on it
    // With divided steps (`divisions` sub-steps each) every sub-step counts as a step here.
    const int m = std::max (1, divisions);
    auto startOf = [&] (long long k) // position of the k-th step (or sub-step) of the song
    { return subStepStart (k / m, (int) (k % m), m, cycle, swing); };
    // k + 1: the first step that starts at or after `from`.
    long long k = (long long) std::floor (from / cycle) * 16 * m;
    while (k > 0 && startOf (k) >= from - onStep)
        --k;
    while (startOf (k + 1) < from - onStep)
        ++k;
    const double tick = 1.0 / 1920.0 / ppqPerSample;
    // Going on: the steps after the last one played. A host that went on a hair past where
    // it was (its rounding) may have passed the start of the next: the last step it passed
    // plays at once.
    long long first = std::max (k, last + 1);
    if (relocated)
    {
        last = startOf (k + 1) <= from + onStep ? k + 1 : k;
        while (startOf (last + 1) < sampleEnd)
            ++last;
        out.push_back ({ at, tick, wrap, at, startOf (last + 1) < slackEnd });
        first = last + 1;
    }
    for (long long j = first; startOf (j) < to - onStep; ++j)
    {
        out.push_back ({ at + std::max (0.0, startOf (j) - from) / ppqPerSample, tick, false, 0.0 });
        last = j;
    }
}

// A note of the MIDI trigger, played at a whole sample.
struct TriggerNote
{
    long long sample;
    bool on;
};

// Where the song waits before its start (0): samples [from, to) of the render, `to` the
// sample in which it starts again (infinity: it does not).
struct Wait
{
    double from, to;
};

// The steps that play with the MIDI trigger in `mode` (-1: off), given the clock's steps
// and the trigger notes in time order. In step mode (2) every note-on plays a step in its
// own sample (one a sample) and the clock's steps play none. In start/stop mode (0) each
// note-on starts or stops the clock's steps, in hold mode (1) a note-on starts them and a
// note-off stops them; a note acts before a step in its own sample, and the steps before
// the first note-on play none. While the song waits for its start a note does nothing, and
// every start begins with the clock's steps stopped.
inline std::vector<Step> triggered (const std::vector<Step>& clock, int mode, const std::vector<TriggerNote>& notes,
                                    const std::vector<Wait>& waits = {})
{
    if (mode < 0)
        return clock;
    auto waiting = [&waits] (double sample)
    {
        for (const auto& w : waits)
            if (sample >= w.from && sample < w.to)
                return true;
        return false;
    };
    std::vector<Step> out;
    if (mode == 2)
    {
        for (const auto& n : notes)
            if (n.on && ! waiting ((double) n.sample) && (out.empty() || out.back().sample != (double) n.sample))
                out.push_back ({ (double) n.sample, 0.0, false, 0.0 });
        return out;
    }
    bool running = false;
    size_t k = 0, w = 0;
    // The starts up to `sample` stop the clock's steps.
    auto startsUpTo = [&] (double sample)
    {
        for (; w < waits.size() && waits[w].to <= sample; ++w)
            running = false;
    };
    for (const auto& s : clock)
    {
        for (; k < notes.size() && (double) notes[k].sample <= std::floor (s.sample); ++k)
        {
            startsUpTo ((double) notes[k].sample);
            if (! waiting ((double) notes[k].sample))
                running = mode == 0 ? (notes[k].on ? ! running : running) : notes[k].on;
        }
        startsUpTo (std::floor (s.sample));
        if (running)
            out.push_back (s);
    }
    return out;
}
} // namespace stepmodel
