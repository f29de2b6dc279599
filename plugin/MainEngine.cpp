#include "plugin/MainEngine.h"
#include "core/MidiOrder.h"
#include "core/ChangedFlag.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/SnapChainerData.h"
#include "engines/pipeline/MidiRecData.h"
#include "engines/sequencer/HexaEngine.h"
#include "engines/sequencer/RestEngine.h"

namespace
{
constexpr double ticksPerStepTable[MasterClock::numClockValues] { 15360, 7680, 3840, 1920, 960, 480, 240, 120, 60, 30 };
constexpr int hexaMode = 4;
constexpr float modLimit = 0.9999989867210388f;
// The swing amount: the shaped shuffle (0..1) scaled into this range.
constexpr double minSwing = 0.23, maxSwingSpan = 0.54;

// Shuffle to swing depth: flat around the middle, steeper towards the ends.
double shuffleShape (double x) noexcept
{
    if (x > 0.5)
        return 0.5 + 0.5 * (2.0 * x - 1.0) * (2.0 * x - 1.0);
    if (x < 0.5)
        return 0.5 - 0.5 * (1.0 - 2.0 * x) * (1.0 - 2.0 * x);
    return 0.5;
}
} // namespace

VykMarq2_MainEngine::VykMarq2_MainEngine (SeqCtrlData& seqCtrl, SnapChainerData& chainer, HexaSeqData& hexa,
                                          juce::Value& stepValue, juce::Value& chainerValue,
                                          MidiTrigData& midiTrig, MidiRecData& midiRec)
    : recorder (midiRec),
      depthCurve (Scurve<float>::acquire()),
      masterClock (seqCtrl),
      seqCtrlData (seqCtrl),
      snapChainerData (chainer),
      midiTrigData (midiTrig),
      midiRecData (midiRec),
      procStepValue (stepValue),
      procChainerValue (chainerValue),
      stepPosValue (new AtomicIntSource (runningStep))
{
    noteEvents.reserve (100);
    noteOffEvents.reserve (2 * NoteHandler::maxActiveNotes);
    rackOffEvents.reserve (4 * NoteHandler::maxActiveNotes);
    echoNoteOffs.reserve (1024);
    shuffleCurve.initialise ([] (double x)
                             { return shuffleShape (x); },
                             0.0, 1.0, 128);
    swingPairs.setSource (this);
    segments.setSwing (&swingPairs);

    for (int m = 0; m < numModes; ++m)
    {
        if (m == hexaMode)
            engines.push_back (std::make_unique<VykMarq2_HexaEngine> (hexa));
        else
            engines.push_back (std::make_unique<VykMarq2_RestEngine>());
    }
    spec = { 1000.0, 4, 2 };
}

VykMarq2_MainEngine::~VykMarq2_MainEngine()
{
    while (! engines.empty())
        engines.pop_back();
}

double VykMarq2_MainEngine::ticksPerStepFor (int clockIndex, int clockType) noexcept
{
    const double t = ticksPerStepTable[juce::jlimit (0, MasterClock::numClockValues - 1, clockIndex)];
    if (clockType == 1)
        return std::floor (t * 0.67);
    if (clockType == 2)
        return std::floor (t * 1.5);
    return t;
}

void VykMarq2_MainEngine::prepare (const juce::dsp::ProcessSpec& s)
{
    spec.sampleRate = juce::jmax (s.sampleRate, 1000.0);
    const int wanted = juce::jmax ((int) s.maximumBlockSize, minBlockCapacity);
    if (wanted > blockCapacity)
    {
        blockCapacity = wanted;
        spec.maximumBlockSize = (juce::uint32) wanted;
        // Zeroed without being cleared here; capacity beyond the host's blocks is never resident.
        modSigBuffer.allocate (VykMarq2_ModHandler<float>::numChannels, wanted);
        modSigBlock = modSigBuffer.block();
    }
    // What the host's blocks can reach is resident before the audio thread writes it.
    modSigBuffer.makeResident ((int) s.maximumBlockSize);

    juce::dsp::ProcessSpec current { spec.sampleRate, s.maximumBlockSize, s.numChannels };
    if (midiFxEngine != nullptr)
    {
        midiFxEngine->prepare (current);
        midiFxEngine->setModPeaks (&modPeaks);
    }
    shiftedModBuf = nullptr;
    for (auto& e : engines)
    {
        e->prepare (current);
        e->setModBuf (modSigBlock);
        e->modPeaks = &modPeaks;
    }
    if (modHandler != nullptr)
        modHandler->prepare (spec);
    masterClock.prepare (spec);
    songTime.prepare (spec.sampleRate);
    segmentOut.ensureSize (32768);
    runOut.ensureSize (32768);
    orderScratch.reserve (4096);
    reset();
}

