#include "support/ProcessorRig.h"
#include "tests/TestServices.h"
#include <set>
#include <unordered_map>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
using vyktest::Proc;
using vyktest::waitUntil;

// The parameter layer and the settings stay behind params() and settings(): what the
// processor offers by itself is its host interface, its state, routing and parts.
static_assert (! std::is_convertible_v<Proc*, VykParamBase*>, "the parameter layer is a private base");
static_assert (! std::is_convertible_v<Proc*, PluginSettingState*>, "the settings are a private base");
static_assert (! std::is_convertible_v<Proc*, juce::Timer*> && ! std::is_convertible_v<Proc*, juce::MultiTimer*>,
               "the bases' timers are not the processor's");

float paramValue (Proc& p, int index)
{
    float v = -999.0f;
    p.params().getValueFromValueTree (v, index);
    return v;
}
} // namespace

TEST (Processor, Identity)
{
    Proc p;
    EXPECT_EQ (p.getName(), "VYK-Marquill2_free");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getParameters().size(), p.params().paramProfile.size());
    EXPECT_EQ (p.params().valueTreeState.state.getType().toString(), "VYKMARQUILL2FREE");
}

TEST (Processor, BusLayouts)
{
    Proc p;
    using CS = juce::AudioChannelSet;
    struct Case
    {
        std::vector<CS> ins, outs;
        bool ok;
    };
    const Case cases[] = {
        { {}, { CS::stereo() }, true },
        { { CS::disabled() }, { CS::stereo() }, true },
        { {}, { CS::mono() }, false },
        { {}, { CS::create5point1() }, false },
        { { CS::mono() }, { CS::stereo() }, false },
        { { CS::stereo() }, { CS::stereo() }, false },
        { {}, {}, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (auto& s : c.ins)
            layout.inputBuses.add (s);
        for (auto& s : c.outs)
            layout.outputBuses.add (s);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.ok)
            << layout.inputBuses.size() << " in, " << layout.outputBuses.size() << " out";
    }
}

TEST (Processor, OutputIsSilentAtEveryRateAndBlockSize)
{
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (int bs : { 1, 7, 64, 512, 4096 })
        {
            Proc p;
            vykhost::Options o;
            o.sampleRate = sr;
            o.blockSize = bs;
            o.lengthSeconds = bs == 1 ? 0.05 : 0.5;
            const auto r = vykhost::render (p, o);
            EXPECT_TRUE (r.audioWasSilent) << sr << " Hz, " << bs;
            EXPECT_TRUE (r.audioWasFinite);
        }
}

TEST (Processor, BypassClearsAudioEndsSoundingNotesOnceAndGeneratesNothing)
{
    Proc p;
    vykhost::setParameter (p, "seq_mode", 4.0f); // Hexa: a note on every step
    vykhost::setParameter (p, "seq_gate", 1.0f); // notes sound most of each step
    vykhost::setParameter (p, "seq_midich", 3.0f);
    constexpr int n = 256;
    p.setRateAndBufferSizeDetails (48000.0, n);
    p.prepareToPlay (48000.0, n);
    vykhost::PlayHead head;
    head.info.setBpm (120.0);
    head.info.setIsPlaying (true);
    p.setPlayHead (&head);

    std::set<std::pair<int, int>> sounding; // channel, note at the output
    double ppq = 0.0;
    auto block = [&] (bool bypassed)
    {
        head.info.setPpqPosition (ppq);
        ppq += n / 48000.0 * 2.0;
        juce::AudioBuffer<float> audio (2, n);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, n); // the host's garbage
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + (int) ppq % 20, 0.8f), 3); // input keeps coming
        if (bypassed)
            p.processBlockBypassed (audio, midi);
        else
            p.processBlock (audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (audio.findMinMax (ch, 0, n), juce::Range<float> (0.0f, 0.0f)) << (bypassed ? "bypassed" : "playing");
        for (const auto m : midi)
        {
            const auto msg = m.getMessage();
            if (msg.isNoteOn())
                sounding.insert ({ msg.getChannel(), msg.getNoteNumber() });
            else if (msg.isNoteOff())
                sounding.erase ({ msg.getChannel(), msg.getNoteNumber() });
        }
        return midi;
    };

    for (int b = 0; b < 400 && sounding.empty(); ++b)
        block (false);
    ASSERT_FALSE (sounding.empty());
    const auto wereSounding = sounding;

    // The first bypassed block ends exactly the sounding notes, each once, on its channel.
    const auto first = block (true);
    std::multiset<std::pair<int, int>> ended;
    for (const auto m : first)
    {
        const auto msg = m.getMessage();
        ASSERT_TRUE (msg.isNoteOff()) << msg.getDescription();
        ended.insert ({ msg.getChannel(), msg.getNoteNumber() });
    }
    using Notes = std::multiset<std::pair<int, int>>;
    EXPECT_EQ (ended, Notes (wereSounding.begin(), wereSounding.end()));
    EXPECT_EQ (wereSounding.begin()->first, p.seqCtrlData.midiChannel.load());
    EXPECT_NE (wereSounding.begin()->first, 1);
    EXPECT_TRUE (sounding.empty());

    // While bypassed nothing more comes, also across a transport stop and restart.
    for (int b = 0; b < 200; ++b)
    {
        head.info.setIsPlaying (b < 50 || b > 120);
        EXPECT_TRUE (block (true).isEmpty()) << "bypassed block " << b;
    }

    // Bypass ends: the sequencer plays on.
    bool played = false;
    for (int b = 0; b < 200; ++b)
        for (const auto m : block (false))
            played = played || m.getMessage().isNoteOn();
    EXPECT_TRUE (played);
    p.setPlayHead (nullptr);

    // Bypassed from the very first block: silent and nothing generated.
    Proc fresh;
    fresh.prepareToPlay (48000.0, n);
    juce::AudioBuffer<float> audio (2, n);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 1.0e6f, n);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    fresh.processBlockBypassed (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, n), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

