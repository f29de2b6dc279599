/*
 * Tests how a take is opened, filled, closed and published, first on the recorder alone and at the
 * end through the whole processor and a MIDI file. Arming followed by a reset opens a take, blocks
 * add events to it, and either the end of the window or setRecArmOffIfNecessary publishes it.
 * Control and status pass through the shared MidiRecData, while the events are read back from the
 * finished take. Times in a take are ticks, 960 to a quarter note and 3840 to a bar.
 */
#include <gtest/gtest.h>
#include "engines/pipeline/RecorderEngine.h"
#include "engines/pipeline/MidiRecData.h"
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

namespace
{
// The recorder alone, fed block by block with the song's time of a host that plays from
// the song's start.
struct RecRig
{
    explicit RecRig (int bars, double bpm = 120.0) : tempo (bpm)
    {
        // Comes before any value is set by ID, as in the data model test below.
        data.createParamMap();
        data.setParamVal ("record_leng", (float) bars);
        rec.setBpm (bpm);
        song.prepare (48000.0);
    }

    void start()
    {
        // Arming alone opens no take; the reset that follows it does.
        // ArmingWithoutTakeOnlyPublishesAndDisarms covers arming without the reset.
        data.recArmed = true;
        rec.reset();
    }

    void block (juce::MidiBuffer& out, int n = 512)
    {
        // The position is that of the block's first sample, in quarter notes, so played may grow
        // only after this call. At 120 BPM the second block starts at 512 / 48000 * 2 = 0.02133
        // quarters, or 20.48 ticks.
        song.begin ({ n, (double) played / 48000.0 * tempo / 60.0, tempo });
        played += n;
        rec.processBlock (out, song, n);
    }

    // Reads the take through the same copy an outside reader would use, and turns each message's
    // timestamp back into a tick.
    std::vector<VykMarq2_RecorderEngine::RecordedEvent> published()
    {
        juce::MidiMessageSequence seq;
        rec.copyFinishedTake (seq);
        std::vector<VykMarq2_RecorderEngine::RecordedEvent> r;
        for (int i = 0; i < seq.getNumEvents(); ++i)
            r.push_back ({ seq.getEventPointer (i)->message.getTimeStamp(), seq.getEventPointer (i)->message });
        return r;
    }

    double tempo;
    SongTime song;
    juce::int64 played = 0;
    // Must stay above rec: members are built in the order of declaration, and rec is constructed
    // from data.
    MidiRecData data;
    VykMarq2_RecorderEngine rec { data };
};
} // namespace

TEST (Recorder, DataModelProtocol)
{
    MidiRecData d;
    d.createParamMap();
    // Despite its name the call also stores the value: 7.9 is cut to 7, not rounded to 8. For an
    // ID that isn't its own it returns false and leaves the length alone.
    EXPECT_TRUE (d.isContain ("record_leng", 7.9f));
    EXPECT_EQ (d.recordLength.load(), 7);
    EXPECT_FALSE (d.isContain ("miditrig_mode", 1.0f));
    EXPECT_EQ (d.recordLength.load(), 7);
}

