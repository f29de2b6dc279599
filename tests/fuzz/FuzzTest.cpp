#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include "Mutator.h"
#include "core/UntrustedXml.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PresetArchive.h"
#include "tools/HeadlessHost.h"
#include "tools/MidiFileReading.h"
#include "support/SmfBytes.h"

// Mutation fuzzing of everything the plug-in reads from outside: the host's state blob,
// the state XML, whole-state preset archives, the effect order string, the scale-map
// string and the envelope table strings; and the headless host's input MIDI files. Each target replays its corpus
// (tests/fuzz/corpus, including crash reproducers in corpus/crashes) and then mutates it
// for a bounded time. After every input the processor must still hold every parameter
// finite and in range, play silent, finite blocks, and (for states) save what it loaded
// stably.
//
// VYK_FUZZ_SECONDS (per target, default 3) and VYK_FUZZ_SEED (default fixed) control a
// run. A crash writes the input to <build>/tests/fuzz/<target>-crash.bin (a failed check
// to <target>-crash.failing.bin); copy it into corpus/crashes/ unchanged (the name starts
// with the target's corpus prefix) to keep it as a reproducer.
namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

double secondsPerTarget()
{
    const auto s = juce::SystemStats::getEnvironmentVariable ("VYK_FUZZ_SECONDS", "3").getDoubleValue();
    return s > 0.0 ? s : 3.0;
}

juce::int64 seedFor (const char* target)
{
    const auto s = juce::SystemStats::getEnvironmentVariable ("VYK_FUZZ_SEED", "20261213").getLargeIntValue();
    return s ^ (juce::int64) juce::String (target).hashCode64();
}

juce::File corpusDir() { return juce::File (VYK_FUZZ_CORPUS_DIR); }

//============================================================================== crash reproducers
std::string currentInput;
char crashPath[1024] = {};

void onFatalSignal (int sig)
{
    // Only async-signal-safe calls here.
    const int fd = ::open (crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
    {
        (void) ! ::write (fd, currentInput.data(), currentInput.size());
        ::close (fd);
    }
    static const char msg[] = "\nfuzz: crashing input written to the crash file named in FuzzTest.cpp\n";
    (void) ! ::write (2, msg, sizeof (msg) - 1);
    std::signal (sig, SIG_DFL);
    std::raise (sig);
}

void armCrashFile (const char* target)
{
    const auto path = juce::File (VYK_FUZZ_CRASH_DIR).getChildFile (juce::String (target) + "-crash.bin").getFullPathName();
    std::snprintf (crashPath, sizeof (crashPath), "%s", path.toRawUTF8());
    for (int sig : { SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL })
        std::signal (sig, onFatalSignal);
}

//============================================================================== corpus
// Files named <prefix>* in the corpus and its crashes folder; text files named
// <prefix>*.lines give one input per line.
std::vector<std::string> loadCorpus (const juce::String& prefix)
{
    std::vector<std::string> out;
    for (auto dir : { corpusDir(), corpusDir().getChildFile ("crashes") })
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false, prefix + "*"))
        {
            if (f.hasFileExtension ("lines"))
            {
                juce::StringArray lines;
                f.readLines (lines);
                for (const auto& l : lines)
                    out.push_back (l.toStdString());
            }
            else
            {
                juce::MemoryBlock mb;
                f.loadFileAsData (mb);
                out.emplace_back ((const char*) mb.getData(), mb.getSize());
            }
        }
    return out;
}

// Text as the plug-in would get it: UTF-8 when valid, otherwise byte per character.
juce::String asText (const std::string& s)
{
    if (juce::CharPointer_UTF8::isValidString (s.data(), (int) s.size()))
        return juce::String::fromUTF8 (s.data(), (int) s.size());
    juce::String t;
    for (unsigned char c : s)
        t += juce::String::charToString ((juce::juce_wchar) c);
    return t;
}

juce::String validTableString (float (*shape) (int))
{
    juce::MemoryBlock mb (4096);
    auto* f = static_cast<float*> (mb.getData());
    for (int i = 0; i < 1024; ++i)
        f[i] = shape (i);
    return mb.toBase64Encoding();
}

