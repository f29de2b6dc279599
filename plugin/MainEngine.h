#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "core/VykTypes.h"
#include "core/ProcBase.h"
#include "plugin/MainEngineBase.h"
#include "core/DspHelpers.h"
#include "core/ZeroedChannels.h"
#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SongTime.h"
#include "engines/pipeline/StepSegments.h"
#include "engines/pipeline/StepTimeline.h"
#include "engines/pipeline/NoteHandler.h"
#include "engines/pipeline/SoundingNotes.h"
#include "engines/pipeline/RecorderEngine.h"
#include "engines/modulation/ModHandler.h"
#include "engines/midifx/MidiFxMainEngine.h"
#include "plugin/PlayedKeys.h"

class SeqCtrlData;
struct SeqCtrlDataUnit;
class SnapChainerData;
class MidiTrigData;
class MidiRecData;
class HexaSeqData;

// The sequencer pipeline, run once per audio block on the audio thread: channel,
// snapshot choice, transport, restart, modulation, master clock with swing; then, for
// each segment of the block (StepSegments: cut at loop wraps and step starts; cut again
// where a played key acts), the played keys and the MIDI trigger, mode engine selection,
// the selected mode engine, the effect rack and the note handler; the modulation's end
// of block and the recorder.
class VykMarq2_MainEngine : public VykMainEngBase, private SwingPairs::Source
{
public:
    static constexpr int numModes = 6;

    // `stepValue` and `chainerValue` are the processor's values; they are only ever
    // touched on the message thread, by publishDisplayValues().
    VykMarq2_MainEngine (SeqCtrlData& seqCtrl, SnapChainerData& chainer, HexaSeqData& hexa,
                         juce::Value& stepValue, juce::Value& chainerValue,
                         MidiTrigData& midiTrig, MidiRecData& midiRec);
    ~VykMarq2_MainEngine() override;

    void prepare (const juce::dsp::ProcessSpec& s);
    void reset() override;
    using VykMainEngBase::processBlock;
    void processBlock (juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut,
                       std::vector<KeyTriggerEvent>& keyTriggers, int n);

    // Construction-time wiring (message thread, before prepare).
    void setModeEngine (int mode, std::unique_ptr<VykSeqEngBase> engine);
    void attachModulation (std::unique_ptr<VykMarq2_ModHandler<float>> handler) { modHandler = std::move (handler); }
    void attachEffectRack (std::unique_ptr<VykMidiFX_MainEngine> rack) { midiFxEngine = std::move (rack); }
    // What a played snapshot or transpose key changes (the processor's parameters); without
    // it those keys do nothing.
    void setKeyActions (VykKeyActions* actions) noexcept { keyActions = actions; }

    // Audio thread: ends every note the output has sounding (one note-off per note-on,
    // on the note's own channel, at `sample`) and forgets the notes the note handler and
    // the effect rack were holding. With `sweepChannel` 1..16 every note of that channel
    // gets a note-off as well. Used at a stop, after a reset and after a state load, and
    // by a bypassed block.
    void releaseSoundingNotes (juce::MidiBuffer& out, int sweepChannel, int sample = 0);

    // Message thread: forwards the running step, the chainer position, the recorder
    // state and whether the sequencer runs, written by the audio thread, to their values.
    // Returns whether any of them changed since the last call.
    bool publishDisplayValues();

    // Whether the sequencer ran in the last block (the host's transport plays): the
    // editor's moving displays poll only while it is true. Message thread.
    juce::Value transportRunningValue { juce::var (false) };
    // Audio thread: whether the values have moved since this was last asked (the
    // message thread then has something to forward).
    bool displayValuesMoved() noexcept;

    // Without the step clock's and the song time's shortcuts (tests): every block is worked
    // out in full. The output is the same either way.
    void setExactClock (bool exact) noexcept
    {
        segments.exactOnly = exact;
        songTime.exactOnly = exact;
    }

    // Steps of the clock value and type: 480 ticks per quarter note.
    static double ticksPerStepFor (int clockIndex, int clockType) noexcept;

    bool hostStartAlign = false;
    std::atomic<bool> allNotesOffRequest { false };

