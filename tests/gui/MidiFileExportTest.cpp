/*
 * Checks the path from a recorded MIDI sequence to a file handed to a drag. A small hand-made take
 * is compared byte by byte with what midiFileBytes returns, then privateExportFolder and
 * writeExportFile are tried against a loose mode and symbolic links. The editor tests go through
 * exportAndDrag, once with DragRecorder swapped in for the shared drag starter and once with the
 * real one. Exports go to one fixed file.mid, so a new export replaces the last.
 */
#include "tests/gui/RackTestSupport.h"
#include "gui/midifx/MidiFileExportItem.h"
#include "engines/pipeline/RecorderEngine.h"
#include "tools/HeadlessHost.h"
#include <sys/stat.h>
#include <unistd.h>

using namespace vykgui;

namespace
{
// Times are ticks at 960 to the quarter note, so 480 is an eighth. Gaps of 480 need a two-byte
// delta, and the paired events at one tick let the writer leave out a repeated status byte. Events
// added at equal times keep the order of the calls, which the expected bytes rely on.
juce::MidiMessageSequence smallTake()
{
    juce::MidiMessageSequence take;
    take.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    take.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    take.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 480.0);
    take.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 960.0);
    take.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 960.0);
    take.addEvent (juce::MidiMessage::noteOff (1, 62, (juce::uint8) 0), 1440.0);
    take.addEvent (juce::MidiMessage::noteOff (1, 64, (juce::uint8) 0), 1440.0);
    return take;
}

std::vector<juce::uint8> bytesOf (const juce::MemoryBlock& b)
{
    auto* p = static_cast<const juce::uint8*> (b.getData());
    return { p, p + b.getSize() };
}

// Replaces the external drag for the lifetime of the object and records its files.
struct DragRecorder
{
    // The replacement captures this, so the object must stay where it was built while drags are
    // being caught.
    DragRecorder()
    {
        // Saved first, because dragStarter() gives access to the one shared function that the next
        // line overwrites.
        saved = DdMidiFileItem::dragStarter();
        DdMidiFileItem::dragStarter() = [this] (const juce::StringArray& files, juce::Component* source)
        {
            dragged.addArray (files);
            sources.push_back (source);
            return true;
        };
    }
    // Runs even when an ASSERT leaves the test early; otherwise the shared function would keep a
    // pointer to a dead recorder.
    ~DragRecorder() { DdMidiFileItem::dragStarter() = saved; }

    std::function<bool (const juce::StringArray&, juce::Component*)> saved;
    juce::StringArray dragged;
    std::vector<juce::Component*> sources;
};

juce::File tempBase()
{
    auto base = VykPlatformServices::get().getTempFolder();
    base.createDirectory();
    return base;
}

// Uses lstat, so a symbolic link is reported as a link and not as its target. The struct starts
// zeroed, so a failed call yields 0, which cannot match the 0700 expected below.
mode_t modeOf (const juce::File& f)
{
    struct stat st
    {
    };
    ::lstat (f.getFullPathName().toRawUTF8(), &st);
    return st.st_mode;
}
} // namespace

TEST (MidiFileExport, BytesFollowTheTakeExactly)
{
    // The track length counts what follows it: 7 + 4 + 11 + 5 + 5 + 3 + 5 + 3 + 4 = 47 bytes. A
    // delta of 480 is 3 * 128 + 96, stored as 0x83 0x60, where the high bit says another byte
    // follows. The tempo bytes 0x07A120 are 500000.
    const std::vector<juce::uint8> expected {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xC0, // format 1, one track, 960 ticks
        'M', 'T', 'r', 'k', 0, 0, 0, 47,
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000 us
        0x00, 0x90, 60, 100,
        0x00, 0xFF, 0x03, 7, 'M', 'i', 'd', 'i', 'R', 'e', 'c', // name after the tick-0 events
        0x83, 0x60, 0x80, 60, 0, // delta 480
        0x83, 0x60, 0x90, 62, 100,
        0x00, 64, 100, // running status
        0x83, 0x60, 0x80, 62, 0,
        0x00, 64, 0,
        0x00, 0xFF, 0x2F, 0x00
    };
    EXPECT_EQ (bytesOf (VykMarq2_RecorderEngine::midiFileBytes (smallTake())), expected);

    // No take: only the name and the end of the track.
    const std::vector<juce::uint8> empty {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 15,
        0x00, 0xFF, 0x03, 7, 'M', 'i', 'd', 'i', 'R', 'e', 'c', 0x00, 0xFF, 0x2F, 0x00
    };
    // The name event takes 11 bytes and the end of track 4, hence the length 15. No default tempo
    // is added for an empty take.
    EXPECT_EQ (bytesOf (VykMarq2_RecorderEngine::midiFileBytes ({})), empty);
}

