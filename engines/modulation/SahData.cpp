#include "engines/modulation/SahData.h"
#include "core/params/ModulationParams.h"

using P = vykparams::Sah;

template <typename T>
void SahData<T>::createParamMap (int unitIndex)
{
    paramIDs.assign (P::declare (unitIndex + 1));
}

template <typename T>
bool SahData<T>::isContain (const juce::String& id, T value)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    const double v = (double) value;
    if (! std::isfinite (v))
        return true;
    switch (index)
    {
        case P::sourceWave:   sourceWave.store (vykdata::toInt (v)); break;
        case P::sourceRate:   sourceRate.store ((float) v); sourceChanged.store (true, std::memory_order_release); break;
        case P::sourceSync:   sourceSync.store (v > 0.5); sourceChanged.store (true, std::memory_order_release); break;
        case P::sourcePhase:  sourcePhase.store ((float) v); break;
        case P::samplingRate: samplingRate.store ((float) v); samplingChanged.store (true, std::memory_order_release); break;
        case P::samplingSync: samplingSync.store (v > 0.5); samplingChanged.store (true, std::memory_order_release); break;
        case P::smooth:       smooth.store ((float) v); break;
        default: break;
    }
    return true;
}

template class SahData<float>;