void VykMarq2_MainEngine::setModeEngine (int mode, std::unique_ptr<VykSeqEngBase> engine)
{
    if (juce::isPositiveAndBelow (mode, (int) engines.size()) && engine != nullptr)
    {
        if (shiftedModBuf == engines[(size_t) mode].get())
            shiftedModBuf = nullptr;
        engines[(size_t) mode] = std::move (engine);
    }
}

void VykMarq2_MainEngine::reset()
{
    if (midiFxEngine != nullptr)
        midiFxEngine->reset();
    if (modHandler != nullptr)
        modHandler->reset();
    wasStopped = false;
    barCount = 0;
    stepCounter = 0;
    trigRunning = false;
    masterClock.reset();
    swingPairs.restart();
    startSyncPending = seqCtrlData.startHostSync.load();
    for (auto& e : engines)
        e->reset();
    lastMode = juce::jlimit (0, numModes - 1, seqCtrlData.seqMode.load());
    recorder.reset();
    // The rack has forgotten its notes; the output still knows what sounds.
    notesToRelease.store (true);
}

void VykMarq2_MainEngine::releaseSoundingNotes (juce::MidiBuffer& out, int sweepChannel, int sample)
{
    soundingNotes.releaseAll (out, sample, sweepChannel);
    noteHandler.activeNotes.clear();
    if (midiFxEngine != nullptr)
        midiFxEngine->reset();
    notesToRelease.store (false);
}

VykMarq2_MainEngine::DisplaySnapshot VykMarq2_MainEngine::currentDisplay() const noexcept
{
    return { runningStep.load(), chainerPosition.load(), midiRecData.state.load(), transportRunning.load() };
}

bool VykMarq2_MainEngine::publishDisplayValues()
{
    const auto now = currentDisplay();
    procStepValue = now.step;
    procChainerValue = now.chainer;
    transportRunningValue = now.running;
    midiRecData.publishState();
    const bool moved = now != publishedDisplay;
    publishedDisplay = now;
    return moved;
}

bool VykMarq2_MainEngine::displayValuesMoved() noexcept
{
    const auto now = currentDisplay();
    const bool moved = now != audioSeenDisplay;
    audioSeenDisplay = now;
    return moved;
}

void VykMarq2_MainEngine::stoppedHandling (juce::MidiBuffer& midiOut, int n, int base)
{
    wasStopped = true;
    alignPending = true;
    chainerPosition.store (-1);

    if (n >= 1 && releasePending)
    {
        // The release comes in the stopped sample after which more than the delay has
        // passed, wherever the block that holds it starts.
        if (releaseCountdown < n)
        {
            recorder.setRecArmOffIfNecessary();
            // Every note of the channel, and every note still sounding on any channel as
            // many times as it was started.
            releaseSoundingNotes (midiOut, noteHandler.channel, base + juce::jmax (0, releaseCountdown));
            noteHandler.noteIdCounter = 0;
            releasePending = false;
        }
        else
        {
            releaseCountdown -= n;
        }
    }
    else if (recorder.isPublishPending())
    {
        recorder.setRecArmOffIfNecessary();
    }
    midiRecData.state.store (0);
}

// The shuffle of unit `u` with its modulation read at sample `sample` of the block.
double VykMarq2_MainEngine::shuffleAt (const SeqCtrlDataUnit& u, int sample) const noexcept
{
    double sh = u.shuffle.value.load();
    if (! std::isfinite (sh))
        sh = 0.5;
    if (! u.shuffle.modActiveState.load())
        return sh;

    float m = 0.0f;
    const int n = (int) blockModView.getNumSamples();
    for (int k = 0; k < 2; ++k)
    {
        const int src = u.shuffle.modSrc[k].load();
        const float dep = u.shuffle.modDep[k].load();
        if (src < 1 || src > (int) blockModView.getNumChannels() || dep == 0.0f || n < 1)
            continue;
        m += modPeaks.value (blockModView, src - 1, juce::jlimit (0, n - 1, sample)) * depthCurve->calcModDep (dep);
    }
    m = std::isfinite (m) ? juce::jlimit (-modLimit, modLimit, m) : 0.0f;
    const double b = 0.5 * sh + 0.5;
    const double v = m < 0.0f ? b + b * m : b + (1.0 - b) * m;
    return juce::jlimit (-0.99999999, 0.99999999, 2.0 * v - 1.0);
}

