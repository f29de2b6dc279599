#include <gtest/gtest.h>
#include "EngineRig.h"

TEST (MainEngine, TicksPerStepTable)
{
    const int normal[] = { 15360, 7680, 3840, 1920, 960, 480, 240, 120, 60, 30 };
    const int triplet[] = { 10291, 5145, 2572, 1286, 643, 321, 160, 80, 40, 20 };
    const int dotted[] = { 23040, 11520, 5760, 2880, 1440, 720, 360, 180, 90, 45 };
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (VykMarq2_MainEngine::ticksPerStepFor (i, 0), normal[i]) << i;
        EXPECT_EQ (VykMarq2_MainEngine::ticksPerStepFor (i, 1), triplet[i]) << i;
        EXPECT_EQ (VykMarq2_MainEngine::ticksPerStepFor (i, 2), dotted[i]) << i;
    }
    EXPECT_EQ (VykMarq2_MainEngine::ticksPerStepFor (-3, 0), 15360);
    EXPECT_EQ (VykMarq2_MainEngine::ticksPerStepFor (99, 0), 30);
}

TEST (MainEngine, EveryPlayingBlockCallsTheEngineOnce)
{
    EngineRig r;
    for (int i = 0; i < 100; ++i)
        r.block (512);
    EXPECT_EQ (r.spy().calls.size(), 100u);
    const auto steps = r.spy().triggered();
    ASSERT_EQ (steps.size(), 9u); // 51200 samples: steps at 0, 6000, ..., 48006
    EXPECT_EQ (steps[0].offset, 0);
    EXPECT_EQ (steps[1].offset + 512 * 11, 6000);
    for (size_t k = 0; k < steps.size(); ++k)
    {
        EXPECT_EQ (steps[k].step, (int) k);
        EXPECT_EQ (steps[k].stepCounter, (int) k);
    }
}

TEST (MainEngine, ChainerWalksItsSteps)
{
    EngineRig r;
    r.chainer.chainerOn = true;
    r.chainer.chainerSize = 3;
    r.chainer.chainerStepInc = 2; // every 16 steps
    const int snaps[] = { 5, 6, 7, 8 };
    for (int i = 0; i < 4; ++i)
        r.chainer.chainerSteps[(size_t) i] = snaps[i];
    const int resetsBefore = r.spy().resets;

    std::vector<int> positions;
    while (r.spy().triggered().size() < 66)
    {
        const auto before = r.spy().triggered().size();
        r.block (512);
        if (r.spy().triggered().size() > before)
            positions.push_back (r.engine.chainerPosition.load());
    }
    const auto steps = r.spy().triggered();
    for (int k = 0; k < 66; ++k)
        EXPECT_EQ (steps[(size_t) k].snapshot, snaps[(k / 16) % 4]) << k;
    for (int k = 0; k < 66; ++k)
        EXPECT_EQ (positions[(size_t) k], (k / 16) % 4) << k;
    // One reset per change of the chainer's snapshot: at steps 0, 16, 32, 48 and 64.
    EXPECT_EQ (r.spy().resets - resetsBefore, 5);
    // Between steps the engine plays the snapshot of the step still playing (its sub-steps
    // are that step's), and a step with which the chainer moves on comes in a call of its
    // own, so the reset falls on its sample (steps 16 and 48 start halfway into a block).
    int played = 0;
    for (const auto& call : r.spy().calls)
    {
        if (call.trig)
        {
            if (played % 16 == 0)
            {
                EXPECT_EQ (call.offset, 0) << played;
            }
            ++played;
        }
        else if (played > 0)
        {
            EXPECT_EQ (call.snapshot, snaps[((played - 1) / 16) % 4]) << played;
        }
    }

    // Chainer steps beyond the twelfth snapshot play the last one.
    r.chainer.chainerSteps[0] = 15;
    EXPECT_EQ (r.chainer.snapshotAtStep (0), 11);
    EXPECT_EQ (r.chainer.snapshotAtStep (99), 0);
}

