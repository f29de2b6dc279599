#include "engines/modulation/LfoData.h"

namespace
{
    const char* const suffixes[] = { "_lfo_wave", "_lfo_rate", "_lfo_sync", "_lfo_ph", "_lfo_inv", "_lfo_offst",
                                     "_lfo_jit", "_lfo_squ", "_lfo_sat", "_lfo_wid", "_lfo_smth" };
}

template <typename T>
void LfoData<T>::createParamMap (int unitIndex)
{
    paramIDs.clear();
    const auto prefix = "mod" + juce::String (unitIndex + 1);
    for (auto* s : suffixes)
        paramIDs.add (prefix + s);
}

template <typename T>
bool LfoData<T>::isContain (const juce::String& id, T value)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    const double v = (double) value;
    if (! std::isfinite (v))
        return true;

    switch (index)
    {
        case 0:  wave.store (vykdata::toInt (v)); break;
        case 1:  rate.store ((float) v); break;
        case 2:  sync.store (v > 0.0); break;
        case 3:  phase.store ((float) v); break;
        case 4:  invert.store (v > 0.0); break;
        case 5:  offset.store ((float) ((v - 0.5) * 2.0)); break;
        case 6:  jitter.store ((float) v); break;
        case 7:  square.store (v > 0.0); break;
        case 8:  saturate.store (v > 0.0); break;
        case 9:  width.store ((float) v); break;
        case 10: smooth.store ((float) v); break;
        default: break;
    }
    return true;
}

template class LfoData<float>;
