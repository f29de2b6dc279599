#include "plugin/PluginProcessor.h"
#include "core/MidiOrder.h"
#include "core/ParamDecl.h"
#include "plugin/PlatformServices.h"
#include "core/ParamText.h"
#include "gui/shell/PluginEditor.h"
#include "engines/sequencer/AcidEngine.h"
#include "engines/sequencer/DarkEngine.h"
#include "engines/sequencer/M5816Engine.h"
#include "engines/sequencer/Step16Engine.h"
#include "engines/sequencer/EuclidEngine.h"
#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace
{
// Hosts whose transport starts need the sequencer aligned to the beat.
bool isStartAlignHost (juce::PluginHostType::HostType type)
{
    // Made once: building a host type works out the host from the program's path.
    static const juce::PluginHostType detected;
    auto host = detected;
    host.type = type;
    return host.isLogic() || host.isCubase();
}

// Denormals flushed to zero for the block, as juce::ScopedNoDenormals does, inline and
// with the status register written only when its flags are not set already (a host that
// sets them itself pays nothing for it).
class NoDenormalsInBlock
{
#if JUCE_USE_SSE_INTRINSICS
public:
    NoDenormalsInBlock() noexcept
    {
        if ((saved & flags) != flags)
            _mm_setcsr (saved | flags);
    }
    ~NoDenormalsInBlock()
    {
        if ((saved & flags) != flags)
            _mm_setcsr (saved);
    }

private:
    static constexpr unsigned int flags = 0x8040; // flush to zero, denormals are zero
    const unsigned int saved = _mm_getcsr();
#else
    juce::ScopedNoDenormals scoped;
#endif
    JUCE_DECLARE_NON_COPYABLE (NoDenormalsInBlock)
};

} // namespace

VykmarQuill2_freeAudioProcessor::VykmarQuill2_freeAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      VykParamBase (static_cast<juce::AudioProcessor&> (*this))
{
    // Note texts number the octaves as the host in use does.
    vykparamtext::setNoteOctaveOffsetSource (&vykNoteOctaveOffset);

    for (int u = 0; u < 4; ++u)
        mpeData[(size_t) u].envPointTree = juce::ValueTree ("mpe" + juce::String (u + 1));

    // The scale listener stays attached when the "scale" tree is built.
    scaleTree.addListener (this);
    colorMode = 1;

    createParamMap();

    paramStateReady = false;
    makeMyParamState();

    // The rack plays the stored order from the first block; timer 0 publishes it again.
    midiFxOrderValue = midiFxTree.getProperty ("midifx_order").toString();
    buildMainEngine();
    mainEngine->hostStartAlign = isStartAlignHost (VykPlatformServices::get().getHostType());
    paramStateReady = true;

    // Every control named after its parameter can be learned, except the modulation
    // slots (their circles have a right-click menu of their own). The list is the same
    // for every instance: the first one in the process works it out.
    static const juce::StringArray learnable = [this]
    {
        juce::StringArray ids;
        for (const auto& id : paramIDList)
            if (! vykparams::isSlotId (id))
                ids.add (id);
        return withModulationIds (ids);
    }();
    setLearnableIds (learnable);
    paramIndexForId = [this] (const juce::String& id)
    { return paramProfile.indexOf (id); };

    getSettingFile();
    midiMapTree.addListener (this);
    midiFxTree.addListener (this);

    startNumberedTimer (fxOrderTimer, 1000);
    // The poll timer forwards what the audio thread and other threads leave for the
    // message thread, and stops when idle; a wake starts it again when needed.
    wake = std::make_unique<MessageWake> ([this]
                                          { startPolling(); });
    startPolling();
    updateMidiTrigNoteData();
}

VykmarQuill2_freeAudioProcessor::~VykmarQuill2_freeAudioProcessor()
{
    wake.reset();
    for (int id : { fxOrderTimer, tweakTimer, allNotesOffTimer, firstRestoreTimer, keyTriggerTimer, pollTimer })
        stopNumberedTimer (id);
    scaleTree.removeListener (this);
    midiMapTree.removeListener (this);
    midiFxTree.removeListener (this);
}

