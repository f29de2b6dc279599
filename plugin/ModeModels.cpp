/*
 * Wraps six unrelated data model classes in one set of callable members, so a caller can pick a
 * mode by number and use it without knowing its type. The wrappers hold no data of their own: each
 * call goes straight to the model given to the constructor.
 */
#include "plugin/ModeModels.h"
#include "engines/sequencer/AcidSeqData.h"
#include "engines/sequencer/DarkSeqData.h"
#include "engines/sequencer/EuclidSeqData.h"
#include "engines/sequencer/HexaSeqData.h"
#include "engines/sequencer/M5816SeqData.h"
#include "engines/sequencer/Step16SeqData.h"

namespace
{
// Binds a mode data model of any type to the uniform view of it.
template <class Model>
VykModeModels::ModeModel bindModeModel (const juce::String& name, Model& m)
{
    // Each lambda captures the model by reference, so the models must outlive this object and its
    // copies.
    VykModeModels::ModeModel b;
    b.name = name;
    b.ids = [&m]
    { return m.paramIDs.strings(); };
    b.storeAt = [&m] (int pos, double v, int snap)
    { m.setParamAt (pos, v, snap); };
    b.getParamAt = [&m] (int pos, int snap, double& v)
    { return m.getParamAt (pos, snap, v); };
    b.getParamVal = [&m] (const juce::String& id, int snap, double& v)
    { return m.getParamVal (id, snap, v); };
    b.copyUnit = [&m] (int from, int to)
    { m.copyUnit (from, to); };
    b.init = [&m]
    { m.init(); };
    b.updateSnapVt = [&m]
    { m.updateSnapVt(); };
    // Read at call time, so a tree the model has since replaced is picked up.
    b.snapshotTree = [&m]
    { return m.snapshotTree; };
    b.loadSnapshotStateFromVt = [&m] (juce::ValueTree t)
    { m.loadSnapshotStateFromVt (t); };
    return b;
}
} // namespace

// The position in this list is the mode number, so models[3] is Step16; reordering it would
// redirect every lookup by mode.
VykModeModels::VykModeModels (AcidSeqData& acid, DarkSeqData& dark, M5816SeqData& m5816, Step16SeqData& step16,
                              HexaSeqData& hexa, EuclidSeqData& euclid)
    : models { bindModeModel ("Acid", acid), bindModeModel ("Dark", dark), bindModeModel ("M5816", m5816),
               bindModeModel ("Step16", step16), bindModeModel ("Hexa", hexa), bindModeModel ("Euclid", euclid) }
{
}