// A pair of steps swings by the shuffle of the snapshot that plays its first step (the
// chainer's, at the step count reached, or the one selected there, snapshot keys played
// up to it included), its modulation read where that step plays.
double VykMarq2_MainEngine::depthAt (int sample) noexcept
{
    const int snapshot = snapChainerData.chainerOn.load() ? snapChainerData.snapshotAtCount (stepCounter)
                                                          : playedKeys.snapshotAt (sample, selectedSnapshot, snapChainerData);
    const double sh = shuffleAt (seqCtrlData.units[(size_t) snapshot], sample);
    if (sh == 0.5)
        return 1.0; // even
    const double amount = shuffleCurve.processSample (juce::jlimit (0.0, 1.0, sh)) * maxSwingSpan + minSwing;
    return vyk::vykdsp::VykSwinger::depthFor (amount);
}

void VykMarq2_MainEngine::callEngine (int mode, bool trig, int step, int offset, int snapshot, SeqCtrlDataUnit& u,
                                      double ticksPerStep, int n, int times)
{
    // Catch-up calls: the engine walks ahead, its notes are discarded. The steps it walks
    // lie before the start, and so do their sub-steps: a divided step places none in this
    // block (with the song's steps in hand it would place them in the step under the
    // start, and take as many as the block's length covers, each with its draws).
    const int resetCount = vykdata::toInt (u.reset.value.load());
    const bool placing = segmentTimeline.valid;
    segmentTimeline.valid = false;
    for (int i = 0; i < times; ++i)
    {
        noteEvents.clear();
        bool t = trig, sub = false;
        int o = offset;
        engines[(size_t) mode]->processSeqBlock (noteEvents, t, sub, step, masterClock.samplesPerTick, barCount,
                                                 stepPosValue, ticksPerStep, o, stepCounter, resetCount,
                                                 snapshot, u, n);
    }
    segmentTimeline.valid = placing;
    noteEvents.clear();
}

void VykMarq2_MainEngine::processBlock (juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut,
                                        std::vector<KeyTriggerEvent>& keyTriggers, int n)
{
    n = juce::jmin (n, blockCapacity);
    if (n < 1)
        return;

    BlockContext c;
    c.n = n;
    playedKeys.begin (keyTriggers);
    inputStep = false;
    takeChannel (c, midiOut);
    chooseSnapshot (c);
    // The position is large: it is taken straight from the play head, never copied.
    auto* ph = getPlayHead();
    const auto position = ph != nullptr ? ph->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (! readTransport (c, position))
    {
        // Nothing plays: the keys act in their order (trigger notes start nothing, the
        // next start resets the trigger), and the next start is the song's anew.
        transportRunning.store (false, std::memory_order_relaxed);
        songTime.reset();
        actOnCommandKeys (n);
        return stoppedHandling (midiOut, n);
    }
    beginSongTime (c);
    // Most blocks go on playing where the song has started. A block after a stop, in a
    // count-in, or that a loop takes back before the song's start plays from where the
    // song starts in it.
    if (startPending() || ! songTime.staysFromZero())
        return playFromStart (c, midiIn, midiOut);
    transportRunning.store (true, std::memory_order_relaxed);
    playBlock (c, midiIn, midiOut, false);
}

// The song time's block, from sample 0 to its end, as the sequencer plays it. Writes to
// `out` from its sample 0.
forcedinline void VykMarq2_MainEngine::playBlock (BlockContext& c, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut, bool starts)
{
    if (starts)
        restartAfterStop (midiOut);
    // All notes off after a state load: every note that sounds ends (as often as it was
    // started, on its own channel, and every note of the channel once) before this
    // block's notes, which are built from the loaded state.
    if (vykTakeFlag (allNotesOffRequest))
        releaseSoundingNotes (midiOut, c.channel);
    runModulation (c);
    runClock (c);
    if (segments.quietBlock() && playedKeys.allTaken())
        runSegment (c, segments.quietSegment(), midiIn, midiOut); // most blocks: no step, no key
    else if (segments.quietBlock())
        runPieces (c, segments.quietSegment(), midiIn, midiOut);
    else if (playedKeys.allTaken())
        for (StepSegments::Segment s; segments.next (s);)
            runUpToChainer (c, s, midiIn, midiOut);
    else
        for (StepSegments::Segment s; segments.next (s);)
            runPieces (c, s, midiIn, midiOut);
    vykmidi::noteOffsBeforeNoteOns (midiOut, orderScratch);
    soundingNotes.finishBlock (midiOut); // the output is final: its sounding notes are counted
    finishModulation();
    runRecorder (c, midiOut);
}

