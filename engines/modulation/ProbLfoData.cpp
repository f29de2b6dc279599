/*
 * Routes a parameter index and its value to the matching atomic field, from which the engine
 * reads. Weights, ranges, rate and sync also raise a flag after the store, which the engine takes
 * at a block or cycle start to redo its draws or rate. Phase, invert and the two shaping switches
 * raise none, since the engine loads them afresh.
 */
#include "engines/modulation/ProbLfoData.h"

using P = vykparams::ProbLfo;

template <typename T>
void ProbLfoData<T>::storeAt (int index, double v)
{
    // Needs index at or above P::weights, as only the upper end is tested here; P::weights + 3
    // fills weights[3].
    if (index < P::weights + numWaves)
    {
        weights[(size_t) (index - P::weights)].store ((float) v);
        // The flag must follow the value: raised first, the engine could take it, cache the old
        // weight and keep that until the next change.
        weightsChanged.store (true, std::memory_order_release);
        return;
    }
    switch (index)
    {
        case P::rateRangeOn:
            rateRangeOn.store (v > 0.5);
            rateRangeChanged.store (true, std::memory_order_release);
            break;
        case P::rateRangeMin:
            rateRangeMin.store ((float) v);
            rateRangeChanged.store (true, std::memory_order_release);
            break;
        case P::rateRangeMax:
            rateRangeMax.store ((float) v);
            rateRangeChanged.store (true, std::memory_order_release);
            break;
        case P::phaseRangeOn:
            phaseRangeOn.store (v > 0.5);
            phaseRangeChanged.store (true, std::memory_order_release);
            break;
        case P::phaseRangeMin:
            phaseRangeMin.store ((float) v);
            phaseRangeChanged.store (true, std::memory_order_release);
            break;
        case P::phaseRangeMax:
            phaseRangeMax.store ((float) v);
            phaseRangeChanged.store (true, std::memory_order_release);
            break;
        case P::rate:
            rate.store ((float) v);
            rateChanged.store (true, std::memory_order_release);
            break;
        case P::sync:
            sync.store (v > 0.5);
            // Shares the rate's flag because updatePhasorRate() reads both settings together.
            rateChanged.store (true, std::memory_order_release);
            break;
        case P::phase:
            phase.store ((float) v);
            break;
        case P::invert:
            invert.store (v > 0.5);
            break;
        case P::sat:
            squareSwitch.store (v > 0.5);
            break;
        case P::squ:
            saturateSwitch.store (v > 0.5);
            break;
        default:
            break;
    }
}

template class ProbLfoData<float>;
