#include "engines/modulation/LfoData.h"
#include "core/params/ModulationParams.h"

using P = vykparams::Lfo;

template <typename T>
void LfoData<T>::createParamMap (int unitIndex)
{
    paramIDs.assign (P::declare (unitIndex + 1));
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
        case P::wave:     wave.store (vykdata::toInt (v)); break;
        case P::rate:     rate.store ((float) v); break;
        case P::sync:     sync.store (v > 0.0); break;
        case P::phase:    phase.store ((float) v); break;
        case P::invert:   invert.store (v > 0.0); break;
        case P::offset:   offset.store ((float) ((v - 0.5) * 2.0)); break;
        case P::jitter:   jitter.store ((float) v); break;
        case P::square:   square.store (v > 0.0); break;
        case P::saturate: saturate.store (v > 0.0); break;
        case P::width:    width.store ((float) v); break;
        case P::smooth:   smooth.store ((float) v); break;
        default: break;
    }
    return true;
}

template class LfoData<float>;
