#include "HostSupport.h"
#include "support/ShiftedNotes.h"
#include <set>

// What strict plug-in validators check, run against the built VST3 and LV2: bus and
// MIDI answers, silent output over noisy buffers, every common sample rate and block
// size (also blocks larger than prepared and empty ones), byte-identical state round
// trips, random and out-of-range parameter values while playing, a transport that
// starts, stops, jumps, loops and changes tempo, and operation without an editor.
namespace
{
using namespace vykhosting;

class Validation : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        p = load (GetParam());
        ASSERT_NE (p, nullptr) << "could not load " << GetParam().path;
        p->enableAllBuses();
        // A host's transport always tells the position in samples, also before a test's
        // first block moves it.
        transport.update (sampleRate, 0);
        p->setPlayHead (&transport);
    }

    void TearDown() override
    {
        if (p != nullptr)
        {
            p->releaseResources();
            p->setPlayHead (nullptr);
        }
    }

    void prepare (double sr, int bs)
    {
        sampleRate = sr;
        p->releaseResources();
        p->setRateAndBufferSizeDetails (sr, bs);
        p->prepareToPlay (sr, bs);
    }

    // One block with a note stream as input; every block's answer is checked.
    void play (int n)
    {
        transport.update (sampleRate, samplePos);
        juce::MidiBuffer in;
        if (n > 0 && blocks % 2 == 0)
        {
            in.addEvent (juce::MidiMessage::noteOff (1, lastNote), 0);
            lastNote = 36 + (blocks * 5) % 60;
            in.addEvent (juce::MidiMessage::noteOn (1, lastNote, 0.9f), n / 2);
        }
        const auto r = runBlock (*p, n, in, &noise);
        ++blocks;
        EXPECT_TRUE (r.silent) << "block " << blocks << " of " << n << " samples at " << sampleRate;
        EXPECT_TRUE (r.finite) << "block " << blocks;
        EXPECT_TRUE (r.eventsInBlock) << "block " << blocks << " of " << n << " samples";
        samplePos += n;
        transport.advance (n, sampleRate);
    }

    void playFor (double seconds, int n)
    {
        const int count = juce::jmax (3, (int) (seconds * sampleRate / juce::jmax (1, n)));
        for (int b = 0; b < count && ! HasFailure(); ++b)
            play (n);
    }

    std::vector<juce::AudioProcessorParameter*> ownParameters()
    {
        // Everything but a parameter a host format adds (LV2's bypass port and similar).
        std::vector<juce::AudioProcessorParameter*> out;
        for (auto* param : p->getParameters())
            if (! param->getName (100).containsIgnoreCase ("bypass"))
                out.push_back (param);
        return out;
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock mb;
        p->getStateInformation (mb);
        return mb;
    }

    std::unique_ptr<juce::AudioPluginInstance> p;
    Transport transport;
    juce::Random noise { 42 };
    double sampleRate = 48000.0;
    juce::int64 samplePos = 0;
    int blocks = 0, lastNote = 60;
};

void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (150); }

// The plug-in's own state blob inside a host's saved state, replaced by another one in
// the framework's base-64 text: VST3 keeps it in the "IComponent" element, LV2 as a
// string property of the saved state.
juce::MemoryBlock withPluginText (const Format& f, const juce::MemoryBlock& hostState, const juce::String& encoded)
{
    if (juce::String (f.name) == "VST3")
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        if (component == nullptr)
            return {};
        component->deleteAllChildElements();
        component->addTextElement (encoded);
        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
        return out;
    }

    // The one long quoted string of the form <size>.<characters>.
    const auto text = hostState.toString();
    int start = -1, end = -1;
    for (int i = text.indexOfChar ('"'); i >= 0; i = text.indexOfChar (end + 1, '"'))
    {
        end = text.indexOfChar (i + 1, '"');
        if (end < 0)
            return {};
        const auto value = text.substring (i + 1, end);
        if (value.length() > 100 && value.upToFirstOccurrenceOf (".", false, false).containsOnly ("0123456789"))
        {
            start = i + 1;
            break;
        }
    }
    if (start < 0)
        return {};
    const auto replaced = text.replaceSection (start, end - start, encoded);
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}

juce::MemoryBlock withPluginBlob (const Format& f, const juce::MemoryBlock& hostState, const juce::MemoryBlock& blob)
{
    return withPluginText (f, hostState, blob.toBase64Encoding());
}

