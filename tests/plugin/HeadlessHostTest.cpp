#include <gtest/gtest.h>
#include "support/EmptyProcessor.h"
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "support/SpecialFiles.h"
#include "support/SmfBytes.h"
#include <array>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace
{
// A processor stand-in that reports the transport it sees at the start of each block.
class TransportProbe : public vyktest::EmptyProcessor
{
public:
    TransportProbe() : vyktest::EmptyProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)) {}
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override
    {
        b.clear();
        m.clear();
        if (auto* ph = getPlayHead())
            if (auto pos = ph->getPosition())
            {
                seen.push_back ({ pos->getPpqPosition().orFallback (-1.0), pos->getIsPlaying(), pos->getBpm().hasValue(), b.getNumSamples() });
                m.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            }
    }

    struct Seen
    {
        double ppq;
        bool playing;
        bool hasTempo;
        int n;
    };
    std::vector<Seen> seen;
};

// What vyk_render printed, less the line with the framework's version that a debug build
// of the framework prints when a program starts.
juce::String printedBy (juce::ChildProcess& program)
{
    const auto text = program.readAllProcessOutput();
    const auto banner = juce::SystemStats::getJUCEVersion() + "\n";
    return text.startsWith (banner) ? text.substring (banner.length()) : text;
}
} // namespace

TEST (HeadlessHost, TransportAdvancesLoopsStopsAndJumps)
{
    TransportProbe probe;
    vykhost::Options o;
    o.sampleRate = 48000.0;
    o.blockSize = 24000; // a quarter note at 120 BPM
    o.bpm = 120.0;
    o.lengthSeconds = 4.0; // 8 blocks
    o.looping = true;
    o.loopStartPpq = 1.0;
    o.loopEndPpq = 3.0;
    o.transport = { { 2.0, vykhost::TransportChange::stop, 0 },
                    { 2.5, vykhost::TransportChange::start, 0 },
                    { 3.0, vykhost::TransportChange::jump, 10.0 } };
    const auto r = vykhost::render (probe, o);
    ASSERT_EQ (probe.seen.size(), 8u);

    const double expectedPpq[] = { 0, 1, 2, 1, 2, 2, 10, 11 };
    const bool expectedPlaying[] = { true, true, true, true, false, true, true, true };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (probe.seen[i].ppq, expectedPpq[i], 1.0e-9) << i;
        EXPECT_EQ (probe.seen[i].playing, expectedPlaying[i]) << i;
    }
    ASSERT_EQ (r.events.size(), 8u);
    EXPECT_EQ (r.events[3].sample, 3 * 24000);
}

// A host that ends a block at the loop end wraps in the same sample whatever its block
// sizes, also when the loop end falls on a sample's border, where the sum of a pass's
// samples lands a rounding error before or after it.
TEST (HeadlessHost, LoopThatEndsABlockWrapsInTheSameSampleInEveryBlockSize)
{
    constexpr juce::int64 pass = 2077; // the loop's samples
    std::vector<juce::int64> first;
    for (const std::vector<int>& pattern : { std::vector<int> { 512 }, { 1 }, { 7 }, { 4096, 0, 3 } })
    {
        TransportProbe probe;
        vykhost::Options o;
        o.sampleRate = 48000.0;
        o.bpm = 86.569674265822655;
        o.blockPattern = pattern;
        o.blockSize = *std::max_element (pattern.begin(), pattern.end());
        o.looping = o.loopEndsBlock = true;
        o.startPpq = o.loopStartPpq = 2.5;
        o.loopEndPpq = 2.5624323657812895;
        o.lengthSeconds = (double) (12 * pass) / o.sampleRate;
        vykhost::render (probe, o);
        // The samples at which a block starts at the loop start again.
        std::vector<juce::int64> wraps;
        juce::int64 at = 0;
        for (size_t i = 0; i < probe.seen.size(); at += probe.seen[i++].n)
            if (at > 0 && probe.seen[i].ppq == o.loopStartPpq && (wraps.empty() || wraps.back() != at))
                wraps.push_back (at);
        ASSERT_EQ (wraps.size(), 11u) << pattern[0];
        EXPECT_EQ (wraps.front(), pass) << pattern[0];
        if (first.empty())
            first = wraps;
        EXPECT_EQ (wraps, first) << pattern[0];
    }
}

