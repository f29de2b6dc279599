/*
 * Declares the octave unit's parameters and hands stored values on to the shared storage.
 */
#include "engines/midifx/OctaveData.h"
#include "core/UnitParams.h"

using P = vykparams::Octave;

MidiFxOctData::MidiFxOctData() : MidiFxDataModelBase ("MidiFX_Octave", P::declare())
{
    addGroup (P::octave, octave);
}

void MidiFxOctData::storeAt (int i, float value)
{
    storeShared (i, value);
}