// The plug-in's own state blob inside a host's saved state (see withPluginBlob).
juce::MemoryBlock pluginBlobOf (const Format& f, const juce::MemoryBlock& hostState)
{
    juce::String encoded;
    if (juce::String (f.name) == "VST3")
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            encoded = component->getAllSubText().trim();
    }
    else
    {
        const auto text = hostState.toString();
        for (int i = text.indexOfChar ('"'), end; i >= 0 && encoded.isEmpty(); i = text.indexOfChar (end + 1, '"'))
        {
            end = text.indexOfChar (i + 1, '"');
            if (end < 0)
                break;
            const auto value = text.substring (i + 1, end);
            if (value.length() > 100 && value.upToFirstOccurrenceOf (".", false, false).containsOnly ("0123456789"))
                encoded = value;
        }
    }
    juce::MemoryBlock blob;
    if (encoded.isEmpty() || ! blob.fromBase64Encoding (encoded))
        return {};
    return blob;
}

// A host's saved state with the plug-in's own state given MIDI-learn assignments
// (controller number, parameter ID), as a project saved after learning them.
juce::MemoryBlock withAssignments (const Format& f, const juce::MemoryBlock& hostState,
                                   std::initializer_list<std::pair<int, const char*>> assignments)
{
    const auto own = pluginBlobOf (f, hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    if (xml == nullptr)
        return {};
    auto* learn = xml->createNewChildElement ("midilearn");
    for (auto [cc, id] : assignments)
    {
        auto* e = learn->createNewChildElement ("cc");
        e->setAttribute ("number", cc);
        e->setAttribute ("param", id);
    }
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    return withPluginBlob (f, hostState, edited);
}

// Where two saved states differ, as the first differing line of the plug-in's own XML in
// each (or of the host's data, if they agree there), for failure messages.
juce::String whereStatesDiffer (const Format& f, const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto text = [&f] (const juce::MemoryBlock& state)
    {
        const auto blob = pluginBlobOf (f, state);
        // The framework's binary XML header may follow a format's own bytes.
        for (size_t i = 0; i + 8 < blob.getSize(); ++i)
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (blob.getData()) + i, (int) (blob.getSize() - i)))
                return xml->toString();
        return juce::String();
    };
    auto linesA = juce::StringArray::fromLines (text (a)), linesB = juce::StringArray::fromLines (text (b));
    if (linesA == linesB)
    {
        linesA = juce::StringArray::fromLines (a.toString());
        linesB = juce::StringArray::fromLines (b.toString());
    }
    for (int i = 0; i < juce::jmax (linesA.size(), linesB.size()); ++i)
        if (linesA[i] != linesB[i])
            return "line " + juce::String (i + 1) + ":\n  " + linesA[i].trim().substring (0, 300) + "\n  " + linesB[i].trim().substring (0, 300);
    return "no line differs";
}

// MIDI and audio of one block with the transport playing; counts the note-ons sent.
int playAndCountNoteOns (juce::AudioPluginInstance& p, Transport& transport, juce::int64& samplePos, int n,
                         bool& silent)
{
    transport.update (48000.0, samplePos);
    juce::AudioBuffer<float> audio (2, n);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.3f, n);
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    for (int ch = 0; ch < p.getTotalNumOutputChannels(); ++ch)
        if (audio.getMagnitude (ch, 0, n) != 0.0f)
            silent = false;
    int ons = 0;
    for (const auto m : midi)
        ons += m.getMessage().isNoteOn() ? 1 : 0;
    samplePos += n;
    transport.advance (n, 48000.0);
    return ons;
}
} // namespace

TEST_P (Validation, AnswersAsAnInstrumentWithMidiInAndOut)
{
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_TRUE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p->getBusCount (true), 0);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());

    // A host that asks for a layout the plug-in does not take keeps the stereo output.
    auto mono = p->getBusesLayout();
    mono.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    p->setBusesLayout (mono);
    p->enableAllBuses();
    auto stereo = p->getBusesLayout();
    stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    p->setBusesLayout (stereo);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);

    prepare (48000.0, 512);
    playFor (0.2, 512);
}

TEST_P (Validation, OutputIsSilentAfterNoisyBuffersAtEveryRateAndBlockSize)
{
    for (double sr : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sr);
        for (int bs : { 1, 7, 64, 512, 4096 })
        {
            prepare (sr, bs);
            playFor (bs == 1 ? 0.01 : 0.1, bs);
        }

        // Varying lengths within the prepared size, including empty blocks.
        prepare (sr, 512);
        for (int n : { 512, 1, 300, 0, 7, 511, 64, 0, 2, 512, 129 })
            play (n);

        // Blocks longer than prepared are not sent here: both formats forbid them, and the
        // framework's own wrappers and hosts size their buffers by the prepared length.
        // The processor's handling of them is tested directly in the core tests.
        ASSERT_FALSE (HasFailure());
    }
}