//============================================================================== harness
class Fuzz : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;

    Fuzz()
    {
        audio.setSize (2, blockSize);
        midi.ensureSize (1 << 16);
        head.info.setBpm (133.0);
        head.info.setIsPlaying (true);
        p.prepareToPlay (48000.0, blockSize);
        p.setPlayHead (&head);
    }

    ~Fuzz() override { p.setPlayHead (nullptr); }

    void playBlocks (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            head.info.setPpqPosition (ppq);
            ppq += blockSize / 48000.0 * 133.0 / 60.0;
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + b, 0.8f), 0);
            audio.setSize (2, blockSize, false, false, true);
            p.processBlock (audio, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (audio.getSample (ch, i) != 0.0f)
                        FAIL() << "audio not silent";
            for (const auto m : midi)
                if (m.samplePosition < 0 || m.samplePosition >= blockSize)
                    FAIL() << "MIDI event outside the block at " << m.samplePosition;
        }
    }

    // Every parameter finite and within its range, host values within 0..1.
    void checkParameters()
    {
        for (int i = 0; i < p.params().getNumParams(); ++i)
        {
            float v = std::numeric_limits<float>::quiet_NaN();
            p.params().getValueFromValueTree (v, i);
            auto* param = p.params().getParameterAt (i);
            ASSERT_NE (param, nullptr);
            const auto range = param->getNormalisableRange();
            ASSERT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end)
                << param->getParameterID() << " = " << v;
            const float host = param->getValue();
            ASSERT_TRUE (std::isfinite (host) && host >= 0.0f && host <= 1.0f) << param->getParameterID();
        }
    }

    // A loaded state saves, loads and saves again to the same bytes.
    void checkStableState()
    {
        juce::MemoryBlock a, b;
        p.getStateInformation (a);
        p.setStateInformation (a.getData(), (int) a.getSize());
        p.getStateInformation (b);
        ASSERT_TRUE (a == b) << "state changed on reload";
    }

    // Saved envelope tables are well-formed: 4096 bytes of finite floats.
    void checkEnvelopeTables()
    {
        juce::XmlElement e ("VYKMARQUILL2FREE");
        p.saveStateToXML (e);
        for (int u = 1; u <= 4; ++u)
        {
            const auto text = e.getStringAttribute ("mpetblstr" + juce::String (u));
            if (text.isEmpty())
                continue;
            juce::MemoryBlock mb;
            ASSERT_TRUE (mb.fromBase64Encoding (text)) << "unit " << u;
            ASSERT_EQ (mb.getSize(), 4096u) << "unit " << u;
            const auto* f = static_cast<const float*> (mb.getData());
            for (int i = 0; i < 1024; ++i)
                ASSERT_TRUE (std::isfinite (f[i])) << "unit " << u << " value " << i;
        }
    }

    // Replays the corpus, then feeds mutations until the time is up.
    template <typename Feed>
    void fuzz (const char* target, std::vector<std::string> corpus, Feed&& feed)
    {
        ASSERT_FALSE (corpus.empty());
        armCrashFile (target);
        for (const auto& input : corpus)
        {
            currentInput = input;
            feed (input);
            if (HasFailure())
                return;
        }

        const auto seed = seedFor (target);
        vykfuzz::Mutator mutator (seed);
        const auto end = juce::Time::getMillisecondCounterHiRes() + secondsPerTarget() * 1000.0;
        int inputs = 0;
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            const auto& base = corpus[(size_t) mutator.random.nextInt ((int) corpus.size())];
            currentInput = mutator.mutate (base, corpus);
            feed (currentInput);
            ++inputs;
            if (HasFailure())
            {
                const auto f = juce::File (crashPath).withFileExtension ("failing.bin");
                f.replaceWithData (currentInput.data(), currentInput.size());
                ADD_FAILURE() << target << ": failing input " << inputs << " (seed " << seed << ") written to "
                              << f.getFullPathName();
                return;
            }
        }
        std::cout << "[ fuzz     ] " << target << ": " << corpus.size() << " corpus inputs, " << inputs
                  << " mutations, seed " << seed << std::endl;
    }

    std::string defaultStateXml()
    {
        juce::String text;
        p.getStateAsText (text);
        return text.toStdString();
    }

    Proc p;
    vykhost::PlayHead head;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    double ppq = 0.0;
};
} // namespace

