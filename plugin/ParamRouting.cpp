// Parameter routing into the data models, snapshot switching and copying, the
// MIDI-map hand-over, the tree listener and the processor's numbered timers.
#include "plugin/PluginProcessor.h"
#include "core/UnitParams.h"

std::array<MidiFxDataModelBase*, vykrack::numUnitTypes> VykmarQuill2_freeAudioProcessor::fxModels()
{
    // Effect type order of the routing: octave, harmonizer, MIDI CC, MIDI control,
    // note chance, note echo, scale, transpose, velocity.
    MidiFxDataModelBase* const models[] = { &midiFxOctData, &midiFxHarmonizerData, &midiFxCcData, &midiFxMidiCtrlData, &midiFxNoteChanceData,
                                            &midiFxNoteEchoData, &midiFxScaleData, &midiFxTranspData, &midiFxVeloData };
    static_assert (std::size (models) == vykrack::numUnitTypes, "one model per effect unit type");
    std::array<MidiFxDataModelBase*, vykrack::numUnitTypes> all;
    std::copy (std::begin (models), std::end (models), all.begin());
    return all;
}

bool VykmarQuill2_freeAudioProcessor::onMessageThread() const
{
    // existsAndIsCurrentThread() takes a mutex, and this is asked on the audio thread for
    // every automated parameter; the locked-by check reads the thread ids without one. A
    // host that plays a block on its message thread (an offline render) is inside the
    // block call: what the block changes is handed on as from the audio thread.
    return juce::MessageManager::existsAndIsLockedByCurrentThread()
           && blockThread.load (std::memory_order_relaxed) != juce::Thread::getCurrentThreadId();
}

void VykmarQuill2_freeAudioProcessor::createParamMap()
{
    acidSeqData.createParamMap();
    darkSeqData.createParamMap();
    m5816SeqData.createParamMap();
    step16SeqData.createParamMap();
    hexaSeqData.createParamMap();
    euclidSeqData.createParamMap();
    seqCtrlData.createParamMap();
    snapChainerData.createParamMap();
    modGlobalData.createParamMap();
    midiTrigData.createParamMap();
    for (int u = 0; u < 4; ++u)
    {
        lfoData[(size_t) u].createParamMap (u);
        probLfoData[(size_t) u].createParamMap (u);
        stepLfoData[(size_t) u].createParamMap (u);
        mpeData[(size_t) u].createParamMap (u);
        sahData[(size_t) u].createParamMap (u);
    }
    macroData.createParamMap (0);
    for (auto* fx : fxModels())
        fx->createParamMap();
    midiRecData.createParamMap();

    for (size_t u = 0; u < 4; ++u)
    {
        auto& mpe = mpeData[u];
        auto& env = envelopeStates[u];
        env.copyPointTree = [&mpe]
        { const juce::ScopedLock sl (mpe.lock); return mpe.envPointTree.createCopy(); };
        env.loadPointTree = [&mpe] (const juce::ValueTree& t)
        {
            const juce::ScopedLock sl (mpe.lock);
            mpe.envPointTree.copyPropertiesAndChildrenFrom (t, nullptr);
        };
        env.tableAsString = [&mpe]
        { return mpe.getMpEnvTabelStateAsString(); };
        env.loadTableFromString = [&mpe] (juce::String& text)
        { mpe.setMpEnvTableStateFromString (text); };
    }

    registerRoutes();
}

void VykmarQuill2_freeAudioProcessor::registerRoutes()
{
    // Which model owns each table index depends only on the models' ID lists, the same in
    // every instance: the first instance in the process resolves them and the others
    // share its table, adding only their own stores.
    static const std::shared_ptr<const VykParamRouter::Table> shared = [this]
    {
        VykParamRouter builder;
        builder.reset (paramProfile.size());
        addRoutes (builder, true);
        return builder.sharedTable();
    }();
    router.useTable (shared);
    addRoutes (router, false);

    snapshotIndex = paramProfile.indexOf (seqCtrlData.paramIDs[vykparams::SeqCtrl::snapshot]);
    seqModeIndex = paramProfile.indexOf (seqCtrlData.paramIDs[vykparams::SeqCtrl::mode]);
}

