/*
 * Converts a parameter value to the type and range of its LFO setting and stores it in the atomic
 * the engine loads; an unknown index changes nothing.
 */
#include "engines/modulation/LfoData.h"

using P = vykparams::Lfo;

template <typename T>
void LfoData<T>::storeAt (int index, double v)
{
    switch (index)
    {
        case P::wave:
            wave.store (vykdata::toInt (v));
            break;
        case P::rate:
            rate.store ((float) v);
            // Set after the rate: the engine takes the flag first and then reads the rate, so the
            // other order could leave it on the old one.
            rateChanged.store (true, std::memory_order_release);
            break;
        case P::sync:
            sync.store (v > 0.0);
            rateChanged.store (true, std::memory_order_release);
            break;
        case P::phase:
            phase.store ((float) v);
            break;
        case P::invert:
            invert.store (v > 0.0);
            break;
        case P::offset:
            // Maps 0..1 to -1..1: 0.5 means no offset, 0.25 gives -0.5.
            offset.store ((float) ((v - 0.5) * 2.0));
            break;
        case P::jitter:
            jitter.store ((float) v);
            break;
        case P::square:
            square.store (v > 0.0);
            break;
        case P::saturate:
            saturate.store (v > 0.0);
            break;
        case P::width:
            width.store ((float) v);
            break;
        case P::smooth:
            smooth.store ((float) v);
            break;
        default:
            break;
    }
}

template class LfoData<float>;
