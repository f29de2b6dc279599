#include <gtest/gtest.h>
#include <cstdlib>
#include <mutex>
#include "support/RtHooks.h"
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

TEST (BlockAllocation, DetectorSeesNewMallocAndBlockingLocks)
{
    std::mutex m;
    vykrt::beginCounting();
    auto* v = new std::vector<int> (100);
    void* volatile raw = std::malloc (64);   // volatile: the pair may not be optimised away
    std::free (raw);
    m.lock();
    m.unlock();
    const bool gotTry = m.try_lock();   // a try-lock never blocks: not counted
    if (gotTry) m.unlock();
    const auto c = vykrt::endCounting();
    delete v;
    EXPECT_EQ (c.allocations, 3);   // the vector object, its storage, the malloc
    EXPECT_EQ (c.frees, 1);
    EXPECT_EQ (c.locks, 1);

    vykrt::Counts outside;
    { vykrt::ScopedCount count (outside); }
    auto* w = new int (1);
    delete w;
    EXPECT_EQ (outside.allocations, 0);   // nothing counted once the scope ended
}

TEST (BlockAllocation, ProcessorBlockCallAllocatesNothing)
{
    VykmarQuill2_freeAudioProcessor p;
    const std::pair<const char*, float> params[] = {
        { "seq_mode", 4.0f }, { "seq_clock", 8.0f }, { "snapshot_chainer_onoff", 1.0f },
        { "snapshot_chainer_stepinc", 0.0f }, { "snapshot_chainer_step2", 3.0f }, { "snapshot_snapmidi", 1.0f },
        { "hexa_slurprob", 0.5f }, { "hexa_accprob", 0.5f }, { "hexa_stepact4", 1.0f }, { "hexa_stepoct5", 0.5f },
        { "seq_shuffle", 0.7f }, { "record_leng", 2.0f },
    };
    for (auto [id, v] : params)
        ASSERT_TRUE (vykhost::setParameter (p, id, v)) << id;
    p.snapChainerData.snapKeyBase = 36;
    p.midiRecData.recArmed = true;

    constexpr int blockSize = 256;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    vykhost::PlayHead head;
    head.info.setBpm (128.0);
    head.info.setIsPlaying (true);
    head.info.setIsLooping (true);
    head.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, 16.0 });
    p.setPlayHead (&head);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 16);
    double ppq = 0.0;
    long notesOut = 0, blocksWithAllocations = 0, blocksWithLocks = 0;

    // Kept below a few hundred milliseconds of wall time: longer stretches without the
    // message loop upset JUCE's timer thread for the tests that follow.
    for (int b = 0; b < 3000; ++b)
    {
        // Stop for a while every 1000 blocks (stop release, recorder publication), and
        // press a snapshot key now and then.
        const bool playing = (b % 1000) < 900;
        head.info.setIsPlaying (playing);
        head.info.setPpqPosition (ppq);
        midi.clear();
        if (b % 97 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (b / 97) % 12, (juce::uint8) 100), 3);

        vykrt::beginCounting();
        p.processBlock (audio, midi);
        const auto c = vykrt::endCounting();
        blocksWithAllocations += c.allocations + c.frees > 0 ? 1 : 0;
        blocksWithLocks += c.locks > 0 ? 1 : 0;

        for (const auto m : midi)
            notesOut += m.getMessage().isNoteOn() ? 1 : 0;
        if (playing)
        {
            ppq += blockSize / 48000.0 * 128.0 / 60.0;
            if (ppq >= 16.0) ppq -= 16.0;
        }
    }
    p.setPlayHead (nullptr);

    EXPECT_EQ (blocksWithAllocations, 0);
    EXPECT_EQ (blocksWithLocks, 0);
    EXPECT_GT (notesOut, 150);
    EXPECT_TRUE (p.midiRecData.hasTake.load());
}
