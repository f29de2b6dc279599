#include <gtest/gtest.h>
#include "ExactTime.h"
#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/StepTimeline.h"

using Ticks = songtime::Ticks;

// A divided step's sub-step k of m starts exactly k / m of the way from its step's start to
// the next step's, and plays in the sample in which it starts: the sample that holds that
// exact place, also where it falls on a sample's start between two ticks (a third of a
// triplet step is no whole number of ticks). Steps of the song's start and near a million
// quarter notes, at tempos where the sub-steps fall on sample starts and where they do not.
TEST (StepTimeline, SubStepsPlayInTheSampleInWhichTheyStart)
{
    struct Case
    {
        double sampleRate, bpm;
        int clockIndex, clockType, divisions;
    };
    const Case cases[] = {
        { 48000.0, 120.0, 7, 0, 3 }, // a third of 6,000 samples: whole ticks
        { 48000.0, 120.0, 7, 0, 4 },
        { 48000.0, 120.0, 7, 1, 4 },
        { 44100.0, 171.3, 7, 0, 3 },
        { 48000.0, 100.0, 7, 1, 3 }, // triplet steps of 4,800 samples: thirds on sample starts between two ticks
        { 44100.0, 98.0, 7, 1, 3 }, // 4,500 samples
        { 96000.0, 125.0, 8, 1, 3 }, // 3,840 samples
        { 48000.0, 100.0, 7, 1, 2 },
        { 44100.0, 133.0, 6, 2, 3 },
    };
    const double factors[] = { 1.0, 1.5, 0.666667 };
    for (const auto& c : cases)
        for (const double start : { 0.0, 999990.25 })
        {
            SeqCtrlData data;
            data.clockIndex = c.clockIndex;
            data.clockType = c.clockType;
            MasterClock clock (data);
            clock.processBlock (0);
            const auto cycle = exacttime::cycleTicks (MasterClock::rateTable[c.clockIndex] * 4.0, factors[c.clockType]);
            SongTime song;
            song.prepare (c.sampleRate);
            song.begin ({ 1 << 30, start, c.bpm });
            StepTimeline timeline;
            timeline.song = &song;
            timeline.grid = &clock.grid();
            timeline.length = 1 << 30;
            timeline.valid = true;
            const auto r = exacttime::ticksPerSample (c.bpm, c.sampleRate);
            const Ticks first = songtime::toTicks (start);
            const auto firstKey = clock.grid().keyAt (first, nullptr) + 1;
            int misplaced = 0;
            for (auto key = firstKey; key < firstKey + 64; ++key)
            {
                const Ticks from = exacttime::stepStart (cycle, key), to = exacttime::stepStart (cycle, key + 1);
                for (int k = 0; k < c.divisions; ++k)
                {
                    // (from + k / m x (to - from)) - first, in m-ths of a tick.
                    const exacttime::i128 at = ((exacttime::i128) from - first) * c.divisions + (exacttime::i128) k * (to - from);
                    const auto expected = (juce::int64) exacttime::floorDiv (at * r.den, r.num * c.divisions);
                    const auto got = timeline.sampleOf (key, (double) k / c.divisions);
                    if (got != expected && misplaced++ < 3)
                        ADD_FAILURE() << c.sampleRate << " Hz, " << c.bpm << " bpm, clock " << c.clockIndex << "/" << c.clockType
                                      << ", from " << start << ": sub-step " << k << " of " << c.divisions << " of step " << key
                                      << " plays at " << got << ", starts in " << expected;
                }
            }
        }
}
