// Headless host: renders the plug-in's MIDI output for a given transport, tempo,
// block size, parameter set, state and input MIDI.
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include "tools/HeadlessHost.h"
#include "plugin/PluginProcessor.h"
#include <iostream>

namespace
{
const char* usageText = R"(usage: vyk_render [options]
  --sample-rate HZ        sample rate (default 48000)
  --block-size N          block size (default 512)
  --blocks N,N,...        cycle through these block lengths (0 allowed)
  --bpm BPM               host tempo (default 120)
  --no-tempo              the play head reports no tempo
  --bars N | --seconds S  render length (default 4 bars)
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
  --events FILE           readable event list ("-" prints it)
  --message-ms MS         run the message loop MS ms after every block
  --quiet                 print nothing but errors
)";

struct Failure
{
    juce::String message;
    bool usageHint = true; // a mistake on the command line: point at --help
};

// A file named on the command line that cannot be used: one line says which and why.
Failure fileFailure (const char* what, const juce::File& file, const juce::String& why)
{
    return { juce::String (what) + " " + file.getFullPathName() + " " + why, false };
}

// Largest state file read: the state XML's own limit plus the binary form's header.
const juce::int64 maxStateFileBytes = (juce::int64) vyk::UntrustedXmlLimits().maxBytes + 16;

double toNumber (const juce::String& text, const juce::String& option)
{
    auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
        throw Failure { "bad number for " + option + ": '" + text + "'" };
    const auto v = t.getDoubleValue();
    if (! std::isfinite (v))
        throw Failure { "bad number for " + option + ": '" + text + "'" };
    return v;
}

std::pair<double, double> toPair (const juce::String& text, const juce::String& option)
{
    if (! text.contains (":"))
        throw Failure { option + " expects A:B, got '" + text + "'" };
    return { toNumber (text.upToFirstOccurrenceOf (":", false, false), option),
             toNumber (text.fromFirstOccurrenceOf (":", false, false), option) };
}

// The state file's bytes as a host blob: a blob as it is, state XML wrapped as one.
juce::Result readState (const juce::File& file, juce::MemoryBlock& blob)
{
    juce::MemoryBlock data;
    if (auto read = vyk::readRegularFile (file, maxStateFileBytes, data); read.failed())
        return read;
    if (data.isEmpty())
        return juce::Result::fail ("is empty");
    if (static_cast<const char*> (data.getData())[0] == '<')
    {
        auto xml = vyk::parseUntrustedXml (data.getData(), data.getSize());
        if (xml == nullptr)
            return juce::Result::fail ("is not readable XML");
        data.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, data);
    }
    blob.swapWith (data);
    return juce::Result::ok();
}