// A host may hand the processor another play head, or none, between any two blocks (a
// graph rebuilt, a render of its own): each block reads the one it gave last. The head
// given before stays alive here and reports the opposite of the new one, so a block
// that still read it would play where it must not, or stay silent where it must play.
TEST (Processor, EachBlockReadsThePlayHeadTheHostGaveLast)
{
    for (const bool newHeadPlays : { true, false })
    {
        SCOPED_TRACE (newHeadPlays ? "another head, playing" : "no head");
        vyktest::ProcessorRig rig (48000.0, 256);
        rig.set ("seq_mode", 4.0f); // Hexa: a note on every step
        const auto noteOns = [] (const juce::MidiBuffer& midi)
        {
            int count = 0;
            for (const auto m : midi)
                count += m.getMessage().isNoteOn() ? 1 : 0;
            return count;
        };
        int first = 0;
        for (int b = 0; b < 100; ++b)
            first += noteOns (rig.block());
        ASSERT_GT (first, 0);

        vykhost::PlayHead other;
        other.info = rig.head.info;
        other.info.setIsPlaying (true);
        rig.p.setPlayHead (newHeadPlays ? &other : nullptr);
        rig.playing = ! newHeadPlays; // what the old head says from now on
        int after = 0;
        for (int b = 0; b < 100; ++b)
        {
            after += noteOns (rig.block());
            other.info.setPpqPosition (*other.info.getPpqPosition() + 256.0 / 48000.0 * 2.0);
        }
        if (newHeadPlays)
            EXPECT_GT (after, 0);
        else
            EXPECT_EQ (after, 0);
    }
}

// A block without samples sends nothing back (its note-on went back to the host before,
// and its note-off, in a later block, did not: a stuck note); what it carries acts at the
// next block's first sample, where it lies on the timeline: a trigger note in step mode
// plays its step there, and a snapshot key waits for it.
TEST (Processor, ZeroLengthBlockKeepsItsInputForTheNextBlocksFirstSample)
{
    vyktest::ProcessorRig rig (48000.0, 256);
    rig.set ("miditrig_onoff", 1.0f);
    rig.set ("miditrig_mode", 2.0f);
    rig.set ("snapshot_snapmidi", 1.0f);
    rig.p.midiTrigData.trigNote = 48;
    rig.p.snapChainerData.snapKeyBase = 36;
    rig.block(); // the clock's own step plays none
    ASSERT_EQ (rig.midi.getNumEvents(), 0);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 20), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3, (juce::uint8) 100), 0);
    rig.p.processBlock (empty, midi);
    EXPECT_EQ (midi.getNumEvents(), 0);
    EXPECT_EQ (rig.p.seqCtrlData.snapshotIndex.load(), 0);

    rig.midi.clear();
    rig.midi.addEvent (juce::MidiMessage::noteOff (1, 48), 100);
    const auto& out = rig.block();
    std::vector<int> ons;
    for (const auto m : out)
        if (m.getMessage().isNoteOn())
            ons.push_back (m.samplePosition);
    EXPECT_EQ (ons, std::vector<int> { 0 });
    EXPECT_EQ (rig.p.seqCtrlData.snapshotIndex.load(), 3);
}

