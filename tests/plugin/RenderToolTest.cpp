#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "tools/OutputFiles.h"
#include "tests/support/CpuTime.h"
#include "tests/support/WaitUntil.h"
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// vyk_render checks everything it is given before it renders: a bad option value, an
// output it must not or cannot write, or a state the plug-in refuses ends it with one
// line on stderr and exit status 2, and no file is written, replaced or removed.
namespace
{
struct Outcome
{
    int status = -1; // the exit status; -1 when it did not end by itself
    int signal = 0; // the signal that ended it, if one did
    juce::StringArray errorLines;
    juce::String printed;
};

// A vyk_render started and not yet waited for: its process and the pipes its output and
// error output are read from.
struct Started
{
    pid_t pid = -1;
    int out = -1, err = -1;
};

// Starts vyk_render in `folder` with `args` exactly as given (empty ones too).
// `standardOutput`, when given, is the program's standard output instead of a pipe read
// here; `wrapper`, when given, is a program that runs vyk_render (its path and `args`
// follow the wrapper's own arguments); `fileSizeLimit`, when given, is the largest file
// it may write, in bytes (as ulimit -f sets it). Every signal is as a new program finds
// it by default, whatever this test program was started with (in the background, by nohup).
Started startRender (const juce::File& folder, const std::vector<std::string>& args, int standardOutput = -1,
                     const std::vector<std::string>& wrapper = {}, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    std::vector<std::string> all = wrapper;
    all.push_back (VYK_RENDER_PATH);
    all.insert (all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    const auto where = folder.getFullPathName().toStdString();

    int out[2], err[2];
    if (::pipe2 (out, O_CLOEXEC) != 0 || ::pipe2 (err, O_CLOEXEC) != 0)
        return {};
    Started started;
    started.pid = ::fork();
    if (started.pid == 0)
    {
        // Only calls that are safe in the child of a program with threads, until exec.
        const rlimit limit { fileSizeLimit, fileSizeLimit };
        struct sigaction byDefault;
        std::memset (&byDefault, 0, sizeof byDefault);
        byDefault.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            ::sigaction (sig, &byDefault, nullptr); // fails harmlessly for those it may not change
        sigset_t none;
        sigemptyset (&none);
        if (::chdir (where.c_str()) == 0 && ::dup2 (standardOutput >= 0 ? standardOutput : out[1], STDOUT_FILENO) >= 0
            && ::dup2 (err[1], STDERR_FILENO) >= 0 && ::sigprocmask (SIG_SETMASK, &none, nullptr) == 0
            && (fileSizeLimit == RLIM_INFINITY || ::setrlimit (RLIMIT_FSIZE, &limit) == 0))
            ::execvp (argv[0], argv.data());
        ::_exit (127);
    }
    ::close (out[1]);
    ::close (err[1]);
    started.out = out[0];
    started.err = err[0];
    return started;
}

// Reads a started run's output and error output as it goes until it ends, and waits for
// it. The bound only catches a run that never ends.
Outcome finishRender (const Started& started)
{
    std::string texts[2];
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;
    bool hung = false;
    for (pollfd fds[2] = { { started.out, POLLIN, 0 }, { started.err, POLLIN, 0 } };
         started.pid > 0 && (fds[0].fd >= 0 || fds[1].fd >= 0);)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            hung = true;
            ::kill (started.pid, SIGKILL);
            break;
        }
        if (::poll (fds, 2, 1000) < 0)
            continue;
        for (int k = 0; k < 2; ++k)
            if (fds[k].fd >= 0 && fds[k].revents != 0)
            {
                char buffer[4096];
                const auto n = ::read (fds[k].fd, buffer, sizeof buffer);
                if (n > 0)
                    texts[k].append (buffer, (size_t) n);
                else if (n == 0 || errno != EINTR)
                    fds[k].fd = -1;
            }
    }
    ::close (started.out);
    ::close (started.err);

    Outcome o;
    int status = 0;
    if (started.pid > 0 && ::waitpid (started.pid, &status, 0) == started.pid && ! hung)
    {
        if (WIFEXITED (status))
            o.status = WEXITSTATUS (status);
        else if (WIFSIGNALED (status))
            o.signal = WTERMSIG (status);
    }
    o.printed = juce::String::fromUTF8 (texts[0].data(), (int) texts[0].size());
    auto errors = juce::String::fromUTF8 (texts[1].data(), (int) texts[1].size());
    // A debug build of the framework names its version when a program starts.
    const auto banner = juce::SystemStats::getJUCEVersion() + "\n";
    if (errors.startsWith (banner))
        errors = errors.substring (banner.length());
    o.errorLines = juce::StringArray::fromLines (errors.trimEnd());
    o.errorLines.removeEmptyStrings (false);
    return o;
}

// Runs vyk_render to its end (see startRender and finishRender).
Outcome runRender (const juce::File& folder, const std::vector<std::string>& args, int standardOutput = -1,
                   const std::vector<std::string>& wrapper = {}, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    return finishRender (startRender (folder, args, standardOutput, wrapper, fileSizeLimit));
}

// A wrapper (see startRender) that runs vyk_render with a descriptor closed ("<&-", ">&-"
// or "2>&-") and dumps no core.
std::vector<std::string> withClosed (const char* redirection)
{
    return { "sh", "-c", std::string ("ulimit -c 0; exec \"$@\" ") + redirection, "sh" };
}

// Everything in a folder as a comparable text per entry: kind, inode, time of change and
// size, a regular file's content and a link's target. Hidden files count too.
std::map<std::string, std::string> entriesOf (const juce::File& folder)
{
    std::map<std::string, std::string> entries;
    const std::filesystem::path root = folder.getFullPathName().toStdString();
    std::function<void (const std::filesystem::path&)> walk = [&] (const std::filesystem::path& dir)
    {
        for (const auto& e : std::filesystem::directory_iterator (dir))
        {
            struct stat info;
            if (::lstat (e.path().c_str(), &info) != 0)
                continue;
            std::string text = std::to_string (info.st_mode) + " " + std::to_string (info.st_ino) + " "
                               + std::to_string (info.st_mtim.tv_sec) + "." + std::to_string (info.st_mtim.tv_nsec) + " "
                               + std::to_string (info.st_size) + " ";
            if (S_ISREG (info.st_mode))
            {
                std::ifstream in (e.path(), std::ios::binary);
                text.append (std::istreambuf_iterator<char> (in), {});
            }
            else if (S_ISLNK (info.st_mode))
                text += std::filesystem::read_symlink (e.path()).string();
            entries[e.path().lexically_relative (root).string()] = text;
            if (S_ISDIR (info.st_mode))
                walk (e.path());
        }
    };
    walk (root);
    return entries;
}

// A fresh folder for one test, removed with all it holds (links are not followed).
struct Scratch
{
    Scratch()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("vyk-render-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        folder.createDirectory();
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    }
    juce::File folder;
};

// The outputs every refused run is given, each already holding an older file.
const std::vector<std::string> existingOutputs { "--out", "out.mid", "--events", "events.txt", "--save-state", "state.bin", "--quiet" };

void writeExistingOutputs (const juce::File& folder)
{
    folder.getChildFile ("out.mid").replaceWithText ("an older MIDI file");
    folder.getChildFile ("events.txt").replaceWithText ("an older event list");
    folder.getChildFile ("state.bin").replaceWithText ("an older state");
}

// Runs vyk_render with the existing outputs and then `args` (a later option wins), and
// expects the refusal: status 2, one line that holds `mention`, and the folder as it was.
// Returns the line.
juce::String expectRefused (const juce::File& folder, const std::vector<std::string>& args, const juce::String& mention)
{
    auto all = existingOutputs;
    all.insert (all.end(), args.begin(), args.end());
    juce::String shown;
    for (const auto& a : args)
        shown << "[" << a << "] ";
    SCOPED_TRACE (shown.toStdString());

    const auto before = entriesOf (folder);
    const auto o = runRender (folder, all);
    EXPECT_EQ (o.status, 2);
    EXPECT_EQ (o.errorLines.size(), 1) << o.errorLines.joinIntoString ("\n");
    EXPECT_TRUE (o.errorLines[0].startsWith ("vyk_render: ")) << o.errorLines[0];
    EXPECT_TRUE (o.errorLines[0].contains (mention)) << o.errorLines[0];
    EXPECT_EQ (o.printed, "");
    EXPECT_EQ (entriesOf (folder), before);
    return o.errorLines[0];
}

// One refused run: its arguments and what its line must mention.
struct Refusal
{
    std::vector<std::string> args;
    juce::String mention;
};

// The number of runs made at once by runRowsAtOnce.
size_t workerCount()
{
    return (size_t) juce::jlimit (1, 8, juce::SystemStats::getNumCpus());
}

