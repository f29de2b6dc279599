/*
 * Stores the Hexa snapshots and converts each one between atomic fields, tree properties and flat
 * parameter positions. Saving and loading build their property names with the same helpers, so
 * what one writes the other finds. Each weight has its own active flag, and each row of weights
 * has a summary flag that lets the engine skip modulation for the whole row. Writing a source or
 * depth as a parameter refreshes the summaries, while loading takes them from the tree.
 */
#include "engines/sequencer/HexaSeqData.h"
#include "core/SnapshotTree.h"

namespace
{

// Each row starts with a single nonzero weight: move 0 is one cell forward, centre index 1 leads
// to cell 1, and octave index 2 means no shift. A fresh unit therefore walks 0, 1, 2 up to 6, then
// 1 again. Loading passes the same defaults, so it agrees with init().
float defaultMove (int k) { return k == 0 ? 1.0f : 0.0f; }
float defaultCenter (int k) { return k == 1 ? 1.0f : 0.0f; }
float defaultOctave (int k) { return k == 2 ? 1.0f : 0.0f; }

// List positions: pitches, their sources and depths (two per cell), the three weight
// rows (values, sources, depths), then the probability groups.
using P = vykparams::Hexa;

// One active weight is enough, so the scan stops at the first.
bool anyActive (const vykdata::OneSlotModValue* v, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (v[i].modActiveState.load())
            return true;
    return false;
}

// Loaded modulation slots: a source 0..12, a depth -1..1.
int readSrc (const vykdata::PropertyCursor& t, const juce::Identifier& key) { return vykdata::readInt (t, key, 0, 0, 12); }
float readDep (const vykdata::PropertyCursor& t, const juce::Identifier& key) { return vykdata::readFloatInRange (t, key, 0.0f, -1.0f, 1.0f); }

// Step n of the per-step row that starts at a position, and the tree property that
// records whether its slots are in use.
juce::String stepKey (int row, int n) { return vykparams::stepId (vykparams::rowOf<P> (row), n); }
// The suffix joins the row name before the step number is added. The probabilities have no step
// number, so theirs goes at the end of the ID.
juce::String activeKey (int row, int n) { return vykparams::stepId (vykparams::rowOf<P> (row) + "_modactivestate", n); }

// The property names a unit is read under, made once in the process.
struct UnitKeys
{
    // These arrays count from 0, while the step numbers in the names count from 1.
    std::array<vykdata::SlotKeys, HexaDataUnit::numCells> pitch, center;
    std::array<vykdata::SlotKeys, HexaDataUnit::numMoves> move, octave;
    std::array<vykdata::SlotKeys, 3> probs;
};

// The names are the same for all snapshots, so every unit shares this table. As a local static it
// is set up once, even if several threads ask first.
const UnitKeys& unitKeys()
{
    static const UnitKeys keys = []
    {
        UnitKeys k;
        for (int n = 1; n <= HexaDataUnit::numCells; ++n)
        {
            // The last argument matches the value's type: a pitch has two modulation slots, a
            // weight has one.
            k.pitch[(size_t) n - 1] = vykdata::SlotKeys (stepKey (P::pitch, n), activeKey (P::pitch, n), 2);
            k.center[(size_t) n - 1] = vykdata::SlotKeys (stepKey (P::center, n), activeKey (P::center, n), 1);
        }
        // One loop serves moves and octaves, which relies on both rows having the same length.
        for (int n = 1; n <= HexaDataUnit::numMoves; ++n)
        {
            k.move[(size_t) n - 1] = vykdata::SlotKeys (stepKey (P::move, n), activeKey (P::move, n), 1);
            k.octave[(size_t) n - 1] = vykdata::SlotKeys (stepKey (P::octave, n), activeKey (P::octave, n), 1);
        }
        size_t i = 0;
        // loadStateFromVt() pairs these keys with its own list by index, so the order trigProb,
        // slurProb, accProb must be the same in both.
        for (const int position : { P::trigProb, P::slurProb, P::accProb })
        {
            const auto& id = vykparams::idOf<P> (position);
            k.probs[i++] = vykdata::SlotKeys (id, id + "_modactivestate", 2);
        }
        return k;
    }();
    return keys;
}
} // namespace

