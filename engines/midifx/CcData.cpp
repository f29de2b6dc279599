/*
 * Holds the settings of the controller slots in atomics and translates between them and a flat
 * parameter list. storeAt takes a list position and a value, while updateVtState writes the
 * current settings to the state tree under the IDs of those positions. Both depend on the slot
 * layout that the constructor uses to register the value groups.
 */
#include "engines/midifx/CcData.h"
#include "engines/midifx/MidiCtrlData.h"
#include "core/UnitParams.h"

using P = vykparams::MidiCc;

MidiFxCcData::MidiFxCcData() : MidiFxDataModelBase ("MidiFX_MidiCC", P::declare())
{
    for (int s = 0; s < numSlots; ++s)
    {
        target[(size_t) s].store (0);
        minimum[(size_t) s].store (0.0f);
        maximum[(size_t) s].store (1.0f);
        // Registered with the base because storeAt below has no branch for the group's positions.
        // Slot index 2 has its group at 1 + 2 * 8 + 1 = 18.
        addGroup (P::firstSlot + s * P::slotSize + P::value, value[(size_t) s]);
    }
}

// The slots take every position after the on/off switch: a parameter after the last slot
// needs its own store below before this changes.
static_assert (P::firstSlot + MidiFxCcData::numSlots * P::slotSize == P::count, "a position after the slots");
static_assert (P::target < P::slotSize && P::value + vykdata::groupSize <= P::slotSize && P::maximum < P::slotSize
                   && P::minimum < P::slotSize,
               "a slot's positions lie inside the slot");

void MidiFxCcData::storeAt (int i, float v)
{
    // The range test keeps the slot index within the arrays. Position 24 passes it and gives 23 /
    // 8 = 2 with remainder 7, the minimum of slot index 2.
    if (storeShared (i, v) || i < P::firstSlot || i >= P::firstSlot + numSlots * P::slotSize)
        return;
    const auto s = (size_t) ((i - P::firstSlot) / P::slotSize);
    const int offset = (i - P::firstSlot) % P::slotSize;
    if (offset == P::target)
        target[s].store (vykdata::toInt (v));
    else if (offset == P::maximum)
        maximum[s].store (v);
    else if (offset == P::minimum)
        minimum[s].store (v);
}

void MidiFxCcData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    for (int i = 0; i < numSlots; ++i)
    {
        const int first = P::firstSlot + i * P::slotSize;
        // The null undo manager keeps these writes out of the undo history.
        unitTree.setProperty (idAt (first + P::target), target[(size_t) i].load(), nullptr);
        writeGroup (unitTree, idAt (first + P::value), value[(size_t) i]);
        unitTree.setProperty (idAt (first + P::maximum), maximum[(size_t) i].load(), nullptr);
        unitTree.setProperty (idAt (first + P::minimum), minimum[(size_t) i].load(), nullptr);
    }
}