// Calls `run (row, worker)` for every row below `count`, several at a time: each program
// start costs most of a run (seconds in a sanitizer build), and rows that do not depend
// on each other need not wait for each other. A worker (below workerCount()) runs its rows
// one after another.
void runRowsAtOnce (size_t count, const std::function<void (size_t row, size_t worker)>& run)
{
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workerCount(); ++w)
        threads.emplace_back ([&run, &next, count, w]
                              {
            for (auto i = next++; i < count; i = next++)
                run (i, w); });
    for (auto& t : threads)
        t.join();
}

// expectRefused for every row, several runs at a time. Each worker has a folder of its
// own with the existing outputs, and runs its rows there one after another, so that every
// row still finds the folder exactly as it left it.
void expectAllRefused (const std::vector<Refusal>& rows)
{
    // The folders are made here: their random names come from one generator.
    std::vector<std::unique_ptr<Scratch>> folders;
    for (size_t w = 0; w < workerCount(); ++w)
    {
        folders.push_back (std::make_unique<Scratch>());
        writeExistingOutputs (folders.back()->folder);
    }
    runRowsAtOnce (rows.size(), [&rows, &folders] (size_t i, size_t w)
                   { expectRefused (folders[w]->folder, rows[i].args, rows[i].mention); });
}
} // namespace

// Every option against values that are no number, a number followed by more, or a number
// outside the option's range; the same limits for a tempo, time or position wherever it
// is given, and block cycles that never move on.
TEST (RenderTool, RefusesEveryBadValueOfEveryOption)
{
    const std::vector<std::string> notNumbers { "", "nan", "-nan", "NaN", "inf", "-inf", "Infinity", "1e999", "-1e999",
                                                "12abc", "1-2", "12.0.5", " 5", "5 ", "0x10", "1,5" };
    struct Case
    {
        const char* option;
        std::vector<std::string> outOfRange;
        const char* pairFirst = nullptr; // for A:B options: a good A, to pair with bad B's
        const char* pairSecond = nullptr; // and a good B, to pair with bad A's
    };
    const Case cases[] = {
        { "--sample-rate", { "-48000", "0", "999.9", "768001", "44100-48000", "1e300" } },
        { "--block-size", { "-1", "0", "65537", "12.5", "1e9" } },
        { "--blocks", { "0", "0,0", "0,0,0", "-1", "64,-1", "65537", "64,,64", "64,", ",64", "1.5", "64;64" } },
        { "--bpm", { "-120", "0", "-0", "1000.001", "1e300", "3.57", "0.5" } },
        { "--bars", { "-1", "15001", "2000", "1e300" } }, // 2000 bars at 120 BPM: 4000 seconds
        { "--seconds", { "-1", "-0.001", "3600.001", "1e300" } },
        { "--start", { "-1000001", "1000001", "1e300" } },
        { "--stop", { "-1", "3601" } },
        { "--play", { "-1", "3601" } },
        { "--message-ms", { "-1", "10001", "0.5" } },
        { "--loop", { "4", "4:", ":4", "4:4", "8:4", "0:4:8", "-1000001:4", "0:1000001", "0:1e300" }, "0", "4" },
        { "--jump", { "1", "1:", "-1:4", "3601:4", "1:-1000001", "1:1000001", "1:4:5" }, "1", "4" },
        { "--tempo-change", { "1:0", "1:-120", "1:1001", "1:-0", "1:3.57", "-1:120", "3601:120", "1", "1:120:2" }, "1", "120" },
        { "--param", { "seq_mode", "seq_mode=", "seq_mode=-1", "seq_mode=6", "seq_mode=1e300", "=1", "no_such_id=1" }, "seq_mode=", nullptr },
    };
    std::vector<Refusal> rows;
    for (const auto& c : cases)
    {
        auto values = c.outOfRange;
        for (const auto& bad : notNumbers)
            if (bad == "1,5" && std::string (c.option) == "--blocks")
                continue; // a list of two lengths there
            else if (c.pairFirst == nullptr)
                values.push_back (bad);
            else
            {
                const bool isParam = std::string (c.option) == "--param";
                values.push_back (c.pairFirst + std::string (isParam ? "" : ":") + bad);
                if (c.pairSecond != nullptr)
                    values.push_back (bad + ":" + c.pairSecond);
            }
        for (const auto& v : values)
            rows.push_back ({ { c.option, v }, c.option });
    }
    expectAllRefused (rows);
}

// A Standard MIDI File holds a tempo as 24 bits of microseconds per quarter note, so 3.5763
// BPM is the slowest it holds: a slower tempo came out as another one (3.57 BPM as 2033,
// 0.5 as 6.2). It is refused wherever it is given, by a line that names the slowest; the
// slowest and the fastest are written as they are.
TEST (RenderTool, TemposAreThoseAMidiFileHolds)
{
    std::vector<Refusal> rows;
    for (const std::string bpm : { "3.57", "3.5762", "1", "0.5", "0.001" })
    {
        rows.push_back ({ { "--bpm", bpm }, "a tempo from 3.5763 to 1000 BPM" });
        rows.push_back ({ { "--tempo-change", "1:" + bpm }, "a tempo from 3.5763 to 1000 BPM" });
    }
    expectAllRefused (rows);

    Scratch s;
    for (const auto& [bpm, microseconds] : { std::pair<std::string, int> { "3.5763", 16777116 }, { "3.58", 16759777 }, { "1000", 60000 } })
    {
        SCOPED_TRACE (bpm);
        const auto o = runRender (s.folder, { "--bpm", bpm, "--seconds", "1", "--out", "out.mid", "--quiet" });
        ASSERT_EQ (o.status, 0) << o.errorLines.joinIntoString ("\n");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (s.folder.getChildFile ("out.mid").loadFileAsData (bytes));
        const auto* b = static_cast<const juce::uint8*> (bytes.getData());
        const juce::uint8 tempoEvent[] = { 0xff, 0x51, 0x03 };
        const auto* at = std::search (b, b + bytes.getSize(), std::begin (tempoEvent), std::end (tempoEvent));
        ASSERT_LE (at + 6, b + bytes.getSize()) << "no tempo in the file";
        EXPECT_EQ ((at[3] << 16) | (at[4] << 8) | at[5], microseconds);
    }
}

// A message names what was given as it was given, with its control characters written
// out: a value with a line end in it still gives one line, and a terminal is told
// nothing by it. An argument that is no UTF-8 is refused, its bytes shown as given (one
// showed as another byte, and a file name with an overlong "/" in it named another
// file).
TEST (RenderTool, ControlCharactersInAMessageAreWrittenOut)
{
    expectAllRefused ({
        { { "--bpm", "1\n2" }, "got '1\\n2'" },
        { { "--param", "seq_mode=1\n2" }, "got 'seq_mode=1\\n2'" },
        { { "--loop", "0:\t4" }, "got '0:\\t4'" },
        { { "--bogus\r\x1b[2J" }, "'--bogus\\r\\x1b[2J'" },
        { { "--out", "new\nname/" }, "--out new\\nname/ " },
        { { "--load-state", "missing\x7f" }, "missing\\x7f " },
        { { "--param", "seq\xc2\x9b"
                       "1m=1" },
          "'seq\\x9b1m'" }, // the terminals' one-byte escape
        { { "--param", "seq_mode=\xff" }, "argument 'seq_mode=\\xff' is not UTF-8 text" },
        { { "--out", "a\xc0\xaf"
                     "b.mid" },
          "argument 'a\\xc0\\xafb.mid' is not UTF-8 text" }, // "/" in its overlong form
        { { "--bpm", "1\xed\xa0\x80" }, "argument '1\\xed\\xa0\\x80' is not UTF-8 text" }, // a surrogate
        { { "--load-state", "\xc3\xa9t\xc3\n\xf4\x90\x80\x80" },
          "t\\xc3\\n\\xf4\\x90\\x80\\x80' is not UTF-8 text" }, // beyond U+10FFFF
    });
}

TEST (RenderTool, RefusesMissingValuesAndUnknownOptions)
{
    std::vector<Refusal> rows;
    for (const char* option : { "--sample-rate", "--block-size", "--blocks", "--bpm", "--bars", "--seconds", "--start", "--loop",
                                "--stop", "--play", "--jump", "--tempo-change", "--param", "--load-state", "--save-state",
                                "--midi-in", "--out", "--events", "--take", "--message-ms" })
    {
        rows.push_back ({ { option }, option });
        rows.push_back ({ { option, "--quiet" }, option }); // the value left out, not a file named "--quiet"
    }
    for (const char* option : { "--load-state", "--save-state", "--midi-in", "--out", "--events", "--take" })
    {
        rows.push_back ({ { option, "" }, option });
        // A name that ends in "/" names a folder, as it does to a shell (the file under the
        // name without it is not meant), for the files read as for those written.
        for (const char* folderName : { "state.bin/", "out.mid/.", "..", "/" })
            rows.push_back ({ { option, folderName }, std::string (option) + " " + folderName + " names a folder, not a file: Is a directory" });
    }
    for (const char* unknown : { "--bogus", "-x", "render.mid", "--BPM" })
        rows.push_back ({ { unknown }, unknown });
    expectAllRefused (rows);
}

