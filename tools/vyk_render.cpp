// Headless host: renders the plug-in's MIDI output for a given transport, tempo,
// block size, parameter set, state and input MIDI.
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include "core/SnapshotTree.h"
#include "tools/HeadlessHost.h"
#include "tools/OutputFiles.h"
#include "tools/RecorderTake.h"
#include "plugin/PluginProcessor.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* usageText = R"(usage: vyk_render [options]
  --sample-rate HZ        sample rate, 1000 to 768000 (default 48000)
  --block-size N          block size, 1 to 65536 (default 512)
  --blocks N,N,...        cycle through these block lengths, 0 to 65536 (0 allowed,
                          not all 0)
  --bpm BPM               host tempo, 3.5763 to 1000 (default 120; a MIDI file
                          holds no slower tempo)
  --no-tempo              the play head reports no tempo
  --bars N | --seconds S  render length, at most 3600 seconds (default 4 bars)
  --start PPQ             start position in quarter notes (default 0)
  --loop START:END        host loop in quarter notes
  --stop SEC              stop the transport SEC seconds into the render
  --play SEC              start the transport SEC seconds into the render
  --stopped               begin with the transport stopped
  --jump SEC:PPQ          move the position to PPQ at SEC seconds
  --tempo-change SEC:BPM  change the tempo at SEC seconds
  --param ID=VALUE        set a parameter (value in its own range); repeatable
  --load-state FILE       load a saved state (binary blob or state XML)
  --save-state FILE       save the state after rendering
  --midi-in FILE          MIDI file played into the plug-in
  --out FILE              output Standard MIDI File (default render.mid)
  --take FILE             arm the recorder before the render and write its take as
                          the recorder panel's drag-out MIDI file (its length is
                          record_leng's; a take still recording ends with the render)
  --events FILE           readable event list ("-" prints it)
  --message-ms MS         run the message loop MS ms after every block, 0 to 10000
  --quiet                 print nothing but errors

A number is the whole argument ("1-2", "12.0.5", NaN and infinities are errors).
Wherever they are given, times are 0 to 3600 seconds, positions -1000000 to 1000000
quarter notes and tempos as for --bpm.
The output files (--out, --events, --save-state, --take) are written all or none,
each whole: each beside its target first, renamed over it only when the whole run
succeeded; if one cannot be replaced, what is printed cannot be written, or a signal ends the run
(Ctrl-C, SIGTERM, SIGHUP, SIGUSR1, SIGALRM or any other but SIGKILL; one line on
stderr names it), the files already replaced get their old contents back and no
hidden file stays. A symbolic link is followed and its target replaced. A folder, a
named pipe, a device (/dev/null too, and /dev/stdout unless it is a file), a read-only
file, a mount point or another user's file in a shared folder is refused and left
untouched, as is a file in a missing folder, a name ending in "/", two outputs that are
one file (through a symbolic or a hard link), the file of standard output when the run
prints, and a target that becomes a pipe, link or folder while the run goes on. Any
error, writing to a closed or failing standard output too (a full disk, a file-size
limit): one line on stderr (control characters and bytes that are no UTF-8 written as
\n, \t, \xNN), exit status 2, no file written. Like every instance of the plug-in, a
run sets aside a settings file it cannot use (unreadable, or far larger than one can
be) as "<name>.unreadable" beside it.
)";

struct Failure
{
    juce::String message;
};

// A file named on the command line that cannot be used: one line says which and why.
Failure fileFailure (const juce::String& what, const juce::File& file, const juce::String& why)
{
    return { what + " " + file.getFullPathName() + " " + why };
}

// Largest state file read: the state XML's own limit plus the binary form's header.
const juce::int64 maxStateFileBytes = (juce::int64) vyk::UntrustedXmlLimits().maxBytes + 16;