// Writes the text to a hidden file beside `file` and then moves it over `file`.
bool replaceWithText (const juce::File& file, const std::string& text)
{
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (text.data(), text.size()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

int run (const juce::StringArray& args)
{
    vykhost::Options o;
    double bars = 4.0, seconds = -1.0;
    const auto here = juce::File::getCurrentWorkingDirectory();
    juce::File loadFile, saveFile, midiIn, outFile = here.getChildFile ("render.mid"), eventsFile;
    bool printEvents = false, quiet = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto a = args[i];
        auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw Failure { a + " needs a value" };
            return args[++i];
        };

        if (a == "--help" || a == "-h")
        {
            std::cout << usageText;
            return 0;
        }
        else if (a == "--sample-rate")
            o.sampleRate = toNumber (next(), a);
        else if (a == "--block-size")
            o.blockSize = (int) toNumber (next(), a);
        else if (a == "--blocks")
        {
            for (auto t : juce::StringArray::fromTokens (next(), ",", {}))
                o.blockPattern.push_back ((int) toNumber (t, a));
        }
        else if (a == "--bpm")
            o.bpm = toNumber (next(), a);
        else if (a == "--no-tempo")
            o.hasTempo = false;
        else if (a == "--bars")
            bars = toNumber (next(), a);
        else if (a == "--seconds")
            seconds = toNumber (next(), a);
        else if (a == "--start")
            o.startPpq = toNumber (next(), a);
        else if (a == "--loop")
        {
            auto [s, e] = toPair (next(), a);
            o.looping = true;
            o.loopStartPpq = s;
            o.loopEndPpq = e;
        }
        else if (a == "--stop")
            o.transport.push_back ({ toNumber (next(), a), vykhost::TransportChange::stop, 0 });
        else if (a == "--play")
            o.transport.push_back ({ toNumber (next(), a), vykhost::TransportChange::start, 0 });
        else if (a == "--stopped")
            o.playing = false;
        else if (a == "--jump")
        {
            auto [s, p] = toPair (next(), a);
            o.transport.push_back ({ s, vykhost::TransportChange::jump, p });
        }
        else if (a == "--tempo-change")
        {
            auto [s, b] = toPair (next(), a);
            o.transport.push_back ({ s, vykhost::TransportChange::tempo, b });
        }
        else if (a == "--param")
        {
            const auto v = next();
            if (! v.contains ("="))
                throw Failure { "--param expects ID=VALUE, got '" + v + "'" };
            o.params.push_back ({ v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                  (float) toNumber (v.fromFirstOccurrenceOf ("=", false, false), a) });
        }
        else if (a == "--load-state")
            loadFile = here.getChildFile (next());
        else if (a == "--save-state")
            saveFile = here.getChildFile (next());
        else if (a == "--midi-in")
            midiIn = here.getChildFile (next());
        else if (a == "--out")
            outFile = here.getChildFile (next());
        else if (a == "--events")
        {
            const auto v = next();
            if (v == "-")
                printEvents = true;
            else
                eventsFile = here.getChildFile (v);
        }
        else if (a == "--message-ms")
            o.messageLoopMsPerBlock = (int) toNumber (next(), a);
        else if (a == "--quiet")
            quiet = true;
        else
            throw Failure { "unknown option '" + a + "'" };
    }

    if (! (o.sampleRate >= 1000.0 && o.sampleRate <= 768000.0))
        throw Failure { "sample rate must be between 1000 and 768000" };
    if (o.blockSize < 1 || o.blockSize > 65536)
        throw Failure { "block size must be between 1 and 65536" };
    for (auto b : o.blockPattern)
        if (b < 0 || b > 65536)
            throw Failure { "block lengths must be between 0 and 65536" };
    if (! (o.bpm > 0.0 && o.bpm <= 1000.0))
        throw Failure { "tempo must be above 0 and at most 1000 BPM" };
    const double tempo = o.bpm;
    o.lengthSeconds = seconds >= 0.0 ? seconds : bars * 4.0 * 60.0 / tempo;
    if (! (o.lengthSeconds >= 0.0 && o.lengthSeconds <= 3600.0))
        throw Failure { "length must be between 0 and 3600 seconds" };
    if (o.looping && ! (o.loopEndPpq > o.loopStartPpq))
        throw Failure { "loop end must be after loop start" };

    // Every file is read before anything is built or written.
    if (midiIn != juce::File())
        if (auto read = vykhost::readMidiFile (midiIn, o.input); read.failed())
            throw fileFailure ("MIDI file", midiIn, read.getErrorMessage());
    juce::MemoryBlock state;
    if (loadFile != juce::File())
        if (auto read = readState (loadFile, state); read.failed())
            throw fileFailure ("state file", loadFile, read.getErrorMessage());

    VykmarQuill2_freeAudioProcessor processor;
    if (! state.isEmpty())
        processor.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& [id, value] : o.params)
        if (vykhost::findParameter (processor, id) == nullptr)
            throw Failure { "unknown parameter ID '" + id + "'" };

    auto result = vykhost::render (processor, o);
    // A host that stops sends the receiver note-offs for what still sounds; so does the file.
    vykhost::endSoundingNotes (result);

    if (! vykhost::writeMidiFile (outFile, result, o.sampleRate, tempo))
        throw Failure { "cannot write " + outFile.getFullPathName() };

    // The list file has the line ends it always had (CR LF); printed, the list has LF.
    if (eventsFile != juce::File() && ! replaceWithText (eventsFile, vykhost::describe (result, o.sampleRate, "\r\n")))
        throw Failure { "cannot write " + eventsFile.getFullPathName() };
    if (printEvents)
        std::cout << vykhost::describe (result, o.sampleRate);

    if (saveFile != juce::File())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (! saveFile.replaceWithData (state.getData(), state.getSize()))
            throw Failure { "cannot write " + saveFile.getFullPathName() };
    }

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

        std::cout << "rendered " << result.samplesRendered << " samples (" << juce::String (o.lengthSeconds, 3)
                  << " s) at " << o.sampleRate << " Hz, " << result.blocks << " blocks, " << tempo << " BPM\n"
                  << "note-ons " << ons << ", note-offs " << offs << ", other events " << other << "\n"
                  << "notes used: " << (noteList.isEmpty() ? juce::String ("none") : noteList.trimEnd()) << "\n"
                  << "audio output " << (result.audioWasSilent ? "silent" : "NOT SILENT") << "\n"
                  << "MIDI written to " << outFile.getFullPathName() << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const Failure& f)
    {
        std::cerr << "vyk_render: " << f.message << "\n";
        if (f.usageHint)
            std::cerr << "try --help\n";
        return 2;
    }
}
