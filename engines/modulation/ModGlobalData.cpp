#include "engines/modulation/ModGlobalData.h"

template <typename T>
void ModGlobalData<T>::createParamMap (int)
{
    paramIDs.clear();
    for (int u = 1; u <= numUnits; ++u)
        paramIDs.add ("mod_unit" + juce::String (u) + "_type");
    for (int u = 1; u <= numUnits; ++u)
        paramIDs.add ("mod_unit" + juce::String (u) + "_onoff");
}

template <typename T>
bool ModGlobalData<T>::isContain (const juce::String& id, T value)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    if (! std::isfinite ((double) value))
        return true;
    if (index < numUnits)
        unitType[(size_t) index].store (vykdata::toInt (value), std::memory_order_release);
    else
        unitOn[(size_t) (index - numUnits)].store (vykdata::toSwitch (value), std::memory_order_release);
    return true;
}

template class ModGlobalData<float>;
