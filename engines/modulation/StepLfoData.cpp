#include "engines/modulation/StepLfoData.h"

template <typename T>
StepLfoData<T>::StepLfoData()
{
    for (int k = 0; k < numSteps; ++k)
    {
        wave[(size_t) k].store (0);
        value[(size_t) k].store (0.0f);
        mode1Rate[(size_t) k].store (0);
        mode2Multiplier[(size_t) k].store (1.0f);
        stepOn[(size_t) k].store (1.0f);
        mode1RateHz[(size_t) k].store (0.0f);
    }
}

template <typename T>
float StepLfoData<T>::multiplierFor (double v) noexcept
{
    if (v > 0.5) return (float) ((v - 0.5) * 2.0 * 19.0 + 1.0);
    if (v < 0.5) return (float) (2.0 * v * 0.9 + 0.1);
    return 1.0f;
}

template <typename T>
void StepLfoData<T>::createParamMap (int unitIndex)
{
    paramIDs.clear();
    const auto prefix = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_stepratemode", "_slfo_swg" })
        paramIDs.add (prefix + s);
    for (auto* s : { "_slfo_w", "_slfo_vl", "_slfo_m1_r", "_slfo_m2_r", "_slfo_on" })
        for (int n = 1; n <= numSteps; ++n)
            paramIDs.add (prefix + s + juce::String (n));
}

template <typename T>
bool StepLfoData<T>::isContain (const juce::String& id, T v)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    storeByIndex (index, (double) v);
    return true;
}

template <typename T>
void StepLfoData<T>::setParamVal (const juce::String& id, T v)
{
    storeByIndex (paramIDs.indexOf (id), (double) v);
}

template <typename T>
void StepLfoData<T>::storeByIndex (int index, double v)
{
    if (index < 0 || ! std::isfinite (v))
        return;
    switch (index)
    {
        case 0: speed.store (vykdata::toInt (v)); speedChanged.store (true, std::memory_order_release); return;
        case 1: start.store (vykdata::toInt (v)); return;
        case 2: size.store (vykdata::toInt (v)); return;
        case 3: stepRateMode.store (vykdata::toInt (v)); return;
        case 4: swing.store ((float) v); return;
        default: break;
    }
    const int family = (index - 5) / numSteps, step = (index - 5) % numSteps;
    switch (family)
    {
        case 0: wave[(size_t) step].store (vykdata::toInt (v)); break;
        case 1: value[(size_t) step].store ((float) v); break;
        case 2: mode1Rate[(size_t) step].store (vykdata::toInt (v)); stepRatesChanged.store (true, std::memory_order_release); break;
        case 3: mode2Multiplier[(size_t) step].store (multiplierFor (v)); break;
        case 4: stepOn[(size_t) step].store ((float) v); break;
        default: break;
    }
}

template class StepLfoData<float>;