//==============================================================================
TEST_F (Fuzz, StateBlob)
{
    // Blobs of the corpus states in the host's binary wrapping, plus raw corpus bytes.
    std::vector<std::string> corpus;
    // The text as it is (never through the framework's parser here), wrapped as the
    // framework wraps it: magic number, length, text, a zero byte.
    auto wrap = [&] (const std::string& xmlText)
    {
        juce::MemoryOutputStream mb;
        mb.writeInt (0x21324356);
        mb.writeInt ((int) xmlText.size());
        mb.write (xmlText.data(), xmlText.size());
        mb.writeByte (0);
        corpus.emplace_back ((const char*) mb.getData(), mb.getDataSize());
    };
    wrap (defaultStateXml());
    for (const auto& s : loadCorpus ("state"))
        wrap (s);
    for (const auto& s : loadCorpus ("blob"))
        corpus.push_back (s);

    int count = 0;
    fuzz ("blob", corpus, [&] (const std::string& in)
          {
        p.setStateInformation (in.data(), (int) in.size());
        checkParameters();
        playBlocks (1);
        if (++count % 8 == 0)
            checkStableState(); });
}

TEST_F (Fuzz, StateXml)
{
    auto corpus = loadCorpus ("state");
    corpus.push_back (defaultStateXml());

    int count = 0;
    fuzz ("state", corpus, [&] (const std::string& in)
          {
        if (auto xml = vyk::parseUntrustedXml (in.data(), in.size()))
            p.loadStateFromXML (xml.get());
        checkParameters();
        playBlocks (1);
        if (++count % 8 == 0)
            checkStableState(); });
}

TEST_F (Fuzz, PresetArchive)
{
    // Whole-state preset archives as written by the editor, mutated byte by byte.
    const auto dir = juce::File::createTempFile ("vyk-fuzz-presets");
    dir.createDirectory();
    std::vector<std::string> corpus;
    for (const auto& text : loadCorpus ("state"))
    {
        const auto zip = dir.getChildFile ("seed.zip");
        if (VykPresetArchive::write (zip, "seed.vykpreset", asText (text)))
        {
            juce::MemoryBlock mb;
            zip.loadFileAsData (mb);
            corpus.emplace_back ((const char*) mb.getData(), mb.getSize());
        }
    }

    const auto file = dir.getChildFile ("input.zip");
    fuzz ("preset", corpus, [&] (const std::string& in)
          {
        file.replaceWithData (in.data(), in.size());
        if (auto xml = VykPresetArchive::read (file))
            p.loadStateFromXML (xml.get());
        checkParameters();
        playBlocks (1); });
    dir.deleteRecursively();
}

TEST_F (Fuzz, UntrustedXmlGuard)
{
    // Whatever the guard accepts, the framework's parser has built; its text form passes
    // the guard again and gives the same element. Text read without expat is accepted and
    // built exactly as expat's reading accepts and builds it.
    auto corpus = loadCorpus ("state");
    corpus.push_back (defaultStateXml());
    for (const auto& s : loadCorpus ("blob"))
        if (s.size() > 8)
            corpus.push_back (s.substr (8));

    fuzz ("xml", corpus, [&] (const std::string& in)
          {
        auto xml = vyk::parseUntrustedXml (in.data(), in.size());
        vyk::UntrustedXmlLimits throughExpat;
        throughExpat.readPlainFormDirectly = false;
        auto reference = vyk::parseUntrustedXml (in.data(), in.size(), throughExpat);
        ASSERT_EQ (xml != nullptr, reference != nullptr);
        if (xml == nullptr)
            return;
        ASSERT_TRUE (reference->isEquivalentTo (xml.get(), false));
        const auto text = xml->toString();
        auto again = vyk::parseUntrustedXml (text);
        ASSERT_NE (again, nullptr) << text.substring (0, 200);
        ASSERT_TRUE (again->isEquivalentTo (xml.get(), false)); });
}