// The song starts where its position reaches 0 (a count-in or pre-roll plays nothing)
// and, in hosts that ask for it, after a stop on the next beat (the first time the next
// bar) unless it starts just after one: in the sample in which that point lies, whatever
// the block. The samples before it are stopped samples. A loop that starts before 0
// stops the song at every wrap (its samples before 0 are stopped samples) and the song
// starts again at 0. Each stretch that plays is played as a block of its own (the song
// time's view of it), its output moved to its place.
void VykMarq2_MainEngine::playFromStart (BlockContext& c, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut)
{
    int base = 0; // the block sample at which the song time's view begins
    int lastTime = unknownTime;
    bool played = false;
    for (;;)
    {
        const int length = songTime.length();
        const bool stopped = songTime.startsBeforeSong();
        const bool waiting = startPending() || stopped;
        const int from = waiting ? songTime.firstSampleOfSong (hostStartAlign && alignPending, firstStart) : 0;
        if (from > 0 || stopped) // a wrap onto a loop start before 0 is a stop, if only for no sample
        {
            playedKeys.setOrigin (base);
            actOnCommandKeys (from - 1);
            playedKeys.dropTriggers (from - 1);
            stoppedHandling (midiOut, from, base);
        }
        if (from >= length)
            break;
        const int to = songTime.leavesSongAfter (from);
        const bool start = wasStopped;
        if (waiting)
        {
            alignPending = false;
            if (hostStartAlign)
                firstStart = false;
        }
        // A start where the host went on, or wrapped onto a loop start before 0, is made one.
        if (from > 0 || to < length || (start && (! songTime.relocated() || songTime.firstPart().wrapped)))
            songTime.view (from, to, start);
        base += from;
        c.n = songTime.length();
        playedKeys.setOrigin (base);
        if (start)
            chooseSnapshot (c); // the keys at the start, as in a block that starts there
        played = true;
        if (base == 0)
        {
            playBlock (c, midiIn, midiOut, start);
        }
        else
        {
            runOut.clear();
            playBlock (c, midiIn, runOut, start);
            if (lastTime == unknownTime)
                lastTime = vykmidi::lastEventTime (midiOut, 0);
            vykmidi::appendShifted (midiOut, runOut, base, lastTime);
        }
        if (to >= length)
            break;
        // A loop takes the song back before its start: what is left of the block waits.
        songTime.view (to - from, std::numeric_limits<int>::max(), false);
        base += to - from;
        lastTime = unknownTime;
    }
    transportRunning.store (played, std::memory_order_relaxed);
}

// The MIDI channel of the block; notes a reset left sounding end first.
void VykMarq2_MainEngine::takeChannel (BlockContext& c, juce::MidiBuffer& midiOut)
{
    c.channel = juce::jlimit (1, 16, seqCtrlData.midiChannel.load());
    noteHandler.channel = c.channel;
    if (notesToRelease.load())
        releaseSoundingNotes (midiOut, 0);
}

// The snapshot the block starts with: the selected one (a snapshot key played on the
// block's first sample selects its own) or the chainer's; and the step length.
void VykMarq2_MainEngine::chooseSnapshot (BlockContext& c)
{
    selectedSnapshot = juce::jlimit (0, 11, seqCtrlData.snapshotIndex.load());
    if (playedKeys.commandsLeft())
    {
        actOnCommandKeys (0);
        c.snapshotKeys = playedKeys.snapshotKeysAhead();
    }
    followChainer (c, true);
    c.ticksPerStep = ticksPerStepFor (seqCtrlData.clockIndex.load(), seqCtrlData.clockType.load());
}