#if defined(__SSE__)
// The block runs with denormals flushed (seen from the play head, which the block asks
// for the position), and the host's floating-point flags are as it left them afterwards,
// whichever of the flags it had set itself.
TEST (Processor, BlocksFlushDenormalsAndLeaveTheHostsFlagsAsTheyWere)
{
    struct FlagsSeen : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            seen = _mm_getcsr();
            return {};
        }
        mutable unsigned int seen = 0;
    } playHead;
    Proc p;
    p.setPlayHead (&playHead);
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    const auto before = _mm_getcsr();
    for (const unsigned int flags : { 0x0000u, 0x8000u, 0x0040u, 0x8040u }) // flush to zero, denormals are zero
    {
        const auto host = (before & ~0x8040u) | flags;
        _mm_setcsr (host);
        for (int block = 0; block < 3; ++block)
            p.processBlock (audio, midi);
        const auto after = _mm_getcsr();
        _mm_setcsr (before);
        EXPECT_EQ (after, host) << std::hex << flags;
        EXPECT_EQ (playHead.seen & 0x8040u, 0x8040u) << std::hex << flags;
    }
}
#endif

TEST (Processor, PrepareGrowsButNeverShrinks)
{
    Proc p;
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.preparedSpec().maximumBlockSize, 256u);
    EXPECT_EQ (p.preparedSpec().sampleRate, 48000.0);

    // A block larger than announced is taken in without a restart.
    juce::AudioBuffer<float> big (2, 512);
    juce::MidiBuffer midi;
    p.processBlock (big, midi);
    EXPECT_EQ (p.preparedSpec().maximumBlockSize, 512u);

    p.prepareToPlay (44100.0, 128);
    EXPECT_EQ (p.preparedSpec().sampleRate, 44100.0);
    EXPECT_EQ (p.preparedSpec().maximumBlockSize, 512u);

    // Nonsense rates are ignored.
    p.prepareToPlay (0.0, 64);
    p.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 64);
    EXPECT_EQ (p.preparedSpec().sampleRate, 44100.0);
}

TEST (Processor, SetByIndexClampsAndSnaps)
{
    Proc p;
    struct Case
    {
        int index;
        float in, expected;
    };
    const Case cases[] = {
        { 1, 7.4f, 7.0f }, // seq_clock snaps to whole steps
        { 1, 7.6f, 8.0f },
        { 77, -30.0f, -24.0f }, // seq_pshift clamps
        { 77, 99.0f, 24.0f },
        { 15, 0.25f, 0.25f }, // continuous values are kept
        { 9, -5.0f, -1.0f }, // depth clamps to -1
        { 6, 12.0f, 12.0f }, // source 12 is valid
    };
    for (const auto& c : cases)
    {
        p.params().setValueToValueTree (c.index, c.in);
        EXPECT_NEAR (paramValue (p, c.index), c.expected, 1.0e-5f) << c.index << " <- " << c.in;
    }

    // Non-finite values and indices outside the table change nothing.
    p.params().setValueToValueTree (15, std::numeric_limits<float>::quiet_NaN());
    p.params().setValueToValueTree (15, std::numeric_limits<float>::infinity());
    EXPECT_NEAR (paramValue (p, 15), 0.25f, 1.0e-5f);
    p.params().setValueToValueTree (-1, 3.0f);
    p.params().setValueToValueTree (p.params().paramProfile.size(), 3.0f);
    float untouched = 42.0f;
    p.params().getValueFromValueTree (untouched, 100000);
    EXPECT_EQ (untouched, 42.0f);
}

TEST (Processor, HostValuesOutsideZeroToOneAreClamped)
{
    Proc p;
    auto* param = p.params().getParameterAt (1);
    ASSERT_NE (param, nullptr);
    param->setValueNotifyingHost (5.0f);
    EXPECT_EQ (paramValue (p, 1), 9.0f);
    param->setValueNotifyingHost (-5.0f);
    EXPECT_EQ (paramValue (p, 1), 0.0f);
}