TEST_F (Fuzz, EffectOrderString)
{
    fuzz ("order", loadCorpus ("order"), [&] (const std::string& in)
          {
        const auto order = asText (in);
        // The editor's path (tree property, handed on by the processor's timer) and the
        // value the rack listens to, set directly so each input reaches the rack.
        p.params().midiFxTree.setProperty ("midifx_order", order, nullptr);
        p.params().midiFxOrderValue = order;
        vykhost::pumpMessages (1);
        playBlocks (2); });
    checkStableState();
}

TEST_F (Fuzz, ScaleMapString)
{
    fuzz ("scale", loadCorpus ("scale"), [&] (const std::string& in)
          {
        p.params().scaleTree.setProperty ("scale_map", asText (in), nullptr);
        playBlocks (1); });
    checkStableState();
}

TEST_F (Fuzz, EnvelopeTableString)
{
    auto corpus = loadCorpus ("envtable");
    corpus.push_back (validTableString ([] (int i)
                                        { return (float) i / 1023.0f; })
                          .toStdString());
    corpus.push_back (validTableString ([] (int i)
                                        { return i % 2 == 0 ? 1.0f : 0.0f; })
                          .toStdString());
    corpus.push_back (validTableString ([] (int)
                                        { return std::numeric_limits<float>::quiet_NaN(); })
                          .toStdString());
    corpus.push_back (validTableString ([] (int i)
                                        { return i * 1.0e30f; })
                          .toStdString());

    auto xml = juce::parseXML (juce::String (defaultStateXml()));
    ASSERT_NE (xml, nullptr);
    juce::Random pick (7);
    fuzz ("envtable", corpus, [&] (const std::string& in)
          {
        const auto unit = juce::String (1 + pick.nextInt (4));
        xml->setAttribute ("mpetblstr" + unit, asText (in));
        p.loadStateFromXML (xml.get());
        checkEnvelopeTables();
        playBlocks (1); });
    checkStableState();
}

TEST_F (Fuzz, MidiFile)
{
    // Files of every kind of event, of several tracks, with tempo changes, in frames per
    // second and wrapped in RIFF, plus any midi* files of the corpus.
    auto corpus = loadCorpus ("midi");
    auto add = [&corpus] (const vyktest::Bytes& b)
    { corpus.emplace_back (b.begin(), b.end()); };
    const vyktest::Bytes everyKind { 0x00, 0x90, 0x3c, 0x64, 0x00, 0x3e, 0x64, 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,
                                     0x10, 0xf0, 0x02, 0x7e, 0x01, 0x10, 0xf7, 0x02, 0x02, 0xf7, 0x00, 0xf7, 0x05, 0xf8,
                                     0xb0, 0x07, 0x40, 0xf0, 0x00, 0xc2, 0x05, 0x00, 0xe1, 0x00, 0x40, 0x00, 0xff, 0x58,
                                     0x04, 0x03, 0x02, 0x18, 0x08, 0x83, 0x00, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00 };
    add (vyktest::smf ({ everyKind }));
    add (vyktest::smf ({ { 0x00, 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90, 0x81, 0x00, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 }, everyKind, everyKind }, 96));
    add (vyktest::smf ({ everyKind }, 0xe728));
    vyktest::Bytes riff { 'R', 'M', 'I', 'D' };
    vyktest::append (riff, vyktest::chunk ("data", vyktest::smf ({ everyKind })));
    add (vyktest::chunk ("RIFF", riff));

    fuzz ("midi", corpus, [&] (const std::string& in)
          {
        vykhost::Options o;
        const auto read = vykhost::parseMidiFile (reinterpret_cast<const juce::uint8*> (in.data()), in.size(), o.input);
        ASSERT_TRUE (read.wasOk() || o.input.getNumEvents() == 0);
        double last = 0.0;
        for (const auto& e : o.input)
        {
            const auto t = e.message.getTimeStamp();
            ASSERT_TRUE (std::isfinite (t) && t >= last) << t;
            ASSERT_GT (e.message.getRawDataSize(), 0);
            last = t;
        }
        // Played into the plug-in as the headless host plays it.
        o.blockSize = blockSize;
        o.lengthSeconds = 0.05;
        o.prepare = false;
        const auto r = vykhost::render (p, o);
        ASSERT_TRUE (r.audioWasSilent && r.audioWasFinite); });
}
