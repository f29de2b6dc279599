#include <gtest/gtest.h>
#include <cstdlib>
#include "support/RtHooks.h"
#include "support/ProcessorRig.h"

// The detector itself is checked in tests/rt (RtDetector).
TEST (BlockAllocation, ProcessorBlockCallAllocatesNothing)
{
    vyktest::ProcessorRig rig (48000.0, 256, false);
    auto& p = rig.p;
    const std::pair<const char*, float> params[] = {
        { "seq_mode", 4.0f },
        { "seq_clock", 8.0f },
        { "snapshot_chainer_onoff", 1.0f },
        { "snapshot_chainer_stepinc", 0.0f },
        { "snapshot_chainer_step2", 3.0f },
        { "snapshot_snapmidi", 1.0f },
        { "hexa_slurprob", 0.5f },
        { "hexa_accprob", 0.5f },
        { "hexa_stepact4", 1.0f },
        { "hexa_stepoct5", 0.5f },
        { "seq_shuffle", 0.7f },
        { "record_leng", 2.0f },
    };
    for (auto [id, v] : params)
        ASSERT_TRUE (vykhost::setParameter (p, id, v)) << id;
    p.snapChainerData.snapKeyBase = 36;
    p.midiRecData.recArmed = true;
    rig.prepare();

    rig.bpm = 128.0;
    rig.head.info.setIsLooping (true);
    rig.head.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, 16.0 });
    auto& midi = rig.midi;
    long notesOut = 0, blocksWithAllocations = 0, blocksWithLocks = 0;

    // Kept below a few hundred milliseconds of wall time: longer stretches without the
    // message loop upset JUCE's timer thread for the tests that follow.
    for (int b = 0; b < 3000; ++b)
    {
        // Stop for a while every 1000 blocks (stop release, recorder publication), and
        // press a snapshot key now and then.
        rig.playing = (b % 1000) < 900;
        midi.clear();
        if (b % 97 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (b / 97) % 12, (juce::uint8) 100), 3);

        vykrt::beginCounting();
        rig.block();
        const auto c = vykrt::endCounting();
        blocksWithAllocations += c.allocations + c.frees > 0 ? 1 : 0;
        blocksWithLocks += c.locks > 0 ? 1 : 0;

        for (const auto m : midi)
            notesOut += m.getMessage().isNoteOn() ? 1 : 0;
        if (rig.ppq >= 16.0)
            rig.ppq -= 16.0;
    }

    EXPECT_EQ (blocksWithAllocations, 0);
    EXPECT_EQ (blocksWithLocks, 0);
    EXPECT_GT (notesOut, 150);
    EXPECT_TRUE (p.midiRecData.hasTake.load());
}