TEST (Processor, ResetKeepsMidiChannelAndLockedRack)
{
    for (const juce::var& lockValue : { juce::var (0), juce::var (1), juce::var ("x"), juce::var() })
    {
        Proc p;
        const bool locked = lockValue.toString().getIntValue() > 0;
        if (! lockValue.isVoid())
            p.params().midiFxTree.setProperty ("midifx_lock", lockValue, nullptr);

        p.params().setValueToValueTree (4, 9.0f); // seq_midich
        p.params().setValueToValueTree (1, 2.0f); // seq_clock
        p.params().setValueToValueTree (360, 2.0f); // fx_oct
        p.params().setValueToValueTree (378, 1.0f); // fx_scale_rootshft
        p.params().setValueToValueTree (389, 64.0f); // record_leng

        p.params().initializeAllParamValues();

        SCOPED_TRACE (lockValue.toString());
        EXPECT_EQ (paramValue (p, 4), 9.0f);
        EXPECT_EQ (paramValue (p, 1), 7.0f);
        EXPECT_EQ (paramValue (p, 389), 0.0f);
        EXPECT_EQ (paramValue (p, 360), locked ? 2.0f : 0.0f);
        EXPECT_EQ (paramValue (p, 378), locked ? 1.0f : 0.0f);
    }
}

TEST (Processor, UndoAndRedoOfAParameterChange)
{
    Proc p;
    // The parameter tree records a change once its timer has copied it into the value
    // tree on the message thread (its interval stretches while nothing changes).
    vykhost::pumpMessages (60);
    p.params().undoManager.clearUndoHistory();
    p.params().undoManager.beginNewTransaction();
    p.params().setValueToValueTree (1, 3.0f);
    ASSERT_TRUE (waitUntil ([&p]
                            { return p.params().undoManager.canUndo(); }));
    EXPECT_EQ (paramValue (p, 1), 3.0f);
    p.params().undo();
    EXPECT_TRUE (waitUntil ([&p]
                            { return paramValue (p, 1) == 7.0f; }));
    p.params().redo();
    EXPECT_TRUE (waitUntil ([&p]
                            { return paramValue (p, 1) == 3.0f; }));

    // Nothing to redo: a harmless no-op.
    p.params().redo();
    EXPECT_EQ (paramValue (p, 1), 3.0f);
}

TEST (Processor, AParameterTakesItsPlaceInTheParameterTreeOnlyWhenAskedForAsAValue)
{
    // Thousands of parameters: a tree node for each would be most of an instance's memory.
    Proc p;
    vykhost::pumpMessages (60);
    p.params().undoManager.clearUndoHistory();
    p.params().setValueToValueTree (1, 3.0f);
    ASSERT_TRUE (waitUntil ([&p]
                            { return p.params().undoManager.canUndo(); }));
    EXPECT_EQ (p.params().valueTreeState.state.getNumChildren(), 0);
    EXPECT_FLOAT_EQ ((float) p.params().valueTreeState.getParameterAsValue (p.params().paramIDList[1]).getValue(), 3.0f);
    EXPECT_EQ (p.params().valueTreeState.state.getNumChildren(), 1);
}

TEST (Processor, EveryParameterValueReachesItsPlaceInTheParameterTree)
{
    // The parameter tree copies changed values on the message thread into their
    // parameters' children, or, for a parameter without one, into the value its child
    // starts from when asked for as a value (the check below asks).
    Proc p;
    auto xml = p.getXmlStateForSaveingPreset();
    xml.setAttribute ("snapshot_snap", 5.0);
    p.loadStateFromXML (&xml);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (param->getValue() < 0.5f ? 1.0f : 0.0f);

    const auto& tree = p.params().valueTreeState.state;
    const auto missingOrStale = [&]
    {
        // The children by ID, read once: looking each parameter up among thousands of
        // children took seconds a check in a sanitizer build.
        std::unordered_map<juce::String, juce::var> children;
        for (const auto& child : tree)
            children[child["id"].toString()] = child["value"];
        juce::StringArray out;
        for (auto* param : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            if (ranged == nullptr)
                continue;
            const auto child = children.find (ranged->paramID);
            const auto inTree = child != children.end() ? child->second : p.params().valueTreeState.getParameterAsValue (ranged->paramID).getValue();
            if (inTree.isVoid() || (float) inTree != ranged->convertFrom0to1 (ranged->getValue()))
                out.add (ranged->paramID);
        }
        return out;
    };
    EXPECT_TRUE (waitUntil ([&]
                            { return missingOrStale().isEmpty(); }))
        << missingOrStale().joinIntoString (" ").substring (0, 400);
}

