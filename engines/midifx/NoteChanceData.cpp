/*
 * Stores note chance parameters by their position in the declared list and writes them to the
 * value tree under the IDs at those positions. Chance, high and low go through the shared group
 * handling, while the target keys are handled here.
 */
#include "engines/midifx/NoteChanceData.h"
#include "core/UnitParams.h"

using P = vykparams::NoteChance;

MidiFxNoteChanceData::MidiFxNoteChanceData() : MidiFxDataModelBase ("MidiFX_Chance", P::declare())
{
    addGroup (P::chance, chance);
    addGroup (P::high, high);
    addGroup (P::low, low);
    for (auto& k : targetKeys)
        k.store (true);
}

// The target keys are the last positions: a parameter after them needs its own store below
// before this changes.
static_assert (P::targetKeys + MidiFxNoteChanceData::numKeys == P::count, "a position after the target keys");

void MidiFxNoteChanceData::storeAt (int i, float value)
{
    // Keys are tried only when storeShared declines the position; P::targetKeys + 3 sets
    // targetKeys[3].
    if (! storeShared (i, value) && i >= P::targetKeys && i < P::targetKeys + numKeys)
    {
        targetKeys[(size_t) (i - P::targetKeys)].store (vykdata::toSwitch (value));
        keysChanged.store (true);
    }
}

void MidiFxNoteChanceData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    writeGroups();
    for (int k = 0; k < numKeys; ++k)
        unitTree.setProperty (idAt (P::targetKeys + k), targetKeys[(size_t) k].load(), nullptr);
}
