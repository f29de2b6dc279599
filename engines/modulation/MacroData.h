#pragma once

#include <array>
#include <atomic>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"

// The eight macro values: knobs 1..4 ("mod_macro1".."mod_macro4") and buttons 1..4
// ("mod_macro5".."mod_macro8").
template <typename T>
class MacroData : public ModParamModel<T, vykparams::Macro>
{
public:
    static constexpr int numMacros = vykparams::Macro::numMacros;

    float get (int k) const noexcept { return macro[(size_t) juce::jlimit (0, numMacros - 1, k)].load (std::memory_order_acquire); }

    std::array<std::atomic<float>, numMacros> macro { { { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f } } };
    // Set with every store of a value: the knobs' targets are taken again only then.
    std::atomic<bool> changed { true };

private:
    void storeAt (int index, double v) override;
};
