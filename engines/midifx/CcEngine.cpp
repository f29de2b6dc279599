/*
 * Turns the slots' values into MIDI controller events and sends one only when a slot's result has
 * changed. forEachSend picks the sample positions from a countdown carried across blocks, and
 * sendChanges evaluates every slot at each of them. Once a pass leaves nothing to send and no
 * active slot is modulated, the engine is marked as settled, and settled blocks only advance the
 * countdown. prepare has to set the interval before blocks are processed.
 */
#include "engines/midifx/CcEngine.h"
#include "engines/midifx/MidiCtrlEngine.h"
#include "core/MidiBytes.h"

void VykMidiFX_CCEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    interval = VykMidiFX_MidiCtrlEngine::intervalFor (spec.sampleRate);
}

// Afterwards each slot counts as having sent 0, so a slot whose result is 0 sends nothing until it
// moves.
void VykMidiFX_CCEngine::reset()
{
    countdown = 0;
    lastSent.fill (0.0f);
    settled = false;
}

void VykMidiFX_CCEngine::processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>&,
                                        std::vector<FxNoteEvent>&, std::vector<FxNoteEvent>&,
                                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                        double, int channel, int numSamples)
{
    if (! data.onoff.load())
        return;
    if (isSettled())
    {
        // The empty callback still advances the countdown, so later sends fall on the same time
        // grid as if this block had been evaluated.
        VykMidiFX_MidiCtrlEngine::forEachSend (countdown, interval, numSamples, [] (int, bool) {});
        return;
    }
    sendChanges (out, modBlock, channel, numSamples);
}

VykMidiFxProcBase::QuietBlock VykMidiFX_CCEngine::takeQuietBlock (double, int numSamples) noexcept
{
    if (! data.onoff.load())
        return QuietBlock::still;
    if (! isSettled())
        return QuietBlock::call;
    // Advances the countdown in place of processMidiFx; doing both for the same block would move
    // it twice.
    VykMidiFX_MidiCtrlEngine::forEachSend (countdown, interval, numSamples, [] (int, bool) {});
    return QuietBlock::passed;
}

void VykMidiFX_CCEngine::sendChanges (juce::MidiBuffer& out, juce::dsp::AudioBlock<float>& modBlock, int channel, int numSamples)
{
    // Read before the slots, so that if the count moves during the pass, the earlier one is
    // recorded and the new settings are not taken for settled.
    const auto settings = data.settingsCount();
    const int ch = juce::jlimit (1, 16, channel);

    // Each moment reads the modulation at its own sample.
    VykMidiFX_MidiCtrlEngine::forEachSend (countdown, interval, numSamples, [&] (int pos, bool)
                                           {
                                               bool steady = true;
                                               for (size_t s = 0; s < (size_t) MidiFxCcData::numSlots; ++s)
                                               {
                                                   const int target = data.target[s].load();
                                                   if (target < 1)
                                                       continue;
                                                   const auto& v = data.value[s];
                                                   float x = vykfx::finiteOr (v.value.load(), 0.0f);
                                                   if (v.modActiveState.load())
                                                   {
                                                       // Modulation can move the result without any change
                                                       // of settings, so a modulated slot keeps the engine
                                                       // from settling.
                                                       steady = false;
                                                       x = juce::jlimit (0.0f, 1.0f, x + getModSig (modBlock, v, pos));
                                                   }
                                                   const float minimum = data.minimum[s].load();
                                                   // The maximum scales the span above the minimum.
                                                   // With minimum 0.25 and maximum 0.5, x = 0 gives
                                                   // 0.25 and x = 1 gives 0.75 * 0.5 + 0.25 = 0.625.
                                                   const float o = x * (1.0f - minimum) * data.maximum[s].load() + minimum;
                                                   if (o != lastSent[s])
                                                   {
                                                       lastSent[s] = o;
                                                       out.addEvent (juce::MidiMessage::controllerEvent (ch, juce::jmin (target - 1, 127),
                                                                                                         vykmidi::toMidi7 (o)),
                                                                     pos);
                                                   }
                                                   // A value that is not a number never equals what was sent and goes out every time.
                                                   steady = steady && o == lastSent[s];
                                               }
                                               // Overwritten at each send moment, so the last one
                                               // in the block decides. Slots without a target are
                                               // skipped and leave steady as it is; with all of
                                               // them off, the engine settles at once.
                                               settled = steady;
                                               settledSettings = settings; });
}