// Hosts re-prepare often (an LV2 host even creates a new instance for each new rate,
// carrying the state across), and each time the plug-in's own message thread is busy
// with its timers. Many quick re-preparations with parameters moving in between must
// leave a playing plug-in; the fault this guards against depended on timing.
TEST_P (Validation, PreparedAgainAndAgainWhileParametersMove)
{
    auto params = ownParameters();
    ASSERT_FALSE (params.empty());
    juce::Random random (5);
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 22050.0 };
    for (int round = 0; round < 40 && ! HasFailure(); ++round)
    {
        prepare (rates[round % (int) std::size (rates)], round % 3 == 0 ? 64 : 512);
        for (int i = 0; i < 64; ++i)
            params[(size_t) random.nextInt ((int) params.size())]->setValue (random.nextFloat());
        for (int b = 0; b < 2; ++b)
            play (64);
    }
}

TEST_P (Validation, StateSavedRestoredAndSavedAgainIsByteIdentical)
{
    prepare (48000.0, 256);
    juce::Random random (3);
    for (auto* param : ownParameters())
        param->setValueNotifyingHost (random.nextFloat());
    playFor (0.05, 256);
    settle();

    const auto first = saveState();
    ASSERT_GT (first.getSize(), 0u);

    // Into a fresh instance, as a host restoring a project.
    auto q = load (GetParam());
    ASSERT_NE (q, nullptr);
    q->setStateInformation (first.getData(), (int) first.getSize());
    q->prepareToPlay (48000.0, 256);
    runBlock (*q, 256);
    settle();
    juce::MemoryBlock second;
    q->getStateInformation (second);
    EXPECT_TRUE (first == second) << first.getSize() << " vs " << second.getSize() << " bytes, "
                                  << whereStatesDiffer (GetParam(), first, second);

    // Into the same instance while it plays, as a host loading a preset.
    p->setStateInformation (first.getData(), (int) first.getSize());
    playFor (0.05, 256);
    settle();
    const auto third = saveState();
    EXPECT_TRUE (first == third) << first.getSize() << " vs " << third.getSize() << " bytes, "
                                 << whereStatesDiffer (GetParam(), first, third);
}

// A snapshot key switches the snapshot on the audio thread; the parameter follows on the
// plug-in's message thread moments later. A host that saves right after the block saves
// the snapshot that plays, whichever thread it saves on.
TEST_P (Validation, ASaveRightAfterASnapshotKeyHoldsTheSnapshot)
{
    prepare (48000.0, 256);
    auto* keys = byName (*p, "Snapshot MidiCtrl");
    ASSERT_NE (keys, nullptr);
    keys->setValueNotifyingHost (1.0f);
    runBlock (*p, 256);
    settle();

    juce::MidiBuffer key;
    key.addEvent (juce::MidiMessage::noteOn (1, 36 + 4, 0.9f), 10); // the fifth snapshot's key
    runBlock (*p, 256, key);
    const auto state = saveState();
    const auto own = pluginBlobOf (GetParam(), state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("snapshot_snap"), "4.0");
}

TEST_P (Validation, RandomAndOutOfRangeParameterValuesWhilePlaying)
{
    prepare (48000.0, 128);
    auto params = ownParameters();
    ASSERT_GE ((int) params.size(), 392);

    // A host sends normalised values, 0 to 1 (both formats' hosting interfaces take nothing
    // else): the ends, the middle and the values next to the ends.
    std::vector<float> special { 0.0f, 1.0f, 0.5f, std::numeric_limits<float>::min(), 1.0e-7f,
                                 std::nextafter (1.0f, 0.0f), 0.999f, 0.001f, 1.0f, 0.0f };
    // A faulty host may still send anything: the plug-in skips a value that is not a
    // finite number and limits any other to the parameter's range. The framework's LV2
    // hosting asserts on such values itself (while it converts them to the parameter's
    // range, before the plug-in sees them), so in a debug build only the VST3 is fed
    // them here; our own LV2 host (tests/lv2) sends them to the LV2 in every build.
#if JUCE_DEBUG
    const bool hostPassesFaultyValues = juce::String (GetParam().name) == "VST3";
#else
    const bool hostPassesFaultyValues = true;
#endif
    if (hostPassesFaultyValues)
        special.insert (special.end(), { -0.5f, 1.5f, -1.0e9f, 1.0e9f, std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() });
    juce::Random random (17);
    for (int round = 0; round < 60 && ! HasFailure(); ++round)
    {
        // Every parameter visited in every sweep of the rounds, with the special values
        // and random ones mixed.
        for (size_t i = (size_t) round % 20; i < params.size(); i += 20)
        {
            const int pick = random.nextInt ((int) special.size() + 6);
            const float v = pick < (int) special.size() ? special[(size_t) pick] : random.nextFloat();
            params[i]->setValue (v);
        }
        for (int b = 0; b < 3; ++b)
            play (random.nextInt (129));
        if (round % 10 == 0)
            settle();
    }

    // What the plug-in kept from all that is a state that a fresh instance restores and
    // saves to the same bytes (a non-finite value kept anywhere would not survive that).
    settle();
    const auto state = saveState();
    auto q = load (GetParam());
    ASSERT_NE (q, nullptr);
    q->setStateInformation (state.getData(), (int) state.getSize());
    q->prepareToPlay (48000.0, 128);
    const auto r = runBlock (*q, 128);
    EXPECT_TRUE (r.silent && r.finite);
    settle();
    juce::MemoryBlock again;
    q->getStateInformation (again);
    EXPECT_TRUE (state == again) << state.getSize() << " vs " << again.getSize() << " bytes, "
                                 << whereStatesDiffer (GetParam(), state, again);
}

