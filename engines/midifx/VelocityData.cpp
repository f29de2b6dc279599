/*
 * Holds the velocity unit's settings and passes new curves to the audio thread by swapping arrays.
 */
#include "engines/midifx/VelocityData.h"
#include "core/UnitParams.h"

using P = vykparams::Velocity;

MidiFxVeloData::MidiFxVeloData() : MidiFxDataModelBase ("MidiFX_Velocity", P::declare())
{
    addGroup (P::amount, amount);
    addGroup (P::high, high);
    addGroup (P::low, low);
    curve.access ([] (juce::Array<float>& c)
                  { c.insertMultiple (0, 0.0f, curveSize); });
    curveCopy.insertMultiple (0, 0.0f, curveSize);
}

void MidiFxVeloData::storeAt (int i, float value)
{
    storeShared (i, value);
}

void MidiFxVeloData::setArray (juce::Array<float>& newCurve)
{
    // A curve of another size is refused whole, leaving the copy and the pending curve as they
    // were.
    if (newCurve.size() != curveSize)
        return;
    for (auto& v : newCurve)
        v = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;

    // Copied before posting, since the swap leaves newCurve with the old pending contents.
    curveCopy = newCurve;
    curve.post ([&newCurve] (juce::Array<float>& pending)
                { newCurve.swapWith (pending); });
}

bool MidiFxVeloData::takePendingCurve (juce::Array<float>& target) noexcept
{
    // Swapping exchanges the buffers, so the audio thread neither allocates nor frees.
    return curve.tryTake ([&target] (juce::Array<float>& pending)
                          { target.swapWith (pending); });
}