//==============================================================================
HexaDataUnit::HexaDataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

// Leaves `index` alone, so a unit keeps its number through a reset.
void HexaDataUnit::init()
{
    for (auto& p : pitch)
        p.reset (0.0f);
    for (int k = 0; k < numMoves; ++k)
        stepAct[(size_t) k].reset (defaultMove (k));
    for (int k = 0; k < numCells; ++k)
        centerStepAct[(size_t) k].reset (defaultCenter (k));
    for (int k = 0; k < numOctaves; ++k)
        stepOct[(size_t) k].reset (defaultOctave (k));
    // Every trigger passes at 1, while accents and ties start switched off at 0.
    trigProb.reset (1.0f);
    slurProb.reset (0.0f);
    accProb.reset (0.0f);
    isStepActModActive.store (false);
    isCenterStepModActive.store (false);
    isStepOctModActive.store (false);
}

// Copies every field but `index`, so the target stays the same numbered unit. It is written out
// because atomic members rule out the default assignment.
HexaDataUnit& HexaDataUnit::operator= (const HexaDataUnit& o)
{
    if (&o == this)
        return *this;
    for (size_t k = 0; k < pitch.size(); ++k)
        pitch[k].copyFrom (o.pitch[k]);
    for (size_t k = 0; k < stepAct.size(); ++k)
        stepAct[k].copyFrom (o.stepAct[k]);
    for (size_t k = 0; k < centerStepAct.size(); ++k)
        centerStepAct[k].copyFrom (o.centerStepAct[k]);
    for (size_t k = 0; k < stepOct.size(); ++k)
        stepOct[k].copyFrom (o.stepOct[k]);
    trigProb.copyFrom (o.trigProb);
    slurProb.copyFrom (o.slurProb);
    accProb.copyFrom (o.accProb);
    // The summary flags are copied as they are rather than worked out again from the copied
    // weights.
    isStepActModActive.store (o.isStepActModActive.load());
    isCenterStepModActive.store (o.isCenterStepModActive.load());
    isStepOctModActive.store (o.isStepOctModActive.load());
    return *this;
}

// Has to run after a weight's source or depth changes. While a row's flag is false, the engine
// uses the plain percent table and does not look at the single weights.
void HexaDataUnit::updateGroupFlags() noexcept
{
    isStepActModActive.store (anyActive (stepAct.data(), numMoves));
    isCenterStepModActive.store (anyActive (centerStepAct.data(), numCells));
    isStepOctModActive.store (anyActive (stepOct.data(), numOctaves));
}

void HexaDataUnit::getStateForVt (juce::ValueTree& t) const
{
    // Saves one weight as four properties; n counts from 1, as in the names.
    auto weight = [&t] (int row, int n, const vykdata::OneSlotModValue& w)
    {
        const auto id = stepKey (row, n);
        t.setProperty (id, (double) w.value.load(), nullptr);
        t.setProperty (activeKey (row, n), w.modActiveState.load(), nullptr);
        t.setProperty (vykparams::sourceId (id, 1), w.modSrc.load(), nullptr);
        t.setProperty (vykparams::depthId (id, 1), (double) w.modDep.load(), nullptr);
    };

    for (int n = 1; n <= numCells; ++n)
    {
        // A pitch has two slots, so the one-slot helper above cannot write it.
        const auto& p = pitch[(size_t) n - 1];
        const auto base = stepKey (P::pitch, n);
        t.setProperty (base, (double) p.value.load(), nullptr);
        t.setProperty (activeKey (P::pitch, n), p.modActiveState.load(), nullptr);
        for (int s = 0; s < 2; ++s)
        {
            t.setProperty (vykparams::sourceId (base, s + 1), p.modSrc[s].load(), nullptr);
            t.setProperty (vykparams::depthId (base, s + 1), (double) p.modDep[s].load(), nullptr);
        }
        weight (P::center, n, centerStepAct[(size_t) n - 1]);
    }
    for (int n = 1; n <= numMoves; ++n)
    {
        weight (P::move, n, stepAct[(size_t) n - 1]);
        weight (P::octave, n, stepOct[(size_t) n - 1]);
    }

    const std::pair<const juce::String&, const vykdata::ModValue*> probs[] = {
        { vykparams::idOf<P> (P::trigProb), &trigProb },
        { vykparams::idOf<P> (P::slurProb), &slurProb },
        { vykparams::idOf<P> (P::accProb), &accProb }
    };
    for (const auto& [id, v] : probs)
        t.setProperty (id, (double) v->value.load(), nullptr);
    for (const auto& [id, v] : probs)
        t.setProperty (juce::String (id) + "_modactivestate", v->modActiveState.load(), nullptr);
    // Slot s is saved under number s + 1, as for the pitches.
    for (int s = 0; s < 2; ++s)
        for (const auto& [id, v] : probs)
        {
            t.setProperty (vykparams::sourceId (id, s + 1), v->modSrc[s].load(), nullptr);
            t.setProperty (vykparams::depthId (id, s + 1), (double) v->modDep[s].load(), nullptr);
        }

    // The summaries are saved as well because loading reads them back instead of deriving them.
    t.setProperty ("isstepactmodactive", isStepActModActive.load(), nullptr);
    t.setProperty ("iscenterstepmodactive", isCenterStepModActive.load(), nullptr);
    t.setProperty ("isstepoctmodactive", isStepOctModActive.load(), nullptr);
}