// What a number given on the command line may be; `what` names it for the message.
struct Limits
{
    double lo, hi;
    bool aboveLo; // lo itself is not allowed
    bool whole; // an integer
    const char* what;
};
const Limits sampleRates { 1000.0, 768000.0, false, false, "a sample rate from 1000 to 768000 Hz" };
const Limits blockSizes { 1.0, 65536.0, false, true, "a whole number from 1 to 65536" };
const Limits blockLengths { 0.0, 65536.0, false, true, "whole numbers from 0 to 65536, not all 0" };
const Limits tempos { vykhost::minFileBpm, 1000.0, false, false,
                      "a tempo from 3.5763 to 1000 BPM (a MIDI file holds no slower tempo)" };
const Limits times { 0.0, 3600.0, false, false, "a time from 0 to 3600 seconds" };
const Limits positions { -1.0e6, 1.0e6, false, false, "a position from -1000000 to 1000000 quarter notes" };
const Limits barCounts { 0.0, 15000.0, false, false, "a number of bars from 0 to 15000" };
const Limits messageTimes { 0.0, 10000.0, false, true, "a whole number of milliseconds from 0 to 10000" };
constexpr double maxLengthSeconds = 3600.0;

// The number `text` holds when it is nothing but a number within `limits`.
std::optional<double> numberWithin (const juce::String& text, const Limits& limits)
{
    const auto v = vykdata::wholeNumberFromText (text.toRawUTF8());
    if (! v || *v < limits.lo || *v > limits.hi || (limits.aboveLo && *v == limits.lo)
        || (limits.whole && *v != std::floor (*v)))
        return std::nullopt;
    return *v;
}

double toNumber (const juce::String& text, const juce::String& option, const Limits& limits)
{
    if (auto v = numberWithin (text, limits))
        return *v;
    throw Failure { option + " needs " + limits.what + ", got '" + text + "'" };
}

// A pair A:B, each within its limits; `form` is how the option's value is written.
std::pair<double, double> toPair (const juce::String& text, const juce::String& option, const char* form,
                                  const Limits& first, const Limits& second)
{
    const auto colon = text.indexOfChar (':');
    const auto a = colon < 0 ? std::nullopt : numberWithin (text.substring (0, colon), first);
    const auto b = colon < 0 ? std::nullopt : numberWithin (text.substring (colon + 1), second);
    if (! (a && b))
        throw Failure { option + " needs " + form + " with " + first.what + " and " + second.what + ", got '" + text + "'" };
    return { *a, *b };
}

// A --param as given: checked against the parameter's range once the plug-in is built.
struct ParamArg
{
    juce::String id;
    double value;
    juce::String text;
};

// Whether standard output was closed when the program started (it is /dev/null now).
bool standardOutputWasClosed = false;

// A run that prints needs the standard output it was given.
void needStandardOutput()
{
    if (standardOutputWasClosed)
        throw Failure { "standard output cannot be written: it is closed" };
}

// The text on standard output, all of it, or a failure that says why.
juce::Result print (const std::string& text)
{
    if (std::fwrite (text.data(), 1, text.size(), stdout) != text.size() || std::fflush (stdout) != 0)
        return juce::Result::fail ("standard output cannot be written: " + juce::String (std::strerror (errno)));
    return juce::Result::ok();
}

// Whether `numBytes` more fit on standard output under the file-size limit, where it is a
// file (the limit holds for files only).
juce::Result roomOnStandardOutput (size_t numBytes)
{
    struct stat info;
    struct rlimit limit;
    if (::fstat (STDOUT_FILENO, &info) != 0 || ! S_ISREG (info.st_mode) || ::getrlimit (RLIMIT_FSIZE, &limit) != 0
        || limit.rlim_cur == RLIM_INFINITY)
        return juce::Result::ok();
    const auto flags = ::fcntl (STDOUT_FILENO, F_GETFL);
    const auto at = flags != -1 && (flags & O_APPEND) != 0 ? info.st_size : ::lseek (STDOUT_FILENO, 0, SEEK_CUR);
    if (at >= 0 && (unsigned long long) at + numBytes > (unsigned long long) limit.rlim_cur)
        return juce::Result::fail ("standard output cannot be written: " + juce::String (std::strerror (EFBIG)));
    return juce::Result::ok();
}