// A state file is read by the plug-in's own rule, as a host's state is: what the plug-in
// refuses is an error here; our state under our tag in other letter case loads as it does
// under our tag, and a state it saved (a host's binary blob) loads as it was saved.
TEST (RenderTool, StateFilesFollowThePluginsRule)
{
    Scratch s;
    writeExistingOutputs (s.folder);
    const auto file = [&s] (const char* name)
    { return s.folder.getChildFile (name); };

    juce::MemoryBlock random (4096);
    juce::Random (67).fillBitsRandomly (random.getData(), random.getSize());
    juce::MemoryBlock foreignBlob;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHERPLUGIN"), foreignBlob);
    file ("random.bin").replaceWithData (random.getData(), random.getSize());
    file ("foreign.bin").replaceWithData (foreignBlob.getData(), foreignBlob.getSize());
    file ("foreign.xml").replaceWithText ("<OTHERPLUGIN volume=\"1\"><settings/></OTHERPLUGIN>");
    file ("case.xml").replaceWithText ("<VykMarquill2Free volume=\"1\"/>");
    file ("trees-in-other-case.xml").replaceWithText ("<OTHER><MIDIFX/><UISTATE/></OTHER>");
    file ("broken.xml").replaceWithText ("<VYKMARQUILL2FREE seq_mode=\"3");
    file ("empty.bin").replaceWithText ("");
    file ("text.txt").replaceWithText ("seq_mode=3");

    // Another program's element with hundreds of thousands of attributes, just inside the
    // size limit, as state XML and as a host's blob: each of our thousands of parameters
    // looked for along all of them took two minutes of processor time, and building them
    // all (a node, a value and a pooled name each) two to three seconds. Only our
    // parameters and trees are built now: the refusal takes well under a second more than
    // refusing a small foreign state.
    std::string large = "<OTHERPLUGIN";
    for (int i = 0; large.size() < 8000000; ++i)
        large += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    large += "/>";
    file ("foreign-large.xml").replaceWithData (large.data(), large.size());
    juce::MemoryOutputStream largeBlob;
    largeBlob.writeInt (0x21324356);
    largeBlob.writeInt ((int) large.size() + 1);
    largeBlob.write (large.data(), large.size());
    largeBlob.writeByte (0);
    file ("foreign-large.bin").replaceWithData (largeBlob.getData(), largeBlob.getDataSize());

    std::map<std::string, double> took;
    for (const char* name : { "random.bin", "foreign.bin", "foreign.xml", "case.xml", "trees-in-other-case.xml", "broken.xml",
                              "empty.bin", "text.txt", "foreign-large.xml", "foreign-large.bin" })
    {
        const auto start = vyktest::endedChildrenCpuMs();
        expectRefused (s.folder, { "--load-state", name }, "state file " + file (name).getFullPathName() + " ");
        took[name] = vyktest::endedChildrenCpuMs() - start;
        EXPECT_LT (took[name], 10000.0 * vyktest::cpuBoundScale) << name;
    }
    EXPECT_LT (took["foreign-large.xml"] - took["foreign.xml"], 1000.0 * vyktest::cpuBoundScale);
    EXPECT_LT (took["foreign-large.bin"] - took["foreign.bin"], 1000.0 * vyktest::cpuBoundScale);

    // Our state with a transpose of its own, under our tag and under it in other letter case.
    VykmarQuill2_freeAudioProcessor p;
    auto ours = p.getXmlStateForSaveingPreset();
    ours.setAttribute ("fx_tp", 5.0);
    const auto text = ours.toString();
    file ("ours.xml").replaceWithText (text);
    file ("ours-case.xml").replaceWithText (text.replace ("VYKMARQUILL2FREE", "vykmarquill2free"));
    // With a byte-order mark, white space before the declaration, or both.
    const auto mark = juce::String::fromUTF8 ("\xef\xbb\xbf");
    file ("ours-mark.xml").replaceWithText (mark + text);
    file ("ours-space.xml").replaceWithText ("\n \t\r\n" + text);
    file ("ours-mark-space.xml").replaceWithText (mark + "\n\n" + text);
    for (const char* name : { "ours.xml", "ours-case.xml", "ours-mark.xml", "ours-space.xml", "ours-mark-space.xml", "none" })
    {
        std::vector<std::string> args { "--bars", "1", "--out", std::string (name) + ".mid", "--save-state", std::string (name) + ".saved", "--quiet" };
        if (std::string (name) != "none")
            args.insert (args.end(), { "--load-state", name });
        const auto o = runRender (s.folder, args);
        EXPECT_EQ (o.status, 0) << name << ": " << o.errorLines.joinIntoString ("\n");
    }
    const auto bytes = [&file] (const juce::String& name)
    {
        juce::MemoryBlock b;
        file (name.toRawUTF8()).loadFileAsData (b);
        return b;
    };
    const auto saved = bytes ("ours.xml.saved");
    EXPECT_GT (saved.getSize(), 8u);
    for (const char* name : { "ours-case.xml", "ours-mark.xml", "ours-space.xml", "ours-mark-space.xml" })
    {
        EXPECT_EQ (bytes (juce::String (name) + ".saved"), saved) << name;
        EXPECT_EQ (bytes (juce::String (name) + ".mid"), bytes ("ours.xml.mid")) << name;
    }
    // The saved state is a host's binary blob, which loads as it was saved.
    const auto again = runRender (s.folder, { "--bars", "1", "--load-state", "ours.xml.saved", "--out", "again.mid", "--save-state", "again.saved", "--quiet" });
    EXPECT_EQ (again.status, 0) << again.errorLines.joinIntoString ("\n");
    EXPECT_EQ (bytes ("again.saved"), saved);
    EXPECT_EQ (bytes ("again.mid"), bytes ("ours.xml.mid"));
    EXPECT_NE (bytes ("none.saved"), saved) << "the state was not loaded";
}