TEST (HeadlessHost, BlockPatternsAndMissingTempo)
{
    TransportProbe probe;
    vykhost::Options o;
    o.blockPattern = { 1, 0, 7, 4096 };
    o.hasTempo = false;
    o.lengthSeconds = 8200.0 / 48000.0;
    const auto r = vykhost::render (probe, o);
    EXPECT_EQ (r.samplesRendered, 8200);
    ASSERT_GE (probe.seen.size(), 5u);
    EXPECT_EQ (probe.seen[0].n, 1);
    EXPECT_EQ (probe.seen[1].n, 0);
    EXPECT_EQ (probe.seen[3].n, 4096);
    EXPECT_FALSE (probe.seen[0].hasTempo);
}

TEST (HeadlessHost, MidiFileRoundTrip)
{
    vykhost::Result r;
    r.events.push_back ({ 0, juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100) });
    r.events.push_back ({ 12000, juce::MidiMessage::noteOff (3, 60) });
    const auto file = juce::File::createTempFile (".mid");
    ASSERT_TRUE (vykhost::writeMidiFile (file, r, 48000.0, 120.0));

    juce::FileInputStream in (file);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    EXPECT_EQ (midi.getTimeFormat(), 960);
    ASSERT_EQ (midi.getNumTracks(), 2);
    const auto* track = midi.getTrack (1);
    int ons = 0;
    for (const auto* e : *track)
        if (e->message.isNoteOn())
        {
            ++ons;
            EXPECT_EQ (e->message.getChannel(), 3);
        }
        else if (e->message.isNoteOff())
        {
            EXPECT_DOUBLE_EQ (e->message.getTimeStamp(), 480.0); // 1/4 s = 1/2 quarter at 120 BPM
        }
    EXPECT_EQ (ons, 1);

    juce::MidiMessageSequence seq;
    ASSERT_TRUE (vykhost::readMidiFile (file, seq));
    EXPECT_FALSE (vykhost::readMidiFile (juce::File ("/nonexistent/file.mid"), seq));
    file.deleteFile();
}