void VykmarQuill2_freeAudioProcessor::buildMainEngine()
{
    mainEngine = std::make_unique<VykMarq2_MainEngine> (seqCtrlData, snapChainerData, hexaSeqData,
                                                        stepPosValue, chainerPosValue, midiTrigData, midiRecData);
    mainEngine->setModeEngine (0, std::make_unique<VykMarq2_AcidEngine> (acidSeqData));
    mainEngine->setModeEngine (1, std::make_unique<VykMarq2_DarkEngine> (darkSeqData));
    mainEngine->setModeEngine (2, std::make_unique<VykMarq2_M5816Engine> (m5816SeqData));
    mainEngine->setModeEngine (3, std::make_unique<VykMarq2_Step16Engine> (step16SeqData));
    mainEngine->setModeEngine (5, std::make_unique<VykMarq2_EuclidEngine> (euclidSeqData));

    mainEngine->attachModulation (std::make_unique<VykMarq2_ModHandler<float>> (
        modGlobalData, lfoData[0], lfoData[1], lfoData[2], lfoData[3],
        probLfoData[0], probLfoData[1], probLfoData[2], probLfoData[3],
        stepLfoData[0], stepLfoData[1], stepLfoData[2], stepLfoData[3],
        mpeData[0], mpeData[1], mpeData[2], mpeData[3],
        sahData[0], sahData[1], sahData[2], sahData[3], macroData, modSigState));

    mainEngine->attachEffectRack (std::make_unique<VykMidiFX_MainEngine> (
        midiFxOctData, midiFxHarmonizerData, midiFxCcData, midiFxMidiCtrlData, midiFxNoteChanceData,
        midiFxNoteEchoData, midiFxScaleData, midiFxTranspData, midiFxVeloData, midiFxOrderValue));
    mainEngine->setKeyActions (&keys);
}

bool VykmarQuill2_freeAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* VykmarQuill2_freeAudioProcessor::createEditor()
{
    auto* editor = new VykmarQuill2_freeAudioProcessorEditor (
        *this, uiStateTree,
        VykSeqAreaModels { euclidSeqData, lfoData, probLfoData, stepLfoData, mpeData, sahData, modSigState,
                           mainEngine->transportRunningValue },
        VykRackModels { midiFxOctData, midiFxHarmonizerData, midiFxCcData, midiFxMidiCtrlData, midiFxNoteChanceData,
                        midiFxNoteEchoData, midiFxScaleData, midiFxTranspData, midiFxVeloData, midiRecData },
        midiMapTree);
    editorWatch.watch (*editor);
    return editor;
}

// An open editor shows every unit's signal and display values: the units render every
// block while one exists, and only the units something reads while none does.
void VykmarQuill2_freeAudioProcessor::EditorWatch::watch (juce::Component& editor)
{
    editor.addComponentListener (this);
    editors.add (&editor);
    shown.store (true);
}

void VykmarQuill2_freeAudioProcessor::EditorWatch::componentBeingDeleted (juce::Component& editor)
{
    editor.removeComponentListener (this);
    editors.removeAllInstancesOf (&editor);
    shown.store (! editors.isEmpty());
}

VykmarQuill2_freeAudioProcessor::EditorWatch::~EditorWatch()
{
    for (auto* e : editors)
        e->removeComponentListener (this);
}

bool VykmarQuill2_freeAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! layouts.inputBuses.isEmpty() && layouts.inputBuses.getReference (0).size() > 0)
        return false;
    return ! layouts.outputBuses.isEmpty() && layouts.outputBuses.getReference (0).size() == 2;
}

void VykmarQuill2_freeAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    hostThread.store (juce::Thread::getCurrentThreadId());
    prepareEngine (sampleRate, maximumExpectedSamplesPerBlock);
}

void VykmarQuill2_freeAudioProcessor::prepareEngine (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return;

    if ((juce::uint32) maximumExpectedSamplesPerBlock > processSpec.maximumBlockSize)
    {
        processSpec.sampleRate = sampleRate;
        processSpec.maximumBlockSize = (juce::uint32) maximumExpectedSamplesPerBlock;
        preparedBlockSize = maximumExpectedSamplesPerBlock;
    }
    else if (sampleRate == processSpec.sampleRate)
    {
        return;
    }
    else
    {
        processSpec.sampleRate = sampleRate;
    }

    outputMidi.ensureSize ((size_t) juce::jmax (8192, (int) processSpec.maximumBlockSize * 16));
    blockInput.prepare ((int) processSpec.maximumBlockSize * 16);
    mainEngine->prepare (processSpec);
    keys.prepare (mainEngine->blockCapacity);
    mainEngine->reset();
}

