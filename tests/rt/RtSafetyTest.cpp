#include <gtest/gtest.h>
#include <array>
#include <thread>
#include "support/RtHooks.h"
#include "support/ProcessorRig.h"

// The block call must not allocate, free or take a blocking lock once the processor is
// prepared. Blocks run on their own thread, as a host's audio thread does; the test
// thread is the message thread and does its set-up work between the runs.
namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

constexpr double hostSampleRate = 48000.0;
constexpr int preparedBlock = 512;
constexpr int numModes = 6, numModTypes = 5, numModUnits = 4, numFxTypes = 9;

template <typename Fn>
void onAudioThread (Fn&& fn)
{
    std::thread t (std::forward<Fn> (fn));
    t.join();
}

std::string describe (const vykrt::Counts& c)
{
    return std::to_string (c.allocations) + " allocations, " + std::to_string (c.frees) + " frees, "
           + std::to_string (c.locks) + " blocking locks";
}

// Every effect type once, in type order: a token is the type + 1 followed by the
// minimised digit.
juce::String fullRackOrder()
{
    juce::String order ("MIDIFX:");
    for (int t = 0; t < numFxTypes; ++t)
        order << (t == 0 ? "" : " ") << juce::String ((t + 1) * 10 + (t % 2));
    return order;
}

// A host around the processor (prepared by the shared fixture, with its play head and
// buffers sized once), a transport script and a stream of input notes.
struct Rig : vyktest::ProcessorRig
{
    Rig() : vyktest::ProcessorRig (hostSampleRate, preparedBlock) {}

    void set (const juce::String& id, float value)
    {
        EXPECT_TRUE (vykhost::setParameter (p, id, value)) << id;
    }

    // Every effect unit, modulation unit, the chainer and the recorder switched on, and
    // the rack holding all nine effect types. Message thread.
    void switchEverythingOn()
    {
        for (auto* param : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            {
                const auto id = ranged->getParameterID();
                if ((id.startsWith ("fx_") || id.startsWith ("mod_unit")) && id.endsWith ("_onoff"))
                    set (id, 1.0f);
            }
        set ("snapshot_chainer_onoff", 1.0f);
        set ("snapshot_chainer_size", 3.0f);
        set ("snapshot_chainer_stepinc", 0.0f);
        set ("record_leng", 1.0f);
        p.midiRecData.recArmed = true; // the recorder takes one-bar takes over and over
        EXPECT_TRUE (vyktest::setRackOrder (p, fullRackOrder())); // through the processor's timer
    }

    // One host block of n samples; counted when `counts` is given.
    void block (int n, vykrt::Counts* counts)
    {
        n = juce::jlimit (1, preparedBlock, n);
        ++blockIndex;

        // Transport script: stops, restarts, jumps back and forward, loops and tempo
        // changes across 20..300 BPM, all at block starts as hosts deliver them.
        if (blockIndex % 97 == 60)
            playing = false;
        if (blockIndex % 97 == 64)
            playing = true;
        if (blockIndex % 61 == 0)
            ppq = juce::jmax (0.0, ppq - 3.25);
        if (blockIndex % 89 == 0)
            ppq += 17.5;
        if (blockIndex % 40 == 0)
            bpm = 20.0 + (double) ((blockIndex / 40 * 37) % 281);
        looping = (blockIndex / 150) % 2 == 1;

        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samplePos);
        info.setTimeInSeconds ((double) samplePos / sampleRate);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setIsLooping (looping);
        if (looping)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 12.0 });
        head.info = info;

        // Input: a note-on and the previous note's note-off most blocks, plus the keys
        // that act as commands when their switches are on.
        midi.clear();
        if (blockIndex % 3 != 0)
        {
            const int note = 30 + (blockIndex * 7) % 70;
            midi.addEvent (juce::MidiMessage::noteOff (1, lastNote), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (20 + blockIndex % 100)), n / 2);
            lastNote = note;
        }
        if (blockIndex % 50 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, blockIndex % 128), n - 1);
        // System exclusive longer than a MIDI message holds without allocating.
        midi.addEvent (sysex.data(), (int) sysex.size(), 0);

        audio.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.25f, n);

        if (counts != nullptr)
        {
            vykrt::ScopedCount scope (*counts);
            p.processBlock (audio, midi);
        }
        else
        {
            p.processBlock (audio, midi);
        }

        samplePos += n;
        if (playing)
        {
            ppq += (double) n / sampleRate * bpm / 60.0;
            if (looping && ppq >= 12.0)
                ppq = 4.0 + std::fmod (ppq - 12.0, 8.0);
        }
    }

    // Block lengths a host may use within its prepared size.
    int nextBlockLength()
    {
        static constexpr int pattern[] = { 512, 1, 7, 64, 300, 511, 33, 512, 128, 2 };
        return pattern[(size_t) (blockIndex % (int) std::size (pattern))];
    }

    void run (int numBlocks, vykrt::Counts* counts)
    {
        onAudioThread ([&]
                       {
            for (int b = 0; b < numBlocks; ++b)
                block (nextBlockLength(), counts); });
    }

    bool looping = false;
    juce::int64 samplePos = 0;
    int blockIndex = 0, lastNote = 60;
    const std::array<juce::uint8, 64> sysex = []
    {
        std::array<juce::uint8, 64> s {};
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (juce::uint8) (i * 5 % 128);
        s.front() = 0xf0;
        s.back() = 0xf7;
        return s;
    }();
};

