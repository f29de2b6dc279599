#pragma once

#include "engines/midifx/MidiFxBase.h"

// Note chance settings: modulatable keep-chance, high and low bound of the target
// range (0..1 over the 128 notes) and the twelve target keys C..B.
class MidiFxNoteChanceData : public MidiFxDataModelBase
{
public:
    static constexpr int numKeys = vykparams::NoteChance::numKeys;

    MidiFxNoteChanceData();

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    vykdata::ModValue chance { 1.0f }, high { 1.0f }, low { 0.0f };
    std::array<std::atomic<bool>, numKeys> targetKeys;
    std::atomic<bool> keysChanged { true };
};