// A null device of the test's own in `folder` (the real /dev/null is never handed to a
// program under test: one that replaced what it is given would replace the system's).
// False where the system lets no device be made (without the privilege to).
bool makeNullDevice (const juce::File& node)
{
    return ::mknod (node.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0;
}

// Where --out, --events, --save-state and --take may write. Refused: a named pipe, a device, a
// folder, links to them, a read-only file, a missing folder, a link loop and the file
// of another output; none is touched. Written, through a temporary file renamed over it:
// a new file, an existing one (its permissions kept) and the target of a link (the link
// kept).
TEST (RenderTool, OutputTargets)
{
    struct Refused
    {
        const char* what;
        // Makes the target in the folder and gives its path; empty when it cannot be made here.
        std::function<std::string (const juce::File&)> make;
        const char* reason;
    };
    const Refused refused[] = {
        { "named pipe", [] (const juce::File& f)
          { ::mkfifo (f.getChildFile ("target").getFullPathName().toRawUTF8(), 0644); return "target"; },
          "is a named pipe, not a regular file" },
        { "device", [] (const juce::File& f)
          { return makeNullDevice (f.getChildFile ("target")) ? "target" : ""; },
          "is a character device, not a regular file" },
        { "link to a device", [] (const juce::File& f)
          { if (! makeNullDevice (f.getChildFile ("null")))
                return "";
            f.getChildFile ("null").createSymbolicLink (f.getChildFile ("target"), false); return "target"; },
          "is a character device, not a regular file" },
        { "link to a named pipe", [] (const juce::File& f)
          { ::mkfifo (f.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644);
            f.getChildFile ("pipe").createSymbolicLink (f.getChildFile ("target"), false); return "target"; },
          "is a named pipe, not a regular file" },
        { "empty folder", [] (const juce::File& f)
          { f.getChildFile ("target").createDirectory(); return "target"; },
          "is a folder, not a regular file" },
        { "link to a folder", [] (const juce::File& f)
          { f.getChildFile ("folder").createDirectory();
            f.getChildFile ("folder").createSymbolicLink (f.getChildFile ("target"), false); return "target"; },
          "is a folder, not a regular file" },
        { "missing folder", [] (const juce::File&)
          { return "nowhere/target"; },
          "is in a folder that does not exist" },
        { "file taken for a folder", [] (const juce::File& f)
          { f.getChildFile ("plain").replaceWithText ("x"); return "plain/target"; },
          "is in a folder that does not exist" },
        { "read-only file", [] (const juce::File& f)
          { f.getChildFile ("target").replaceWithText ("keep me"); ::chmod (f.getChildFile ("target").getFullPathName().toRawUTF8(), 0444); return "target"; },
          "is read-only" },
        { "link loop", [] (const juce::File& f)
          { f.getChildFile ("a").createSymbolicLink (f.getChildFile ("target"), false);
            f.getChildFile ("target").createSymbolicLink (f.getChildFile ("a"), false); return "target"; },
          "is a link in a chain of links that does not end" },
        { "another output's file through a link", [] (const juce::File& f)
          { f.getChildFile ("other.txt").createSymbolicLink (f.getChildFile ("target"), false); return "target"; },
          "as well" },
        // Renamed over one name after the other, the file became two.
        { "another output's file through a hard link", [] (const juce::File& f)
          { f.getChildFile ("other.txt").replaceWithText ("one file");
            return ::link (f.getChildFile ("other.txt").getFullPathName().toRawUTF8(), f.getChildFile ("target").getFullPathName().toRawUTF8()) == 0 ? "target" : ""; },
          "as well" },
        // A name that ends in "/" names a folder, as it does to a shell: neither the file
        // under the name without it is replaced, nor a file of that name made.
        { "existing file named with a trailing slash", [] (const juce::File& f)
          { f.getChildFile ("target").replaceWithText ("keep me"); return "target/"; },
          "names a folder, not a file: Is a directory" },
        { "new name with a trailing slash", [] (const juce::File&)
          { return "newname/"; },
          "names a folder, not a file: Is a directory" },
        { "existing file named with /. after it", [] (const juce::File& f)
          { f.getChildFile ("target").replaceWithText ("keep me"); return "target/."; },
          "names a folder, not a file: Is a directory" },
        // Found before the render, not after it: standard output when it is a pipe (the
        // runs here print to one), a folder that takes no new file, a name too long.
        { "standard output, a pipe", [] (const juce::File&)
          { return "/dev/stdout"; },
          "is a named pipe, not a regular file" },
        { "folder that takes no new file", [] (const juce::File&)
          { return "/proc/self/fd/target"; },
          "cannot be written" },
        { "name longer than a name may be", [] (const juce::File&)
          { return std::string (256, 'n'); },
          "File name too long" },
    };

    for (const char* option : { "--out", "--events", "--save-state", "--take" })
        for (const auto& r : refused)
        {
            SCOPED_TRACE (juce::String (option) + ": " + r.what);
            Scratch s;
            writeExistingOutputs (s.folder);
            const auto target = r.make (s.folder);
            if (target.empty())
            {
                std::cout << "not tried here: " << option << ": " << r.what << " (it cannot be made)\n";
                continue;
            }
            // The other two outputs go to other.txt and one of the existing files.
            std::vector<std::string> args { option, target };
            const std::string others[] = { "--out", "--events", "--save-state" };
            for (const auto& other : others)
                if (other != option)
                {
                    args.insert (args.end(), { other, "other.txt" });
                    break;
                }
            const auto line = expectRefused (s.folder, args, juce::String (option) + " ");
            EXPECT_TRUE (line.contains (r.reason)) << line;
        }

    // Written: each output to a new file, over an existing one and through links.
    Scratch s;
    const auto file = [&s] (const char* name)
    { return s.folder.getChildFile (name); };
    file ("old.mid").replaceWithText ("old");
    ::chmod (file ("old.mid").getFullPathName().toRawUTF8(), 0640);
    file ("real.txt").replaceWithText ("old");
    file ("real.txt").createSymbolicLink (file ("link.txt"), false);
    ASSERT_EQ (::symlink ("made.bin", file ("dangling.bin").getFullPathName().toRawUTF8()), 0); // to a file not made yet
    struct stat oldInfo;
    ASSERT_EQ (::lstat (file ("old.mid").getFullPathName().toRawUTF8(), &oldInfo), 0);

    const auto o = runRender (s.folder, { "--bars", "1", "--out", "old.mid", "--events", "link.txt", "--save-state", "dangling.bin", "--take", "take.mid", "--quiet" });
    ASSERT_EQ (o.status, 0) << o.errorLines.joinIntoString ("\n");
    const auto midi = file ("old.mid").loadFileAsString();
    EXPECT_TRUE (midi.startsWith ("MThd"));
    struct stat newInfo;
    ASSERT_EQ (::lstat (file ("old.mid").getFullPathName().toRawUTF8(), &newInfo), 0);
    EXPECT_EQ (newInfo.st_mode & 0777, 0640u);
    EXPECT_TRUE (file ("link.txt").isSymbolicLink());
    EXPECT_EQ (file ("link.txt").getLinkedTarget(), file ("real.txt"));
    EXPECT_TRUE (file ("real.txt").loadFileAsString().contains ("Note on"));
    EXPECT_TRUE (file ("dangling.bin").isSymbolicLink());
    EXPECT_GT (file ("made.bin").getSize(), 8);
    EXPECT_TRUE (file ("take.mid").loadFileAsString().startsWith ("MThd"));
    // Nothing else is left behind (no temporary file).
    std::set<std::string> names;
    for (const auto& [name, entry] : entriesOf (s.folder))
        names.insert (name);
    EXPECT_EQ (names, (std::set<std::string> { "old.mid", "real.txt", "link.txt", "dangling.bin", "made.bin", "take.mid" }));

    // A name may have 255 bytes: the hidden file beside it has a short name of its own.
    Scratch l;
    const std::string longest (255, 'm'), longer (244, 'e');
    const auto written = runRender (l.folder, { "--bars", "1", "--out", longest, "--events", longer, "--quiet" });
    ASSERT_EQ (written.status, 0) << written.errorLines.joinIntoString ("\n");
    names.clear();
    for (const auto& [name, entry] : entriesOf (l.folder))
        names.insert (name);
    EXPECT_EQ (names, (std::set<std::string> { longest, longer }));
    EXPECT_TRUE (l.folder.getChildFile (longest).loadFileAsString().startsWith ("MThd"));

    // Standard output sent to a file is that file (a pipe is refused above).
    const auto sent = l.folder.getChildFile ("sent.mid");
    const int fd = ::open (sent.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0);
    const auto toFile = runRender (l.folder, { "--bars", "1", "--out", "/dev/stdout", "--quiet" }, fd);
    ::close (fd);
    EXPECT_EQ (toFile.status, 0) << toFile.errorLines.joinIntoString ("\n");
    EXPECT_TRUE (sent.loadFileAsString().startsWith ("MThd"));
}

// A file mounted over a target (a bind mount) cannot be replaced: it is refused before the
// render, and no other output is replaced. Tried where a mount of the test's own can be
// made (as the superuser, in a mount namespace that ends with the run).
TEST (RenderTool, AMountPointIsRefused)
{
    for (const char* option : { "--out", "--events", "--save-state" })
    {
        SCOPED_TRACE (option);
        Scratch s;
        writeExistingOutputs (s.folder);
        s.folder.getChildFile ("mounted.txt").replaceWithText ("mounted over the target");
        s.folder.getChildFile ("target").replaceWithText ("the target");
        const std::vector<std::string> mountFirst { "unshare", "--mount", "sh", "-c", "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"",
                                                    "sh", "mounted.txt", "target" };
        if (::geteuid() != 0 || runRender (s.folder, { "--help" }, -1, mountFirst).status != 0)
        {
            std::cout << "not tried here: no mount of the test's own can be made\n";
            return;
        }
        const auto before = entriesOf (s.folder);
        auto args = existingOutputs;
        args.insert (args.end(), { option, "target" });
        const auto o = runRender (s.folder, args, -1, mountFirst);
        EXPECT_EQ (o.status, 2);
        ASSERT_EQ (o.errorLines.size(), 1) << o.errorLines.joinIntoString ("\n");
        EXPECT_TRUE (o.errorLines[0].contains (juce::String (option) + " " + s.folder.getChildFile ("target").getFullPathName() + " is a mount point"))
            << o.errorLines[0];
        EXPECT_EQ (entriesOf (s.folder), before);
    }
}

// In a shared folder (sticky, as /tmp) only the file's owner (or the folder's) may replace
// it: another user's file there, writable or not, is refused before the render and no
// other output is replaced; the user's own files there are written. Tried where the test
// may run the tool as another user (as the superuser, with setpriv).
TEST (RenderTool, AnotherUsersFileInASharedFolderIsRefused)
{
    Scratch s;
    const auto shared = s.folder.getChildFile ("shared");
    ASSERT_TRUE (shared.createDirectory().wasOk());
    ::chmod (s.folder.getFullPathName().toRawUTF8(), 0755);
    ::chmod (shared.getFullPathName().toRawUTF8(), 01777);
    const uid_t user = 65534; // "nobody"
    const std::vector<std::string> asUser { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
    if (::geteuid() != 0 || runRender (shared, { "--help" }, -1, asUser).status != 0)
    {
        std::cout << "not tried here: the tool cannot be run as another user\n";
        return;
    }
    writeExistingOutputs (shared);
    for (const char* name : { "out.mid", "events.txt", "state.bin" })
    {
        ::chown (shared.getChildFile (name).getFullPathName().toRawUTF8(), user, (gid_t) -1);
        ::chmod (shared.getChildFile (name).getFullPathName().toRawUTF8(), 0644);
    }
    shared.getChildFile ("theirs.txt").replaceWithText ("another user's");
    ::chmod (shared.getChildFile ("theirs.txt").getFullPathName().toRawUTF8(), 0666);

    for (const char* option : { "--out", "--events", "--save-state" })
    {
        SCOPED_TRACE (option);
        const auto before = entriesOf (shared);
        auto args = existingOutputs;
        args.insert (args.end(), { option, "theirs.txt" });
        const auto o = runRender (shared, args, -1, asUser);
        EXPECT_EQ (o.status, 2);
        ASSERT_EQ (o.errorLines.size(), 1) << o.errorLines.joinIntoString ("\n");
        EXPECT_EQ (o.errorLines[0], "vyk_render: " + juce::String (option) + " " + shared.getChildFile ("theirs.txt").getFullPathName()
                                        + " is another user's file in a shared folder");
        EXPECT_EQ (entriesOf (shared), before);
    }
    const auto o = runRender (shared, existingOutputs, -1, asUser);
    EXPECT_EQ (o.status, 0) << o.errorLines.joinIntoString ("\n");
    EXPECT_TRUE (shared.getChildFile ("out.mid").loadFileAsString().startsWith ("MThd"));
}

// What vyk_render prints is part of its run: when standard output cannot be written (a
// full device, a reader that went away, a descriptor closed before the program started),
// the run ends with one line and exit status 2, and the files it replaced get their old
// contents back. --help too. A closed standard output is found before the render: the
// framework's message socket took its descriptor, and the summary went into it (exit
// status 0), or the event list blocked there for good.
TEST (RenderTool, StandardOutputThatCannotBeWritten)
{
    const int full = ::open ("/dev/full", O_WRONLY | O_CLOEXEC);
    int gone[2];
    ASSERT_EQ (::pipe2 (gone, O_CLOEXEC), 0);
    ::close (gone[0]); // nobody reads it
    if (full < 0)
        std::cout << "not tried here: a full device (there is no /dev/full)\n";
    struct Kind
    {
        const char* what;
        int standardOutput;
        std::vector<std::string> wrapper;
    };
    const Kind kinds[] = { { "full", full, {} }, { "gone", gone[1], {} }, { "closed", -1, withClosed (">&-") } };

    const std::vector<std::string> outputs { "--out", "out.mid", "--events", "events.txt", "--save-state", "state.bin" };
    const std::vector<std::string> cases[] = {
        { "--help" },
        { "--bars", "1", "--events", "-", "--quiet" }, // the event list
        { "--bars", "1" }, // the summary
        { "--bars", "1", "--events", "-" },
        { "--seconds", "3600", "--events", "-", "--quiet" }, // refused at once when closed
    };
    for (const auto& kind : kinds)
        for (const auto& c : cases)
        {
            if (kind.standardOutput < 0 && kind.wrapper.empty())
                continue;
            if (c[0] == "--seconds" && kind.wrapper.empty())
                continue; // an hour's render first
            auto args = outputs;
            args.insert (args.end(), c.begin(), c.end());
            juce::String shown = juce::String (kind.what) + ": ";
            for (const auto& a : c)
                shown << a << " ";
            SCOPED_TRACE (shown);
            Scratch s;
            writeExistingOutputs (s.folder);
            const auto before = entriesOf (s.folder);
            const auto o = runRender (s.folder, args, kind.standardOutput, kind.wrapper);
            EXPECT_EQ (o.status, 2);
            ASSERT_EQ (o.errorLines.size(), 1) << o.errorLines.joinIntoString ("\n");
            EXPECT_TRUE (o.errorLines[0].startsWith ("vyk_render: standard output cannot be written: ")) << o.errorLines[0];
            EXPECT_EQ (entriesOf (s.folder), before);
        }
    if (full >= 0)
        ::close (full);
    ::close (gone[1]);
}

// Descriptors 0, 1 and 2 closed before the program starts are opened on /dev/null, so
// that nothing the program opens takes one of them: a run that does not need them
// renders and writes its files as any other, and one that fails still ends with exit
// status 2 and replaces nothing (its line has nowhere to go with standard error closed).
TEST (RenderTool, StandardDescriptorsClosedAtTheStart)
{
    struct Case
    {
        const char* redirection;
        std::vector<std::string> args;
        int status;
        bool printsSummary = false;
    };
    const Case cases[] = {
        { "<&-", { "--bars", "1" }, 0, true },
        { ">&-", { "--bars", "1", "--quiet" }, 0 },
        { "2>&-", { "--bars", "1" }, 0, true },
        { "<&- >&- 2>&-", { "--bars", "1", "--quiet" }, 0 },
        { "2>&-", { "--bars", "1", "--bpm", "0" }, 2 },
        { ">&- 2>&-", { "--bars", "1" }, 2 }, // the summary
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.redirection) + " " + c.args.back());
        Scratch s;
        writeExistingOutputs (s.folder);
        const auto before = entriesOf (s.folder);
        auto args = c.args;
        args.insert (args.end(), { "--out", "out.mid", "--events", "events.txt", "--save-state", "state.bin" });
        const auto o = runRender (s.folder, args, -1, withClosed (c.redirection));
        EXPECT_EQ (o.status, c.status) << o.errorLines.joinIntoString ("\n");
        if (c.status != 0)
        {
            EXPECT_EQ (entriesOf (s.folder), before);
            continue;
        }
        EXPECT_TRUE (s.folder.getChildFile ("out.mid").loadFileAsString().startsWith ("MThd"));
        EXPECT_TRUE (s.folder.getChildFile ("events.txt").loadFileAsString().contains ("Note on"));
        EXPECT_EQ (o.printed.startsWith ("rendered "), c.printsSummary) << o.printed;
        EXPECT_EQ (o.errorLines.size(), 0) << o.errorLines.joinIntoString ("\n");
    }
}