bool isClean (const vykrt::Counts& c) { return c.allocations == 0 && c.frees == 0 && c.locks == 0; }
} // namespace

//==============================================================================
// The detector itself: it must see what it is there to see, and only while counting.
TEST (RtDetector, SeesAllocationsFreesAndBlockingLocksOnlyWhileCounting)
{
    juce::CriticalSection cs;
    std::mutex m;
    vykrt::Counts c;
    onAudioThread ([&]
                   {
        {
            vykrt::ScopedCount scope (c);
            auto* v = new std::vector<int> (100);
            delete v;
            void* raw = std::malloc (64);
            raw = std::realloc (raw, 4096);
            std::free (raw);
            { const juce::ScopedLock sl (cs); }
            { const std::lock_guard<std::mutex> g (m); }
            { const juce::ScopedTryLock tl (cs); }   // try-locks never block: not counted
            juce::MidiBuffer grown;
            grown.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        }
        auto* notCounted = new int (3);
        delete notCounted; });
    EXPECT_GE (c.allocations, 5); // vector object + storage, malloc, realloc, MidiBuffer storage
    EXPECT_GE (c.frees, 4);
    EXPECT_EQ (c.locks, 2);
}

//==============================================================================
// Every mode with every modulator type on all four units, the full rack, the chainer
// and the recorder: thousands of blocks of varying length with notes and transport
// changes, each counted from the first block after a short warm-up.
TEST (RtSafety, BlockCallAllocatesAndLocksNothingInAnyModeModulatorAndRack)
{
    Rig rig;
    rig.switchEverythingOn();
    rig.run (16, nullptr); // warm-up after prepare

    vykrt::Counts total;
    for (int mode = 0; mode < numModes; ++mode)
        for (int type = 0; type < numModTypes; ++type)
        {
            rig.set ("seq_mode", (float) mode);
            for (int u = 1; u <= numModUnits; ++u)
                rig.set ("mod_unit" + juce::String (u) + "_type", (float) type);
            vykhost::pumpMessages (10); // snapshot pushes and timers, as between host blocks

            vykrt::Counts c;
            rig.run (110, &c);
            EXPECT_TRUE (isClean (c)) << "mode " << mode << ", modulator type " << type << ": " << describe (c);
            total.allocations += c.allocations;
            total.frees += c.frees;
            total.locks += c.locks;
        }
    EXPECT_TRUE (isClean (total)) << describe (total);
}

// Bypass switched on and off while notes sound: the bypassed block ends the sounding
// notes (and resets the rack) on the audio thread without allocating or blocking.
TEST (RtSafety, BypassWhileNotesSoundAllocatesAndLocksNothing)
{
    Rig rig;
    rig.switchEverythingOn();
    rig.run (16, nullptr);

    vykrt::Counts total;
    for (int round = 0; round < 8; ++round)
    {
        rig.run (40, nullptr); // notes start sounding
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (16384); // a host's buffer, sized before playing
        for (int b = 0; b < 4; ++b)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            vykrt::Counts c;
            {
                vykrt::ScopedCount scope (c);
                rig.p.processBlockBypassed (audio, midi);
            }
            total.allocations += c.allocations;
            total.frees += c.frees;
            total.locks += c.locks;
        }
        vykrt::Counts c;
        rig.run (20, &c); // and back from bypass
        total.allocations += c.allocations;
        total.frees += c.frees;
        total.locks += c.locks;
    }
    EXPECT_TRUE (isClean (total)) << describe (total);
}

// The rack order changes while playing: the new order is taken over by the audio
// thread without allocating or blocking (the hand-over uses a try-lock or a swap).
TEST (RtSafety, RackOrderChangesWhilePlayingAreTakenOverWithoutAllocation)
{
    Rig rig;
    rig.switchEverythingOn();
    rig.run (16, nullptr);

    const juce::String orders[] = { "MIDIFX:90 80 70 60 50 40 30 20 10", "MIDIFX:31", "MIDIFX:70 70 70 70",
                                    "MIDIFX:", "", "MIDIFX:10  20 95 5", fullRackOrder() };
    for (const auto& order : orders)
    {
        rig.p.params().midiFxTree.setProperty ("midifx_order", order, nullptr);
        vykhost::pumpMessages (30);
        vykrt::Counts c;
        rig.run (40, &c);
        EXPECT_TRUE (isClean (c)) << "after order \"" << order << "\": " << describe (c);
    }
}