void VykmarQuill2_freeAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const NoDenormalsInBlock noDenormals;
    const InBlockCall inBlock { blockThread };
    leftToAudio();

    const int n = buffer.getNumSamples();
    samplesProcessed.fetch_add (n, std::memory_order_relaxed);
    if (n > preparedBlockSize)
    {
        // The engine's buffers hold at least 4096 samples: a longer block than announced
        // but within that needs no new buffers, and re-preparing would restart the
        // pattern in the middle of playback. Only a block beyond them re-prepares.
        if (n <= mainEngine->blockCapacity)
        {
            preparedBlockSize = n;
            processSpec.maximumBlockSize = (juce::uint32) juce::jmax ((int) processSpec.maximumBlockSize, n);
        }
        else
        {
            prepareEngine (processSpec.sampleRate, n);
        }
    }

    buffer.clear();
    bypassed = false;

    // The host's play head is valid for this block only: a host may hand over another
    // one, or none, at any time. The engine is given the current one in every block.
    mainEngine->setPlayHead (getPlayHead());

    if (n < 1)
    {
        // A block without samples plays nothing, and what it carries belongs to the first
        // sample of the next block: it waits for it, and nothing goes back.
        blockInput.hold (midi);
        midi.clear();
        return;
    }

    auto& input = blockInput.take (midi);
    keys.clearBlockEvents();
    if (! input.data.isEmpty()) // the buffer's own test is a call
    {
        // Learned controllers move their parameters here, in the block that carries them,
        // as host automation does: a host rendering faster than real time plays them
        // where they are. The host hears of the new values from the message thread.
        ccMap.processIncoming (input, [this] (int index, int value)
                               { routeToModel (index, (float) value / 127.0f); });
        if (ccMap.hasPending())
            requestForwarding();
        keys.processMidiInput (input, n);
    }

    outputMidi.clear();
    mainEngine->processBlock (input, outputMidi, keys.blockEvents(), n);
    midi.clear();
    if (! outputMidi.data.isEmpty()) // most blocks send nothing
    {
        int last = std::numeric_limits<int>::min();
        vykmidi::appendShifted (midi, outputMidi, 0, last, 0, n);
    }
    // Snapshot and transpose keys acted on the audio thread at their samples; their
    // parameters follow on the message thread. Timers are never started from the audio
    // thread: the poll timer sees the flag and starts timer 11 there.
    if (keys.takeActed())
    {
        keyTimerRequest.store (true);
        requestForwarding();
    }
    if (mainEngine->displayValuesMoved())
        requestForwarding();
}

void VykmarQuill2_freeAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host's buffer is cleared (it may hold anything), the notes still sounding end
    // once, and nothing more is generated until bypass ends.
    leftToAudio();
    samplesProcessed.fetch_add (buffer.getNumSamples(), std::memory_order_relaxed);
    buffer.clear();
    midi.clear();
    blockInput.drop();
    if (bypassed)
        return;
    bypassed = true;

    // The sequencer and the rack forget them too: after bypass they start notes afresh
    // instead of holding on to ones that no longer sound.
    outputMidi.clear();
    mainEngine->releaseSoundingNotes (outputMidi, 0);
    midi.addEvents (outputMidi, 0, -1, 0);
}

void VykmarQuill2_freeAudioProcessor::requestForwarding() noexcept
{
    if (! pollActive.load() && wake != nullptr)
        wake->signal();
}

void VykmarQuill2_freeAudioProcessor::startPolling()
{
    if (pollActive.exchange (true))
        return;
    idlePolls = 0;
    startNumberedTimer (pollTimer, pollIntervalMs);
}

bool VykmarQuill2_freeAudioProcessor::anythingToForward() const noexcept
{
    return keyTimerRequest.load() || tweakTimerRequest.load() || firstRestoreTimerRequest.load()
           || snapshotPush.isRequested() || ccMap.hasPending();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VykmarQuill2_freeAudioProcessor();
}