TEST (MainEngine, SnapshotKeysSelectSnapshot)
{
    struct Case
    {
        int note, snapshot;
    };
    for (auto c : { Case { 39, 3 }, Case { 30, 0 }, Case { 60, 11 }, Case { 47, 11 } })
    {
        EngineRig r;
        r.chainer.snapKeyBase = 36;
        r.seq.snapshotIndex = 5;
        r.block (512, { { c.note, 1, 0, KeyTriggerEvent::snapshotKey } });
        EXPECT_EQ (r.seq.snapshotIndex.load(), c.snapshot) << c.note;
        EXPECT_EQ (r.spy().calls.back().snapshot, c.snapshot);
    }
}

// Every note takes the next id, 1 .. 4097 and then 0 again; the rests of the many calls
// between steps take none, so the ids a note gets do not depend on the block size.
TEST (MainEngine, NoteIdsWrapAfter4097)
{
    EngineRig r (48000.0, 64);
    r.seq.clockIndex = 9; // a quarter note a cycle, at 1000 bpm: a step every 180 samples
    r.setTempo (1000.0);
    size_t notes = 0, seen = 0;
    auto notesUntil = [&] (size_t count)
    {
        const auto& calls = r.spy().calls;
        while (notes < count)
        {
            r.block (64);
            for (; seen < calls.size(); ++seen)
                notes += calls[seen].trig ? 1 : 0;
        }
        return r.engine.noteHandler.noteIdCounter;
    };
    EXPECT_EQ (notesUntil (1), 1);
    EXPECT_EQ (notesUntil (4097), 4097);
    EXPECT_EQ (notesUntil (4098), 0);
    EXPECT_EQ (notesUntil (4099), 1);
    EXPECT_GT (r.spy().calls.size(), 2u * 4099u); // many calls without a step between the notes
}

TEST (MainEngine, StopReleaseTiming)
{
    struct Case
    {
        int blockSize, releaseBlock;
    };
    for (auto c : { Case { 512, 3 }, Case { 1024, 2 }, Case { 100, 11 } })
    {
        EngineRig r (48000.0, c.blockSize);
        while (r.spy().triggered().size() < 3)
            r.block (c.blockSize);
        r.playing = false;
        for (int b = 1; b <= 14; ++b)
        {
            const auto out = r.block (c.blockSize);
            EXPECT_EQ (countNoteOffs (out), b == c.releaseBlock ? 128 : 0) << c.blockSize << " block " << b;
        }
        EXPECT_TRUE (r.engine.noteHandler.activeNotes.empty());
        EXPECT_EQ (r.engine.chainerPosition.load(), -1);
    }
}

TEST (MainEngine, MidiTriggerModes)
{
    using K = KeyTriggerEvent;
    const K on { 48, 1, 0, K::triggerNote }, off { 48, 0, 0, K::triggerNote };

    // Start/stop: a note-on toggles the run state.
    {
        EngineRig r;
        r.trig.trigOn = true;
        r.trig.trigMode = 0;
        for (int i = 0; i < 40; ++i)
            r.block (512);
        EXPECT_TRUE (r.spy().triggered().empty());
        r.block (512, { on });
        for (int i = 0; i < 40; ++i)
            r.block (512);
        const auto running = r.spy().triggered().size();
        EXPECT_GE (running, 3u);
        r.block (512, { on });
        for (int i = 0; i < 40; ++i)
            r.block (512);
        EXPECT_EQ (r.spy().triggered().size(), running);
    }
    // Hold: steps pass while the note is held.
    {
        EngineRig r;
        r.trig.trigOn = true;
        r.trig.trigMode = 1;
        r.block (512, { on });
        for (int i = 0; i < 40; ++i)
            r.block (512);
        const auto held = r.spy().triggered().size();
        EXPECT_GE (held, 4u);
        r.block (512, { off });
        for (int i = 0; i < 40; ++i)
            r.block (512);
        EXPECT_EQ (r.spy().triggered().size(), held);
    }
    // Step: every trigger note-on makes a step in its own sample, the clock's none.
    {
        EngineRig r;
        r.trig.trigOn = true;
        r.trig.trigMode = 2;
        r.block (512); // the clock's first step is suppressed
        EXPECT_TRUE (r.spy().triggered().empty());
        r.block (512, { { 48, 1, 10, K::triggerNote }, { 48, 0, 20, K::triggerNote }, { 48, 1, 300, K::triggerNote } });
        ASSERT_EQ (r.spy().triggered().size(), 2u);
        std::vector<juce::int64> ons;
        for (const auto& e : r.events)
            if (e.message.isNoteOn())
                ons.push_back (e.sample);
        EXPECT_EQ (ons, (std::vector<juce::int64> { 512 + 10, 512 + 300 }));
        for (int i = 0; i < 40; ++i)
            r.block (512);
        EXPECT_EQ (r.spy().triggered().size(), 2u);
        EXPECT_TRUE (r.engine.trigRunning);
    }
}

