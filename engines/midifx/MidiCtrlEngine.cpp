/*
 * Turns the wheel, pressure and bend settings into MIDI messages on a send clock that carries over
 * from block to block. While the unit is on, a block either only moves the clock, when the last
 * values are settled, or works the values out at each send moment and sends what differs from the
 * last ones sent. Once switched off, it returns what it moved to rest and then stops its clock.
 * The last sent values link these paths, so they must change only together with a message.
 */
#include "engines/midifx/MidiCtrlEngine.h"
#include "core/MidiBytes.h"

// At 44100 Hz this is 485.1, cut to 485 samples. An unusable rate falls back to the member's
// initial interval.
int VykMidiFX_MidiCtrlEngine::intervalFor (double sampleRate) noexcept
{
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return 1100;
    return juce::jlimit (1, 1 << 24, (int) (sampleRate * 0.011));
}

void VykMidiFX_MidiCtrlEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    interval = intervalFor (spec.sampleRate);
}

// The next block sends at its first sample. Clearing settled is what lets the wheel be sent again:
// a settled block would skip sendChanges().
void VykMidiFX_MidiCtrlEngine::reset()
{
    countdown = 0;
    resendWheel = true;
    settled = false;
}

// If no send moment falls in this block, the values stay held and the next block tries again.
void VykMidiFX_MidiCtrlEngine::releaseHeld (juce::MidiBuffer& out, int channel, int numSamples)
{
    // A unit switched off lets go as a deleted one does (its settings back to their
    // defaults): the wheel and the pressure to 0, the bend to the centre, each only when
    // it was sent elsewhere, at the unit's own pace.
    if (! isHolding())
        return;
    const int ch = juce::jlimit (1, 16, channel);
    forEachSend (countdown, interval, numSamples, [&] (int pos, bool)
                 {
                     if (lastWheel != 0.0f)
                         out.addEvent (juce::MidiMessage::controllerEvent (ch, 1, 0), pos);
                     if (lastPressure != 0.0f)
                         out.addEvent (juce::MidiMessage::channelPressureChange (ch, 0), pos);
                     if (lastBend != 0.0f)
                         out.addEvent (juce::MidiMessage::pitchWheel (ch, 8192), pos);
                     // Later moments in the same block now find nothing to release and only move
                     // the clock.
                     lastWheel = lastPressure = lastBend = 0.0f; });
    // The last values no longer match the settings, so the next block with the unit on must work
    // them out again.
    settled = false;
}

void VykMidiFX_MidiCtrlEngine::processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>&,
                                              std::vector<FxNoteEvent>&, std::vector<FxNoteEvent>&,
                                              juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                              double, int channel, int numSamples)
{
    if (! data.onoff.load())
    {
        releaseHeld (out, channel, numSamples);
        return;
    }
    if (isSettled())
    {
        // The clock still runs, so the send moments keep their spacing when a setting changes
        // later.
        forEachSend (countdown, interval, numSamples, [] (int, bool) {});
        return;
    }
    sendChanges (out, modBlock, channel, numSamples);
}

void VykMidiFX_MidiCtrlEngine::sendChanges (juce::MidiBuffer& out, juce::dsp::AudioBlock<float>& modBlock, int channel, int numSamples)
{
    // Read before the values: a setting stored while they are being worked out moves the count
    // past this one, and the next block works them out again.
    const auto settings = data.settingsCount();
    const int ch = juce::jlimit (1, 16, channel);
    const bool modulated = data.wheel.modActiveState.load() || data.pressure.modActiveState.load() || data.bend.modActiveState.load();

    // Each moment reads the modulation at its own sample.
    forEachSend (countdown, interval, numSamples, [&] (int pos, bool)
                 {
                     auto mapped = [&] (const vykdata::ModValue& v, float minimum, float maximum)
                     {
                         float x = vykfx::finiteOr (v.value.load(), 0.0f);
                         if (v.modActiveState.load())
                             x = juce::jlimit (0.0f, 1.0f, x + getModSig (modBlock, v, pos));
                         // The maximum scales the span above the minimum: minimum 0.2 and maximum
                         // 0.5 turn x = 1 into 0.8 * 0.5 + 0.2 = 0.6.
                         return x * (1.0f - minimum) * maximum + minimum;
                     };

                     const float w = mapped (data.wheel, data.wheelMin.load(), data.wheelMax.load());
                     const float a = mapped (data.pressure, data.pressureMin.load(), data.pressureMax.load());

                     float b = vykfx::finiteOr (data.bend.value.load(), 0.0f);
                     // The modulation is doubled because the bend range is two wide: from -1, full
                     // modulation reaches almost 1.
                     if (data.bend.modActiveState.load())
                         b = juce::jlimit (-1.0f, 1.0f, b + 2.0f * getModSig (modBlock, data.bend, pos));
                     const float bendOut = b * data.bendMax.load();

                     // After a reset an unchanged wheel of 0.5 is sent once more. A wheel resting
                     // at 0 sends nothing and leaves the request standing.
                     if (w != lastWheel || (resendWheel && w != 0.0f))
                     {
                         lastWheel = w;
                         resendWheel = false;
                         out.addEvent (juce::MidiMessage::controllerEvent (ch, 1, vykmidi::toMidi7 (w)), pos);
                     }
                     if (a != lastPressure)
                     {
                         lastPressure = a;
                         out.addEvent (juce::MidiMessage::channelPressureChange (ch, vykmidi::toMidi7 (a)), pos);
                     }
                     if (bendOut != lastBend)
                     {
                         lastBend = bendOut;
                         // The limit keeps the conversion to int in range; a value that is not
                         // finite becomes the centre.
                         const float scaled = std::isfinite (bendOut) ? juce::jlimit (-100000.0f, 100000.0f, bendOut * 8192.0f) : 0.0f;
                         // An output of 1 gives 8192, held at 8191 and sent as 16383, the top of
                         // the 14-bit range; 0.5 gives 12288 and -1 gives 0.
                         const int v = juce::jmin ((int) scaled, 8191);
                         out.addEvent (juce::MidiMessage::pitchWheel (ch, v < -8192 ? 0 : v + 8192), pos);
                     }
                     // A value that is not a number never equals what was sent and goes out every time.
                     settled = ! modulated && w == lastWheel && a == lastPressure && bendOut == lastBend;
                     settledSettings = settings; });
}