// The file holds the events as the plug-in sent them: a note struck twice (at one sample
// or one after the other) keeps both note-ons and only the note-offs that were sent, at
// their ticks, and a render's file and event list agree.
TEST (HeadlessHost, MidiFileHoldsTheEventsAsSent)
{
    auto on = [] (int ch, int note)
    { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) 100); };
    auto off = [] (int ch, int note)
    { return juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0); };

    // The notes of the file's second track, each as (tick, bytes), in the file's order.
    using Line = std::pair<double, std::vector<juce::uint8>>;
    auto lines = [] (const vykhost::Result& r, double tickPerSample)
    {
        std::vector<Line> expected, written;
        for (const auto& e : r.events)
            expected.push_back ({ std::round ((double) e.sample * tickPerSample),
                                  { e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize() } });
        const auto file = juce::File::createTempFile (".mid");
        EXPECT_TRUE (vykhost::writeMidiFile (file, r, 48000.0, 120.0));
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        EXPECT_TRUE (midi.readFrom (in, false)); // read without pairing the notes
        file.deleteFile();
        if (midi.getNumTracks() == 2)
            for (const auto* e : *midi.getTrack (1))
                if (! e->message.isMetaEvent())
                    written.push_back ({ e->message.getTimeStamp(),
                                         { e->message.getRawData(), e->message.getRawData() + e->message.getRawDataSize() } });
        return std::pair { expected, written };
    };
    const double tickPerSample = 960.0 * 2.0 / 48000.0; // 120 BPM

    struct Case
    {
        const char* name;
        std::vector<vykhost::Event> events;
    };
    const Case cases[] = {
        { "struck twice at one sample", { { 0, on (1, 60) }, { 0, on (1, 60) }, { 4800, off (1, 60) }, { 9600, off (1, 60) } } },
        { "struck again before its note-off", { { 0, on (1, 60) }, { 2400, on (1, 60) }, { 4800, off (1, 60) }, { 7200, off (1, 60) } } },
        { "ended and struck at one sample", { { 0, on (2, 62) }, { 2400, off (2, 62) }, { 2400, on (2, 62) }, { 4800, off (2, 62) } } },
        { "one key on two channels", { { 0, on (1, 64) }, { 0, on (2, 64) }, { 100, off (2, 64) }, { 200, off (1, 64) } } },
        { "controllers between", { { 0, on (1, 60) }, { 0, juce::MidiMessage::controllerEvent (1, 20, 64) }, { 0, on (1, 60) }, { 50, off (1, 60) }, { 60, off (1, 60) } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vykhost::Result r;
        r.events = c.events;
        r.samplesRendered = 10000;
        const auto [expected, written] = lines (r, tickPerSample);
        EXPECT_EQ (written, expected);
    }

    // A render of the default state with the note echo and harmonizer, which strike keys
    // again while they sound: the file has what the event list has.
    VykmarQuill2_freeAudioProcessor p;
    p.params().midiFxTree.setProperty ("midifx_order", "MIDIFX:20 60", nullptr);
    vykhost::pumpMessages (50);
    vykhost::Options o;
    o.lengthSeconds = 8.0;
    auto rendered = vykhost::render (p, o);
    vykhost::endSoundingNotes (rendered);
    const auto [expected, written] = lines (rendered, tickPerSample);
    ASSERT_FALSE (expected.empty());
    auto sorted = [] (std::vector<Line> v)
    {
        // The framework's reader puts note-offs first among the events of one tick.
        std::stable_sort (v.begin(), v.end(), [] (const Line& a, const Line& b)
                          { return a.first < b.first; });
        std::map<double, std::multiset<std::vector<juce::uint8>>> byTick;
        for (auto& [t, bytes] : v)
            byTick[t].insert (bytes);
        return byTick;
    };
    EXPECT_EQ (sorted (written), sorted (expected));
}

TEST (HeadlessHost, EndOfARenderEndsEverySoundingNote)
{
    auto noteOff = [] (int ch, int note)
    { return juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0); };
    auto noteOn = [] (int ch, int note, int velocity)
    { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) velocity); };

    vykhost::Result r;
    r.samplesRendered = 1000;
    r.events = { { 0, noteOn (1, 60, 100) }, // ended below
                 { 10, noteOn (1, 62, 100) }, // twice on: two offs
                 { 20, noteOn (1, 62, 90) },
                 { 30, noteOn (2, 60, 100) }, // another channel: its own off
                 { 40, noteOff (1, 60) },
                 { 50, noteOn (3, 64, 100) },
                 { 60, noteOn (3, 64, 0) }, // velocity 0 ends it
                 { 70, noteOff (4, 65) } }; // an off without its on: nothing to end
    vykhost::endSoundingNotes (r);

    std::multiset<std::tuple<juce::int64, int, int>> added;
    for (size_t i = 8; i < r.events.size(); ++i)
    {
        EXPECT_TRUE (r.events[i].message.isNoteOff());
        added.insert ({ r.events[i].sample, r.events[i].message.getChannel(), r.events[i].message.getNoteNumber() });
    }
    EXPECT_EQ (added, (std::multiset<std::tuple<juce::int64, int, int>> { { 999, 1, 62 }, { 999, 1, 62 }, { 999, 2, 60 } }));

    // The default state rendered for four bars, as the render tool does: every note-on has its note-off.
    VykmarQuill2_freeAudioProcessor p;
    vykhost::Options o;
    o.lengthSeconds = 8.0;
    auto rendered = vykhost::render (p, o);
    vykhost::endSoundingNotes (rendered);
    int sounding = 0, ons = 0;
    for (const auto& e : rendered.events)
    {
        ons += e.message.isNoteOn() ? 1 : 0;
        sounding += e.message.isNoteOn() ? 1 : (e.message.isNoteOff() ? -1 : 0);
    }
    EXPECT_GT (ons, 0);
    EXPECT_EQ (sounding, 0);
}

