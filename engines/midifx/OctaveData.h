#pragma once

#include "engines/midifx/MidiFxBase.h"

// Octave unit settings: power and one modulatable octave shift (-2..2).
class MidiFxOctData : public MidiFxDataModelBase
{
public:
    MidiFxOctData();

    void storeAt (int pos, float value) override;

    vykdata::ModValue octave { 0.0f };
};