// A signal that ends a program by default (Ctrl-C, kill, the terminal closing, a timer, a
// CPU time limit, another program's SIGUSR1 or real-time signal, a crash) ends a run with
// every file as it was: while it renders, the hidden files beside the targets go; once
// the targets were replaced and what is printed waits for a reader, they get their old
// files back (a target that was new goes). One line names the signal, and the program
// ends as the signal ends it. (Only four of them were taken once: the others left a
// hidden file per output, and none said a word.)
TEST (RenderTool, AnEndingSignalLeavesEveryFileAsItWas)
{
    const auto hiddenFiles = [] (const juce::File& folder)
    { return folder.findChildFiles (juce::File::findFiles, false, ".vyk_render-*").size(); };
    struct Phase
    {
        const char* what;
        std::vector<std::string> args; // new.bin is a target that was not there
        // Whether the run has come to where the signal is sent.
        std::function<bool (const juce::File&)> reached;
    };
    const Phase phases[] = {
        { "rendering", { "--seconds", "3600", "--message-ms", "10", "--out", "out.mid", "--events", "events.txt", "--save-state", "new.bin", "--quiet" }, [&] (const juce::File& f)
          { return hiddenFiles (f) == 3; } },
        { "printing to a reader that waits", { "--seconds", "30", "--out", "out.mid", "--save-state", "new.bin", "--events", "-", "--quiet" }, [] (const juce::File& f)
          { return f.getChildFile ("out.mid").loadFileAsString().startsWith ("MThd") && f.getChildFile ("new.bin").exists(); } },
    };
    struct Signal
    {
        int sig;
        juce::String name;
        bool fault = false; // a sanitizer's handler reports it instead
    };
    const Signal signals[] = {
        { SIGINT, "SIGINT" },
        { SIGTERM, "SIGTERM" },
        { SIGQUIT, "SIGQUIT" },
        { SIGHUP, "SIGHUP" },
        { SIGUSR1, "SIGUSR1" },
        { SIGUSR2, "SIGUSR2" },
        { SIGALRM, "SIGALRM" },
        { SIGVTALRM, "SIGVTALRM" },
        { SIGPROF, "SIGPROF" },
        { SIGIO, "SIGIO" },
        { SIGXCPU, "SIGXCPU" },
        { SIGPWR, "SIGPWR" },
        { SIGSTKFLT, "SIGSTKFLT" },
        { SIGRTMIN, "SIGRTMIN" },
        { SIGRTMAX, "SIGRTMIN+" + juce::String (SIGRTMAX - SIGRTMIN) },
        { SIGABRT, "SIGABRT" },
        { SIGILL, "SIGILL" },
        { SIGTRAP, "SIGTRAP" },
        { SIGSYS, "SIGSYS" },
        { SIGSEGV, "SIGSEGV", true },
        { SIGBUS, "SIGBUS", true },
        { SIGFPE, "SIGFPE", true },
    };
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    if (sanitized)
        std::cout << "not tried here: SIGSEGV, SIGBUS, SIGFPE (the sanitizer reports them)\n";
    struct Row
    {
        const Phase& phase;
        const Signal& signal;
        std::unique_ptr<Scratch> scratch; // made here: the random names come from one generator
    };
    std::vector<Row> rows;
    for (const auto& phase : phases)
        for (const auto& signal : signals)
            if (! (sanitized && signal.fault))
            {
                rows.push_back ({ phase, signal, std::make_unique<Scratch>() });
                writeExistingOutputs (rows.back().scratch->folder);
            }
    runRowsAtOnce (rows.size(), [&rows] (size_t i, size_t)
                   {
        const auto& [phase, signal, scratch] = rows[i];
        const auto folder = scratch->folder;
        SCOPED_TRACE (juce::String (phase.what) + ", " + signal.name);
        const auto before = entriesOf (folder);
        // Standard output is a pipe of the smallest size that nobody reads.
        int waiting[2];
        ASSERT_EQ (::pipe2 (waiting, O_CLOEXEC), 0);
        ::fcntl (waiting[1], F_SETPIPE_SZ, 4096);
        const auto started = startRender (folder, phase.args, waiting[1], withClosed (""));
        ASSERT_GT (started.pid, 0);
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        bool reached = false;
        while (! (reached = phase.reached (folder)) && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        ::kill (started.pid, signal.sig);
        const auto o = finishRender (started);
        ::close (waiting[0]);
        ::close (waiting[1]);
        EXPECT_TRUE (reached);
        EXPECT_EQ (o.signal, signal.sig) << o.status << " " << o.errorLines.joinIntoString ("\n");
        EXPECT_EQ (o.errorLines.joinIntoString ("\n"), "vyk_render: ended by " + signal.name + ", no file replaced");
        EXPECT_EQ (entriesOf (folder), before); });
}

// A signal set aside when the run started (by nohup, or by a shell for a job in the
// background) stays set aside: the run goes on through it, and only the next signal
// that is not ends it.
TEST (RenderTool, ASignalSetAsideAtTheStartDoesNotEndTheRun)
{
    Scratch s;
    writeExistingOutputs (s.folder);
    const auto before = entriesOf (s.folder);
    const std::vector<std::string> asideFirst { "sh", "-c", "ulimit -c 0; trap '' HUP USR1; exec \"$@\"", "sh" };
    const auto started = startRender (s.folder, { "--seconds", "3600", "--out", "out.mid", "--quiet" }, -1, asideFirst);
    ASSERT_GT (started.pid, 0);
    EXPECT_TRUE (vyktest::waitUntil ([&]
                                     { return s.folder.findChildFiles (juce::File::findFiles, false, ".vyk_render-*").size() == 1; },
                                     60000));
    // Were either taken, it would end the run: it comes before SIGTERM, whose number is higher.
    ::kill (started.pid, SIGHUP);
    ::kill (started.pid, SIGUSR1);
    ::kill (started.pid, SIGTERM);
    const auto o = finishRender (started);
    EXPECT_EQ (o.signal, SIGTERM) << o.status << " " << o.errorLines.joinIntoString ("\n");
    EXPECT_EQ (o.errorLines.joinIntoString ("\n"), "vyk_render: ended by SIGTERM, no file replaced");
    EXPECT_EQ (entriesOf (s.folder), before);
}

// Under a file-size limit (ulimit -f, as batch systems and CI runners set it) a write that
// would pass it fails as on a full disk, instead of the signal that would end the run
// half way: one line, exit status 2, the old files kept and nothing hidden left. Printed
// to a file, the list that would pass the limit is found before any file is replaced, at
// the end of a file opened to append to as well, and nothing of it is written. A run that
// stays within the limit is not hindered.
TEST (RenderTool, AFileSizeLimitEndsTheRunAsAFullDiskDoes)
{
    constexpr rlim_t limit = 16384;
    enum class Printed
    {
        toAPipe,
        toAFile, // as ">" opens it
        appendedToAFile // as ">>" opens it, to a file that already holds most of the limit
    };
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        Printed printed;
        juce::String line; // empty for a run that succeeds
    };
    const Case cases[] = {
        { "the event list's file", { "--seconds", "30", "--out", "out.mid", "--events", "events.txt", "--quiet" }, Printed::toAPipe, "--events @/events.txt cannot be written: File too large" },
        { "the MIDI file", { "--seconds", "300", "--out", "out.mid", "--quiet" }, Printed::toAPipe, "--out @/out.mid cannot be written: File too large" },
        { "the event list printed to a file", { "--seconds", "30", "--out", "out.mid", "--events", "-", "--quiet" }, Printed::toAFile, "standard output cannot be written: File too large" },
        { "the event list appended to a file", { "--bars", "1", "--out", "out.mid", "--events", "-", "--quiet" }, Printed::appendedToAFile, "standard output cannot be written: File too large" },
        { "the saved state", { "--bars", "1", "--out", "out.mid", "--save-state", "state.bin", "--quiet" }, Printed::toAPipe, "--save-state @/state.bin cannot be written: File too large" },
        { "the summary appended to a file", { "--bars", "1", "--out", "out.mid" }, Printed::appendedToAFile, "standard output cannot be written: File too large" },
        { "within the limit", { "--bars", "1", "--out", "out.mid", "--events", "-", "--quiet" }, Printed::toAFile, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Scratch s;
        writeExistingOutputs (s.folder);
        const auto log = s.folder.getChildFile ("log.txt");
        int standardOutput = -1;
        if (c.printed != Printed::toAPipe)
        {
            if (c.printed == Printed::appendedToAFile)
                log.replaceWithText (juce::String::repeatedString ("x", (int) limit - 100));
            standardOutput = ::open (log.getFullPathName().toRawUTF8(),
                                     O_WRONLY | O_CREAT | O_CLOEXEC | (c.printed == Printed::appendedToAFile ? O_APPEND : O_TRUNC), 0644);
            ASSERT_GE (standardOutput, 0);
        }
        const auto before = entriesOf (s.folder);
        const auto o = runRender (s.folder, c.args, standardOutput, {}, limit);
        if (standardOutput >= 0)
            ::close (standardOutput);
        if (c.line.isEmpty())
        {
            EXPECT_EQ (o.status, 0) << o.errorLines.joinIntoString ("\n");
            EXPECT_TRUE (log.loadFileAsString().contains ("Note on"));
            EXPECT_TRUE (s.folder.getChildFile ("out.mid").loadFileAsString().startsWith ("MThd"));
            continue;
        }
        EXPECT_EQ (o.signal, 0);
        EXPECT_EQ (o.status, 2);
        EXPECT_EQ (o.errorLines.joinIntoString ("\n"), "vyk_render: " + c.line.replace ("@", s.folder.getFullPathName()));
        EXPECT_EQ (entriesOf (s.folder), before);
    }
}

// Standard output opened on an output's file (">" or ">>", through a link or /dev/stdout
// too) is refused before anything is written when the run prints: the output renamed over
// the file would take what is printed away with the old file. A run that prints nothing
// writes its file there as to any other.
TEST (RenderTool, StandardOutputOnAnOutputsFileIsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        const char* standardOutput; // the file standard output is opened on
        juce::String line;
    };
    const Case cases[] = {
        { "--out, the event list printed", { "--out", "out.mid", "--events", "-", "--quiet" }, "out.mid", "--out @/out.mid" },
        { "--events, the summary printed", { "--events", "events.txt" }, "events.txt", "--events @/events.txt" },
        { "--out as /dev/stdout", { "--out", "/dev/stdout", "--events", "-", "--quiet" }, "out.mid", "--out /dev/stdout" },
        { "--out through a symbolic link", { "--out", "link.mid", "--events", "-", "--quiet" }, "out.mid", "--out @/link.mid" },
        { "--save-state through a hard link", { "--save-state", "hard.bin", "--events", "-", "--quiet" }, "state.bin", "--save-state @/hard.bin" },
    };
    for (const int opening : { O_TRUNC, O_APPEND })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (opening == O_TRUNC ? ", >" : ", >>"));
            Scratch s;
            writeExistingOutputs (s.folder);
            s.folder.getChildFile ("out.mid").createSymbolicLink (s.folder.getChildFile ("link.mid"), false);
            ASSERT_EQ (::link (s.folder.getChildFile ("state.bin").getFullPathName().toRawUTF8(),
                               s.folder.getChildFile ("hard.bin").getFullPathName().toRawUTF8()),
                       0);
            const int standardOutput = ::open (s.folder.getChildFile (c.standardOutput).getFullPathName().toRawUTF8(),
                                               O_WRONLY | O_CLOEXEC | opening);
            ASSERT_GE (standardOutput, 0);
            const auto before = entriesOf (s.folder);
            const auto o = runRender (s.folder, c.args, standardOutput);
            ::close (standardOutput);
            EXPECT_EQ (o.status, 2);
            EXPECT_EQ (o.errorLines.joinIntoString ("\n"),
                       "vyk_render: " + c.line.replace ("@", s.folder.getFullPathName()) + " is the file of standard output as well");
            EXPECT_EQ (entriesOf (s.folder), before);
        }

    Scratch s;
    writeExistingOutputs (s.folder);
    const int standardOutput = ::open (s.folder.getChildFile ("out.mid").getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE (standardOutput, 0);
    const auto o = runRender (s.folder, { "--bars", "1", "--out", "out.mid", "--quiet" }, standardOutput);
    ::close (standardOutput);
    EXPECT_EQ (o.status, 0) << o.errorLines.joinIntoString ("\n");
    EXPECT_TRUE (s.folder.getChildFile ("out.mid").loadFileAsString().startsWith ("MThd"));
}