TEST (MidiFileExport, PrivateFolderAndNoLinkIsFollowed)
{
    const auto base = tempBase();
    const auto folder = base.getChildFile ("vyk-marquill2-" + juce::String ((int) ::getuid()));
    // Starts without the folder, so the first call below has to create it and not merely accept
    // one left by an earlier run.
    folder.deleteRecursively();

    // Made private; a loose mode is tightened.
    ASSERT_EQ (DdMidiFileItem::privateExportFolder(), folder);
    // The mask drops the file type bits; 0700 gives access to the owner alone.
    EXPECT_EQ (modeOf (folder) & 0777, 0700u);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // A call on an existing folder must check its mode again and not just return the path.
    ASSERT_EQ (DdMidiFileItem::privateExportFolder(), folder);
    EXPECT_EQ (modeOf (folder) & 0777, 0700u);

    // A link planted as file.mid is replaced, not written through.
    const auto victim = base.getChildFile ("victim.txt");
    victim.replaceWithText ("keep me");
    const auto target = folder.getChildFile ("file.mid");
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);
    const auto bytes = VykMarq2_RecorderEngine::midiFileBytes (smallTake());
    ASSERT_EQ (DdMidiFileItem::writeExportFile (bytes), target);
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    // The intact victim shows that nothing went through the link; this shows that the link itself
    // is gone.
    EXPECT_FALSE (S_ISLNK (modeOf (target)));
    juce::MemoryBlock written;
    target.loadFileAsData (written);
    EXPECT_EQ (written, bytes);

    // Two exports in a row: the second replaces the first completely.
    const auto shorter = VykMarq2_RecorderEngine::midiFileBytes ({});
    ASSERT_EQ (DdMidiFileItem::writeExportFile (shorter), target);
    // loadFileAsData appends to the block, so the earlier bytes must be cleared before reading
    // again.
    written.reset();
    target.loadFileAsData (written);
    EXPECT_EQ (written, shorter);
    // A temporary file left beside file.mid, hidden or not, would raise the count.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // The folder itself replaced by a link: nothing is written anywhere.
    folder.deleteRecursively();
    const auto elsewhere = base.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);
    // Both calls report failure with an empty File.
    EXPECT_EQ (DdMidiFileItem::privateExportFolder(), juce::File());
    EXPECT_EQ (DdMidiFileItem::writeExportFile (bytes), juce::File());
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles), 0);
    ::unlink (folder.getFullPathName().toRawUTF8());
    victim.deleteFile();
}

// GoogleTest wants one fixture class per suite name, so this empty type gives the editor tests a
// suite of their own.
struct MidiFileExportInEditor : RackFixture
{
};