// Stores every field but `index`, whatever the tree holds, so no value from before the load
// remains.
void HexaDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    const auto& keys = unitKeys();
    // Reads the four properties that getStateForVt() writes for a weight, with the value's range
    // given as 0..1. The active flag comes from the tree and is not derived from source and depth.
    auto weight = [&props] (const vykdata::SlotKeys& k, vykdata::OneSlotModValue& w, float def)
    {
        w.value.store (readFloatInRange (props, k.value, def, 0.0f, 1.0f));
        w.modActiveState.store (readSwitch (props, k.active));
        w.modSrc.store (readSrc (props, k.source[0]));
        w.modDep.store (readDep (props, k.depth[0]));
    };

    for (int n = 1; n <= numCells; ++n)
    {
        auto& p = pitch[(size_t) n - 1];
        const auto& k = keys.pitch[(size_t) n - 1];
        // The range 0..12 is the one the engine also holds a modulated pitch to.
        p.value.store (readFloatInRange (props, k.value, 0.0f, 0.0f, 12.0f));
        p.modActiveState.store (readSwitch (props, k.active));
        for (size_t s = 0; s < 2; ++s)
        {
            p.modSrc[s].store (readSrc (props, k.source[s]));
            p.modDep[s].store (readDep (props, k.depth[s]));
        }
        // The default functions count from 0, hence n - 1.
        weight (keys.center[(size_t) n - 1], centerStepAct[(size_t) n - 1], defaultCenter (n - 1));
    }
    for (int n = 1; n <= numMoves; ++n)
    {
        weight (keys.move[(size_t) n - 1], stepAct[(size_t) n - 1], defaultMove (n - 1));
        weight (keys.octave[(size_t) n - 1], stepOct[(size_t) n - 1], defaultOctave (n - 1));
    }

    // The order must be that of keys.probs, since both are read with the same i. Each entry's
    // second member is the default that init() also uses.
    const std::pair<vykdata::ModValue*, float> probs[] = { { &trigProb, 1.0f }, { &slurProb, 0.0f }, { &accProb, 0.0f } };
    for (size_t i = 0; i < std::size (probs); ++i)
    {
        const auto& [v, def] = probs[i];
        const auto& k = keys.probs[i];
        v->value.store (readFloatInRange (props, k.value, def, 0.0f, 1.0f));
        v->modActiveState.store (readSwitch (props, k.active));
        for (size_t s = 0; s < 2; ++s)
        {
            v->modSrc[s].store (readSrc (props, k.source[s]));
            v->modDep[s].store (readDep (props, k.depth[s]));
        }
    }

    isStepActModActive.store (readSwitch (props, "isstepactmodactive"));
    isCenterStepModActive.store (readSwitch (props, "iscenterstepmodactive"));
    isStepOctModActive.store (readSwitch (props, "isstepoctmodactive"));
}

//==============================================================================
HexaSeqData::HexaSeqData() : SnapshotModel ("Hexa_Snapshot") {}