// What a run does when nothing is said: four bars at 120 BPM, 48000 Hz in blocks of 512,
// the MIDI file is render.mid in the folder it runs in, and a summary is printed;
// --quiet prints nothing.
TEST (RenderTool, DefaultsAndQuiet)
{
    Scratch s;
    auto o = runRender (s.folder, {});
    ASSERT_EQ (o.status, 0) << o.errorLines.joinIntoString ("\n");
    EXPECT_TRUE (s.folder.getChildFile ("render.mid").loadFileAsString().startsWith ("MThd"));
    EXPECT_TRUE (o.printed.startsWith ("rendered 384000 samples (8.000 s) at 48000 Hz, 750 blocks, 120 BPM\n")) << o.printed;
    EXPECT_TRUE (o.printed.endsWith ("MIDI written to " + s.folder.getChildFile ("render.mid").getFullPathName() + "\n")) << o.printed;
    EXPECT_EQ (o.errorLines.size(), 0);

    o = runRender (s.folder, { "--bars", "1", "--quiet" });
    EXPECT_EQ (o.status, 0);
    EXPECT_EQ (o.printed, "");
    EXPECT_EQ (o.errorLines.size(), 0);
}

// Every option that shapes the render reaches it as --help says: the event list vyk_render
// prints is the one the headless host's render gives for the options it names, and each
// option changes it (but the block lengths: the plug-in is sample-accurate).
TEST (RenderTool, OptionsReachTheRender)
{
    using Args = std::vector<std::string>;
    using vykhost::TransportChange;
    struct Row
    {
        Args args;
        std::function<void (vykhost::Options&)> set; // on options of a 3-second render
        bool asWithout = false; // the list is the one without the option
    };
    const Row rows[] = {
        { {}, [] (vykhost::Options& o)
          { o.lengthSeconds = 8.0; } }, // four bars at 120 BPM
        { { "--seconds", "3" }, [] (vykhost::Options&) {} },
        { { "--bars", "2", "--bpm", "90" }, [] (vykhost::Options& o)
          { o.bpm = 90.0, o.lengthSeconds = 2 * 4 * 60.0 / 90.0; } },
        { { "--seconds", "3", "--sample-rate", "44100" }, [] (vykhost::Options& o)
          { o.sampleRate = 44100.0; } },
        { { "--seconds", "3", "--block-size", "100" }, [] (vykhost::Options& o)
          { o.blockSize = 100; },
          true },
        { { "--seconds", "3", "--blocks", "0,64,1000" }, [] (vykhost::Options& o)
          { o.blockPattern = { 0, 64, 1000 }; },
          true },
        { { "--seconds", "3", "--bpm", "90", "--no-tempo" }, [] (vykhost::Options& o)
          { o.bpm = 90.0, o.hasTempo = false; } },
        { { "--seconds", "3", "--bpm", "90" }, [] (vykhost::Options& o)
          { o.bpm = 90.0; } },
        { { "--seconds", "3", "--start", "0.3" }, [] (vykhost::Options& o)
          { o.startPpq = 0.3; } },
        { { "--seconds", "3", "--loop", "0.1:0.7" }, [] (vykhost::Options& o)
          { o.looping = true, o.loopStartPpq = 0.1, o.loopEndPpq = 0.7; } },
        { { "--seconds", "3", "--stop", "1", "--play", "2" }, [] (vykhost::Options& o)
          { o.transport = { { 1.0, TransportChange::stop, 0 }, { 2.0, TransportChange::start, 0 } }; } },
        { { "--seconds", "3", "--stopped", "--play", "1.5" }, [] (vykhost::Options& o)
          { o.playing = false, o.transport = { { 1.5, TransportChange::start, 0 } }; } },
        { { "--seconds", "3", "--jump", "1:8" }, [] (vykhost::Options& o)
          { o.transport = { { 1.0, TransportChange::jump, 8.0 } }; } },
        { { "--seconds", "3", "--tempo-change", "1:60" }, [] (vykhost::Options& o)
          { o.transport = { { 1.0, TransportChange::tempo, 60.0 } }; } },
        { { "--seconds", "3", "--param", "fx_tp=5" }, [] (vykhost::Options& o)
          { o.params = { { "fx_tp", 5.0f } }; } },
        { { "--seconds", "3", "--param", "fx_tp=5", "--param", "seq_velo=0.8" }, [] (vykhost::Options& o)
          { o.params = { { "fx_tp", 5.0f }, { "seq_velo", 0.8f } }; } },
    };
    Scratch s;
    std::set<std::string> lists;
    size_t asWithout = 0;
    for (const auto& row : rows)
    {
        juce::String shown;
        for (const auto& a : row.args)
            shown << a << " ";
        SCOPED_TRACE (shown);
        auto args = row.args;
        args.insert (args.end(), { "--events", "-", "--quiet" });
        const auto printed = runRender (s.folder, args);
        ASSERT_EQ (printed.status, 0) << printed.errorLines.joinIntoString ("\n");

        vykhost::Options o;
        o.lengthSeconds = 3.0;
        row.set (o);
        VykmarQuill2_freeAudioProcessor processor;
        auto result = vykhost::render (processor, o);
        vykhost::endSoundingNotes (result);
        const auto expected = vykhost::describe (result, o.sampleRate);
        EXPECT_EQ (printed.printed.toStdString(), expected);
        EXPECT_FALSE (expected.empty());
        lists.insert (expected);
        asWithout += row.asWithout ? 1 : 0;
    }
    EXPECT_EQ (lists.size(), std::size (rows) - asWithout) << "an option that changes nothing here shows nothing";
}

