// The recorder's take is what the plug-in played, stamped in the quarter notes played
// since the take started, each sample at its own tempo: a host's loop, jump or tempo change
// moves the host's position, not the take, and where a block starts changes nothing. Each
// host below records one take file in every block size and cycle, holds every note-on's
// note-off, and holds the output's notes where the model (TakeModel.h) says.
#include "support/ProcessorRig.h"
#include "support/BlockLists.h"
#include "tools/RecorderTake.h"
#include "TakeModel.h"
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using vykhost::TransportChange;
constexpr double sampleRate = 48000.0;

struct Host
{
    const char* what;
    double bpm;
    double start; // quarter notes
    double seconds;
    int bars; // the take's length
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
    std::vector<TransportChange> changes {}; // jumps and tempo changes
};

const std::vector<Host>& hosts()
{
    static const std::vector<Host> all {
        { "a loop of 3.5 quarter notes", 120.0, 0.0, 5.0, 2, true, 0.0, 3.5 },
        { "120 to 90 BPM in the take's first bar", 120.0, 0.0, 8.0, 3, false, 0.0, 0.0, { { 2.048, TransportChange::tempo, 90.0 } } },
        { "a jump 0.096 past a beat, from a count-in", 120.0, -2.0, 6.0, 2, false, 0.0, 0.0, { { 2.048, TransportChange::jump, 9.0 } } },
        { "a start 0.05 past a beat", 120.0, 0.05, 2.5, 1 },
        { "a start in the middle of a beat", 120.0, 6.5, 2.5, 1 },
        { "a pre-roll of one second at 97 BPM", 97.0, -1.6166666666666667, 4.0, 1 },
        // The take ends in the block before the one in which the song starts again.
        { "a take that ends just before a jump back before the song's start", 120.0, 0.0, 3.0, 1, false, 0.0, 0.0, { { 2.048, TransportChange::jump, -4.0e-5 } } },
        // Each wrap back before the song's start is a stop: the take ends at the first, also
        // where the stop is shorter than the stop release's delay (the next pass starts no
        // new take over it).
        { "a host loop from just before the song's start", 120.0, 0.0, 3.5, 2, true, -0.02, 2.0 },
        { "a host loop from a beat before the song's start", 120.0, 0.0, 3.5, 2, true, -1.0, 2.0 },
    };
    return all;
}

juce::int64 sampleOf (double seconds) { return (juce::int64) std::llround (seconds * sampleRate); }

struct Take
{
    std::vector<vykhost::Event> output;
    juce::MemoryBlock file;
};

// The host's render in `cycle` (each block cut where the transport changes, as a host's
// block ends there), the recorder armed before it, and its take.
Take record (const Host& h, const std::vector<int>& cycle)
{
    VykmarQuill2_freeAudioProcessor p;
    vykhost::Options o;
    o.sampleRate = sampleRate;
    o.bpm = h.bpm;
    o.startPpq = h.start;
    o.lengthSeconds = h.seconds;
    o.looping = h.looping;
    o.loopStartPpq = h.loopStart;
    o.loopEndPpq = h.loopEnd;
    o.transport = h.changes;
    o.params = { { "record_leng", (float) h.bars } };
    std::vector<juce::int64> cuts;
    for (const auto& c : h.changes)
        cuts.push_back (sampleOf (c.atSeconds));
    o.blockPattern = vyktest::blocksCutAt (sampleOf (h.seconds), cuts, cycle);
    o.blockSize = *std::max_element (cycle.begin(), cycle.end());
    vykhost::armTake (p);
    Take t;
    t.output = vykhost::render (p, o).events;
    t.file = vykhost::finishTake (p);
    return t;
}

// Where the song starts (the position reaches 0, a millionth of a quarter note before it
// counting as 0), and the host's tempo from each sample on.
juce::int64 songStart (const Host& h)
{
    juce::int64 s = 0;
    while (h.start + (double) s * h.bpm / 60.0 / sampleRate < -1.0e-6)
        ++s;
    return s;
}

// Where the render stops playing what the take holds: where the host jumps back before the
// song's start (the take has ended by then), where its loop first wraps back before it (a
// stop), or the render's end.
juce::int64 takeUntil (const Host& h)
{
    for (const auto& c : h.changes)
        if (c.type == TransportChange::jump && c.value < 0.0)
            return sampleOf (c.atSeconds);
    if (h.looping && h.loopStart < 0.0)
        return (juce::int64) std::ceil ((h.loopEnd - h.start) * 60.0 / h.bpm * sampleRate);
    return sampleOf (h.seconds);
}