void HexaSeqData::createParamMap()
{
    // `pos` in the two methods below is an index into this list, and their comparisons rely on its
    // rows coming in the declared order.
    paramIDs.assign (P::declare());
}

void HexaSeqData::setParamAt (int pos, float value, int snapshot)
{
    // A bad position is ignored, but a bad snapshot number is clamped to the nearest unit, so the
    // write still lands somewhere.
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return;
    auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    // Weight rows: value, source or depth of one weight.
    auto weight = [&] (auto& row, int first, int count)
    {
        // A row is three runs of `count` entries: values, sources, depths. Among the five moves,
        // offset 7 gives part 1 and k = 2, the source of the third move.
        const int part = (pos - first) / count, k = (pos - first) % count;
        if (part == 0)
            return row[(size_t) k].storeValue (value); // a weight changes no flag
        if (part == 1)
            row[(size_t) k].storeSrc (value);
        else
            row[(size_t) k].storeDep (value);
        // A new source or depth can change whether a weight counts as active, so the summaries are
        // refreshed after the store.
        u.updateGroupFlags();
    };

    // The start positions rise from branch to branch, so each test needs only the upper bound.
    // Pitch sources and depths lie in pairs per cell: offset 5 from pitchSrc is cell 2 and part 2,
    // its second source. Depths are parts 3 and 4.
    if (pos < P::pitchSrc)
        u.pitch[(size_t) (pos - P::pitch)].store (0, value);
    else if (pos < P::pitchDep)
        u.pitch[(size_t) (pos - P::pitchSrc) / 2].store (1 + (pos - P::pitchSrc) % 2, value);
    else if (pos < P::move)
        u.pitch[(size_t) (pos - P::pitchDep) / 2].store (3 + (pos - P::pitchDep) % 2, value);
    else if (pos < P::center)
        weight (u.stepAct, P::move, P::numMoves);
    else if (pos < P::octave)
        weight (u.centerStepAct, P::center, P::numCells);
    else if (pos < P::trigProb)
        weight (u.stepOct, P::octave, P::numOctaves);
    else
    {
        // The table follows the declared order. Each probability takes groupSize positions, so the
        // quotient picks the value and the remainder its part.
        vykdata::ModValue* probs[] = { &u.trigProb, &u.slurProb, &u.accProb };
        probs[(pos - P::trigProb) / vykdata::groupSize]->store ((pos - P::trigProb) % vykdata::groupSize, value);
    }
}

// Uses the same position arithmetic as setParamAt(), so a change of layout has to be made in both.
// On false, `value` is left untouched.
bool HexaSeqData::getParamAt (int pos, int snapshot, double& value) const
{
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return false;
    const auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    auto weight = [&] (const auto& row, int first, int count)
    {
        const int part = (pos - first) / count, k = (pos - first) % count;
        // The casts give all three returns one type, which a lambda with a deduced result needs,
        // as sources are whole numbers and the others are not.
        if (part == 0)
            return (double) row[(size_t) k].value.load();
        if (part == 1)
            return (double) row[(size_t) k].modSrc.load();
        return (double) row[(size_t) k].modDep.load();
    };

    if (pos < P::pitchSrc)
        value = u.pitch[(size_t) (pos - P::pitch)].load (0);
    else if (pos < P::pitchDep)
        value = u.pitch[(size_t) (pos - P::pitchSrc) / 2].load (1 + (pos - P::pitchSrc) % 2);
    else if (pos < P::move)
        value = u.pitch[(size_t) (pos - P::pitchDep) / 2].load (3 + (pos - P::pitchDep) % 2);
    else if (pos < P::center)
        value = weight (u.stepAct, P::move, P::numMoves);
    else if (pos < P::octave)
        value = weight (u.centerStepAct, P::center, P::numCells);
    else if (pos < P::trigProb)
        value = weight (u.stepOct, P::octave, P::numOctaves);
    else
    {
        // Same order as the table in setParamAt(), so a position reads back the value that was
        // written to it.
        const vykdata::ModValue* probs[] = { &u.trigProb, &u.slurProb, &u.accProb };
        value = probs[(pos - P::trigProb) / vykdata::groupSize]->load ((pos - P::trigProb) % vykdata::groupSize);
    }
    return true;
}
