/*
 * Holds the step LFO's parameters as atomics that the engine reads while it runs. The constructor
 * gives every step its defaults, createParamMap() picks the unit's parameter IDs, and storeAt()
 * routes a value by its position in that list to a pattern setting or a step's slot.
 */
#include "engines/modulation/StepLfoData.h"

using P = vykparams::StepLfo;

template <typename T>
StepLfoData<T>::StepLfoData()
{
    for (int k = 0; k < numSteps; ++k)
    {
        wave[(size_t) k].store (0);
        value[(size_t) k].store (0.0f);
        mode1Rate[(size_t) k].store (0);
        mode2Multiplier[(size_t) k].store (1.0f);
        stepOn[(size_t) k].store (1.0f);
        mode1RateHz[(size_t) k].store (0.0f);
    }
}

template <typename T>
float StepLfoData<T>::multiplierFor (double v) noexcept
{
    // The upper half is linear: 0.75 gives 0.25 * 2 * 19 + 1 = 10.5.
    if (v > 0.5)
        return (float) ((v - 0.5) * 2.0 * 19.0 + 1.0);
    if (v < 0.5)
        return (float) (2.0 * v * 0.9 + 0.1);
    // Both ramps meet here at 1; a NaN also ends up here, as it fails both comparisons.
    return 1.0f;
}

template <typename T>
void StepLfoData<T>::createParamMap (int unitIndex)
{
    if (juce::isPositiveAndBelow (unitIndex, 4))
        this->paramIDs.assign (vykparams::declaredFor<P> (unitIndex + 1), P::listed);
    else
        this->paramIDs.assign (P::declare (unitIndex + 1), P::listed);
}

template <typename T>
void StepLfoData<T>::storeAt (int index, double v)
{
    switch (index)
    {
        case P::speed:
            speed.store (vykdata::toInt (v));
            // Raised after the value is stored, so the engine works out the pattern rate from the
            // new speed.
            speedChanged.store (true, std::memory_order_release);
            return;
        case P::start:
            start.store (vykdata::toInt (v));
            return;
        case P::size:
            size.store (vykdata::toInt (v));
            return;
        case P::stepRateMode:
            stepRateMode.store (vykdata::toInt (v));
            return;
        case P::swing:
            swing.store ((float) v);
            return;
        default:
            break;
    }
    if (index >= P::listed)
        return;
    // Per-step rows: the row's first position and the step.
    const int row = P::wave + (index - P::wave) / numSteps * numSteps;
    // With 16 steps, an offset of 18 from P::wave gives row offset 16 and step 2.
    const auto step = (size_t) ((index - P::wave) % numSteps);
    switch (row)
    {
        case P::wave:
            wave[step].store (vykdata::toInt (v));
            break;
        case P::value:
            value[step].store ((float) v);
            break;
        case P::mode1Rate:
            mode1Rate[step].store (vykdata::toInt (v));
            stepRatesChanged.store (true, std::memory_order_release);
            break;
        case P::mode2Rate:
            // Needs no flag: the engine reads the multiplier whenever it sets a step's rate.
            mode2Multiplier[step].store (multiplierFor (v));
            break;
        case P::on:
            stepOn[step].store ((float) v);
            break;
        default:
            break;
    }
}

template class StepLfoData<float>;