// Standard output closed, so that a failure to write it that shows only on closing shows
// here. Nothing is printed after it.
juce::Result closeStandardOutput()
{
    if (std::fclose (stdout) != 0)
        return juce::Result::fail ("standard output cannot be written: " + juce::String (std::strerror (errno)));
    return juce::Result::ok();
}

// `text` with its control characters written out (\n, \t, \r, \xNN), so that it stays on
// one line and a terminal is never told anything by it.
juce::String escapeControls (const juce::String& text)
{
    juce::String escaped;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n')
            escaped << "\\n";
        else if (c == '\t')
            escaped << "\\t";
        else if (c == '\r')
            escaped << "\\r";
        else if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            escaped << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else
            escaped << juce::String::charToString (c);
    }
    return escaped;
}

// The state file's element: a host blob is unwrapped, anything else read as state XML
// (which may start with a byte-order mark or white space). Either is read by the
// plug-in's own reader, through the guard; whether it is a state of ours is the
// plug-in's to say.
juce::Result readState (const juce::File& file, std::unique_ptr<juce::XmlElement>& state)
{
    juce::MemoryBlock data;
    if (auto read = vyk::readRegularFile (file, maxStateFileBytes, data); read.failed())
        return read;
    if (data.isEmpty())
        return juce::Result::fail ("is empty");
    constexpr juce::uint32 blobMagic = 0x21324356;
    const bool isBlob = data.getSize() >= 4 && juce::ByteOrder::littleEndianInt (data.getData()) == blobMagic;
    state = VykmarQuill2_freeAudioProcessor::readState (data.getData(), data.getSize(), isBlob);
    if (state == nullptr)
        return juce::Result::fail (isBlob ? "is not a state of this plug-in" : "is not readable XML");
    return juce::Result::ok();
}