TEST (Processor, HexaRandomiseAndInitialise)
{
    Proc p;
    for (int i = 82; i <= 182; ++i)
        p.params().setValueToValueTree (i, p.params().paramProfile.getValRange (i).end);

    p.params().seqModeRndRst (99, 3, 0, true); // an unknown mode changes nothing
    for (int i = 82; i <= 182; ++i)
        EXPECT_EQ (paramValue (p, i), p.params().paramProfile.getValRange (i).end);

    p.params().seqModeRndRst (4, 0, 1, true); // initialise: pitches and their modulation to 0
    for (int i = 82; i <= 116; ++i)
        EXPECT_EQ (paramValue (p, i), 0.0f) << i;
    for (int i = 117; i <= 182; ++i)
        EXPECT_EQ (paramValue (p, i), p.params().paramProfile.getValRange (i).end) << i;

    for (int round = 0; round < 20; ++round)
    {
        p.params().seqModeRndRst (4, 0, 0, true); // randomise: whole numbers 0..11
        for (int i = 82; i <= 88; ++i)
        {
            const auto v = paramValue (p, i);
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 11.0f);
            EXPECT_EQ (v, std::round (v));
        }
        for (int i = 89; i <= 116; ++i)
            EXPECT_EQ (paramValue (p, i), 0.0f);
    }
}

TEST (Processor, RandomizerRanges)
{
    VykParamRandomizer r;
    for (int i = 0; i < 200; ++i)
    {
        const auto full = r.getRndValue (123.0f, 1.0f, 0.0f, 1.0f);
        EXPECT_GE (full, 0.0f);
        EXPECT_LT (full, 1.0f);
        const auto none = r.getRndValue (0.3f, 0.0f, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ (none, 0.3f);
        EXPECT_FLOAT_EQ (r.getRndValue (5.0f, 0.0f, 0.0f, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ (r.getRndValue (-5.0f, 0.0f, 0.0f, 1.0f), 0.0f);
        const auto some = r.getRndValue (0.5f, 0.5f, 0.0f, 1.0f);
        EXPECT_GE (some, 0.0f);
        EXPECT_LE (some, 1.0f);
        EXPECT_NEAR (some, 0.5f, 0.5f + 1.0e-6f);
    }
}

TEST (Processor, StateRoundTripThroughTheBlob)
{
    Proc a;
    a.params().setValueToValueTree (1, 3.0f);
    a.params().setValueToValueTree (15, 0.75f);
    juce::MemoryBlock blob;
    a.getStateInformation (blob);

    Proc b;
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (paramValue (b, 1), 3.0f);
    EXPECT_NEAR (paramValue (b, 15), 0.75f, 1.0e-6f);

    juce::MemoryBlock again;
    b.getStateInformation (again);
    EXPECT_EQ (blob, again);
}

TEST (Processor, GarbageStateChangesNothing)
{
    Proc p;
    p.params().setValueToValueTree (1, 3.0f);
    const char junk[] = "not a state at all";
    p.setStateInformation (junk, (int) sizeof (junk));
    p.setStateInformation (nullptr, 0);
    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), wrongRoot);
    p.setStateInformation (wrongRoot.getData(), (int) wrongRoot.getSize());
    EXPECT_EQ (paramValue (p, 1), 3.0f);
    EXPECT_FALSE (p.settings().isLoadingState.load()); // snapshot pushes and the tweak timer still work
}

TEST (Processor, HostTypeSetsStartAlignment)
{
    // The host type comes from the platform services, which the tests set.
    using H = juce::PluginHostType;
    const std::pair<H::HostType, bool> hosts[] = { { H::UnknownHost, false }, { H::Ardour, false }, { H::AppleLogic, true }, { H::SteinbergCubase10, true } };
    auto& services = vyktest::TestServices::current();
    const auto before = services.hostType;
    for (const auto& [type, aligns] : hosts)
    {
        services.hostType = type;
        Proc p;
        EXPECT_EQ (p.mainEngine->hostStartAlign, aligns) << (int) type;
    }
    services.hostType = before;
}

TEST (Processor, LongerBlocksThanAnnouncedDoNotRestartThePattern)
{
    for (int longBlock : { 4096, 9000 })
    {
        Proc p;
        p.params().setValueToValueTree (0, 4.0f); // Hexa: a note on every step
        vykhost::Options o;
        o.blockSize = 512;
        o.blockPattern = { 1, longBlock, 77 };
        o.lengthSeconds = 1.0;
        const auto r = vykhost::render (p, o);
        int onsAtStart = 0;
        for (const auto& e : r.events)
            if (e.message.isNoteOn() && e.sample < 2000)
                ++onsAtStart;
        EXPECT_EQ (onsAtStart, 1) << longBlock;
        EXPECT_TRUE (r.audioWasSilent);
    }
}