void VykmarQuill2_freeAudioProcessor::addRoutes (VykParamRouter& target, bool resolveIds)
{
    // The sequencer control data is offered every change first (the snapshot and mode
    // switches act beyond it); the other models follow in their fixed order. IDs are
    // resolved to table indices only when the table is built.
    const auto tableIndexOf = [this] (const juce::String& id)
    { return paramProfile.indexOf (id); };
    const auto add = [&] (auto&& ids, VykParamRouter::StoreFn store)
    {
        return resolveIds ? target.addModel (ids(), std::move (store), tableIndexOf) : target.addStore (std::move (store));
    };

    seqCtrlRoute = add ([this]
                        { return seqCtrlData.paramIDs.strings(); },
                        [this] (int pos, double v)
                        { seqCtrlData.setParamAt (pos, v, currentSnapshot); });
    for (size_t m = 0; m < modes.size(); ++m)
    {
        const auto& mode = modes[m];
        modeRoutes[m] = add ([&mode]
                             { return mode.ids(); },
                             [this, &mode] (int pos, double v)
                             { mode.storeAt (pos, v, currentSnapshot); });
    }

    auto addFloatModel = [&] (auto& model)
    {
        add ([&model]
             { return model.paramIDs.strings(); },
             [&model] (int pos, double v)
             { model.setParamAt (pos, (float) v); });
    };
    for (auto& m : lfoData)
        addFloatModel (m);
    for (auto& m : probLfoData)
        addFloatModel (m);
    for (auto& m : stepLfoData)
        addFloatModel (m);
    for (auto& m : mpeData)
        addFloatModel (m);
    for (auto& m : sahData)
        addFloatModel (m);
    addFloatModel (macroData);
    addFloatModel (modGlobalData);
    add ([this]
         { return snapChainerData.paramIDs.strings(); },
         [this] (int pos, double v)
         { snapChainerData.setParamAt (pos, v); });
    addFloatModel (midiTrigData);
    for (auto* fx : fxModels())
        addFloatModel (*fx);
    add ([this]
         { return midiRecData.paramIDs; },
         [this] (int pos, double v)
         { midiRecData.setParamAt (pos, (float) v); });
}

void VykmarQuill2_freeAudioProcessor::parameterChanged (int index, float newValue)
{
    if (! std::isfinite (newValue))
        return; // a host's NaN passes the framework's clamping; models never see it
    const bool loadingAtEntry = isLoadingState;

    // A value set by the snapshot push is already its unit's own: storing it again could
    // put it into another unit when the host has switched on in the meantime. Every other
    // change goes to the unit current when it arrives.
    const bool setByPush = snapshotPush.isPushingOnThisThread();
    if (! setByPush)
    {
        router.route (index, newValue);
        if (index == snapshotIndex)
        {
            currentSnapshot = juce::jlimit (0, SeqCtrlData::numUnits - 1, vykdata::toInt (newValue));
            snapshotIsChanged();
        }
        else if (index == seqModeIndex && ! loadingAtEntry && paramStateReady)
        {
            snapshotIsChanged();
        }
    }

    if (isLoadingState || ! paramStateReady)
        return;

    tweakPending.store (true);
    if (onMessageThread())
        startNumberedTimer (tweakTimer, 300);
    else
    {
        tweakTimerRequest.store (true);
        requestForwarding();
    }
}

void VykmarQuill2_freeAudioProcessor::snapshotIsChanged()
{
    if (isLoadingState || ! paramStateReady) // during construction parameters and units are both at their defaults
        return;

    // The push runs on the thread that switched when that is the message thread or the
    // host's own thread, so that the host's next parameter changes land after it, never
    // under it. A switch that arrives on the audio or an automation thread is pushed by
    // the poll timer moments later.
    if (! onMessageThread() && hostThread.load() != juce::Thread::getCurrentThreadId())
    {
        snapshotPush.request();
        requestForwarding();
        return;
    }
    snapshotPush.push();
}

void VykmarQuill2_freeAudioProcessor::processCopyAndPasteSnapshot (int from, int to)
{
    if (! juce::isPositiveAndBelow (from, SeqCtrlData::numUnits) || ! juce::isPositiveAndBelow (to, SeqCtrlData::numUnits))
        return;

    {
        // A snapshot is the control unit and the unit of every mode, whichever plays now.
        const juce::ScopedLock sl (processorLock);
        seqCtrlData.units[(size_t) to] = seqCtrlData.units[(size_t) from];
        for (const auto& m : modes)
            if (m.copyUnit)
                m.copyUnit (from, to);
    }

    // The controls show the selected snapshot: a copy onto it reaches them as a switch does.
    if (to == currentSnapshot)
        snapshotIsChanged();
}

