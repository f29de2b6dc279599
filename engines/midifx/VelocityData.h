#pragma once

#include "engines/midifx/MidiFxBase.h"
#include "core/TableHandover.h"

// Velocity unit settings: modulatable random amount, high and low bound of the
// velocity window, and the drawn 1024-point curve, which reaches the engine as a
// pending table.
class MidiFxVeloData : public MidiFxDataModelBase
{
public:
    static constexpr int curveSize = 1024;

    MidiFxVeloData();

    void storeAt (int pos, float value) override;

    // Hands a rendered curve to the engine (message thread). The caller's array comes
    // back holding the values that were pending before. A curve that is not exactly
    // 1024 values long is refused; values are limited to 0..1.
    void setArray (juce::Array<float>& curve);

    // Swaps the pending curve into `target` when one is waiting and the lock is free
    // (audio thread; no allocation, the arrays only exchange their storage).
    bool takePendingCurve (juce::Array<float>& target) noexcept;

    vykdata::ModValue amount { 0.0f }, high { 1.0f }, low { 0.0f };
    // The curve on its way to the engine.
    vykdata::TableHandover<juce::Array<float>> curve;
    // The last curve handed over, as the editor and the state read it (message thread).
    juce::Array<float> curveCopy;
};