// vyk_render reads its state and input MIDI files only when they are regular files of a
// sane size: a named pipe, a link to /dev/zero, a folder or a huge file is refused at once
// with one line on stderr that names the file and what it is, a failing exit status, and
// nothing written.
TEST (HeadlessHost, RenderRefusesInputsThatAreNoRegularFileOfASaneSize)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("vyk-render-inputs-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    ASSERT_TRUE (dir.createDirectory().wasOk());
    const char* reasons[] = { "is a named pipe, not a regular file", "is a character device, not a regular file",
                              "is a folder, not a regular file", "is larger than" };
    for (int kind = 0; kind < 4; ++kind)
        for (const char* option : { "--load-state", "--midi-in" })
        {
            SCOPED_TRACE (juce::String (vyktest::specialKindNames[kind]) + " as " + option);
            const auto input = dir.getChildFile ("input" + juce::String (kind));
            if (! input.exists() && ! input.isSymbolicLink())
            {
                ASSERT_TRUE (vyktest::makeSpecial (dir, input.getFileName(), kind));
            }
            const auto out = dir.getChildFile ("out.mid"), events = dir.getChildFile ("out.txt"),
                       saved = dir.getChildFile ("saved.state");

            juce::ChildProcess render;
            ASSERT_TRUE (render.start (juce::StringArray { VYK_RENDER_PATH, option, input.getFullPathName(), "--out",
                                                           out.getFullPathName(), "--events", events.getFullPathName(),
                                                           "--save-state", saved.getFullPathName() },
                                       juce::ChildProcess::wantStdErr));
            // The bound only catches a render that waits on its input (it never ends then).
            const bool ended = render.waitForProcessToFinish (20000);
            if (! ended)
                render.kill();
            ASSERT_TRUE (ended) << "vyk_render still waits on its input";
            const auto lines = juce::StringArray::fromLines (printedBy (render).trimEnd());
            EXPECT_NE (render.getExitCode(), 0u);
            ASSERT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
            EXPECT_TRUE (lines[0].contains (input.getFullPathName() + " " + reasons[kind])) << lines[0];
            EXPECT_FALSE (out.exists() || events.exists() || saved.exists()) << "something was written";
        }
    dir.deleteRecursively();
}