// Hosts deliver automation on the audio thread: the processor's parameter listener,
// with every parameter set to its minimum, maximum and values in between, must neither
// allocate nor block there. Snapshot and mode changes are handed to the message thread.
TEST (RtSafety, ParameterChangesOnTheAudioThreadAllocateAndLockNothing)
{
    Rig rig;
    rig.switchEverythingOn();
    rig.run (16, nullptr);

    struct Change
    {
        int index;
        float value;
    };
    std::vector<Change> changes;
    juce::Random random (11);
    for (auto* param : rig.p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            const auto range = ranged->getNormalisableRange();
            for (float v : { range.start, range.end, range.convertFrom0to1 (random.nextFloat()) })
                changes.push_back ({ rig.p.params().paramProfile.indexOf (ranged->getParameterID()), range.snapToLegalValue (v) });
        }

    vykrt::Counts c;
    onAudioThread ([&]
                   {
        size_t next = 0;
        while (next < changes.size())
        {
            {
                vykrt::ScopedCount scope (c);
                for (int k = 0; k < 16 && next < changes.size(); ++k, ++next)
                    rig.p.parameterChanged (changes[next].index, changes[next].value);
            }
            rig.block (rig.nextBlockLength(), &c);
        } });
    EXPECT_TRUE (isClean (c)) << changes.size() << " changes: " << describe (c);
    vykhost::pumpMessages (50); // the requested pushes run here, on the message thread
}

// Keys that act as commands (snapshot, transpose and trigger keys) act on the audio
// thread, each at its sample (the block cut there, the parameters routed to their models,
// a snapshot switch handed to the message thread), without allocation or lock, even when
// far more arrive than a block's list holds.
TEST (RtSafety, CommandKeysActWithoutAllocation)
{
    Rig rig;
    rig.switchEverythingOn();
    for (const char* id : { "snapshot_snapmidi", "miditrig_onoff", "fx_tp_midictrl" })
        rig.set (id, 1.0f);
    rig.run (16, nullptr);

    vykrt::Counts c;
    onAudioThread ([&]
                   {
        for (int b = 0; b < 200; ++b)
        {
            rig.midi.clear();
            rig.midi.addEvent (rig.sysex.data(), (int) rig.sysex.size(), 0);
            for (int k = 0; k < 64; ++k)
            {
                const int note = 24 + (b + k) % 80;
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), k);
                rig.midi.addEvent (juce::MidiMessage::noteOff (1, note), k + 100);
            }
            rig.audio.setSize (2, preparedBlock, false, false, true);
            vykrt::ScopedCount scope (c);
            rig.p.processBlock (rig.audio, rig.midi);
        } });
    EXPECT_TRUE (isClean (c)) << describe (c);
    vykhost::pumpMessages (50);
}

// MIDI learn: the audio thread catches the learned controller and plays the values of
// assigned controllers into their models without allocation or locks, even under a
// controller flood; the message thread then moves the parameters and tells the host.
TEST (RtSafety, LearnedControllersAreHandedOverWithoutAllocation)
{
    Rig rig;
    rig.run (16, nullptr);
    rig.p.settings().startLearning ("mod_macro1");
    ASSERT_TRUE (rig.p.settings().assignController (20, "mod_macro2"));

    vykrt::Counts c;
    onAudioThread ([&]
                   {
        for (int b = 0; b < 200; ++b)
        {
            rig.midi.clear();
            for (int k = 0; k < 256; ++k)
                rig.midi.addEvent (juce::MidiMessage::controllerEvent (1 + k % 16, k % 2 == 0 ? 74 : 20, (b + k) % 128), k);
            rig.audio.setSize (2, preparedBlock, false, false, true);
            vykrt::ScopedCount scope (c);
            rig.p.processBlock (rig.audio, rig.midi);
        } });
    EXPECT_TRUE (isClean (c)) << describe (c);

    for (int wait = 0; wait < 200 && rig.p.settings().ccMap.hasPending(); ++wait)
        vyktest::waitUntil ([&]
                            { return rig.p.settings().getAssignedController ("mod_macro1") == 74; }); // the processor's timer takes them over; allow a busy machine
    EXPECT_EQ (rig.p.settings().getAssignedController ("mod_macro1"), 74);
    float v = -1.0f;
    rig.p.params().getValueFromValueTree (v, rig.p.params().paramProfile.indexOf ("mod_macro2"));
    EXPECT_NEAR (v, (float) ((199 + 255) % 128) / 127.0f, 1.0e-5f); // the latest value of the last block
}