// Snapshot and transpose keys act as changes of their parameters, routed to the models
// at once: a transpose key's value is the transpose unit's from here on, a snapshot key's
// the selected snapshot.
void VykMarq2_MainEngine::actOnCommandKeys (int sample)
{
    playedKeys.takeCommands (sample, [this] (const KeyTriggerEvent& k)
                             {
                                 if (keyActions == nullptr)
                                     return;
                                 keyActions->keyActs (k);
                                 if (k.kind == KeyTriggerEvent::snapshotKey)
                                     selectedSnapshot = juce::jlimit (0, 11, seqCtrlData.snapshotIndex.load()); });
}

// The snapshot a segment plays: the selected one or, when it runs, the chainer's: that of
// the step that starts (the step count reached) or, where none starts, that of the step
// still playing, whose sub-steps keep its snapshot up to the next step.
forcedinline void VykMarq2_MainEngine::followChainer (BlockContext& c, bool stepStarts)
{
    c.snapshot = selectedSnapshot;
    c.chainerPos = -1;
    if (snapChainerData.chainerOn.load())
    {
        c.chainerPos = snapChainerData.positionAtCount (stepStarts ? stepCounter : juce::jmax (0, stepCounter - 1));
        c.snapshot = snapChainerData.snapshotAtStep (c.chainerPos);
    }
    c.unit = &seqCtrlData.units[(size_t) c.snapshot];
}

// Whether the MIDI trigger starts the steps from played notes (the clock's steps start none).
bool VykMarq2_MainEngine::stepsFromInput() const noexcept
{
    return midiTrigData.trigOn.load() && juce::jlimit (0, 2, midiTrigData.trigMode.load()) == 2;
}

// Position and tempo from the host. No position, not playing, or a position that is not a
// number: the block counts as stopped.
bool VykMarq2_MainEngine::readTransport (BlockContext& c, const juce::Optional<juce::AudioPlayHead::PositionInfo>& info)
{
    if (! info)
        return false;
    c.position = &*info;
    const auto ppqOpt = info->getPpqPosition();
    if (! info->getIsPlaying() || ! ppqOpt || ! std::isfinite (*ppqOpt))
        return false;
    c.ppq = *ppqOpt;

    // A missing, zero or non-finite tempo keeps the last good one.
    const auto bpmOpt = info->getBpm();
    if (bpmOpt && std::isfinite (*bpmOpt) && *bpmOpt > 0.0)
        lastGoodBpm = juce::jlimit (1.0, 1000.0, *bpmOpt);
    c.tempo = lastGoodBpm;
    if (c.tempo != bpm)
    {
        bpm = c.tempo;
        masterClock.setBpm (c.tempo);
        recorder.setBpm (c.tempo);
        if (modHandler != nullptr)
            modHandler->setBpm (c.tempo);
    }

    return true;
}

// The first playing block after a stop (or a wait for the song's start) is a start.
void VykMarq2_MainEngine::restartAfterStop (juce::MidiBuffer& midiOut)
{
    recorder.endTakeAtStop(); // a stop shorter than the release delay still ends the take
    reset();
    segments.reset();
    releaseSoundingNotes (midiOut, 0); // notes of a short stop end before the new ones start
}

// The song's time of the block the host tells (positions, the host's loop).
forcedinline void VykMarq2_MainEngine::beginSongTime (const BlockContext& c)
{
    SongTime::HostBlock host;
    host.n = c.n;
    host.ppq = c.ppq;
    host.bpm = c.tempo;
    const auto points = c.position->getLoopPoints();
    host.looping = c.position->getIsLooping() && points;
    if (points)
    {
        host.loopStart = points->ppqStart;
        host.loopEnd = points->ppqEnd;
    }
    songTime.begin (host);
}

// The modulation signals of the block and their peaks.
void VykMarq2_MainEngine::runModulation (BlockContext& c)
{
    c.modView = modSigBlock.getSubBlock (0, (size_t) c.n);
    blockModView = c.modView;
    if (modHandler != nullptr)
    {
        // Units are rendered when a value first reads them; finishModulation() moves the
        // rest on.
        const auto unrendered = modHandler->beginBlock (c.modView, songTime, true, c.n);
        modPeaks.setBlock (c.modView, modHandler.get(), unrendered);
    }
    else
    {
        c.modView.clear();
        modPeaks.setBlock (c.modView);
    }
}

// After the last stage that reads modulation.
void VykMarq2_MainEngine::finishModulation()
{
    modPeaks.endBlock();
    if (modHandler != nullptr)
        modHandler->finishBlock();
}

