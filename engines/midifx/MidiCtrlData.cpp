/*
 * Routes list positions to the atomic wheel, pressure and bend settings and writes those back into
 * the unit tree. The constructor names the three modulatable groups, which the base then stores
 * and writes. The limits and the bend range are handled one by one, so a new one needs a line in
 * both storeAt() and updateVtState().
 */
#include "engines/midifx/MidiCtrlData.h"
#include "core/UnitParams.h"

using P = vykparams::MidiCtrl;

MidiFxMidiCtrlData::MidiFxMidiCtrlData() : MidiFxDataModelBase ("MidiFX_MidiCtrl", P::declare())
{
    addGroup (P::wheel, wheel);
    addGroup (P::pressure, pressure);
    addGroup (P::bend, bend);
}

void MidiFxMidiCtrlData::storeAt (int i, float value)
{
    if (storeShared (i, value))
        return;
    switch (i)
    {
        case P::wheelMin:
            wheelMin.store (value);
            break;
        case P::wheelMax:
            wheelMax.store (value);
            break;
        case P::pressureMin:
            pressureMin.store (value);
            break;
        case P::pressureMax:
            pressureMax.store (value);
            break;
        case P::bendMax:
            bendMax.store (value);
            break;
        // Nothing is stored, though the base still counts a settings change.
        default:
            break;
    }
}

void MidiFxMidiCtrlData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    writeGroups();
    unitTree.setProperty (idAt (P::wheelMin), wheelMin.load(), nullptr);
    unitTree.setProperty (idAt (P::wheelMax), wheelMax.load(), nullptr);
    unitTree.setProperty (idAt (P::pressureMin), pressureMin.load(), nullptr);
    unitTree.setProperty (idAt (P::pressureMax), pressureMax.load(), nullptr);
    unitTree.setProperty (idAt (P::bendMax), bendMax.load(), nullptr);
}
