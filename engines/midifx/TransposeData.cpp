/*
 * Declares the transpose unit's parameters and stores the MIDI control switch itself when the
 * shared storage has not taken the value.
 */
#include "engines/midifx/TransposeData.h"
#include "core/UnitParams.h"

using P = vykparams::Transpose;

MidiFxTranspData::MidiFxTranspData() : MidiFxDataModelBase ("MidiFX_Transpose", P::declare())
{
    addGroup (P::transpose, transpose);
}

void MidiFxTranspData::storeAt (int i, float value)
{
    if (! storeShared (i, value) && i == P::midiCtrl)
        midiCtrl.store (vykdata::toSwitch (value));
}