// The clock's rate, the shuffle and swing, then the block's segments.
void VykMarq2_MainEngine::runClock (BlockContext& c)
{
    masterClock.processBlock (c.snapshot);
    // The pairs take their depths as the segments enter them (depthAt()). The steps swing
    // by them while any may swing: the block's snapshot swings or is modulated, the
    // chainer or a snapshot key played in the block may switch to one that does, or a pair
    // known swings. Otherwise every pair plays even.
    const auto& shuffle = c.unit->shuffle;
    const double sh = shuffle.value.load (std::memory_order_relaxed);
    const bool swung = sh != 0.5 || shuffle.modActiveState.load (std::memory_order_relaxed) || snapChainerData.chainerOn.load()
                       || c.snapshotKeys || ! swingPairs.even();
    segments.begin (songTime, masterClock.grid(), swung);
}

namespace
{
// Cuts `s` at `at` samples into it: `s` keeps what lies before, the rest is returned. The
// step goes with the part it starts in; a wrap or relocation belongs to the first part.
StepSegments::Segment cutSegment (StepSegments::Segment& s, int at) noexcept
{
    auto rest = s;
    rest.start += at;
    rest.length -= at;
    rest.wrap = rest.relocated = false;
    s.length = at;
    auto& noStep = s.trig && s.offset >= at ? s : rest;
    if (&noStep == &s)
        rest.offset -= at;
    noStep.trig = false;
    noStep.offset = 0;
    noStep.step = -1;
    noStep.key = -1;
    return rest;
}
} // namespace

// A played key acts at its own sample: the segment is cut there, and what plays before
// it follows the keys before it. A clock step in the key's sample follows the key. A
// segment without samples (a loop wrap on the block's first sample, where the block
// starts a rounding error before the loop end) plays nothing: the keys of its sample act
// with the segment that holds the sample.
void VykMarq2_MainEngine::runPieces (BlockContext& c, const StepSegments::Segment& segment, juce::MidiBuffer& midiIn,
                                     juce::MidiBuffer& midiOut)
{
    if (playedKeys.allTaken()) // most blocks hold no key
        return runUpToChainer (c, segment, midiIn, midiOut);
    auto s = segment;
    for (;;)
    {
        if (s.length > 0 && playedKeys.commandsLeft())
            actOnCommandKeys (s.start);
        const int cut = playedKeys.nextSample (s.start, s.start + s.length) - s.start;
        if (cut >= s.length)
            return runUpToChainer (c, s, midiIn, midiOut);
        const auto rest = cutSegment (s, cut);
        runUpToChainer (c, s, midiIn, midiOut);
        s = rest;
    }
}

// A step with which the chainer moves to another snapshot (and resets the mode engine)
// starts a segment of its own: before it, the step still playing ends with its own
// snapshot and sub-steps, however far into the block it starts. (Steps started by played
// notes are not the clock's.)
void VykMarq2_MainEngine::runUpToChainer (BlockContext& c, const StepSegments::Segment& s, juce::MidiBuffer& midiIn,
                                          juce::MidiBuffer& midiOut)
{
    if (s.trig && s.offset > 0 && ! stepsFromInput() && snapChainerData.switchesAtCount (stepCounter))
    {
        auto before = s;
        const auto from = cutSegment (before, s.offset);
        runSegment (c, before, midiIn, midiOut);
        runSegment (c, from, midiIn, midiOut);
        return;
    }
    runSegment (c, s, midiIn, midiOut);
}

// One segment of the block: the mode engine, the rack and the note handler run on its
// samples as on a block of their own; the output of a later segment moves to its place.
forcedinline void VykMarq2_MainEngine::runSegment (BlockContext& c, const StepSegments::Segment& s, juce::MidiBuffer& midiIn,
                                                   juce::MidiBuffer& midiOut)
{
    const bool first = s.start == 0;
    c.segStart = s.start;
    c.segLength = s.length;
    c.segment = &s;
    c.trig = s.trig;
    c.offset = s.offset;
    c.step = s.step;
    if (s.wrap)
        barCount = 0;
    applyMidiTrigger (c);
    followChainer (c, c.trig);
    if (! first)
        segmentOut.clear();
    auto& out = first ? midiOut : segmentOut;
    selectModeEngine (c);
    runModeEngine (c);
    runEffectRack (c, midiIn, out);
    writeNotes (c, out);
    // Where the block's output ends is only looked up once a later segment is added to it.
    if (first)
        outLastTime = unknownTime;
    else
    {
        if (outLastTime == unknownTime)
            outLastTime = vykmidi::lastEventTime (midiOut, 0);
        vykmidi::appendShifted (midiOut, segmentOut, s.start, outLastTime);
    }
}

