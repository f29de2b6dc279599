#include "engines/modulation/ModGlobalData.h"
#include "core/params/ModulationParams.h"

using P = vykparams::ModGlobal;

template <typename T>
void ModGlobalData<T>::createParamMap (int)
{
    paramIDs.assign (P::declare());
}

template <typename T>
bool ModGlobalData<T>::isContain (const juce::String& id, T value)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    if (! std::isfinite ((double) value))
        return true;
    if (index < P::onoff)
        unitType[(size_t) (index - P::type)].store (vykdata::toInt (value), std::memory_order_release);
    else
        unitOn[(size_t) (index - P::onoff)].store (vykdata::toSwitch (value), std::memory_order_release);
    return true;
}

template class ModGlobalData<float>;
