#include "engines/modulation/SahData.h"

template <typename T>
void SahData<T>::createParamMap (int unitIndex)
{
    paramIDs.clear();
    const auto prefix = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_sah_srcwave", "_sah_srcrate", "_sah_srcsync", "_sah_srcph", "_sah_dstrate", "_sah_dstsync",
                     "_sah_smth" })
        paramIDs.add (prefix + s);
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
        case 0: sourceWave.store (vykdata::toInt (v)); break;
        case 1: sourceRate.store ((float) v); sourceChanged.store (true, std::memory_order_release); break;
        case 2: sourceSync.store (v > 0.5); sourceChanged.store (true, std::memory_order_release); break;
        case 3: sourcePhase.store ((float) v); break;
        case 4: samplingRate.store ((float) v); samplingChanged.store (true, std::memory_order_release); break;
        case 5: samplingSync.store (v > 0.5); samplingChanged.store (true, std::memory_order_release); break;
        case 6: smooth.store ((float) v); break;
        default: break;
    }
    return true;
}

template class SahData<float>;
