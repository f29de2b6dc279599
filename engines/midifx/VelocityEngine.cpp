#include "engines/midifx/VelocityEngine.h"

VykMidiFX_VeloEngine::VykMidiFX_VeloEngine (MidiFxVeloData& d) : data (d) {}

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
    const int i = juce::jlimit (0, last, (int) pos);
    const float frac = pos - (float) i;
    // Past the last point the curve wraps to its first.
    const float next = curve[i < last ? i + 1 : 0];
    return curve[i] + frac * (next - curve[i]);
}

void VykMidiFX_VeloEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                          std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                          juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>&,
                                          double, int, int numSamples)
{
    if (! data.onoff.load())
        return;

    if (data.takePendingCurve (received) && received.size() == MidiFxVeloData::curveSize)
    {
        played.swapWith (received);
        curve = played.getRawDataPointer();
    }

    float amount = juce::jlimit (0.0f, 1.0f, vykfx::finiteOr (data.amount.value.load(), 0.0f));
    if (data.amount.modActiveState.load())
        amount = juce::jlimit (0.0f, 1.0f, amount + getModSig (modBlock, data.amount, modReadPos (events, numSamples)));
    if (amount != shapedFor)
    {
        shapedFor = amount;
        shapedAmount = std::pow (amount, 1.3f);
    }
    const float a = shapedAmount;

    float lo = vykfx::finiteOr (data.low.value.load(), 0.0f);
    float hi = juce::jmax (vykfx::finiteOr (data.high.value.load(), 1.0f) + 0.008f, lo);
    if (data.high.modActiveState.load())
    {
        hi = juce::jlimit (0.0f, 1.0f, hi + getModSig (modBlock, data.high, -1) + 0.008f);
        if (hi < lo)
            lo = hi;
    }
    if (data.low.modActiveState.load())
    {
        lo = juce::jlimit (0.0f, 1.0f, lo + getModSig (modBlock, data.low, -1));
        if (hi < lo)
            hi = lo;
    }

    auto reshape = [&] (float velocity)
    {
        float x = velocity;
        if (a > 0.0f)
            x = juce::jlimit (0.0f, 1.0f, x + a * (random.nextFloat() - 0.5f));
        return lookup (x);
    };

    for (auto& e : events)
        if (e.note >= 0 && e.sampleOffset >= 0 && lo <= e.velocity && e.velocity < hi)
            e.velocity = reshape (e.velocity);
    for (auto* list : { &harmony, &echoes })
        for (auto& e : *list)
            if (e.note >= 0 && e.key >= 0 && lo <= e.velocity && e.velocity < hi)
                e.velocity = reshape (e.velocity);
}
