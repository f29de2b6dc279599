#include "plugin/KeyCommands.h"
#include "core/UnitParams.h"
#include "engines/midifx/TransposeData.h"
#include "engines/pipeline/SnapChainerData.h"
#include "plugin/ParamBase.h"

VykKeyCommands::VykKeyCommands (VykValueTreeHandler& p, const MidiFxTranspData& transp,
                                const SnapChainerData& snap, const MidiTrigData& trig)
    : params (p),
      transpose (transp),
      snapChainer (snap),
      trigger (trig),
      snapshotIndex (p.paramProfile.indexOf (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::snapshot))),
      transposeIndex (p.paramProfile.indexOf (vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::transpose)))
{
    events.reserve (queueSize);
}

VykKeyCommands::KeyBases VykKeyCommands::getKeyBases() const
{
    KeyBases b;
    b.transpose = transpose.midiCtrl.load() ? transpose.keyBase.load() : 129;
    b.snapshot = snapChainer.snapMidiOn.load() ? snapChainer.snapKeyBase.load() : 129;
    b.trigger = trigger.trigOn.load() ? trigger.trigNote.load() : 129;
    return b;
}

void VykKeyCommands::processMidiInput (const juce::MidiBuffer& midi)
{
    const auto bases = getKeyBases();

    for (const auto metadata : midi)
    {
        // The raw bytes: building a MidiMessage would allocate for long system exclusive.
        if (metadata.numBytes < 3)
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

        if (events.size() < events.capacity())
            events.push_back (ev);

        // A full queue drops the newest event rather than blocking the audio thread.
        const auto scope = keyTriggerFifo.write (1);
        if (scope.blockSize1 > 0)
            keyTriggerStore[(size_t) scope.startIndex1] = ev;
    }
}

int VykKeyCommands::popKeyTriggerEvents (KeyTriggerEvent* dest, int maxEvents)
{
    const auto scope = keyTriggerFifo.read (juce::jmin (maxEvents, keyTriggerFifo.getNumReady()));
    int count = 0;
    scope.forEach ([&] (int index)
                   { dest[count++] = keyTriggerStore[(size_t) index]; });
    return count;
}

void VykKeyCommands::applyKeyTriggerEvents()
{
    KeyTriggerEvent queued[64];
    // Only the events queued by now: an audio thread rendering faster than real time keeps adding more.
    for (int left = keyTriggerFifo.getNumReady(), count; left > 0 && (count = popKeyTriggerEvents (queued, juce::jmin (64, left))) > 0; left -= count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto& ev = queued[i];
            if (ev.kind == KeyTriggerEvent::snapshotKey)
            {
                const int d = ev.note - snapChainer.snapKeyBase.load();
                float current = 0.0f;
                params.getValueFromValueTree (current, snapshotIndex);
                if ((int) current != d)
                    params.setValueToValueTree (snapshotIndex, (float) juce::jlimit (0, 11, d));
            }
            else if (ev.kind == KeyTriggerEvent::transposeKey)
            {
                const int d = ev.note - transpose.keyBase.load();
                params.setValueToValueTree (transposeIndex, (float) juce::jlimit (-12, 12, d - 12));
            }
        }
    }
}
