/*
 * Stores a macro's value limited to 0..1, then raises the flag, so the value is in place first.
 */
#include "engines/modulation/MacroData.h"

using P = vykparams::Macro;

template <typename T>
void MacroData<T>::storeAt (int index, double v)
{
    macro[(size_t) (index - P::macro)].store ((float) juce::jlimit (0.0, 1.0, v), std::memory_order_release);
    changed.store (true, std::memory_order_release);
}

template class MacroData<float>;