// The mode engine of the segment and what resets it (a new mode, a new chainer snapshot,
// a restart request with a step that plays).
void VykMarq2_MainEngine::selectModeEngine (BlockContext& c)
{
    c.mode = juce::jlimit (0, numModes - 1, seqCtrlData.seqMode.load());
    c.engine = engines[(size_t) c.mode].get();
    // A newly selected mode starts from the top of its pattern.
    if (c.mode != lastMode)
    {
        lastMode = c.mode;
        c.engine->reset();
    }

    if (snapChainerData.chainerOn.load() && c.snapshot != lastChainerSnapshot)
    {
        lastChainerSnapshot = c.snapshot;
        c.engine->reset();
    }

    if (c.trig && seqCtrlData.restartRequest.exchange (false))
        c.engine->reset();
}

// Every trigger note acts at its own sample, the first of a segment: in start/stop mode
// a note-on toggles the run state, in hold mode a note-on starts it and a note-off ends
// it, and the clock's steps play from there while it runs; in step mode every note-on
// starts a step in its own sample (one per sample) and the clock's steps play none.
void VykMarq2_MainEngine::applyMidiTrigger (BlockContext& c)
{
    if (playedKeys.triggersLeft() && c.segLength > 0)
        playedKeys.takeTriggers (c.segStart, [this] (const KeyTriggerEvent& k)
                                 { playTriggerNote (k); });
    bool stepHere = false;
    if (inputStep && c.segLength > 0)
        stepHere = std::exchange (inputStep, false);
    c.trigOn = midiTrigData.trigOn.load();
    if (! c.trigOn)
        return;
    if (stepsFromInput())
    {
        c.trig = stepHere;
        c.offset = 0;
        c.step = -1; // not the clock's step
    }
    else if (! trigRunning)
    {
        c.trig = false;
    }
}

void VykMarq2_MainEngine::playTriggerNote (const KeyTriggerEvent& k) noexcept
{
    if (! midiTrigData.trigOn.load())
        return;
    const bool on = k.isNoteOn != 0;
    switch (juce::jlimit (0, 2, midiTrigData.trigMode.load()))
    {
        case 0:
            if (on)
                trigRunning = ! trigRunning;
            break;
        case 1:
            trigRunning = on;
            break;
        default:
            if (on)
            {
                trigRunning = true;
                inputStep = true;
            }
            break;
    }
}

// The start-position catch-up and a resync, the engine call for the block, the step
// bookkeeping, and the ids of the new notes.
void VykMarq2_MainEngine::runModeEngine (BlockContext& c)
{
    auto& u = *c.unit;
    const int resetCount = vykdata::toInt (u.reset.value.load());

    const int n = c.segLength;
    // The engine reads the segment's part of the modulation; an engine given a later part
    // gets the whole block back with the next block.
    if (c.segStart != 0)
    {
        c.engine->setModBuf (modSigBlock.getSubBlock ((size_t) c.segStart));
        shiftedModBuf = c.engine;
    }
    else if (shiftedModBuf != nullptr)
    {
        shiftedModBuf->setModBuf (modSigBlock);
        shiftedModBuf = nullptr;
    }

    setTimeline (c);
    if (! c.trigOn && startSyncPending)
    {
        startSyncPending = false;
        if (c.step >= 1)
            callEngine (c.mode, c.trig, c.step, c.offset, c.snapshot, u, c.ticksPerStep, n, c.step);
        stepCounter = juce::jmax (c.step, 0);
    }

    if (c.trig && seqCtrlData.resyncRequest.exchange (false))
    {
        c.engine->reset();
        if (c.step >= 1)
            callEngine (c.mode, c.trig, c.step, c.offset, c.snapshot, u, c.ticksPerStep, n, c.step);
    }

    noteEvents.clear();
    c.subStep = false;
    noteHandler.stepStarted = c.trig; // a step starts in the call (before the engine's own sub-steps)
    noteHandler.stepOffset = c.trig ? c.offset : 0;
    c.engine->processSeqBlock (noteEvents, c.trig, c.subStep, c.step, masterClock.samplesPerTick, barCount,
                               stepPosValue, c.ticksPerStep, c.offset, stepCounter, resetCount, c.snapshot, u, n);
    segmentTimeline.valid = false; // it points at the segment's ramp

    if (c.trig)
    {
        chainerPosition.store (c.chainerPos);
        releasePending = true;
        releaseCountdown = releaseDelaySamples;
        if (! c.subStep)
            ++stepCounter;
        if (c.step == 15)
            ++barCount;
    }

    // Shortest note: one clock tick.
    noteHandler.minGate = (int) juce::jlimit (0.0, 1.0e8, masterClock.samplesPerTick) + 1;

    // Note ids 1 .. 4097, then 0 again. Only notes take one: the rests that calls without
    // a step return would use ids up at a rate set by the block size, and a reused id
    // would tell an echo still pending from an old note the length of a new one.
    for (auto& e : noteEvents)
    {
        if (e.isRest())
            continue;
        noteHandler.noteIdCounter = noteHandler.noteIdCounter > maxNoteId ? 0 : noteHandler.noteIdCounter + 1;
        e.noteId = noteHandler.noteIdCounter;
    }
}