TEST_P (Validation, TransportStartsStopsJumpsLoopsAndChangesTempo)
{
    prepare (48000.0, 512);
    struct Step
    {
        const char* what;
        std::function<void (Transport&)> change;
        int blocks;
    };
    const Step script[] = {
        { "start", [] (Transport& t)
          { t.playing = true; t.ppq = 0.0; },
          40 },
        { "stop", [] (Transport& t)
          { t.playing = false; },
          10 },
        { "restart mid-bar", [] (Transport& t)
          { t.playing = true; t.ppq = 5.37; },
          20 },
        { "jump back", [] (Transport& t)
          { t.ppq = 1.0; },
          20 },
        { "jump forward", [] (Transport& t)
          { t.ppq = 1000.25; },
          20 },
        { "loop 2 beats", [] (Transport& t)
          { t.looping = true; t.loopStart = 8.0; t.loopEnd = 10.0; t.ppq = 8.0; },
          80 },
        { "loop off", [] (Transport& t)
          { t.looping = false; },
          10 },
        { "20 BPM", [] (Transport& t)
          { t.bpm = 20.0; },
          30 },
        { "300 BPM", [] (Transport& t)
          { t.bpm = 300.0; },
          60 },
        { "tempo 0", [] (Transport& t)
          { t.bpm = 0.0; },
          10 },
        { "tempo NaN", [] (Transport& t)
          { t.bpm = std::numeric_limits<double>::quiet_NaN(); },
          10 },
        { "position NaN", [] (Transport& t)
          { t.bpm = 140.0; t.ppq = std::numeric_limits<double>::quiet_NaN(); },
          5 },
        { "negative position", [] (Transport& t)
          { t.ppq = -4.0; },
          20 },
        { "stop in loop", [] (Transport& t)
          { t.looping = true; t.loopStart = 0; t.loopEnd = 4; t.ppq = 3.9; t.playing = false; },
          10 },
        { "start in loop", [] (Transport& t)
          { t.playing = true; },
          40 },
    };

    for (const auto& step : script)
    {
        SCOPED_TRACE (step.what);
        step.change (transport);
        for (int b = 0; b < step.blocks && ! HasFailure(); ++b)
        {
            // Tempo ramps across 20..300 BPM within the tempo steps.
            if (juce::String (step.what).endsWith ("BPM"))
                transport.bpm = 20.0 + 280.0 * (double) b / step.blocks;
            play (b % 5 == 4 ? 77 : 512);
        }
        if (std::isnan (transport.ppq))
            transport.ppq = 0.0;
        ASSERT_FALSE (HasFailure());
    }

    // Without any play head at all.
    p->setPlayHead (nullptr);
    playFor (0.1, 512);
}

