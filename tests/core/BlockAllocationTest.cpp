#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <new>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

// Global allocation counter: every operator new of this test program goes through
// here, and is counted while `countAllocations` is set on the calling thread (other
// threads, such as JUCE's timer thread, are not the block call's business).
namespace
{
thread_local bool countAllocations = false;
std::atomic<long> allocationCount { 0 };

void* countedAlloc (std::size_t size, std::size_t align = 0)
{
    if (countAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    void* p = align > alignof (std::max_align_t) ? std::aligned_alloc (align, (size + align - 1) / align * align)
                                                  : std::malloc (size);
    return p;
}
}

void* operator new (std::size_t size) { if (auto* p = countedAlloc (size)) return p; throw std::bad_alloc(); }
void* operator new[] (std::size_t size) { if (auto* p = countedAlloc (size)) return p; throw std::bad_alloc(); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc (size); }
void* operator new (std::size_t size, std::align_val_t a) { if (auto* p = countedAlloc (size, (std::size_t) a)) return p; throw std::bad_alloc(); }
void* operator new[] (std::size_t size, std::align_val_t a) { if (auto* p = countedAlloc (size, (std::size_t) a)) return p; throw std::bad_alloc(); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

TEST (BlockAllocation, CounterSeesAllocations)
{
    countAllocations = true;
    allocationCount = 0;
    auto* v = new std::vector<int> (100);
    countAllocations = false;
    delete v;
    EXPECT_GE (allocationCount.load(), 1);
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
    long notesOut = 0, blocksWithAllocations = 0;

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

        allocationCount = 0;
        countAllocations = true;
        p.processBlock (audio, midi);
        countAllocations = false;
        blocksWithAllocations += allocationCount.load() > 0 ? 1 : 0;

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
    EXPECT_GT (notesOut, 150);
    EXPECT_TRUE (p.midiRecData.hasTake.load());
}