TEST_F (MidiFileExportInEditor, FourBarsAt120ExportAndDragWithTheSameNotes)
{
    tempBase();
    close();
    proc->midiRecData.recArmed = true;
    vykhost::Options o;
    o.sampleRate = 48000.0;
    o.bpm = 120.0;
    // At 120 beats a minute a beat lasts 0.5 s, so four bars of four beats take 8 s. The stop at
    // 8.6 s falls after the last bar and inside the 9 s rendered.
    o.lengthSeconds = 9.0;
    o.params = { { "seq_mode", 4.0f }, { "record_leng", 4.0f } };
    o.transport = { { 8.6, vykhost::TransportChange::stop } };
    vykhost::render (*proc, o);
    ASSERT_TRUE (proc->midiRecData.hasTake.load()) << proc->mainEngine->recorder.take.size() << " "
                                                   << proc->mainEngine->recorder.takeRecording << " " << proc->midiRecData.recArmed.load();
    open();

    DragRecorder drag;
    auto& item = rack().recorderPanel.exportItem;
    ASSERT_TRUE (item.exportAndDrag());
    ASSERT_EQ (drag.dragged.size(), 1);
    EXPECT_EQ (drag.sources[0], &item);
    const juce::File file (drag.dragged[0]);
    EXPECT_EQ (file.getFileName(), "file.mid");

    juce::MidiMessageSequence take;
    // The expected bytes come from the recorder's own copy of the take, so the file is compared
    // with its source.
    proc->mainEngine->recorder.copyFinishedTake (take);
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written, VykMarq2_RecorderEngine::midiFileBytes (take));

    juce::FileInputStream in (file);
    juce::MidiFile midi;
    int format = -1;
    ASSERT_TRUE (midi.readFrom (in, true, &format));
    EXPECT_EQ (format, 1);
    EXPECT_EQ (midi.getTimeFormat(), 960);
    ASSERT_EQ (midi.getNumTracks(), 1);
    const auto& track = *midi.getTrack (0);
    ASSERT_GE (track.getNumEvents(), 2);
    EXPECT_TRUE (track.getEventPointer (0)->message.isTempoMetaEvent());
    EXPECT_EQ (track.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5);
    // The name follows the take's events at tick 0.
    int name = 1;
    // Steps over the take's events at tick 0 until the name is found; anything later than tick 0
    // before it fails.
    while (name < track.getNumEvents() && ! track.getEventPointer (name)->message.isTrackNameEvent())
        EXPECT_EQ (track.getEventPointer (name++)->message.getTimeStamp(), 0.0);
    // Without a name event the walk ends at the event count, and the reads below would be out of
    // range.
    ASSERT_LT (name, track.getNumEvents());
    EXPECT_EQ (track.getEventPointer (name)->message.getTimeStamp(), 0.0);
    EXPECT_EQ (track.getEventPointer (name)->message.getTextFromTextMetaEvent(), "MidiRec");

    std::vector<std::pair<int, int>> fileNotes, takeNotes; // (tick, note) of every note-on
    for (int i = 0; i < track.getNumEvents(); ++i)
        if (const auto& m = track.getEventPointer (i)->message; m.isNoteOn())
            fileNotes.push_back ({ juce::roundToInt (m.getTimeStamp()), m.getNoteNumber() });
    for (int i = 0; i < take.getNumEvents(); ++i)
        if (const auto& m = take.getEventPointer (i)->message; m.isNoteOn())
            takeNotes.push_back ({ juce::roundToInt (m.getTimeStamp()), m.getNoteNumber() });
    // Times read by juce::MidiFile stay in ticks, so they compare directly with the take. Order
    // counts too.
    EXPECT_EQ (fileNotes, takeNotes);
    EXPECT_EQ (fileNotes.size(), 64u); // four bars of sixteenths
    // A bar is 4 * 960 = 3840 ticks, so four bars end at 15360; a note-on there would belong to a
    // fifth.
    EXPECT_LT (fileNotes.back().first, 4 * 3840);

    // A press of any button exports and drags again.
    item.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::rightButtonModifier,
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &item, &item, juce::Time::getCurrentTime(), {},
                                      juce::Time::getCurrentTime(), 1, false));
    // The recorder keeps adding to one list, so 2 means the press added exactly one file.
    EXPECT_EQ (drag.dragged.size(), 2);
}

TEST_F (MidiFileExportInEditor, ThePressStartsAnX11DragOfTheFile)
{
    // No DragRecorder here: the shared starter stays in place, and it needs a display and a
    // window.
    VYK_REQUIRE_DISPLAY();
    tempBase();
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    auto& item = rack().recorderPanel.exportItem;
    item.setVisible (true);
    vyktest::waitUntil ([&]
                        { return item.getPeer() != nullptr; });
    ASSERT_NE (item.getPeer(), nullptr);

    // The operating system's drag takes the pointer with the file's URI list; no take yet,
    // so the file holds the name and the end of the track only.
    EXPECT_TRUE (item.exportAndDrag());
    juce::MemoryBlock written;
    DdMidiFileItem::privateExportFolder().getChildFile ("file.mid").loadFileAsData (written);
    EXPECT_EQ (written, VykMarq2_RecorderEngine::midiFileBytes ({}));
    editor->removeFromDesktop();
    // Lets queued window messages run while the fixture still exists.
    pumpMessages (50);
}