TEST_P (Validation, WorksWithoutAnEditorAndSurvivesOneOpenedWhilePlaying)
{
    // Everything a host does without ever creating an editor: parameters, state, play.
    prepare (44100.0, 256);
    auto* clock = byName (*p, "SEQ Clock");
    ASSERT_NE (clock, nullptr);
    clock->setValueNotifyingHost (0.2f);
    playFor (0.1, 256);
    const auto state = saveState();
    p->setStateInformation (state.getData(), (int) state.getSize());
    playFor (0.1, 256);

    if (p->hasEditor())
    {
        // A host embeds the editor in a window of its display; without one it opens none.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "the editor needs an X display: run under xvfb-run";
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        showEditor (*editor);
        settle();
        playFor (0.1, 256);
        closeEditor (editor);
        settle();
        playFor (0.1, 256);
    }
    else
    {
        EXPECT_EQ (p->createEditorIfNeeded(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, Validation, ::testing::ValuesIn (formats),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

// A state restored right after instantiation is what stays: nothing the new instance
// does on its own (such as pushing its initial snapshot into the parameters from its
// message thread) may overwrite the restored per-snapshot values. Repeated, because
// the fault this guards against depended on timing.
TEST_P (Validation, StateRestoredRightAfterInstantiationIsKept)
{
    prepare (48000.0, 256);
    auto* shuffle = byName (*p, "SEQ Shuffle");
    ASSERT_NE (shuffle, nullptr);
    shuffle->setValueNotifyingHost (0.8f);
    playFor (0.02, 256);
    settle();
    const auto state = saveState();

    for (int i = 0; i < 6; ++i)
    {
        auto q = load (GetParam());
        ASSERT_NE (q, nullptr);
        q->setStateInformation (state.getData(), (int) state.getSize());
        q->prepareToPlay (48000.0, 256);
        runBlock (*q, 256);
        settle();
        EXPECT_NEAR (byName (*q, "SEQ Shuffle")->getValue(), 0.8f, 1.0e-4f) << "instance " << i;
    }
}

// A host that starts its engine (prepareToPlay) before it restores its project: the
// restore brings back every parameter, the MIDI channel and the take length included.
// The framework's LV2 hosting makes a new instance at every prepareToPlay and restores the
// old one's state into it first, which must not count as the project's restore.
TEST_P (Validation, StateRestoredAfterPrepareKeepsTheChannel)
{
    prepare (48000.0, 256);
    auto* channel = byName (*p, "Midi CH");
    ASSERT_NE (channel, nullptr);
    channel->setValueNotifyingHost (5.0f / 15.0f);
    playFor (0.02, 256);
    settle();
    const auto state = saveState();

    auto q = load (GetParam());
    ASSERT_NE (q, nullptr);
    q->enableAllBuses();
    q->setRateAndBufferSizeDetails (48000.0, 256);
    q->prepareToPlay (48000.0, 256);
    q->setStateInformation (state.getData(), (int) state.getSize());
    runBlock (*q, 256);
    settle();
    EXPECT_NEAR (byName (*q, "Midi CH")->getValue(), 5.0f / 15.0f, 1.0e-4f);
    juce::MemoryBlock again;
    q->getStateInformation (again);
    EXPECT_TRUE (state == again) << whereStatesDiffer (GetParam(), state, again);
    q->releaseResources();
}

TEST_P (Validation, HostileStateBlobsChangeNothingAndTheInstancePlaysOn)
{
    // The fuzz reproducers: texts that looped the framework's parser (one malformed, one
    // well-formed), 50000 nested elements, invalid UTF-8 at the very end of the text.
    // Kept texts (state-*) go in the framework's wrapping.
    auto files = juce::File (VYK_FUZZ_CORPUS_DIR).getChildFile ("crashes").findChildFiles (juce::File::findFiles, false, "*-*");
    ASSERT_GE (files.size(), 4);
    files.sort(); // the refused blobs first

    prepare (48000.0, 512);
    byName (*p, "SEQ Mode")->setValueNotifyingHost (4.0f / 5.0f); // Hexa: a note on every step
    playFor (0.05, 512);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500); // the preset name's edit mark
    const auto before = saveState();

    for (const auto& f : files)
    {
        SCOPED_TRACE (f.getFileName());
        juce::MemoryBlock blob;
        ASSERT_TRUE (f.loadFileAsData (blob));
        if (f.getFileName().startsWith ("state-"))
        {
            juce::MemoryOutputStream wrapped;
            wrapped.writeInt (0x21324356);
            wrapped.writeInt ((int) blob.getSize());
            wrapped << blob;
            wrapped.writeByte (0);
            blob = wrapped.getMemoryBlock();
        }
        const auto hostile = withPluginBlob (GetParam(), before, blob);
        ASSERT_GT (hostile.getSize(), 0u);
        p->setStateInformation (hostile.getData(), (int) hostile.getSize());
        settle();
        if (! f.getFileName().startsWith ("state-")) // refused; a kept well-formed text loads
        {
            EXPECT_TRUE (saveState() == before);
        }
    }
    p->setStateInformation (before.getData(), (int) before.getSize());
    settle();

    bool silent = true;
    int noteOns = 0;
    for (int b = 0; b < 200; ++b)
        noteOns += playAndCountNoteOns (*p, transport, samplePos, 512, silent);
    EXPECT_TRUE (silent);
    EXPECT_GT (noteOns, 0);
}

TEST_P (Validation, ALearnedControllerInTheInputMovesItsParameter)
{
    // A project saved with controller 20 assigned to the first LFO's rate, and with an
    // assignment for a parameter this version does not have (skipped, the rest loads).
    prepare (48000.0, 512);
    const auto hostState = saveState();
    const auto project = withAssignments (GetParam(), hostState, { { 21, "no_such_parameter" }, { 20, "mod1_lfo_rate" } });
    ASSERT_GT (project.getSize(), 0u);
    p->setStateInformation (project.getData(), (int) project.getSize());
    settle();

    auto* rate = byName (*p, "Mod1 LFO Rate");
    ASSERT_NE (rate, nullptr);
    EXPECT_NEAR (rate->getValue(), 0.5f, 1.0e-4f);

    // Controller 20 = 100 on channel 3 in the host's MIDI input, then the following
    // blocks: the plug-in tells the host of the new value from its message thread, and an
    // LV2 reports the parameter change to its host from the next run().
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::controllerEvent (3, 20, 100), 7);
    runBlock (*p, 512, in);
    const float expected = 100.0f / 127.0f;
    for (int i = 0; i < 200 && std::abs (rate->getValue() - expected) > 1.0e-3f; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        runBlock (*p, 512);
    }
    EXPECT_NEAR (rate->getValue(), expected, 1.0e-3f);

    // An unassigned controller moves nothing; the saved project keeps the assignment.
    juce::MidiBuffer other;
    other.addEvent (juce::MidiMessage::controllerEvent (3, 22, 5), 0);
    runBlock (*p, 512, other);
    settle();
    runBlock (*p, 512);
    EXPECT_NEAR (rate->getValue(), expected, 1.0e-3f);
    const auto saved = pluginBlobOf (GetParam(), saveState());
    auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (savedXml, nullptr);
    auto* savedLearn = savedXml->getChildByName ("midilearn");
    ASSERT_NE (savedLearn, nullptr);
    EXPECT_EQ (savedLearn->getNumChildElements(), 1);
    EXPECT_EQ (savedLearn->getChildElement (0)->getStringAttribute ("param"), "mod1_lfo_rate");
}

// A render run as fast as the blocks go, with no message loop between them (an export,
// a freewheeling host): controller 20, assigned to the pitch shift, at its highest value
// 2.05 s in shifts every note after it by 24 semitones, and none before it.
TEST_P (Validation, ALearnedControllerPlaysWhereItIsInARenderFasterThanRealTime)
{
    prepare (48000.0, 512);
    const auto hostState = saveState();
    const auto project = withAssignments (GetParam(), hostState, { { 20, "seq_pshift" } });
    ASSERT_GT (project.getSize(), 0u);
    const juce::int64 at = (juce::int64) (2.05 * 48000.0);

    // The note-ons (sample, key) of 4 s from a fresh instance that loaded `state`.
    auto render = [&] (const juce::MemoryBlock& state)
    {
        vyktest::NoteOns<juce::int64> ons;
        auto instance = load (GetParam());
        if (instance == nullptr)
            return ons;
        instance->enableAllBuses();
        Transport t;
        t.update (48000.0, 0);
        instance->setPlayHead (&t);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        settle(); // the project opens before the export starts
        instance->setRateAndBufferSizeDetails (48000.0, 512);
        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (juce::int64 pos = 0; pos < 4 * 48000; pos += 512)
        {
            t.update (48000.0, pos);
            audio.clear();
            midi.clear();
            if (at >= pos && at < pos + 512)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), (int) (at - pos));
            instance->processBlock (audio, midi);
            for (const auto m : midi)
                if (m.getMessage().isNoteOn())
                    ons.emplace_back (pos + m.samplePosition, m.getMessage().getNoteNumber());
            t.advance (512, 48000.0);
        }
        instance->releaseResources();
        instance->setPlayHead (nullptr);
        return ons;
    };

    const auto plain = render (hostState);
    const auto learned = render (project);
    vyktest::expectKeysShiftedFrom (plain, learned, at, 24);
}