    // Written on the audio thread, read by publishDisplayValues() and tests.
    std::atomic<int> chainerPosition { -1 };
    std::atomic<bool> transportRunning { false }; // the last block ran the sequencer

    // Read and set by the processor and by tests.
    bool wasStopped = true;
    int stepCounter = 0;
    NoteHandler noteHandler;
    std::vector<std::unique_ptr<VykSeqEngBase>> engines;
    VykSeqEngBase* shiftedModBuf = nullptr; // the engine last given a later part of the modulation block
    bool trigRunning = false;
    // The modulation handler and the effect rack are built by the processor from its
    // data models and handed over before the first prepare; without them the
    // modulation block reads 0 and notes pass unchanged.
    std::unique_ptr<VykMarq2_ModHandler<float>> modHandler;
    std::unique_ptr<VykMidiFX_MainEngine> midiFxEngine;
    VykMarq2_RecorderEngine recorder;
    int blockCapacity = 0;

private:
    static constexpr int minBlockCapacity = 4096;
    static constexpr int releaseDelaySamples = 1024;
    static constexpr int maxNoteId = 4096;

    std::atomic<int> runningStep { 0 }; // written on the audio thread, read by publishDisplayValues()
    bool alignPending = true;
    std::shared_ptr<Scurve<float>> depthCurve;
    MasterClock masterClock;
    StepSegments segments;
    bool startSyncPending = false, releasePending = false;
    int releaseCountdown = releaseDelaySamples;
    int barCount = 0, lastChainerSnapshot = -1;
    bool firstStart = true;
    SongTime songTime; // where the song is at each sample of the block
    std::vector<NoteEvent> noteEvents;
    std::vector<NoteOffEvent> noteOffEvents, rackOffEvents;
    std::vector<EchoNoteOff> echoNoteOffs;
    juce::MidiBuffer segmentOut; // the output of a segment after the block's first
    juce::MidiBuffer runOut; // the output of the song from where it starts inside a block
    StepTimeline segmentTimeline; // what the mode engine's call reads of the song's steps
    static constexpr int unknownTime = std::numeric_limits<int>::min();
    int outLastTime = 0; // the time of the block output's last event, as segments are added (unknownTime: not looked up yet)
    std::vector<juce::uint8> orderScratch; // one sample's events while they are reordered
    std::vector<KeyTriggerEvent> noKeyTriggers; // what the rack is handed: the keys act through their models
    VykPlayedKeys playedKeys; // the block's keys, taken as the segments reach them
    VykKeyActions* keyActions = nullptr;
    bool inputStep = false; // a trigger note-on in step mode starts a step at the segment's first sample
    SoundingNotes soundingNotes; // what the output has started and not ended
    std::atomic<bool> notesToRelease { false }; // set by reset(): the next block ends them
    SwingPairs swingPairs; // the depth of each pair of steps, taken where it is entered
    int selectedSnapshot = 0; // the snapshot selected where the block has got to, before the chainer's
    juce::dsp::AudioBlock<float> blockModView; // the block's modulation signals, for depthAt()
    juce::dsp::LookupTableTransform<double> shuffleCurve;
    double lastGoodBpm = 120.0; // a missing, zero or non-finite tempo keeps this one

    // A juce::Value source backed by an atomic, so the mode engines can set the running
    // step on the audio thread without allocating or posting messages.
    class AtomicIntSource : public juce::Value::ValueSource
    {
    public:
        explicit AtomicIntSource (std::atomic<int>& a) : target (a) {}
        juce::var getValue() const override { return target.load(); }
        void setValue (const juce::var& v) override { target.store ((int) v); }

    private:
        std::atomic<int>& target;
    };

    // What one block's stages hand on to the next. Lives on the stack of processBlock().
    struct BlockContext
    {
        int n = 0, channel = 1;
        int snapshot = 0, chainerPos = -1; // the snapshot the segment plays, the chainer position
        bool snapshotKeys = false; // a snapshot key acts after the block's first sample
        SeqCtrlDataUnit* unit = nullptr; // the snapshot's data
        double ticksPerStep = 0.0;
        const juce::AudioPlayHead::PositionInfo* position = nullptr; // the host's, as it gave it
        double ppq = 0.0, tempo = 0.0;
        juce::dsp::AudioBlock<float> modView; // this block's part of the modulation signals
        int segStart = 0, segLength = 0; // the segment the stages after the clock run on
        const StepSegments::Segment* segment = nullptr;
        int step = -1, offset = 0;
        bool trig = false, subStep = false, trigOn = false;
        int mode = 0;
        VykSeqEngBase* engine = nullptr;
    };