// The system's /dev/null is refused when it is named, which only looks at it; it stays
// the device it is.
TEST (OutputFiles, DevNullIsRefusedWhenNamed)
{
    struct stat before, after;
    ASSERT_EQ (::stat ("/dev/null", &before), 0);
    ASSERT_TRUE (S_ISCHR (before.st_mode));
    vykhost::OutputFiles outputs;
    int index = -1;
    const auto added = outputs.add ("--out", juce::File ("/dev/null"), index);
    EXPECT_TRUE (added.failed());
    EXPECT_EQ (added.getErrorMessage(), "is a character device, not a regular file");
    ASSERT_EQ (::stat ("/dev/null", &after), 0);
    EXPECT_TRUE (S_ISCHR (after.st_mode) && after.st_rdev == before.st_rdev && after.st_ino == before.st_ino);
}

// A run whose writing fails part of the way leaves every target as it was and no
// temporary file behind; a target never written keeps the others from being replaced.
TEST (OutputFiles, AFailedWriteReplacesNothing)
{
    Scratch s;
    const auto a = s.folder.getChildFile ("a.txt"), sub = s.folder.getChildFile ("sub"), b = sub.getChildFile ("b.txt");
    a.replaceWithText ("old a");
    ASSERT_TRUE (sub.createDirectory().wasOk());
    ASSERT_TRUE (s.folder.createSymbolicLink (sub.getChildFile ("up"), false));
    const auto before = entriesOf (s.folder);

    {
        vykhost::OutputFiles outputs;
        int ia = -1, ib = -1;
        ASSERT_TRUE (outputs.add ("a", a, ia).wasOk());
        ASSERT_TRUE (outputs.add ("b", b, ib).wasOk());
        int again = -1;
        EXPECT_TRUE (outputs.add ("a again", sub.getChildFile ("up").getChildFile ("a.txt"), again).failed()) << "the same file";
        ASSERT_TRUE (outputs.write (ia, "new a", 5).wasOk());
        EXPECT_TRUE (outputs.commit().failed()) << "b was never written";
    }
    EXPECT_EQ (entriesOf (s.folder), before);

    {
        vykhost::OutputFiles outputs;
        int ia = -1, ib = -1;
        ASSERT_TRUE (outputs.add ("a", a, ia).wasOk());
        ASSERT_TRUE (outputs.add ("b", b, ib).wasOk());
        ASSERT_TRUE (outputs.write (ia, "new a", 5).wasOk());
        std::filesystem::remove_all (sub.getFullPathName().toStdString()); // b's folder goes away
        EXPECT_TRUE (outputs.write (ib, "new b", 5).failed());
    }
    auto expected = before;
    expected.erase ("sub");
    expected.erase ("sub/up");
    EXPECT_EQ (entriesOf (s.folder), expected);
}

