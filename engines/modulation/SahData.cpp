/*
 * Stores sample-and-hold parameters by index into atomics, raising one flag for the source's rate
 * and sync and another for the sampling pair, while wave, phase and smoothing raise none.
 */
#include "engines/modulation/SahData.h"

using P = vykparams::Sah;

template <typename T>
void SahData<T>::storeAt (int index, double v)
{
    switch (index)
    {
        case P::sourceWave:
            sourceWave.store (vykdata::toInt (v));
            break;
        case P::sourceRate:
            sourceRate.store ((float) v);
            // Release order lets a thread that sees this flag set through an acquire read also see
            // the new rate.
            sourceChanged.store (true, std::memory_order_release);
            break;
        case P::sourceSync:
            sourceSync.store (v > 0.5);
            sourceChanged.store (true, std::memory_order_release);
            break;
        case P::sourcePhase:
            sourcePhase.store ((float) v);
            break;
        case P::samplingRate:
            samplingRate.store ((float) v);
            samplingChanged.store (true, std::memory_order_release);
            break;
        case P::samplingSync:
            samplingSync.store (v > 0.5);
            samplingChanged.store (true, std::memory_order_release);
            break;
        case P::smooth:
            smooth.store ((float) v);
            break;
        default:
            break;
    }
}

// storeAt() is defined in this source file, so another T needs its own instantiation here to link.
template class SahData<float>;
