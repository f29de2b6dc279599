/*
 * Sorts global parameters by index: those below the switch range set a unit's type, the rest its
 * on/off state.
 */
#include "engines/modulation/ModGlobalData.h"

using P = vykparams::ModGlobal;

template <typename T>
void ModGlobalData<T>::storeAt (int index, double v)
{
    if (index < P::onoff)
        unitType[(size_t) (index - P::type)].store (vykdata::toInt (v), std::memory_order_release);
    else
        unitOn[(size_t) (index - P::onoff)].store (vykdata::toSwitch (v), std::memory_order_release);
}

template class ModGlobalData<float>;