// Hosts that ask for it (Logic, Cubase) start the sequencer close after a beat: a start
// less than 0.09 quarter notes past one plays at once, any other waits for the next beat
// (the first start after loading for the next bar, and a count-in for 0) and plays its
// first step in the sample in which that lies, whatever the blocks. 120 BPM at 48 kHz:
// 24,000 samples a quarter note.
TEST (MainEngine, StartAlignmentPlaysFromItsBeatInEveryBlockSize)
{
    struct Case
    {
        double first, again; // where the first start and a start after a stop lie
        juce::int64 firstAt, againAt; // samples from each start to its first step
    };
    const Case cases[] = {
        { 4.05, 9.05, 0, 0 }, // just after a bar and a beat: at once
        { 4.5, 9.5, 84000, 12000 }, // half a beat past: the next bar, the next beat
        { 6.5, 10.5, 36000, 12000 }, // 2.5 quarter notes past a bar
        { 0.5, 9.95, 84000, 1200 },
        { -1.0, 8.0, 24000, 0 }, // a count-in starts on the bar at 0; a start on a beat at once
        { 3.9999995, 7.9999995, 0, 0 }, // within a millionth of a quarter before a beat lies on it
    };
    const std::vector<std::vector<int>> patterns { { 1 }, { 7 }, { 64 }, { 333 }, { 512 }, { 4096 }, { 8192 }, { 64, 3, 2048, 129 } };
    for (const auto& k : cases)
        for (const auto& blocks : patterns)
        {
            SCOPED_TRACE (::testing::Message() << "start " << k.first << ", again " << k.again << ", blocks " << ::testing::PrintToString (blocks));
            EngineRig r (48000.0, 8192);
            r.engine.hostStartAlign = true;
            size_t next = 0;
            auto playUntil = [&] (juce::int64 end)
            {
                while (r.samplePos < end)
                    r.block (blocks[next++ % blocks.size()]);
            };
            auto firstNoteOnFrom = [&r] (juce::int64 from)
            {
                for (const auto& e : r.events)
                    if (e.message.isNoteOn() && e.sample >= from)
                        return e.sample;
                return (juce::int64) -1;
            };
            r.ppq = k.first;
            playUntil (k.firstAt + 8000);
            EXPECT_EQ (firstNoteOnFrom (0), k.firstAt);

            r.playing = false;
            playUntil (r.samplePos + 3000);
            r.playing = true;
            r.ppq = k.again;
            const auto restart = r.samplePos;
            playUntil (restart + k.againAt + 8000);
            EXPECT_EQ (firstNoteOnFrom (restart), restart + k.againAt);
        }
}

TEST (MainEngine, RestartAndResyncWaitForAStep)
{
    EngineRig r;
    r.block (512);
    const int resets = r.spy().resets;
    r.seq.restartRequest = true;
    r.block (512); // no step in this block
    EXPECT_TRUE (r.seq.restartRequest.load());
    EXPECT_EQ (r.spy().resets, resets);
    while (r.spy().triggered().size() < 2)
        r.block (512);
    EXPECT_FALSE (r.seq.restartRequest.load());
    EXPECT_EQ (r.spy().resets, resets + 1);

    // Resync: reset, then the engine walks to the clock's step (catch-up calls).
    r.seq.resyncRequest = true;
    const auto callsBefore = r.spy().calls.size();
    while (r.spy().triggered().size() < 3)
        r.block (512);
    EXPECT_FALSE (r.seq.resyncRequest.load());
    EXPECT_EQ (r.spy().resets, resets + 2);
    EXPECT_GT (r.spy().calls.size(), callsBefore + 2);
}

