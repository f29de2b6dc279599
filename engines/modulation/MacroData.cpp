#include "engines/modulation/MacroData.h"
#include "core/params/ModulationParams.h"

using P = vykparams::Macro;

template <typename T>
void MacroData<T>::createParamMap (int)
{
    paramIDs.assign (P::declare());
}

template <typename T>
bool MacroData<T>::isContain (const juce::String& id, T value)
{
    const int index = paramIDs.indexOf (id);
    if (index < 0)
        return false;
    const double v = (double) value;
    if (std::isfinite (v))
        macro[(size_t) (index - P::macro)].store ((float) juce::jlimit (0.0, 1.0, v), std::memory_order_release);
    return true;
}

template class MacroData<float>;