// Where the song's steps lie in the segment, for the engine's sub-steps. A step the MIDI
// trigger starts from a played note is not the clock's step: its sub-steps count from
// where it starts.
forcedinline void VykMarq2_MainEngine::setTimeline (const BlockContext& c) noexcept
{
    auto& t = segmentTimeline;
    const auto& s = *c.segment;
    t.song = &songTime;
    t.grid = &masterClock.grid();
    t.swing = segments.swing();
    t.wraps = s.wraps;
    t.from = s.start;
    t.length = c.segLength;
    t.relocated = s.relocated;
    const bool fromInput = c.trigOn && midiTrigData.trigMode.load() == 2;
    t.stepKey = c.trig && s.trig && ! fromInput ? s.key : -1;
    t.valid = true;
    c.engine->timeline = &t;
}

void VykMarq2_MainEngine::runEffectRack (BlockContext& c, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut)
{
    if (midiFxEngine == nullptr)
        return;
    // One call (the rack's quiet check then stays inline), on the segment's part of the
    // modulation block.
    auto view = c.segStart == 0 && c.segLength == c.n ? c.modView
                                                      : c.modView.getSubBlock ((size_t) c.segStart, (size_t) c.segLength);
    midiFxEngine->processBlock (midiIn, midiOut, noteHandler, noteEvents, view, noKeyTriggers, c.channel,
                                masterClock.samplesPerBeat, c.segLength);
}

// Note-ons, then the note-offs of the note handler and the rack; the output is then
// final and its sounding notes counted.
void VykMarq2_MainEngine::writeNotes (BlockContext& c, juce::MidiBuffer& midiOut)
{
    const int n = c.segLength;
    noteHandler.processNoteOn (midiOut, noteEvents, midiTrigData, c.mode, masterClock.samplesPerTick, trigRunning, n);

    noteOffEvents.clear();
    echoNoteOffs.clear();
    noteHandler.processNormalNoteOff (midiOut, noteOffEvents, n);
    if (midiFxEngine != nullptr)
    {
        // The rack also ends what it generated from notes a tie took over.
        rackOffEvents.clear();
        if (! noteOffEvents.empty())
            rackOffEvents.insert (rackOffEvents.end(), noteOffEvents.begin(), noteOffEvents.end());
        if (! noteHandler.absorbedOffs.empty())
            rackOffEvents.insert (rackOffEvents.end(), noteHandler.absorbedOffs.begin(), noteHandler.absorbedOffs.end());
        midiFxEngine->processNoteOff (midiOut, rackOffEvents, echoNoteOffs, c.channel, n);
    }
    for (size_t k = 0; k < noteOffEvents.size(); ++k)
    {
        const auto& off = noteOffEvents[k];
        midiOut.addEvent (juce::MidiMessage::noteOff (noteHandler.offChannelFor (k, c.channel), juce::jlimit (0, 127, off.note),
                                                      (juce::uint8) 0),
                          juce::jlimit (0, n - 1, off.sampleOffset));
    }
}

// The recorder takes the output as sent.
void VykMarq2_MainEngine::runRecorder (BlockContext& c, juce::MidiBuffer& midiOut)
{
    recorder.processBlock (midiOut, songTime, c.n);
}