int run (const juce::StringArray& args)
{
    vykhost::Options o;
    double bars = 4.0, seconds = -1.0;
    const auto here = juce::File::getCurrentWorkingDirectory();
    juce::File loadFile, saveFile, midiIn, outFile = here.getChildFile ("render.mid"), eventsFile, takeFile;
    bool printEvents = false, quiet = false;
    std::vector<ParamArg> params;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto a = args[i];
        auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw Failure { a + " needs a value" };
            // An option where its value should be is a value left out, not a file name.
            if (args[i + 1].startsWith ("--"))
                throw Failure { a + " needs a value, got the option '" + args[i + 1] + "'" };
            return args[++i];
        };
        auto nextFile = [&]() -> juce::File
        {
            const auto name = next();
            if (name.isEmpty())
                throw Failure { a + " needs a file name" };
            // A name that ends in "/" (or "." or "..") names a folder, as it does to a shell;
            // the file under the name without it is not meant.
            const auto last = name.fromLastOccurrenceOf ("/", false, false);
            if (last.isEmpty() || last == "." || last == "..")
                throw Failure { a + " " + name + " names a folder, not a file: Is a directory" };
            return here.getChildFile (name);
        };

        if (a == "--help" || a == "-h")
        {
            needStandardOutput();
            for (auto printed : { print (usageText), closeStandardOutput() })
                if (printed.failed())
                    throw Failure { printed.getErrorMessage() };
            return 0;
        }
        else if (a == "--sample-rate")
            o.sampleRate = toNumber (next(), a, sampleRates);
        else if (a == "--block-size")
            o.blockSize = (int) toNumber (next(), a, blockSizes);
        else if (a == "--blocks")
        {
            const auto v = next();
            o.blockPattern.clear();
            for (auto t : juce::StringArray::fromTokens (v, ",", {}))
            {
                const auto b = numberWithin (t, blockLengths);
                if (! b)
                    throw Failure { a + " needs " + blockLengths.what + ", got '" + v + "'" };
                o.blockPattern.push_back ((int) *b);
            }
            // Blocks of no samples never end a render.
            if (std::none_of (o.blockPattern.begin(), o.blockPattern.end(), [] (int b)
                              { return b > 0; }))
                throw Failure { a + " needs " + blockLengths.what + ", got '" + v + "'" };
        }
        else if (a == "--bpm")
            o.bpm = toNumber (next(), a, tempos);
        else if (a == "--no-tempo")
            o.hasTempo = false;
        else if (a == "--bars")
            bars = toNumber (next(), a, barCounts);
        else if (a == "--seconds")
            seconds = toNumber (next(), a, times);
        else if (a == "--start")
            o.startPpq = toNumber (next(), a, positions);
        else if (a == "--loop")
        {
            auto [s, e] = toPair (next(), a, "START:END", positions, positions);
            if (! (e > s))
                throw Failure { a + " needs its end after its start, got '" + args[i] + "'" };
            o.looping = true;
            o.loopStartPpq = s;
            o.loopEndPpq = e;
        }
        else if (a == "--stop")
            o.transport.push_back ({ toNumber (next(), a, times), vykhost::TransportChange::stop, 0 });
        else if (a == "--play")
            o.transport.push_back ({ toNumber (next(), a, times), vykhost::TransportChange::start, 0 });
        else if (a == "--stopped")
            o.playing = false;
        else if (a == "--jump")
        {
            auto [s, p] = toPair (next(), a, "SEC:PPQ", times, positions);
            o.transport.push_back ({ s, vykhost::TransportChange::jump, p });
        }
        else if (a == "--tempo-change")
        {
            auto [s, b] = toPair (next(), a, "SEC:BPM", times, tempos);
            o.transport.push_back ({ s, vykhost::TransportChange::tempo, b });
        }
        else if (a == "--param")
        {
            const auto v = next();
            const auto value = vykdata::wholeNumberFromText (v.fromFirstOccurrenceOf ("=", false, false).toRawUTF8());
            if (! v.contains ("=") || ! value)
                throw Failure { "--param needs ID=VALUE with a number as the value, got '" + v + "'" };
            params.push_back ({ v.upToFirstOccurrenceOf ("=", false, false).trim(), *value, v });
        }
        else if (a == "--load-state")
            loadFile = nextFile();
        else if (a == "--save-state")
            saveFile = nextFile();
        else if (a == "--midi-in")
            midiIn = nextFile();
        else if (a == "--out")
            outFile = nextFile();
        else if (a == "--take")
            takeFile = nextFile();
        else if (a == "--events")
        {
            if (i + 1 < args.size() && args[i + 1] == "-")
                printEvents = (++i, true);
            else
                eventsFile = nextFile();
        }
        else if (a == "--message-ms")
            o.messageLoopMsPerBlock = (int) toNumber (next(), a, messageTimes);
        else if (a == "--quiet")
            quiet = true;
        else
            throw Failure { "unknown option '" + a + "' (see --help)" };
    }

    if (printEvents || ! quiet)
        needStandardOutput();

    const double tempo = o.bpm;
    o.lengthSeconds = seconds >= 0.0 ? seconds : bars * 4.0 * 60.0 / tempo;
    if (! (o.lengthSeconds >= 0.0 && o.lengthSeconds <= maxLengthSeconds))
        throw Failure { "--bars " + juce::String (bars) + " at " + juce::String (tempo) + " BPM is longer than 3600 seconds" };

    // Every output is checked, and every file read, before anything is built or written.
    vykhost::OutputFiles outputs;
    auto addOutput = [&outputs] (const char* option, const juce::File& file)
    {
        int index = -1;
        if (file != juce::File())
            if (auto added = outputs.add (option, file, index); added.failed())
                throw fileFailure (option, file, added.getErrorMessage());
        return index;
    };
    const int outIndex = addOutput ("--out", outFile);
    const int eventsIndex = addOutput ("--events", eventsFile);
    const int saveIndex = addOutput ("--save-state", saveFile);
    const int takeIndex = addOutput ("--take", takeFile);
    // What is printed goes to standard output's file as it was when the run started: an
    // output renamed over it would take it away.
    if (printEvents || ! quiet)
        if (auto apart = outputs.refuseFileOf (STDOUT_FILENO, "standard output"); apart.failed())
            throw Failure { apart.getErrorMessage() };

    if (midiIn != juce::File())
        if (auto read = vykhost::readMidiFile (midiIn, o.input); read.failed())
            throw fileFailure ("MIDI file", midiIn, read.getErrorMessage());
    std::unique_ptr<juce::XmlElement> state;
    if (loadFile != juce::File())
        if (auto read = readState (loadFile, state); read.failed())
            throw fileFailure ("state file", loadFile, read.getErrorMessage());

    VykmarQuill2_freeAudioProcessor processor;
    // The plug-in's own rule decides what is a state of ours, as in a host.
    if (loadFile != juce::File() && ! processor.restoreState (state.get()))
        throw fileFailure ("state file", loadFile, "is not a state of this plug-in");

    for (const auto& p : params)
    {
        auto* parameter = vykhost::findParameter (processor, p.id);
        if (parameter == nullptr)
            throw Failure { "--param: unknown parameter ID '" + p.id + "'" };
        const auto& range = parameter->getNormalisableRange();
        if (p.value < range.start || p.value > range.end)
            throw Failure { "--param " + p.text + ": " + p.id + " is from " + juce::String (range.start) + " to "
                            + juce::String (range.end) };
        o.params.push_back ({ p.id, (float) p.value });
    }

    // The hidden files are made before the render: a folder that takes no new file is
    // found now, not after the render.
    if (auto opened = outputs.open(); opened.failed())
        throw Failure { opened.getErrorMessage() };

    if (takeIndex >= 0)
        vykhost::armTake (processor);
    auto result = vykhost::render (processor, o);
    const auto take = takeIndex >= 0 ? vykhost::finishTake (processor) : juce::MemoryBlock();
    // A host that stops sends the receiver note-offs for what still sounds; so does the file.
    vykhost::endSoundingNotes (result);

    // Every output is written beside its target first; only then are they put in place.
    auto write = [&outputs] (int index, const char* option, const juce::File& file, const void* data, size_t size)
    {
        if (index >= 0)
            if (auto written = outputs.write (index, data, size); written.failed())
                throw fileFailure (option, file, written.getErrorMessage());
    };
    juce::MemoryOutputStream midiBytes;
    if (! vykhost::toMidiFile (result, o.sampleRate, tempo).writeTo (midiBytes, 1))
        throw fileFailure ("--out", outFile, "cannot be written");
    write (outIndex, "--out", outFile, midiBytes.getData(), midiBytes.getDataSize());
    // The list file has the line ends it always had (CR LF); printed, the list has LF.
    if (eventsIndex >= 0)
    {
        const auto list = vykhost::describe (result, o.sampleRate, "\r\n");
        write (eventsIndex, "--events", eventsFile, list.data(), list.size());
    }
    if (takeIndex >= 0)
        write (takeIndex, "--take", takeFile, take.getData(), take.getSize());
    if (saveIndex >= 0)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        write (saveIndex, "--save-state", saveFile, saved.getData(), saved.getSize());
    }

    // What is printed is printed once the files are in place, and is part of the run: when
    // it cannot be written, the old files come back.
    std::string printed;
    if (printEvents)
        printed = vykhost::describe (result, o.sampleRate);
    if (! quiet)
    {
        int ons = 0, offs = 0, other = 0;
        juce::SortedSet<int> notes;
        for (const auto& e : result.events)
        {
            if (e.message.isNoteOn())
            {
                ++ons;
                notes.add (e.message.getNoteNumber());
            }
            else if (e.message.isNoteOff())
                ++offs;
            else
                ++other;
        }
        juce::String noteList;
        for (auto nn : notes)
            noteList << juce::MidiMessage::getMidiNoteName (nn, true, true, 3) << " ";

        std::ostringstream summary;
        summary << "rendered " << result.samplesRendered << " samples (" << juce::String (o.lengthSeconds, 3)
                << " s) at " << o.sampleRate << " Hz, " << result.blocks << " blocks, " << tempo << " BPM\n"
                << "note-ons " << ons << ", note-offs " << offs << ", other events " << other << "\n"
                << "notes used: " << (noteList.isEmpty() ? juce::String ("none") : noteList.trimEnd()) << "\n"
                << "audio output " << (result.audioWasSilent ? "silent" : "NOT SILENT") << "\n"
                << "MIDI written to " << outFile.getFullPathName() << "\n";
        if (takeIndex >= 0)
            summary << "take written to " << takeFile.getFullPathName() << "\n";
        printed += summary.str();
    }
    // A file-size limit that standard output's file would pass is found before any file
    // is replaced.
    if (auto room = roomOnStandardOutput (printed.size()); room.failed())
        throw Failure { room.getErrorMessage() };
    const auto committed = outputs.commit ([&printed]
                                           {
        if (auto done = print (printed); done.failed())
            return done;
        return closeStandardOutput(); });
    if (committed.failed())
        throw Failure { committed.getErrorMessage() };
    return 0;
}

