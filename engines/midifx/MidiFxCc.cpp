/*
 * Holds the settings of a bank of controller slots and turns them into MIDI controller messages at
 * a fixed pace. Parameter writes land in atomics through storeAt, updateVtState copies them to the
 * state tree, and processMidiFx loads them while it runs. The engine needs prepare for its
 * interval before it processes blocks.
 */
#include "engines/midifx/MidiFxCc.h"
#include "engines/midifx/MidiFxMidiCtrl.h"
#include "core/UnitParams.h"

using P = vykparams::MidiCc;

MidiFxCcData::MidiFxCcData() : MidiFxDataModelBase ("MidiFX_MidiCC", P::declare())
{
    for (int s = 0; s < numSlots; ++s)
    {
        target[(size_t) s].store (0);
        minimum[(size_t) s].store (0.0f);
        maximum[(size_t) s].store (1.0f);
        addGroup (P::firstSlot + s * P::slotSize + P::value, value[(size_t) s]);
    }
}

void MidiFxCcData::storeAt (int i, float v)
{
    // Past this check the index lies within the slots, so the division below cannot go negative or
    // run past the last slot; firstSlot + slotSize + target gives slot 1, offset target.
    if (storeShared (i, v) || i < P::firstSlot || i >= P::count)
        return;
    const auto s = (size_t) ((i - P::firstSlot) / P::slotSize);
    const int offset = (i - P::firstSlot) % P::slotSize;
    if (offset == P::target)
        target[s].store (vykdata::toInt (v));
    else if (offset == P::maximum)
        maximum[s].store (v);
    else if (offset == P::minimum)
        minimum[s].store (v);
}

void MidiFxCcData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    for (int i = 0; i < numSlots; ++i)
    {
        const int first = P::firstSlot + i * P::slotSize;
        // The null undo manager keeps these writes out of any undo history.
        unitTree.setProperty (idAt (first + P::target), target[(size_t) i].load(), nullptr);
        writeGroup (unitTree, idAt (first + P::value), value[(size_t) i]);
        unitTree.setProperty (idAt (first + P::maximum), maximum[(size_t) i].load(), nullptr);
        unitTree.setProperty (idAt (first + P::minimum), minimum[(size_t) i].load(), nullptr);
    }
}

//==============================================================================
void VykMidiFX_CCEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    interval = VykMidiFX_MidiCtrlEngine::intervalFor (spec.sampleRate);
}

void VykMidiFX_CCEngine::reset()
{
    countdown = 0;
    // Counts 0 as already sent, so a slot whose output is 0 after a reset stays silent until it
    // moves.
    lastSent.fill (0.0f);
}

void VykMidiFX_CCEngine::processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                                        std::vector<FxNoteEvent>&, std::vector<FxNoteEvent>&,
                                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                        double, int channel, int numSamples)
{
    if (! data.onoff.load())
        return;
    // With an interval of 1000 and blocks of 400, countdown goes 0, -400 (send), 600, 200, -200
    // (send), 800: adding the interval below keeps the overshoot, so the pace does not drift.
    countdown -= numSamples;
    if (countdown > 0)
        return;

    const int pos = VykMidiFX_MidiCtrlEngine::messagePosition (countdown, numSamples);
    const int readPos = modReadPos (events, numSamples);
    const int ch = juce::jlimit (1, 16, channel);

    for (size_t s = 0; s < (size_t) MidiFxCcData::numSlots; ++s)
    {
        const int target = data.target[s].load();
        // Targets count from 1, so 0 means no controller and 1 sends controller 0.
        if (target < 1)
            continue;
        const auto& v = data.value[s];
        float x = vykfx::finiteOr (v.value.load(), 0.0f);
        if (v.modActiveState.load())
            x = juce::jlimit (0.0f, 1.0f, x + getModSig (modBlock, v, readPos));
        const float minimum = data.minimum[s].load();
        // The maximum scales the span above the minimum and is no upper limit: minimum 0.2 and
        // maximum 0.5 take x = 1 to 0.6 and x = 0 to 0.2.
        const float o = x * (1.0f - minimum) * data.maximum[s].load() + minimum;
        if (o != lastSent[s])
        {
            lastSent[s] = o;
            out.addEvent (juce::MidiMessage::controllerEvent (ch, juce::jmin (target - 1, 127),
                                                              VykMidiFX_MidiCtrlEngine::toMidi7 (o)),
                          pos);
        }
    }

    countdown += interval;
}