TEST (Recorder, WindowOfTwoBars)
{
    RecRig r (2);
    r.start();
    // Two bars are 7680 ticks. Note-ons are taken until 21.12 ticks (0.0055 bar) before that,
    // other events until 1.152 ticks (0.0003 bar) before it.
    EXPECT_NEAR (r.rec.noteOnEnd, 7658.88, 1e-6);
    EXPECT_NEAR (r.rec.takeEnd, 7678.848, 1e-6);
    EXPECT_TRUE (r.rec.takeRecording);
    // Running only from the first playing block on: a reset alone may be a prepare.
    EXPECT_EQ (r.data.state.load(), 0);

    // 48 kHz, 120 BPM: 0.04 ticks per sample; 7658.88 ticks = sample 191472.
    const int blocks = 191472 / 512; // 373 full blocks, then the block holding sample 191472
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer out;
        // Notes 60 and 62 never get a note-off from the input, so the recorder has to close them
        // itself.
        if (b == 0)
            out.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        if (b == 10)
            out.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 5);
        if (b == blocks - 1)
            out.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
        r.block (out);
        if (b == 0)
        {
            EXPECT_EQ (r.data.state.load(), 1);
        }
    }
    {
        juce::MidiBuffer out; // sample 191472 = offset 496 of this block: too late for a note-on
        // Offset 495 is sample 191471, tick 7658.84, just inside. Offset 496 is exactly tick
        // 7658.88, so the limit itself is already outside.
        out.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 495);
        out.addEvent (juce::MidiMessage::noteOn (1, 65, (juce::uint8) 100), 496);
        out.addEvent (juce::MidiMessage::noteOff (1, 64, (juce::uint8) 0), 500);
        r.block (out);
    }
    // The first event at or after 7678.848 ticks (sample 191971.2) ends the take.
    {
        juce::MidiBuffer out;
        out.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0); // sample 191488: still inside
        r.block (out);
        juce::MidiBuffer late;
        // Sample 192000 is tick 7680, past the take's end at 7678.848. This controller closes the
        // take without becoming part of it, which is why two controllers are counted below and not
        // three.
        late.addEvent (juce::MidiMessage::controllerEvent (1, 1, 2), 0); // sample 192000: ends it
        r.block (late);
    }
    // Published in the block that ends it: a start in the next block must not find the
    // recorder armed.
    EXPECT_FALSE (r.rec.takeRecording);
    EXPECT_TRUE (r.data.hasTake.load());
    EXPECT_FALSE (r.data.recArmed.load());
    EXPECT_EQ (r.data.state.load(), 0);

    const auto take = r.published();
    std::vector<int> ons;
    int offs60 = 0, offs62 = 0, ccs = 0;
    for (const auto& e : take)
    {
        if (e.message.isNoteOn())
            ons.push_back (e.message.getNoteNumber());
        if (e.message.isNoteOff() && e.message.getNoteNumber() == 60)
        {
            ++offs60;
            // The added note-off belongs near the end of the window, at most 12 ticks before the
            // full two bars, and not where the note began.
            EXPECT_GE (e.tick, 7668.0);
        }
        if (e.message.isNoteOff() && e.message.getNoteNumber() == 62)
        {
            ++offs62;
            EXPECT_GE (e.tick, 7668.0);
        }
        if (e.message.isController())
            ++ccs;
    }
    EXPECT_EQ (ons, (std::vector<int> { 60, 62, 64 }));
    EXPECT_EQ (offs60, 1); // hanging notes get their note-offs
    EXPECT_EQ (offs62, 1);
    EXPECT_EQ (ccs, 2);
    ASSERT_FALSE (take.empty());
    EXPECT_TRUE (take[0].message.isTempoMetaEvent());
    EXPECT_EQ (take[0].tick, 0.0);
    EXPECT_NEAR (take[0].message.getTempoSecondsPerQuarterNote(), 0.5, 1e-9); // 500000 us
    for (size_t i = 1; i < take.size(); ++i)
        EXPECT_GE (take[i].tick, take[i - 1].tick);
}

TEST (Recorder, LengthZeroMeansHundredTwentyEightBars)
{
    RecRig r (0);
    r.start();
    // The note-on margin is the same 0.0055 bar as for two bars, but the take's end lies only
    // 0.0001 bar before the full length.
    EXPECT_NEAR (r.rec.noteOnEnd, 3840.0 * 127.9945, 1e-6);
    EXPECT_NEAR (r.rec.takeEnd, 3840.0 * 127.9999, 1e-6);
}

TEST (Recorder, ArmingWithoutTakeOnlyPublishesAndDisarms)
{
    RecRig r (4);
    juce::MidiBuffer out;
    out.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    r.block (out); // not recording: nothing happens
    EXPECT_FALSE (r.data.hasTake.load());
    // Armed without a reset, so the next block finds no open take and only clears the arming.
    r.data.recArmed = true;
    r.block (out);
    EXPECT_FALSE (r.data.recArmed.load());
    EXPECT_FALSE (r.data.hasTake.load()); // the empty take is not published
}

TEST (Recorder, StopPublishesAndClosesHangingNotes)
{
    RecRig r (8);
    r.start();
    juce::MidiBuffer out;
    out.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    out.addEvent (juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100), 3);
    out.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 8);
    out.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 10); // the last note-off
    r.block (out);
    // Ends the take long before its eight bars are over. Three note-ons and one note-off went in,
    // so two note-offs must be added, one of them on channel 2.
    r.rec.setRecArmOffIfNecessary();
    ASSERT_TRUE (r.data.hasTake.load());

    int open = 0;
    for (const auto& e : r.published())
        open += e.message.isNoteOn() ? 1 : e.message.isNoteOff() ? -1
                                                                 : 0;
    EXPECT_EQ (open, 0);
}

