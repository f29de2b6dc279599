#pragma once

#include <array>
#include <atomic>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"

// Display level of each modulation unit (0..1), written by the modulation handler on the
// audio thread every 40 ms and polled by the editor. While no editor shows them (`shown`
// false) units that nobody reads are not rendered and the levels are not written.
struct ModSigState
{
    std::atomic<bool> shown { false };

    static constexpr int numUnits = 4;

    std::atomic<float>& operator[] (int unit) noexcept { return levels[(size_t) juce::jlimit (0, numUnits - 1, unit)]; }
    float get (int unit) const noexcept
    {
        return levels[(size_t) juce::jlimit (0, numUnits - 1, unit)].load (std::memory_order_acquire);
    }

    std::array<std::atomic<float>, numUnits> levels { { { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f } } };
};

// Type and on/off switch of the four modulation units.
// Types: 0 LFO, 1 probability LFO, 2 step LFO, 3 multi-point envelope, 4 sample-and-hold.
template <typename T>
class ModGlobalData : public ModParamModel<T, vykparams::ModGlobal>
{
public:
    static constexpr int numUnits = vykparams::ModGlobal::numUnits, numTypes = 5;

    int getType (int unit) const noexcept { return unitType[(size_t) juce::jlimit (0, numUnits - 1, unit)].load (std::memory_order_acquire); }
    bool isOn (int unit) const noexcept { return unitOn[(size_t) juce::jlimit (0, numUnits - 1, unit)].load (std::memory_order_acquire); }

    std::array<std::atomic<int>, numUnits> unitType { { { 0 }, { 0 }, { 0 }, { 0 } } };
    std::array<std::atomic<bool>, numUnits> unitOn { { { true }, { false }, { false }, { false } } };

private:
    void storeAt (int index, double v) override;
};