// An argument as text. One that is no UTF-8 fails with its bytes shown as given: the
// characters it holds as they are, each byte that starts none as \xNN.
juce::String argumentText (const char* arg)
{
    const auto n = std::strlen (arg);
    if (vyk::isStrictUtf8 (arg, n))
        return juce::String::fromUTF8 (arg, (int) n);
    juce::String shown;
    for (size_t i = 0; i < n;)
    {
        size_t length = 1;
        while (length <= 4 && i + length <= n && ! vyk::isStrictUtf8 (arg + i, length))
            ++length;
        const bool character = length <= 4 && i + length <= n;
        if (character)
            shown << juce::String::fromUTF8 (arg + i, (int) length);
        else
            shown << "\\x" << juce::String::toHexString ((int) (unsigned char) arg[i]).paddedLeft ('0', 2);
        i += character ? length : 1;
    }
    throw Failure { "argument '" + shown + "' is not UTF-8 text" };
}

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens (the framework's message socket is the first) takes its place and gets
// what is meant for standard output. Says whether standard output was closed.
bool openClosedStandardDescriptors()
{
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (::fcntl (fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        outputClosed = outputClosed || fd == STDOUT_FILENO;
        // The descriptors below it are open by now: a new file takes the lowest free one.
        const int opened = ::open ("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd)
            std::_Exit (2); // nowhere to say it
    }
    return outputClosed;
}
} // namespace

int main (int argc, char* argv[])
{
    // Before anything opens a file: no static initialiser of the program opens one.
    standardOutputWasClosed = openClosedStandardDescriptors();
    // A reader that went away is a failure to write standard output like any other: one
    // line, exit status 2, the old files kept.
    std::signal (SIGPIPE, SIG_IGN);
    // So is a file-size limit (ulimit -f): the write fails as on a full disk.
    std::signal (SIGXFSZ, SIG_IGN);
    // Before the framework starts: which signals were set aside when the program started
    // is seen as it was.
    vykhost::OutputFiles::undoOnEndingSignals ("vyk_render");
    juce::ScopedJuceInitialiser_GUI juceInit;

    try
    {
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add (argumentText (argv[i]));
        return run (args);
    }
    catch (const Failure& f)
    {
        const auto line = "vyk_render: " + escapeControls (f.message) + "\n";
        std::fputs (line.toRawUTF8(), stderr);
        return 2;
    }
    catch (const std::exception& e)
    {
        // Memory ran out (a limit such as ulimit -v) or the like: the run's files went with
        // the run, and the line is made of nothing new.
        std::fputs ("vyk_render: ", stderr);
        std::fputs (dynamic_cast<const std::bad_alloc*> (&e) != nullptr ? "out of memory" : e.what(), stderr);
        std::fputs ("\n", stderr);
        return 2;
    }
}