namespace
{
// A folder's entries less the hidden files OutputFiles makes while it runs.
std::map<std::string, std::string> withoutHiddenFiles (std::map<std::string, std::string> entries)
{
    for (auto e = entries.begin(); e != entries.end();)
        e = e->first.rfind (".vyk_render-", 0) == 0 ? entries.erase (e) : std::next (e);
    return entries;
}
} // namespace

// Every target is looked at again before the first is replaced, and each once more just
// before its own rename: one that became a pipe, a link, a folder or a read-only file
// while the run went on is refused and left as it is now, and a target replaced before it
// gets its old file back. No hidden file stays.
TEST (OutputFiles, ATargetChangedDuringTheRunIsRefused)
{
    struct Change
    {
        const char* what;
        bool existed; // b.txt was a file when it was named
        std::function<void (const juce::File& b)> make;
        const char* reason;
    };
    const Change changes[] = {
        { "named pipe", true, [] (const juce::File& b)
          { b.deleteFile(); ::mkfifo (b.getFullPathName().toRawUTF8(), 0644); },
          "is a named pipe, not a regular file" },
        { "named pipe where no file was", false, [] (const juce::File& b)
          { ::mkfifo (b.getFullPathName().toRawUTF8(), 0644); },
          "is a named pipe, not a regular file" },
        { "link", true, [] (const juce::File& b)
          { b.deleteFile(); b.getSiblingFile ("elsewhere.txt").replaceWithText ("elsewhere");
            b.getSiblingFile ("elsewhere.txt").createSymbolicLink (b, false); },
          "is a symbolic link, not a regular file" },
        { "link where no file was", false, [] (const juce::File& b)
          { b.getSiblingFile ("elsewhere.txt").replaceWithText ("elsewhere");
            b.getSiblingFile ("elsewhere.txt").createSymbolicLink (b, false); },
          "is a symbolic link, not a regular file" },
        { "folder", true, [] (const juce::File& b)
          { b.deleteFile(); b.createDirectory(); },
          "is a folder, not a regular file" },
        { "read-only file", true, [] (const juce::File& b)
          { ::chmod (b.getFullPathName().toRawUTF8(), 0444); },
          "is read-only" },
    };
    for (const bool whileRenaming : { false, true })
        for (const auto& c : changes)
        {
            SCOPED_TRACE (juce::String (c.what) + (whileRenaming ? ", after the first rename's check" : ", before the renames"));
            Scratch s;
            const auto a = s.folder.getChildFile ("a.txt"), b = s.folder.getChildFile ("b.txt");
            a.replaceWithText ("old a");
            if (c.existed)
                b.replaceWithText ("old b");
            std::map<std::string, std::string> changed;
            juce::Result committed = juce::Result::ok();
            {
                vykhost::OutputFiles outputs;
                int ia = -1, ib = -1;
                ASSERT_TRUE (outputs.add ("--out", a, ia).wasOk());
                ASSERT_TRUE (outputs.add ("--events", b, ib).wasOk());
                ASSERT_TRUE (outputs.write (ia, "new a", 5).wasOk());
                ASSERT_TRUE (outputs.write (ib, "new b", 5).wasOk());
                if (whileRenaming)
                    outputs.beforeRename = [&] (int index)
                    {
                        if (index == 0)
                        {
                            c.make (b);
                            changed = withoutHiddenFiles (entriesOf (s.folder));
                        }
                    };
                else
                {
                    c.make (b);
                    changed = withoutHiddenFiles (entriesOf (s.folder));
                }
                committed = outputs.commit();
            }
            EXPECT_TRUE (committed.failed());
            EXPECT_EQ (committed.getErrorMessage(), "--events " + b.getFullPathName() + " changed while the run went on: it " + c.reason);
            EXPECT_EQ (entriesOf (s.folder), changed);
            EXPECT_EQ (a.loadFileAsString(), "old a");
        }
}

// When a rename fails after others succeeded (a file mounted over its target, another
// user's file in a shared folder), the targets already replaced get their old files back,
// and a target that was new goes again; so do all of them when what comes after the
// renames fails. Nothing hidden stays.
TEST (OutputFiles, AFailedRenamePutsBackWhatWasReplaced)
{
    Scratch s;
    const auto a = s.folder.getChildFile ("a.txt"), b = s.folder.getChildFile ("b.txt"), c = s.folder.getChildFile ("c.txt");
    a.replaceWithText ("old a");
    c.replaceWithText ("old c");
    ::chmod (a.getFullPathName().toRawUTF8(), 0640);
    const auto before = entriesOf (s.folder);

    // The last rename fails: its hidden file (the only new one left then) is gone when it comes.
    const auto dropHiddenFileOfC = [&s] (int index)
    {
        if (index == 2)
            for (const auto& f : s.folder.findChildFiles (juce::File::findFiles, false, ".vyk_render-*.new"))
                f.deleteFile();
    };
    const std::function<juce::Result()> afterwards[] = { {}, []
                                                         { return juce::Result::fail ("what comes after failed"); } };
    for (const auto& whenInPlace : afterwards)
    {
        SCOPED_TRACE (whenInPlace ? "what comes after the renames fails" : "the last rename fails");
        juce::Result committed = juce::Result::ok();
        {
            vykhost::OutputFiles outputs;
            int ia = -1, ib = -1, ic = -1;
            ASSERT_TRUE (outputs.add ("--out", a, ia).wasOk());
            ASSERT_TRUE (outputs.add ("--events", b, ib).wasOk());
            ASSERT_TRUE (outputs.add ("--save-state", c, ic).wasOk());
            ASSERT_TRUE (outputs.open().wasOk());
            for (int i : { ia, ib, ic })
                ASSERT_TRUE (outputs.write (i, "new", 3).wasOk());
            if (! whenInPlace)
                outputs.beforeRename = dropHiddenFileOfC;
            committed = outputs.commit (whenInPlace);
            EXPECT_TRUE (committed.failed());
            EXPECT_EQ (entriesOf (s.folder), before) << "not put back at once";
        }
        EXPECT_EQ (committed.getErrorMessage(), whenInPlace ? juce::String ("what comes after failed")
                                                            : "--save-state " + c.getFullPathName() + " cannot be replaced: No such file or directory");
        EXPECT_EQ (entriesOf (s.folder), before);
        EXPECT_EQ (a.loadFileAsString(), "old a");
    }

    // All renamed: the old files are let go, nothing hidden stays.
    {
        vykhost::OutputFiles outputs;
        int ia = -1, ib = -1, ic = -1;
        ASSERT_TRUE (outputs.add ("--out", a, ia).wasOk());
        ASSERT_TRUE (outputs.add ("--events", b, ib).wasOk());
        ASSERT_TRUE (outputs.add ("--save-state", c, ic).wasOk());
        for (int i : { ia, ib, ic })
            ASSERT_TRUE (outputs.write (i, "new", 3).wasOk());
        ASSERT_TRUE (outputs.commit().wasOk());
    }
    std::set<std::string> names;
    for (const auto& [name, entry] : entriesOf (s.folder))
        names.insert (name);
    EXPECT_EQ (names, (std::set<std::string> { "a.txt", "b.txt", "c.txt" }));
    for (const auto& f : { a, b, c })
        EXPECT_EQ (f.loadFileAsString(), "new");
    struct stat info;
    ASSERT_EQ (::stat (a.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
}