namespace
{
using vyktest::Bytes;
using Event3 = std::array<juce::uint8, 3>;

// The three kinds of input file that held vyk_render for minutes, made far larger than
// reported (2,000,000 events; 30,000 tracks), so that a pass over them that costs the
// square of their events takes hours (far past the suite's timeout) where one that costs
// their number takes seconds. Each event is three bytes; `event` and `seconds` say what
// the n-th event of the merged sequence is.
struct LargeFile
{
    const char* name;
    Bytes bytes;
    size_t count;
    std::function<Event3 (size_t)> event;
    std::function<double (size_t)> seconds;
};

std::vector<LargeFile> largeFiles()
{
    constexpr size_t manyEvents = 2000000;
    constexpr size_t numTracks = 30000, perTrack = 50;
    std::vector<LargeFile> files;

    // Note-ons, note-offs and controllers in turn, all at the first tick.
    auto atOneTick = [] (size_t i) -> Event3
    {
        const auto n = (juce::uint8) (i % 128);
        return i % 3 == 0 ? Event3 { 0x90, n, 100 } : (i % 3 == 1 ? Event3 { 0x80, (juce::uint8) ((i - 1) % 128), 0 } : Event3 { 0xb0, 1, n });
    };
    Bytes track;
    for (size_t i = 0; i < manyEvents; ++i)
    {
        const auto e = atOneTick (i);
        track.insert (track.end(), { 0x00, e[0], e[1], e[2] });
    }
    files.push_back ({ "events at one tick", vyktest::smf ({ track }), manyEvents, atOneTick, [] (size_t)
                       { return 0.0; } });

    // One key struck again and again a tick apart and never released (30720 ticks per
    // quarter note: a tick is 1/61440 s at 120 BPM).
    auto unmatched = [] (size_t i) -> Event3
    { return { 0x90, 60, (juce::uint8) (1 + i % 127) }; };
    track.clear();
    for (size_t i = 0; i < manyEvents; ++i)
    {
        const auto e = unmatched (i);
        track.insert (track.end(), { 0x01, e[0], e[1], e[2] });
    }
    files.push_back ({ "unmatched note-ons", vyktest::smf ({ track }, 30720), manyEvents, unmatched, [] (size_t i)
                       { return (double) (i + 1) / 61440.0; } });

    // Many tracks with a controller each at every 16th tick: merged, each tick has the
    // tracks' events in track order.
    auto ofTrack = [] (size_t t, size_t k) -> Event3
    { return { (juce::uint8) (0xb0 | (t % 16)), (juce::uint8) ((t / 16) % 120), (juce::uint8) (k % 128) }; };
    std::vector<Bytes> tracks (numTracks);
    for (size_t t = 0; t < numTracks; ++t)
        for (size_t k = 0; k < perTrack; ++k)
        {
            const auto e = ofTrack (t, k);
            tracks[t].insert (tracks[t].end(), { (juce::uint8) (k == 0 ? 0 : 16), e[0], e[1], e[2] });
        }
    files.push_back ({ "many tracks", vyktest::smf (tracks), numTracks * perTrack, [ofTrack] (size_t i)
                       { return ofTrack (i % numTracks, i / numTracks); },
                       [] (size_t i)
                       { return (double) (i / numTracks) / 32.0; } });
    return files;
}

Event3 bytesOf (const juce::MidiMessage& m)
{
    Event3 e {};
    std::copy_n (m.getRawData(), juce::jmin (m.getRawDataSize(), 3), e.begin());
    return m.getRawDataSize() == 3 ? e : Event3 {};
}

// A processor stand-in that keeps every input event it is given, at its sample of the render.
class InputProbe : public vyktest::EmptyProcessor
{
public:
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override
    {
        b.clear();
        const auto start = getPlayHead()->getPosition()->getTimeInSamples().orFallback (0);
        for (const auto metadata : m)
            seen.push_back ({ start + metadata.samplePosition, bytesOf (metadata.getMessage()) });
        m.clear();
    }
    std::vector<std::pair<juce::int64, Event3>> seen;
};
} // namespace

// vyk_render reads and plays each large file in one pass: every event comes out, in the
// file's order at one time and with the tracks merged stably, reaches the plug-in in its
// block at its sample, and the program renders it and ends.
TEST (HeadlessHost, LargeInputFilesAreReadAndPlayedInOnePass)
{
    for (const auto& f : largeFiles())
    {
        SCOPED_TRACE (f.name);
        const auto file = vyktest::writeTempFile (f.bytes);
        ASSERT_NE (file, juce::File());

        vykhost::Options o;
        o.lengthSeconds = 34.0;
        ASSERT_TRUE (vykhost::readMidiFile (file, o.input).wasOk());
        ASSERT_EQ ((size_t) o.input.getNumEvents(), f.count);
        size_t firstWrong = f.count;
        for (size_t i = 0; i < f.count && firstWrong == f.count; ++i)
        {
            const auto& m = o.input[(int) i].message;
            if (bytesOf (m) != f.event (i) || std::abs (m.getTimeStamp() - f.seconds (i)) > 1.0e-9)
                firstWrong = i;
        }
        EXPECT_EQ (firstWrong, f.count) << "the first event out of place";

        InputProbe probe;
        vykhost::render (probe, o);
        ASSERT_EQ (probe.seen.size(), f.count);
        for (size_t i = 0; i < f.count && firstWrong == f.count; ++i)
            if (probe.seen[i].second != f.event (i) || std::abs ((double) probe.seen[i].first - f.seconds (i) * o.sampleRate) > 1.5)
                firstWrong = i;
        EXPECT_EQ (firstWrong, f.count) << "the first event played out of place";
        o.input.clear();
        probe.seen = {};

        const auto out = file.withFileExtension ("out.mid"), events = file.withFileExtension ("txt");
        juce::ChildProcess render;
        ASSERT_TRUE (render.start (juce::StringArray { VYK_RENDER_PATH, "--midi-in", file.getFullPathName(), "--seconds", "34",
                                                       "--out", out.getFullPathName(), "--events", events.getFullPathName(), "--quiet" }));
        EXPECT_EQ (printedBy (render), "");
        EXPECT_TRUE (render.waitForProcessToFinish (-1));
        EXPECT_EQ (render.getExitCode(), 0u);
        EXPECT_TRUE (out.existsAsFile() && events.existsAsFile());
        for (const auto& written : { file, out, events })
            written.deleteFile();
    }
}

