#pragma once

#include "engines/midifx/MidiFxBase.h"

// Harmonizer settings: six voices, each a modulatable interval (-36..36 semitones,
// 0 = voice off) and a modulatable velocity ratio (0..2, 0 = voice off).
class MidiFxHarmonizerData : public MidiFxDataModelBase
{
public:
    static constexpr int numVoices = vykparams::Harmonizer::numVoices;

    MidiFxHarmonizerData();

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    std::array<vykdata::ModValue, numVoices> interval;
    std::array<vykdata::ModValue, numVoices> velRatio;
};
