#include "plugin/KeyCommands.h"
#include "core/UnitParams.h"
#include "engines/midifx/TransposeData.h"
#include "engines/pipeline/SnapChainerData.h"
#include "plugin/ParamBase.h"
#include "plugin/VykParameter.h"

VykKeyCommands::VykKeyCommands (VykParamBase& p, const MidiFxTranspData& transp,
                                const SnapChainerData& snap, const MidiTrigData& trig)
    : params (p),
      transpose (transp),
      snapChainer (snap),
      trigger (trig),
      snapshotIndex (p.paramProfile.indexOf (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::snapshot))),
      transposeIndex (p.paramProfile.indexOf (vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::transpose)))
{
    prepare (4096);
}

void VykKeyCommands::prepare (int maxBlockSamples)
{
    events.reserve ((size_t) juce::jmax (1, maxBlockSamples) * keysPerSample);
}

VykKeyCommands::KeyBases VykKeyCommands::getKeyBases() const
{
    KeyBases b;
    b.transpose = transpose.midiCtrl.load() ? transpose.keyBase.load() : 129;
    b.snapshot = snapChainer.snapMidiOn.load() ? snapChainer.snapKeyBase.load() : 129;
    b.trigger = trigger.trigOn.load() ? trigger.trigNote.load() : 129;
    return b;
}

void VykKeyCommands::processMidiInput (const juce::MidiBuffer& midi, int n)
{
    const auto bases = getKeyBases();

    for (const auto metadata : midi)
    {
        // The raw bytes: building a MidiMessage would allocate for long system exclusive.
        if (metadata.numBytes < 3 || ! juce::isPositiveAndBelow (metadata.samplePosition, n))
            continue;
        const int status = metadata.data[0] & 0xf0;
        if (status != 0x90 && status != 0x80)
            continue;

        const int k = metadata.data[1] & 0x7f;
        const bool on = status == 0x90 && metadata.data[2] != 0; // velocity 0 counts as a note-off
        KeyTriggerEvent ev { k, on ? 1 : 0, metadata.samplePosition, 0 };

        if (k >= bases.transpose && k <= bases.transpose + 24)
        {
            if (! on)
                continue;
            ev.kind = KeyTriggerEvent::transposeKey;
        }
        else if (k >= bases.snapshot && k <= bases.snapshot + 11)
        {
            if (! on)
                continue;
            ev.kind = KeyTriggerEvent::snapshotKey;
        }
        else if (k == bases.trigger)
        {
            ev.kind = KeyTriggerEvent::triggerNote;
        }
        else
        {
            continue;
        }

        if (! keepInSample (ev))
            continue;
        // A block longer than the list was prepared for drops the newest.
        if (events.size() < events.capacity())
            events.push_back (ev);
    }
}

bool VykKeyCommands::keepInSample (const KeyTriggerEvent& ev) noexcept
{
    size_t triggers[triggersPerSample] {}; // the sample's trigger events, latest first
    int count = 0;
    for (auto i = events.size(); i-- > 0 && events[i].sampleOffset == ev.sampleOffset;)
    {
        if (ev.kind != KeyTriggerEvent::triggerNote && events[i].kind == ev.kind)
        {
            events[i] = ev; // the later key of the sample sets the parameter
            return false;
        }
        if (events[i].kind == KeyTriggerEvent::triggerNote && count < triggersPerSample)
            triggers[count++] = i;
    }
    if (ev.kind != KeyTriggerEvent::triggerNote || count < triggersPerSample)
        return true;

    // Start/stop counts the note-ons (odd or even), hold takes the last event, step mode
    // plays a step for any note-on: [off], [on], [on, off], [on, on] and [on, on, off] tell
    // each of those.
    int ons = ev.isNoteOn != 0 ? 1 : 0;
    for (int k = 0; k < count; ++k)
        ons += events[triggers[k]].isNoteOn != 0 ? 1 : 0;
    const int onsKept = ons == 0 ? 0 : ons % 2 == 1 ? 1
                                                    : 2;
    const int wanted = onsKept + (ev.isNoteOn != 0 ? 0 : 1);
    for (int k = 0; k < wanted; ++k)
    {
        auto& slot = events[triggers[count - 1 - k]]; // the earliest first
        slot = ev;
        slot.isNoteOn = k < onsKept ? 1 : 0;
    }
    // `wanted` is at most three, what the sample held: the latest of them go.
    for (int k = 0; k < count - wanted; ++k)
        events.erase (events.begin() + (std::ptrdiff_t) triggers[k]);
    return false;
}

void VykKeyCommands::keyActs (const KeyTriggerEvent& key) noexcept
{
    if (key.kind == KeyTriggerEvent::snapshotKey)
    {
        route (snapshotIndex, (float) snapChainer.snapshotForKey (key.note));
        snapshotSet.store (true);
    }
    else if (key.kind == KeyTriggerEvent::transposeKey)
    {
        route (transposeIndex, (float) transpose.transpositionForKey (key.note));
        transposeSet.store (true);
    }
    else
    {
        return;
    }
    acted = true;
}

void VykKeyCommands::route (int index, float value) noexcept
{
    if (auto* p = params.getParameterAt (index))
        params.routeToModel (index, p->convertTo0to1 (value));
}

void VykKeyCommands::followKeys()
{
    if (snapshotSet.exchange (false))
        follow (snapshotIndex);
    if (transposeSet.exchange (false))
        follow (transposeIndex);
}

void VykKeyCommands::follow (int index)
{
    auto* param = params.getParameterAt (index);
    if (param == nullptr)
        return;
    auto* p = static_cast<VykParameter*> (param);
    // The value last routed to the model, whoever routed it: a key, or the host after it.
    // One routed while the parameter is being set is taken in a second round.
    for (int round = 0; round < 4; ++round)
    {
        const float routed = p->lastPassedOn.load();
        const float normalised = p->convertTo0to1 (routed);
        if (normalised == p->getValue())
            return;
        params.setValueAlreadyRouted (index, normalised);
        if (p->lastPassedOn.load() == routed)
            return;
    }
}