// The event list of a long render is built in one pass: 400,000 events, whose list put
// together by appending to one string would take the better part of an hour. Each line is
// the event's sample, its time and its description, and ends as asked.
TEST (HeadlessHost, EventListOfALongRenderIsBuiltInOnePass)
{
    vykhost::Result r;
    constexpr size_t count = 400000;
    r.events.reserve (count);
    for (size_t i = 0; i < count; ++i)
        r.events.push_back ({ (juce::int64) i * 10, i % 2 == 0 ? juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) : juce::MidiMessage::controllerEvent (2, 7, 64) });

    for (const char* newLine : { "\n", "\r\n" })
    {
        const auto text = vykhost::describe (r, 48000.0, newLine);
        const std::string first = "         0      0.000000s  Note on C3 Velocity 100 Channel 1";
        const std::string second = "        10      0.000208s  Controller Volume (coarse): 64 Channel 2";
        EXPECT_EQ (text.substr (0, first.size() + second.size() + 2 * std::strlen (newLine)), first + newLine + second + newLine);
        const std::string last = "   3999990     83.333125s  Controller Volume (coarse): 64 Channel 2";
        ASSERT_GE (text.size(), last.size());
        EXPECT_EQ (text.substr (text.size() - last.size() - std::strlen (newLine)), last + newLine);
        EXPECT_EQ ((size_t) std::count (text.begin(), text.end(), '\n'), count);
    }
}

// vyk_render trips no framework assertion (a debug build prints one on stderr): asked for
// help, and rendering a MIDI file with system exclusive packets and escapes into an event
// list, which it writes with CR LF line ends and prints with LF ones.
TEST (HeadlessHost, RenderPrintsNothingButWhatItIsAskedFor)
{
    juce::ChildProcess help;
    ASSERT_TRUE (help.start (juce::StringArray { VYK_RENDER_PATH, "--help" }));
    const auto usage = printedBy (help);
    EXPECT_TRUE (usage.startsWith ("usage: vyk_render [options]\n")) << usage;
    EXPECT_TRUE (help.waitForProcessToFinish (-1));
    EXPECT_EQ (help.getExitCode(), 0u);

    const auto input = vyktest::writeTempFile (vyktest::smf ({ { 0x00, 0x90, 0x3c, 0x64, 0x00, 0xf0, 0x02, 0x7e, 0x01, 0x10, 0xf7, 0x02, 0x02, 0xf7,
                                                                 0x00, 0xf7, 0x03, 0xb0, 0x07, 0x40, 0x83, 0x00, 0x80, 0x3c, 0x00 } }));
    const auto out = input.withFileExtension ("out.mid"), events = input.withFileExtension ("txt");
    juce::ChildProcess render;
    ASSERT_TRUE (render.start (juce::StringArray { VYK_RENDER_PATH, "--midi-in", input.getFullPathName(), "--out", out.getFullPathName(),
                                                   "--events", events.getFullPathName(), "--events", "-", "--quiet" }));
    const auto printed = printedBy (render);
    EXPECT_TRUE (render.waitForProcessToFinish (-1));
    EXPECT_EQ (render.getExitCode(), 0u);
    EXPECT_TRUE (printed.contains ("s  Note on C")) << printed;
    EXPECT_FALSE (printed.contains ("\r"));
    EXPECT_EQ (events.loadFileAsString(), printed.replace ("\n", "\r\n"));
    for (const auto& written : { input, out, events })
        written.deleteFile();
}