TEST_P (Validation, BypassWhileNotesSoundEndsThemAndGeneratesNothing)
{
    prepare (48000.0, 256);
    auto* bypass = p->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    byName (*p, "SEQ Mode")->setValueNotifyingHost (4.0f / 5.0f); // Hexa: a note on every step
    byName (*p, "SEQ Gate")->setValueNotifyingHost (1.0f); // notes sound most of each step

    std::set<std::pair<int, int>> sounding;
    auto block = [&]
    {
        transport.update (sampleRate, samplePos);
        juce::AudioBuffer<float> audio (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.3f, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 50, 0.5f), 10);
        p->processBlock (audio, midi);
        for (int ch = 0; ch < p->getTotalNumOutputChannels(); ++ch)
            EXPECT_EQ (audio.getMagnitude (ch, 0, 256), 0.0f) << "block " << blocks;
        int events = 0;
        for (const auto m : midi)
        {
            ++events;
            const auto msg = m.getMessage();
            if (msg.isNoteOn())
                sounding.insert ({ msg.getChannel(), msg.getNoteNumber() });
            else if (msg.isNoteOff())
                sounding.erase ({ msg.getChannel(), msg.getNoteNumber() });
        }
        ++blocks;
        samplePos += 256;
        transport.advance (256, sampleRate);
        return events;
    };

    for (int cycle = 0; cycle < 4; ++cycle)
    {
        SCOPED_TRACE (cycle);
        for (int b = 0; b < 400 && sounding.empty(); ++b)
            block();
        ASSERT_FALSE (sounding.empty());

        bypass->setValueNotifyingHost (1.0f);
        block(); // the bypass arrives with this block: the sounding notes end here
        EXPECT_TRUE (sounding.empty());
        transport.playing = cycle % 2 == 0; // also across a stop
        for (int b = 0; b < 40; ++b)
            EXPECT_EQ (block(), 0) << "bypassed block " << b;
        transport.playing = true;

        bypass->setValueNotifyingHost (0.0f);
        int noteOns = 0;
        for (int b = 0; b < 100; ++b)
        {
            block();
            noteOns += (int) sounding.size();
        }
        EXPECT_GT (noteOns, 0) << "plays again after bypass";
    }
}