    // The stages of processBlock(), in the order it runs them (a stopped transport ends
    // the block after readTransport, in stoppedHandling).
    void takeChannel (BlockContext& c, juce::MidiBuffer& midiOut);
    void chooseSnapshot (BlockContext& c);
    // false: the transport counts as stopped. `position` lives on processBlock()'s stack.
    bool readTransport (BlockContext& c, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    void beginSongTime (const BlockContext& c);
    // The song time's block as it stands, played into `midiOut` (from its sample 0);
    // `starts`: the sequencer starts there.
    void playBlock (BlockContext& c, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut, bool starts);
    // A block in which the song starts, or stops before 0 again, stretch by stretch.
    void playFromStart (BlockContext& c, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut);
    // The sequencer has yet to start: after a stop, or while a start waits for its beat.
    bool startPending() const noexcept { return wasStopped || (hostStartAlign && alignPending); }
    void restartAfterStop (juce::MidiBuffer& midiOut);
    void runModulation (BlockContext& c);
    void runClock (BlockContext& c); // and the block's segments
    // A segment of the clock cut where played keys act and before a step with which the
    // chainer moves on; each piece runs as a segment of its own.
    void runPieces (BlockContext& c, const StepSegments::Segment& s, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut);
    void runUpToChainer (BlockContext& c, const StepSegments::Segment& s, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut);
    void runSegment (BlockContext& c, const StepSegments::Segment& s, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut);
    void selectModeEngine (BlockContext& c);
    void runModeEngine (BlockContext& c);
    void setTimeline (const BlockContext& c) noexcept;
    void runEffectRack (BlockContext& c, juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut);
    void writeNotes (BlockContext& c, juce::MidiBuffer& midiOut);
    void finishModulation();
    void runRecorder (BlockContext& c, juce::MidiBuffer& midiOut);

    // Parts of the stages.
    // The snapshot and transpose keys up to `sample` act, in their order.
    void actOnCommandKeys (int sample);
    // The trigger notes at the segment's first sample move the trigger, then the trigger
    // lets the segment's step pass, holds it back, or (step mode) starts one there.
    void applyMidiTrigger (BlockContext& c);
    void playTriggerNote (const KeyTriggerEvent& k) noexcept;
    // `n` stopped samples from the block's sample `base`.
    void stoppedHandling (juce::MidiBuffer& midiOut, int n, int base = 0);
    void followChainer (BlockContext& c, bool stepStarts);
    bool stepsFromInput() const noexcept;
    double shuffleAt (const SeqCtrlDataUnit& u, int sample) const noexcept;
    double depthAt (int sample) noexcept override;
    void callEngine (int mode, bool trig, int step, int offset, int snapshot, SeqCtrlDataUnit& u,
                     double ticksPerStep, int n, int times);

    SeqCtrlData& seqCtrlData;
    SnapChainerData& snapChainerData;
    MidiTrigData& midiTrigData;
    MidiRecData& midiRecData;
    juce::Value& procStepValue;
    juce::Value& procChainerValue;
    juce::Value stepPosValue; // backed by runningStep; handed to the mode engines
    struct DisplaySnapshot
    {
        int step = -1000, chainer = -1000, rec = -1000;
        bool running = false;
        bool operator!= (const DisplaySnapshot& o) const noexcept
        {
            return step != o.step || chainer != o.chainer || rec != o.rec || running != o.running;
        }
    };
    DisplaySnapshot currentDisplay() const noexcept;
    DisplaySnapshot publishedDisplay, audioSeenDisplay; // message thread, audio thread

    vyk::ZeroedChannels modSigBuffer;
    juce::dsp::AudioBlock<float> modSigBlock;
    ModBlockPeaks modPeaks; // maxima of this block's modulation channels
    int lastMode = -1;
};