void VykmarQuill2_freeAudioProcessor::initSnapshot()
{
    // Every mode's units return to their defaults, then the control units.
    for (const auto& m : modes)
        if (m.init)
            m.init();
    seqCtrlData.init();
}

void VykmarQuill2_freeAudioProcessor::updateMidiTrigNoteData()
{
    // Only note numbers 0..127 or 128 (unassigned) act; anything else reads as the default.
    auto note = [this] (const char* key, int def)
    { return readMapNote (midiMapTree.getProperty (key, def), def); };
    midiFxTranspData.keyBase.store (note ("midimap_tp", 60));
    snapChainerData.snapKeyBase.store (note ("midimap_snap", 36));
    midiTrigData.trigNote.store (note ("midimap_trig", 48));
}

void VykmarQuill2_freeAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == juce::Identifier ("scale_map"))
    {
        midiFxScaleData.setNewScaleWithString (scaleTree.getProperty ("scale_map", juce::String()).toString());
        return;
    }
    if (property == juce::Identifier ("midifx_order"))
    {
        if (midiFxTree.hasProperty ("midifx_order"))
            startNumberedTimer (fxOrderTimer, 10);
        return;
    }
    if (tree.getType() == juce::Identifier ("MidiMapState"))
    {
        updateMidiTrigNoteData(); // the keys act on the next incoming notes
        updateAndSaveSettingFile();
    }
}

void VykmarQuill2_freeAudioProcessor::timerCallback (int timerID)
{
    if (timerID == pollTimer)
    {
        bool busy = false;
        if (keyTimerRequest.exchange (false))
        {
            startNumberedTimer (keyTriggerTimer, 1);
            busy = true;
        }
        if (tweakTimerRequest.exchange (false))
        {
            startNumberedTimer (tweakTimer, 300);
            busy = true;
        }
        if (firstRestoreTimerRequest.exchange (false))
        {
            startNumberedTimer (firstRestoreTimer, 500);
            busy = true;
        }
        if (snapshotPush.takeRequest())
        {
            snapshotIsChanged();
            busy = true;
        }
        if (ccMap.hasPending())
        {
            applyMidiLearnInput();
            busy = true;
        }
        if (mainEngine->publishDisplayValues())
            busy = true;

        // Nothing to forward for a while: sleep until a wake. Where no wake exists the
        // timer keeps polling.
        idlePolls = busy ? 0 : idlePolls + 1;
        if (idlePolls >= idlePollsBeforeStop && wake != nullptr && wake->isAvailable())
        {
            stopNumberedTimer (pollTimer);
            pollActive.store (false);
            // Whatever arrived while stopping would have found the timer running.
            if (anythingToForward() || mainEngine->publishDisplayValues())
                startPolling();
        }
        return;
    }

    stopNumberedTimer (timerID);

    switch (timerID)
    {
        case fxOrderTimer:
            midiFxOrderValue = midiFxTree.getProperty ("midifx_order").toString();
            break;
        case tweakTimer:
        {
            const juce::ScopedLock sl (stateLock);
            if (tweakPending.exchange (false)) // not dropped by a load since the edit
                presetIsTweaked();
        }
        break; // the name is saved
        case allNotesOffTimer:
            mainEngine->allNotesOffRequest.store (true);
            break;
        case firstRestoreTimer:
            isFirstRestore = false;
            break;
        case keyTriggerTimer:
            keys.followKeys();
            break;
        default:
            break;
    }
}

void VykmarQuill2_freeAudioProcessor::cancelTweakMark()
{
    tweakPending.store (false);
    tweakTimerRequest.store (false);
    stopNumberedTimer (tweakTimer);
}

void VykmarQuill2_freeAudioProcessor::applyMidiLearnInput()
{
    // A controller caught for a learn request also sets its new parameter at once.
    const int learnedValue = takeLearnedController();
    if (learnedValue >= 0)
        if (auto* p = getParameterAt (paramIndexForId (learnTargetId)))
            p->setValueNotifyingHost ((float) learnedValue / 127.0f);

    // The audio thread already played the learned controllers' values: the parameters
    // and the host catch up.
    ccMap.takeValues ([this] (int index, int value)
                      { setValueAlreadyRouted (index, (float) value / 127.0f); });
}

bool VykmarQuill2_freeAudioProcessor::isKeptByRackLock (int index) const
{
    // Every effect unit's parameters, not only those of the three default units.
    return juce::isPositiveAndBelow (index, paramProfile.size()) && paramProfile.getParamID (index).startsWith ("fx_");
}