namespace
{
// The framework's VST3 wrapper ends the plug-in's state with a section of its own: a zero
// word, its private data (a value tree that holds the bypass), the data's size and the
// word "JUCEPrivateData". This builds one from the given data and size.
juce::MemoryBlock withPrivateSection (const juce::MemoryBlock& own, const juce::MemoryBlock& privateData, juce::uint64 size)
{
    juce::MemoryOutputStream out;
    out << own;
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 ((juce::int64) size);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

// The plug-in's own part of a VST3 component state: the framework's binary XML at its start.
juce::MemoryBlock ownPart (const juce::MemoryBlock& componentState)
{
    juce::MemoryBlock out;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize()))
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}

// The bypass that the framework's private section of a VST3 component state holds.
bool privateBypass (const juce::MemoryBlock& componentState)
{
    const auto* bytes = static_cast<const char*> (componentState.getData());
    const size_t idSize = 15, total = componentState.getSize();
    if (total < idSize + 16)
        return false;
    const auto size = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + total - idSize - 8);
    if (size > total - idSize - 16)
        return false;
    return (bool) juce::ValueTree::readFromData (bytes + total - idSize - 8 - size, size).getProperty ("Bypass", false);
}

juce::MemoryBlock privateData (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryOutputStream out;
    write (out);
    return out.getMemoryBlock();
}
} // namespace

// A host's stored VST3 state whose private section is broken - a size beyond the state
// (which read 4 GB before the state's start; Ardour opening such a session crashed), or
// private data whose counts and sizes are not what is there - loads the plug-in's state
// before the section and leaves the bypass off; a sound section still sets the bypass.
TEST (Vst3State, ABrokenPrivateSectionIsLeftOutAndTheStateBeforeItLoads)
{
    auto p = load (formats[0]);
    ASSERT_NE (p, nullptr) << "could not load " << formats[0].path;
    p->enableAllBuses();
    p->prepareToPlay (48000.0, 512);
    juce::MemoryBlock plain, changed;
    p->getStateInformation (plain);
    byName (*p, "SEQ Clock")->setValueNotifyingHost (3.0f / 9.0f);
    runBlock (*p, 64);
    settle();
    p->getStateInformation (changed);
    const auto own = ownPart (pluginBlobOf (formats[0], changed));
    ASSERT_GT (own.getSize(), 0u);
    ASSERT_FALSE (own == ownPart (pluginBlobOf (formats[0], plain)));

    const auto bypassOn = privateData ([] (juce::MemoryOutputStream& out)
                                       { juce::ValueTree ("JUCEPrivateData").setProperty ("Bypass", true, nullptr).writeToStream (out); });
    const auto tree = [] (juce::MemoryOutputStream& out, int numProperties)
    {
        out.writeString ("JUCEPrivateData");
        out.writeCompressedInt (numProperties);
    };
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        juce::uint64 size;
        bool bypass;
    };
    const Case cases[] = {
        { "a size of 4 GB and a million bytes", bypassOn, (1ull << 32) + 1000000, false },
        { "the largest size", bypassOn, ~0ull, false },
        { "a size just beyond the state", bypassOn, own.getSize() + bypassOn.getSize() + 1, false },
        { "two billion properties", privateData ([&] (auto& out)
                                                 { tree (out, 0x7fffffff); }),
          0, false },
        { "two billion children", privateData ([&] (auto& out)
                                               { tree (out, 0); out.writeCompressedInt (0x7fffffff); }),
          0, false },
        { "an array of two billion items", privateData ([&] (auto& out)
                                                        {
                                                            tree (out, 1);
                                                            out.writeString ("Bypass");
                                                            out.writeCompressedInt (6);
                                                            out.writeByte (7);
                                                            out.writeCompressedInt (0x7fffffff);
                                                            out.writeCompressedInt (0); }),
          0, false },
        { "a binary value of 2 GB", privateData ([&] (auto& out)
                                                 {
                                                     tree (out, 1);
                                                     out.writeString ("Bypass");
                                                     out.writeCompressedInt (0x7fffffff);
                                                     out.writeByte (8);
                                                     out.writeCompressedInt (0); }),
          0, false },
        { "children nested 100000 deep", privateData ([] (auto& out)
                                                      {
                                                          for (int i = 0; i < 100000; ++i)
                                                          {
                                                              out.writeString ("t");
                                                              out.writeCompressedInt (0);
                                                              out.writeCompressedInt (1);
                                                          }
                                                          out.writeString ("t");
                                                          out.writeCompressedInt (0);
                                                          out.writeCompressedInt (0); }),
          0, false },
        { "a sound section with the bypass on", bypassOn, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        p->setStateInformation (plain.getData(), (int) plain.getSize());
        settle();
        const auto hostile = withPluginBlob (formats[0], changed, withPrivateSection (own, c.data, c.size != 0 ? c.size : c.data.getSize()));
        ASSERT_GT (hostile.getSize(), 0u);
        p->setStateInformation (hostile.getData(), (int) hostile.getSize());
        settle();
        juce::MemoryBlock after;
        p->getStateInformation (after);
        const auto blob = pluginBlobOf (formats[0], after);
        EXPECT_TRUE (ownPart (blob) == own);
        EXPECT_EQ (privateBypass (blob), c.bypass);
        runBlock (*p, 512);
    }
}

