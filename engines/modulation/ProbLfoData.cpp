#include "engines/modulation/ProbLfoData.h"

template <typename T>
void ProbLfoData<T>::createParamMap (int unitIndex)
{
    paramIDs.clear();
    const auto prefix = "mod" + juce::String (unitIndex + 1);
    for (int k = 1; k <= numWaves; ++k)
        paramIDs.add (prefix + "_plfo_wp" + juce::String (k));
    for (auto* s : { "_plfo_raterngonoff", "_plfo_raterngmin", "_plfo_raterngmax", "_plfo_phrngonoff",
                     "_plfo_phrngmin", "_plfo_phrngmax", "_plfo_rate", "_plfo_sync", "_plfo_ph", "_plfo_phinv",
                     "_plfo_sat", "_plfo_squ" })
        paramIDs.add (prefix + s);
}

template <typename T>
bool ProbLfoData<T>::isContain (const juce::String& id, T value)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    storeByIndex (index, (double) value);
    return true;
}

template <typename T>
void ProbLfoData<T>::setParamVal (const juce::String& id, T value)
{
    storeByIndex (paramIDs.indexOf (id), (double) value);
}

template <typename T>
void ProbLfoData<T>::storeByIndex (int index, double v)
{
    if (index < 0 || ! std::isfinite (v))
        return;
    if (index < numWaves)
    {
        weights[(size_t) index].store ((float) v);
        weightsChanged.store (true, std::memory_order_release);
        return;
    }
    switch (index)
    {
        case 8:  rateRangeOn.store (v > 0.5); rateRangeChanged.store (true, std::memory_order_release); break;
        case 9:  rateRangeMin.store ((float) v); rateRangeChanged.store (true, std::memory_order_release); break;
        case 10: rateRangeMax.store ((float) v); rateRangeChanged.store (true, std::memory_order_release); break;
        case 11: phaseRangeOn.store (v > 0.5); phaseRangeChanged.store (true, std::memory_order_release); break;
        case 12: phaseRangeMin.store ((float) v); phaseRangeChanged.store (true, std::memory_order_release); break;
        case 13: phaseRangeMax.store ((float) v); phaseRangeChanged.store (true, std::memory_order_release); break;
        case 14: rate.store ((float) v); rateChanged.store (true, std::memory_order_release); break;
        case 15: sync.store (v > 0.5); rateChanged.store (true, std::memory_order_release); break;
        case 16: phase.store ((float) v); break;
        case 17: invert.store (v > 0.5); break;
        case 18: squareSwitch.store (v > 0.5); break;
        case 19: saturateSwitch.store (v > 0.5); break;
        default: break;
    }
}

template class ProbLfoData<float>;
