#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <string_view>
#include <vector>
#include "plugin/ParamBase.h"
#include "plugin/ParamRouter.h"
#include "plugin/SettingsState.h"
#include "plugin/MainEngine.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/sequencer/AcidSeqData.h"
#include "engines/sequencer/DarkSeqData.h"
#include "engines/sequencer/EuclidSeqData.h"
#include "engines/sequencer/M5816SeqData.h"
#include "engines/sequencer/Step16SeqData.h"
#include "engines/sequencer/HexaSeqData.h"
#include "engines/pipeline/SnapChainerData.h"
#include "engines/pipeline/MidiRecData.h"
#include "engines/modulation/ModHandler.h"
#include "engines/midifx/MidiFxMainEngine.h"
#include "engines/midifx/VeloCurve.h"
#include "core/VykTypes.h"
#include "plugin/KeyCommands.h"
#include "plugin/BlockInput.h"
#include "plugin/MessageWake.h"
#include "plugin/ModeModels.h"
#include "plugin/SnapshotPush.h"

// The host-facing processor: owns the parameters, data models and main engine, and
// turns every audio block into the sequencer's MIDI output with silent audio. Its public
// part is what a host calls, the state, the routing and its named parts; the parameter
// layer and the settings are reached through params() and settings().
class VykmarQuill2_freeAudioProcessor : public juce::AudioProcessor,
                                        private VykParamBase,
                                        private PluginSettingState
{
public:
    VykmarQuill2_freeAudioProcessor();
    ~VykmarQuill2_freeAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "VYK-Marquill2_free"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;
    void releaseResources() override {}
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    //============================================================================== state
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // What setStateInformation does; false when the data held no state of ours (nothing
    // was loaded then).
    bool restoreState (const void* data, int sizeInBytes);
    // The same for a state's element already read through the guard (nullptr: none).
    bool restoreState (juce::XmlElement* element);
    // A state's element from outside data, the host's binary form (`blob`) or state XML,
    // read through the guard (nullptr when the data fails its checks) for the loaders
    // here. Only what a load reads is built: of the root's attributes our parameters and
    // the state's texts, of its children our trees, and of a document that is no state
    // of ours (looksLikeOurState) its outline alone, which every loader refuses as it
    // would the whole.
    static std::unique_ptr<juce::XmlElement> readState (const void* data, size_t numBytes, bool blob);
    void saveStateToXML (juce::XmlElement& element);
    // False, loading nothing, for an element that is no state of ours (looksLikeOurState:
    // the one rule every reader of a state follows, host blob and preset alike). A load
    // leaves no current preset file (the preset manager sets it after loading a file).
    bool loadStateFromXML (juce::XmlElement* element);
    // The longest text a state keeps, in characters: a name, a label, a scale map or a
    // path (the preset name, the texts of the rack, scale, curve and envelope trees), and
    // a point's number or flag. A longer one is cut to it as a state loads and as it
    // saves, so that whatever a save writes, a load takes whole.
    static constexpr int maxStateText = 4096, maxStatePointText = 32;
    void getStateAsText (juce::String& text);
    juce::XmlElement getXmlStateForSaveingPreset();

    //============================================================================== routing
    void parameterChanged (int index, float newValue) override;
    // The table that routes each parameter to its model, built by createParamMap.
    const VykParamRouter& paramRouter() const noexcept { return router; }
    void processCopyAndPasteSnapshot (int from, int to);
    void initSnapshot() override;
    bool isKeptByRackLock (int index) const override;

    // Drops a pending tweaked-preset mark: edits made before a preset was saved or loaded
    // do not mark the new preset. Message thread.
    void cancelTweakMark();

    //============================================================================== parts
    // The parameter layer: the host parameters and their value tree state, the state
    // trees, undo, and the sequencer editors' randomise and rotate requests.
    VykParamBase& params() noexcept { return *this; }
    const VykParamBase& params() const noexcept { return *this; }

    // The per-user settings (preset folders, window size, colours, MIDI map), MIDI learn,
    // the current preset's name and path, and the snapshot and loading flags.
    PluginSettingState& settings() noexcept { return *this; }
    const PluginSettingState& settings() const noexcept { return *this; }

    // The incoming keys that act as commands (transpose, snapshot, trigger).
    VykKeyCommands& keyCommands() noexcept { return keys; }

    // The six modes' data models behind one view, in mode order.
    const VykModeModels& modeModels() const noexcept { return modes; }

    // The sample rate and longest block the engine is prepared for.
    const juce::dsp::ProcessSpec& preparedSpec() const noexcept { return processSpec; }

    // The poll timer that forwards the audio thread's results is running.
    bool isPolling() const noexcept { return pollActive.load(); }

    // What the editor shows of the playing position.
    juce::Value stepPosValue, chainerPosValue;

    // Data models, declared before the main engine that refers to them.
    AcidSeqData acidSeqData;
    DarkSeqData darkSeqData;
    M5816SeqData m5816SeqData;
    Step16SeqData step16SeqData;
    HexaSeqData hexaSeqData;
    EuclidSeqData euclidSeqData;
    SeqCtrlData seqCtrlData;
    std::array<LfoData<float>, 4> lfoData;
    std::array<ProbLfoData<float>, 4> probLfoData;
    std::array<StepLfoData<float>, 4> stepLfoData;
    std::array<MpeData<float>, 4> mpeData;
    std::array<SahData<float>, 4> sahData;
    ModGlobalData<float> modGlobalData;
    MacroData<float> macroData;
    ModSigState modSigState;
    SnapChainerData snapChainerData;
    MidiTrigData midiTrigData;
    MidiFxOctData midiFxOctData;
    MidiFxHarmonizerData midiFxHarmonizerData;
    MidiFxCcData midiFxCcData;
    MidiFxMidiCtrlData midiFxMidiCtrlData;
    MidiFxNoteChanceData midiFxNoteChanceData;
    MidiFxNoteEchoData midiFxNoteEchoData;
    MidiFxScaleData midiFxScaleData { scaleTree };
    MidiFxTranspData midiFxTranspData;
    MidiFxVeloData midiFxVeloData;
    MidiRecData midiRecData;

    std::unique_ptr<VykMarq2_MainEngine> mainEngine;

    // Serialises state saves and loads: hosts may save from a worker thread while the
    // message thread saves or loads. The processor's own edits of a tree the state saves
    // (uiStateTree, midiFxTree, scaleTree) hold it too. Never the audio thread.
    juce::CriticalSection stateLock;

private:
    void createParamMap();
    void snapshotIsChanged();
    void updateMidiTrigNoteData();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void timerCallback (int timerID) override;
    using juce::Timer::timerCallback;

    // The numbered one-shot timers (the settings' own timer is a separate object).
    void startNumberedTimer (int id, int ms) { juce::MultiTimer::startTimer (id, ms); }
    void stopNumberedTimer (int id) { juce::MultiTimer::stopTimer (id); }

    // Assigns a controller caught by MIDI learn, and sets the parameters the learned
    // controllers moved on the audio thread since the last call, notifying the host
    // (message thread).
    void applyMidiLearnInput();

    // Envelope state of the modulation units, saved as "mpe<n>" trees and "mpetblstr<n>".
    struct EnvelopeState
    {
        std::function<juce::ValueTree()> copyPointTree; // taken under the unit's envelope lock
        std::function<void (const juce::ValueTree&)> loadPointTree;
        std::function<juce::String()> tableAsString;
        std::function<void (juce::String&)> loadTableFromString;
    };
    std::array<EnvelopeState, 4> envelopeStates;

    juce::dsp::ProcessSpec processSpec { 1000.0, 4, 2 };
    int preparedBlockSize = 0;

    juce::CriticalSection processorLock;

    // The host's own thread: the one that last prepared the processor, as long as it has
    // played no block. A switch it makes is pushed at once, like one on the message thread.
    std::atomic<juce::Thread::ThreadID> hostThread { nullptr };
    // The thread in the block call, while it is in it.
    std::atomic<juce::Thread::ThreadID> blockThread { nullptr };
    struct InBlockCall
    {
        explicit InBlockCall (std::atomic<juce::Thread::ThreadID>& t) noexcept : thread (t)
        {
            thread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
        }
        ~InBlockCall() { thread.store (nullptr, std::memory_order_relaxed); }
        std::atomic<juce::Thread::ThreadID>& thread;
    };

    enum TimerIds
    {
        fxOrderTimer = 0,
        tweakTimer = 2,
        allNotesOffTimer = 3,
        firstRestoreTimer = 10,
        keyTriggerTimer = 11,
        pollTimer = 30
    };
    static constexpr int pollIntervalMs = 5;
    static constexpr int idlePollsBeforeStop = 40; // the poll timer stops after 200 ms with nothing to do

    // Any thread, the audio thread included: there is something for the poll timer to
    // forward. Starts it (through the message thread) when it is not running.
    void requestForwarding() noexcept;

    static constexpr int idxMidiCh = 4, idxRecordLeng = 389;

    // Counts the editors this processor made and tells the modulation handler whether
    // one shows the units (message thread).
    struct EditorWatch : private juce::ComponentListener
    {
        explicit EditorWatch (std::atomic<bool>& flag) : shown (flag) {}
        ~EditorWatch() override;
        void watch (juce::Component& editor);

    private:
        void componentBeingDeleted (juce::Component& editor) override;
        std::atomic<bool>& shown;
        juce::Array<juce::Component*> editors; // each removed as it is deleted
    };
    EditorWatch editorWatch { modSigState.shown };

    void registerRoutes();
    // Registers every model's store with `target` in routing order, and with
    // `resolveIds` its ID list too (building the table the instances share).
    void addRoutes (VykParamRouter& target, bool resolveIds);
    void buildMainEngine();
    std::array<MidiFxDataModelBase*, vykrack::numUnitTypes> fxModels();
    static bool looksLikeOurState (const juce::XmlElement& element);
    // Our tag, or one of our parameters among the element's attributes: ours whatever its
    // children are.
    static bool rootMarksOurState (const juce::XmlElement& element);
    // The attributes of a state's element a load reads besides the parameters.
    static const std::vector<juce::Identifier>& stateTextNames();
    // Whether a load reads the state element's attribute `name`, or its child of `tag`.
    static bool readsStateAttribute (std::string_view name);
    static bool readsStateChild (std::string_view tag);
    // Takes the state's velocity curve (or the identity when there is none) into the
    // curve tree and hands its table to the velocity unit.
    void loadVeloCurve (const juce::XmlElement* curve);
    bool onMessageThread() const;
    // Sets up the engine for a sample rate and block size (prepareToPlay, and a block
    // longer than any before).
    void prepareEngine (double sampleRate, int maximumExpectedSamplesPerBlock);
    // A block is played on this thread: it is no longer taken for the host's own.
    void leftToAudio() noexcept
    {
        if (hostThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
            hostThread.store (nullptr, std::memory_order_relaxed);
    }

    VykModeModels modes { acidSeqData, darkSeqData, m5816SeqData, step16SeqData, hexaSeqData, euclidSeqData };

    VykParamRouter router;
    // The router's numbers of the control data and of each mode's model, and the table
    // indices of the snapshot and mode switches.
    int seqCtrlRoute = -1;
    std::array<int, 6> modeRoutes {};
    int snapshotIndex = -1, seqModeIndex = -1;

    // Sets the host parameters to the selected snapshot's values after a switch.
    VykSnapshotPush snapshotPush { *this, seqCtrlData, modes, router, modeRoutes, currentSnapshot, processorLock };

    VykKeyCommands keys { *this, midiFxTranspData, snapChainerData, midiTrigData };
    VykBlockInput blockInput;
    juce::MidiBuffer outputMidi;
    bool bypassed = false; // the last block was a bypassed one

    // Work requested off the message thread, done by the poll timer.
    std::atomic<bool> keyTimerRequest { false }, tweakTimerRequest { false }, firstRestoreTimerRequest { false };
    // An edit's tweaked-preset mark is on its way: set with the edit, cleared (under the
    // state lock) when the mark is made or dropped (a load or a preset save drops it).
    std::atomic<bool> tweakPending { false };
    // Audio the host has had processed by this instance, in samples. A few seconds of it
    // end the first-restore window (see loadStateFromXML): a host restores its project
    // before it plays the instance for long, however long the restore itself took.
    std::atomic<juce::int64> samplesProcessed { 0 };
    static constexpr double firstRestoreWindowSeconds = 3.0;
    bool firstRestoreWindowPlayedOut() const noexcept;

    // The poll timer runs only while there is something to forward; the wake starts it.
    void startPolling();
    bool anythingToForward() const noexcept;
    std::atomic<bool> pollActive { false };
    int idlePolls = 0;
    std::unique_ptr<MessageWake> wake;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykmarQuill2_freeAudioProcessor)
};