TEST (MainEngine, StartPositionCatchUp)
{
    EngineRig r;
    r.seq.startHostSync = true;
    r.engine.reset();
    r.ppq = 1.0 + 1.0e-4; // step 4 at 1/16
    r.block (512);
    ASSERT_EQ (r.spy().calls.size(), 5u); // four catch-up calls, then the block's own
    EXPECT_EQ (r.spy().calls.back().step, 4);
    EXPECT_EQ (r.spy().calls.back().stepCounter, 4);
    EXPECT_EQ (r.engine.stepCounter, 5);
}

TEST (MainEngine, TempoFallbackAndBadPositions)
{
    // No tempo from the host: 120 until a good tempo arrives, then that one is kept.
    EngineRig r;
    r.head.info.setBpm ({});
    r.block (512);
    EXPECT_EQ (r.engine.bpm, 120.0);
    r.setTempo (140.0);
    r.block (512);
    r.head.info.setBpm (0.0);
    r.block (512);
    EXPECT_EQ (r.engine.bpm, 140.0);
    r.head.info.setBpm (std::numeric_limits<double>::infinity());
    r.block (512);
    EXPECT_EQ (r.engine.bpm, 140.0);

    // A non-finite or negative position counts as stopped: the engine is not called.
    const auto calls = r.spy().calls.size();
    r.ppq = std::numeric_limits<double>::quiet_NaN();
    r.block (512);
    r.ppq = -2.0;
    r.block (512);
    EXPECT_EQ (r.spy().calls.size(), calls);
    EXPECT_TRUE (r.engine.wasStopped);

    // No play head at all: stopped.
    r.engine.setPlayHead (nullptr);
    r.block (512);
    EXPECT_EQ (r.spy().calls.size(), calls);
}

TEST (MainEngine, BlocksBeyondCapacityAreClamped)
{
    EngineRig r (48000.0, 64);
    EXPECT_EQ (r.engine.blockCapacity, 4096);
    r.block (100000);
    EXPECT_EQ (r.spy().calls.back().n, 4096);
}

TEST (MainEngine, AllNotesOffAfterLoad)
{
    EngineRig r;
    r.engine.allNotesOffRequest = true;
    r.playing = false;
    EXPECT_EQ (countNoteOffs (r.block (512)), 0); // waits for a playing block
    r.playing = true;
    // Every note of the channel ends at sample 0, ahead of the notes of the loaded state.
    const auto out = r.block (512);
    EXPECT_EQ (countNoteOffs (out), 128);
    int offsSoFar = 0;
    for (const auto meta : out)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOff())
        {
            EXPECT_EQ (meta.samplePosition, 0);
            ++offsSoFar;
        }
        else if (m.isNoteOn())
        {
            EXPECT_EQ (offsSoFar, 128);
        }
    }
    EXPECT_FALSE (r.engine.allNotesOffRequest.load());
}

TEST (MainEngine, DisplayValuesReachTheMessageThreadValues)
{
    EngineRig r;
    r.chainer.chainerOn = true;
    for (int i = 0; i < 13; ++i)
        r.block (512); // step 1 is running
    EXPECT_TRUE (r.stepValue.getValue().isVoid()); // the audio side never touches the values
    r.engine.publishDisplayValues();
    EXPECT_EQ ((int) r.stepValue.getValue(), 1);
    EXPECT_EQ ((int) r.chainerValue.getValue(), 0);
    EXPECT_EQ ((int) r.rec.stateValue.getValue(), 1);
}

TEST (MainEngine, NotesEndOnTheChannelTheyStartedOn)
{
    for (bool stopDuringNote : { false, true })
    {
        EngineRig r;
        r.block (512); // a note starts on channel 1 (gate 3000 samples)
        r.seq.midiChannel = 5;
        if (stopDuringNote)
        {
            r.playing = false;
            for (int i = 0; i < 4; ++i)
                r.block (512);
        }
        else
        {
            for (int i = 0; i < 8; ++i)
                r.block (512);
        }
        int offsOnOne = 0;
        for (const auto& e : r.events)
            if (e.message.isNoteOff() && e.message.getChannel() == 1 && e.message.getNoteNumber() == 60)
                ++offsOnOne;
        EXPECT_EQ (offsOnOne, 1) << stopDuringNote;
    }
}