// An LV2 host's stored state whose state string has a negative byte count (the framework
// threw std::bad_alloc out of the restore: jalv aborted, Ardour refused the session) or
// one that does not match its characters loads nothing, and the instance plays on.
TEST (Lv2State, AStateStringWithABadByteCountLoadsNothing)
{
    auto p = load (formats[1]);
    ASSERT_NE (p, nullptr) << "could not load " << formats[1].path;
    p->enableAllBuses();
    p->prepareToPlay (48000.0, 512);
    runBlock (*p, 64);
    settle();
    juce::MemoryBlock before;
    p->getStateInformation (before);
    const auto encoded = pluginBlobOf (formats[1], before).toBase64Encoding();
    const auto chars = encoded.fromFirstOccurrenceOf (".", false, false);
    const auto count = encoded.upToFirstOccurrenceOf (".", false, false).getLargeIntValue();

    for (const auto& text : { "-5." + chars, juce::String (count + 100) + "." + chars })
    {
        SCOPED_TRACE (text.substring (0, 20));
        const auto hostile = withPluginText (formats[1], before, text);
        ASSERT_GT (hostile.getSize(), 0u);
        p->setStateInformation (hostile.getData(), (int) hostile.getSize());
        settle();
        juce::MemoryBlock after;
        p->getStateInformation (after);
        EXPECT_TRUE (after == before);
        const auto r = runBlock (*p, 512);
        EXPECT_TRUE (r.silent && r.finite);
    }
}

// MIDI input that cannot be what it says it is: a lone 0xF0 (a VST3 host passes it on
// as system exclusive of size 0xFFFFFFFF, which corrupted the heap), system exclusive
// without an end, a lone 0xF7, data bytes without a status, notes outside the block.
// Each block gives sound output checks, and the pattern plays on.
TEST_P (Validation, ImpossibleMidiInputIsDroppedAndThePatternPlaysOn)
{
    prepare (48000.0, 512);
    byName (*p, "SEQ Mode")->setValueNotifyingHost (4.0f / 5.0f); // Hexa: a note on every step
    const juce::uint8 loneStart[] = { 0xf0 }, loneEnd[] = { 0xf7 }, noStatus[] = { 0x3c, 0x40 },
                      noEnd[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0x11, 0x22 };
    int events = 0;
    for (int b = 0; b < 100 && ! HasFailure(); ++b)
    {
        transport.update (sampleRate, samplePos);
        juce::MidiBuffer in;
        in.addEvent (loneStart, 1, 3);
        in.addEvent (noEnd, (int) sizeof (noEnd), 5);
        in.addEvent (loneEnd, 1, 7);
        in.addEvent (noStatus, 2, 9);
        in.addEvent (juce::MidiMessage::noteOn (1, 100, 0.5f), -50);
        in.addEvent (juce::MidiMessage::noteOff (1, 100), 100000);
        const auto r = runBlock (*p, 512, in, &noise);
        EXPECT_TRUE (r.silent && r.finite && r.eventsInBlock) << "block " << b;
        events += r.events;
        samplePos += 512;
        transport.advance (512, sampleRate);
    }
    EXPECT_GT (events, 0);
}