std::vector<takemodel::Tempo> tempi (const Host& h)
{
    std::vector<takemodel::Tempo> t { { 0, h.bpm } };
    for (const auto& c : h.changes)
        if (c.type == TransportChange::tempo)
            t.push_back ({ sampleOf (c.atSeconds), c.value });
    return t;
}

const std::vector<vyktest::BlockPattern> patterns {
    { "1", { 1 } },
    { "512", { 512 } },
    { "4096", { 4096 } },
    { "8192", { 8192 } },
    { "cycle 1,7,0,63,130,333,0,512,17,255", { 1, 7, 0, 63, 130, 333, 0, 512, 17, 255 } },
    { "cycle 4096,0,3,8192,0,0,1000", { 4096, 0, 3, 8192, 0, 0, 1000 } },
};

std::vector<double> noteOnTicks (const takemodel::File& f)
{
    std::vector<double> ticks;
    for (const auto& e : f.events)
        if (e.bytes.size() == 3 && (e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0)
            ticks.push_back (e.tick);
    return ticks;
}
} // namespace

class RecorderTake : public testing::TestWithParam<size_t>
{
};

TEST_P (RecorderTake, OneTakeInEveryBlockSizeWithTheNotesWhereTheyPlayed)
{
    const auto& h = hosts()[GetParam()];
    SCOPED_TRACE (h.what);
    juce::MemoryBlock first;
    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE (std::string ("blocks ") + pattern.name);
        const auto take = record (h, pattern.blocks);
        const auto file = takemodel::readFile (take.file);
        ASSERT_EQ (file.error, "");
        EXPECT_EQ (takemodel::unpairedNotes (file), 0);
        const auto model = takemodel::expectedTake (take.output, songStart (h), takeUntil (h), tempi (h), sampleRate, h.bars);
        EXPECT_EQ (takemodel::compare (model, file), "");
        if (first.isEmpty())
            first = take.file;
        else
            EXPECT_TRUE (take.file == first) << "the take differs from the one in blocks of 1";

        // The take starts with its tempo, then the note of the song's first step at tick 0.
        ASSERT_GE (file.events.size(), 2u);
        EXPECT_EQ (file.events[0].bytes, takemodel::bytesOf (juce::MidiMessage::tempoMetaEvent ((int) (60000.0 / h.bpm * 1000.0))));
        const auto ons = noteOnTicks (file);
        ASSERT_FALSE (ons.empty());
        EXPECT_EQ (ons.front(), 0.0);
        EXPECT_EQ (file.events[1].tick, 0.0);
        EXPECT_EQ (file.events[1].bytes[0] & 0xf0, 0x90);
        // Sixteenths in a loop of whole sixteenths: every 240 ticks, 8 to a 3.5-quarter pass.
        // A loop from before the song's start: the first pass's 8 sixteenths.
        if (h.looping && h.loopStart == 0.0)
        {
            ASSERT_EQ (ons.size(), 32u);
            for (size_t i = 0; i < ons.size(); ++i)
                EXPECT_EQ (ons[i], 240.0 * (double) i);
        }
        else if (h.looping)
        {
            ASSERT_EQ (ons.size(), 8u);
            EXPECT_EQ (ons.back(), 240.0 * 7.0);
        }
    }
}

std::string hostName (const testing::TestParamInfo<size_t>& info)
{
    static const char* const names[] = { "LoopOf3point5Quarters", "TempoFrom120To90", "JumpFromACountIn",
                                         "StartPastABeat", "StartInTheMiddleOfABeat", "PreRollAt97",
                                         "EndsBeforeAJumpBeforeTheStart", "LoopFromJustBeforeTheStart",
                                         "LoopFromABeatBeforeTheStart" };
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P (Hosts, RecorderTake, testing::Range ((size_t) 0, hosts().size()), hostName);

// vyk_render --take arms the recorder and writes the take the in-process render gives.
TEST (RecorderTakeTool, TakeOptionWritesTheRecordersTake)
{
    const auto& h = hosts()[1];
    const auto folder = juce::File::createTempFile ("");
    ASSERT_TRUE (folder.createDirectory());
    const auto takeFile = folder.getChildFile ("take.mid");
    const std::string args[] = { VYK_RENDER_PATH, "--bpm", "120", "--seconds", "8", "--tempo-change", "2.048:90", "--block-size", "4096",
                                 "--param", "record_leng=3", "--out", folder.getChildFile ("out.mid").getFullPathName().toStdString(),
                                 "--take", takeFile.getFullPathName().toStdString(), "--quiet" };
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }
    int status = -1;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;

    juce::MemoryBlock written;
    ASSERT_TRUE (takeFile.loadFileAsData (written));
    EXPECT_TRUE (written == record (h, { 4096 }).file);
    folder.deleteRecursively();
}