// Publishing must give up at once when the lock is taken, keep the take pending and succeed on a
// later call.
TEST (Recorder, BusyExportLockDelaysPublication)
{
    RecRig r (8);
    r.start();
    juce::MidiBuffer out;
    out.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    r.block (out);

    std::atomic<bool> holding { false }, release { false };
    std::thread exporter ([&]
                          {
        const juce::ScopedLock sl (r.rec.finishedTake.getLock());
        holding = true;
        while (! release) std::this_thread::yield(); });
    // Without this wait the publication could run before the other thread has the lock, and the
    // test would prove nothing.
    while (! holding)
        std::this_thread::yield();
    // If this call waited for the lock, the test would hang, since release is set only after it
    // returns.
    r.rec.setRecArmOffIfNecessary(); // must not wait
    EXPECT_FALSE (r.data.hasTake.load());
    EXPECT_TRUE (r.rec.isPublishPending());
    release = true;
    exporter.join();
    r.rec.setRecArmOffIfNecessary();
    EXPECT_TRUE (r.data.hasTake.load());
}

TEST (Recorder, TakeFromTheProcessorExportsAsMidiFile)
{
    VykmarQuill2_freeAudioProcessor p;
    p.midiRecData.recArmed = true;
    vykhost::Options o;
    o.sampleRate = 44100.0;
    o.startPpq = 6.0; // the take is stamped from tick 0, not the song position
    o.lengthSeconds = 2.5;
    o.params = { { "seq_mode", 4.0f }, { "record_leng", 1.0f } };
    // At 120 BPM the one-bar take lasts 2 seconds, so the transport stops only after the window
    // has closed.
    o.transport = { { 2.2, vykhost::TransportChange::stop } };
    vykhost::render (p, o);
    ASSERT_TRUE (p.midiRecData.hasTake.load()) << p.mainEngine->recorder.take.size() << " " << p.mainEngine->recorder.takeRecording << " " << p.mainEngine->recorder.takeTicks() << " " << p.midiRecData.recArmed.load() << " " << p.midiRecData.recordLength.load();

    const auto file = juce::File::createTempFile (".mid");
    ASSERT_TRUE (p.mainEngine->recorder.exportTake (file));
    juce::FileInputStream in (file);
    ASSERT_TRUE (in.openedOk());
    juce::MidiFile midi;
    int fileType = -1;
    ASSERT_TRUE (midi.readFrom (in, true, &fileType));
    file.deleteFile();

    EXPECT_EQ (fileType, 1);
    EXPECT_EQ (midi.getTimeFormat(), 960);
    ASSERT_EQ (midi.getNumTracks(), 1);
    const auto* track = midi.getTrack (0);
    juce::String name;
    int ons = 0, offs = 0;
    // -1 means no note-on has been seen yet; tick 0 is a valid first note and can't serve as the
    // marker.
    double firstNote = -1, lastTick = 0;
    bool tempo = false;
    for (int i = 0; i < track->getNumEvents(); ++i)
    {
        const auto& m = track->getEventPointer (i)->message;
        if (m.isTrackNameEvent())
            name = m.getTextFromTextMetaEvent();
        if (m.isTempoMetaEvent())
            tempo = std::abs (m.getTempoSecondsPerQuarterNote() - 0.5) < 1e-6;
        if (m.isNoteOn())
        {
            ++ons;
            if (firstNote < 0)
                firstNote = m.getTimeStamp();
        }
        if (m.isNoteOff())
            ++offs;
        lastTick = juce::jmax (lastTick, m.getTimeStamp());
    }
    EXPECT_EQ (name, "MidiRec");
    EXPECT_TRUE (tempo);
    // The song starts at quarter 6, which would be tick 5760 if the take kept the song's position.
    EXPECT_EQ (firstNote, 0.0);
    EXPECT_EQ (ons, 16); // one bar of sixteenths
    EXPECT_EQ (offs, ons);
    // One bar is 3840 ticks, so even the last note-off has to fall before the bar line.
    EXPECT_LT (lastTick, 3840.0);
}
