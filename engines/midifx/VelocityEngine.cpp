/*
 * Rewrites note velocities in place: a note whose velocity lies inside a window is shifted by a
 * random amount and then read through a curve. Each call first picks up a waiting curve, then
 * loads the settings once, then visits the notes of all three lists in one pass. The curve in use
 * and the last shaped amount carry over from call to call.
 */
#include "engines/midifx/VelocityEngine.h"

VykMidiFX_VeloEngine::VykMidiFX_VeloEngine (MidiFxVeloData& d) : data (d) {}

// Built once, when the first unit is made, and kept until the program ends, so the pointer held in
// `curve` stays valid.
const float* VykMidiFX_VeloEngine::identityCurve() noexcept
{
    // Until a curve has been drawn the unit passes velocities through unchanged.
    static const auto identity = []
    {
        std::array<float, MidiFxVeloData::curveSize> t {};
        for (int i = 0; i < MidiFxVeloData::curveSize; ++i)
            t[(size_t) i] = (float) i / (float) (MidiFxVeloData::curveSize - 1);
        return t;
    }();
    return identity.data();
}

float VykMidiFX_VeloEngine::lookup (float x) const noexcept
{
    constexpr int last = MidiFxVeloData::curveSize - 1;
    const float pos = juce::jlimit (0.0f, 1.0f, x) * (float) last;
    // For x = 0.5, pos is 511.5 and the result lies halfway between points 511 and 512. For x = 1,
    // i is 1023 and frac is 0, so the wrapped neighbour has no weight.
    const int i = juce::jlimit (0, last, (int) pos);
    const float frac = pos - (float) i;
    // Past the last point the curve wraps to its first.
    const float next = curve[i < last ? i + 1 : 0];
    return curve[i] + frac * (next - curve[i]);
}

void VykMidiFX_VeloEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                          std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                          juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                          double, int, int)
{
    if (! data.onoff.load())
        return;

    if (data.takePendingCurve (received) && received.size() == MidiFxVeloData::curveSize)
    {
        // The old curve's storage leaves through `received` at the next handover, so none is freed
        // here. The swap exchanges the storage, so the pointer must be set again.
        played.swapWith (received);
        curve = played.getRawDataPointer();
    }

    const float amountValue = juce::jlimit (0.0f, 1.0f, vykfx::finiteOr (data.amount.value.load(), 0.0f));
    const float lowValue = vykfx::finiteOr (data.low.value.load(), 0.0f);
    const float highValue = vykfx::finiteOr (data.high.value.load(), 1.0f);
    const bool amountMod = data.amount.modActiveState.load();
    const bool highMod = data.high.modActiveState.load();
    const bool lowMod = data.low.modActiveState.load();

    // The amount and the window a note meets are read at the note's own sample; the
    // scatter draws go to the notes in the order they sound.
    notesInTime.forEach (events, harmony, echoes, [&] (int&, float& velocity, int position)
                         {
                             const int at = noteReadPos (position);
                             float amount = amountValue;
                             if (amountMod)
                                 amount = juce::jlimit (0.0f, 1.0f, amount + getModSig (modBlock, data.amount, at));
                             if (amount != shapedFor)
                             {
                                 shapedFor = amount;
                                 shapedAmount = std::pow (amount, 1.3f);
                             }
                             const float a = shapedAmount;

                             float lo = lowValue;
                             // The upper bound is exclusive: the margin lets a velocity of 1.0
                             // pass at high = 1.0 (1.0 < 1.008). A low bound above it leaves an
                             // empty window.
                             float hi = juce::jmax (highValue + 0.008f, lo);
                             if (highMod)
                             {
                                 hi = juce::jlimit (0.0f, 1.0f, hi + getModSig (modBlock, data.high, at) + 0.008f);
                                 if (hi < lo)
                                     lo = hi;
                             }
                             if (lowMod)
                             {
                                 lo = juce::jlimit (0.0f, 1.0f, lo + getModSig (modBlock, data.low, at));
                                 if (hi < lo)
                                     hi = lo;
                             }
                             if (! (lo <= velocity && velocity < hi))
                                 return;
                             float x = velocity;
                             // An amount of 0.5 gives a of about 0.41, a shift of at most about
                             // 0.2 either way; at 0 no random number is drawn.
                             if (a > 0.0f)
                                 x = juce::jlimit (0.0f, 1.0f, x + a * (random.nextFloat() - 0.5f));
                             velocity = lookup (x); });
}
