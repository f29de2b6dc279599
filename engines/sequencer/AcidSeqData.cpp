#include "engines/sequencer/AcidSeqData.h"
#include "core/SnapshotTree.h"

namespace
{
using P = vykparams::Acid;
constexpr int onFamily = P::on / P::rowSize;

// Default value and range of a family (pitch, oct, acc, sld, on), as declared.
struct FamilyInfo
{
    float def, lo, hi;
};
FamilyInfo familyInfo (int family)
{
    const auto& e = P::declare()[family * P::rowSize];
    return { e.def, e.start, e.end };
}

// The row ID of a family, the probabilities' after the five with slots.
const juce::String& familyRow (int family) { return vykparams::rowOf<P> (family * P::rowSize); }
const juce::String& probRow() { return vykparams::rowOf<P> (P::prob); }

juce::String stepKey (const juce::String& family, int n) { return vykparams::stepId (family, n); }
// The per-step switch that records whether a value's slots are in use: a tree property.
juce::String activeKey (const juce::String& family, int n) { return vykparams::stepId (family + "_modactivestate", n); }

// The property names a unit is read from, made once in the process: a unit has hundreds,
// and making a name's identifier looks it up in the process's pool.
struct UnitKeys
{
    using PerStep = std::array<juce::Identifier, AcidDataUnit::numSteps>;
    std::array<PerStep, AcidSeqData::numModFamilies> value;
    std::array<std::array<PerStep, AcidSeqData::numModFamilies>, 2> source, depth;
    PerStep prob;
};

const UnitKeys& unitKeys()
{
    static const UnitKeys keys = []
    {
        UnitKeys k;
        for (int n = 1; n <= AcidDataUnit::numSteps; ++n)
        {
            const auto s = (size_t) (n - 1);
            for (int f = 0; f < AcidSeqData::numModFamilies; ++f)
            {
                const auto key = stepKey (familyRow (f), n);
                k.value[(size_t) f][s] = key;
                for (int slot = 1; slot <= 2; ++slot)
                {
                    k.source[(size_t) slot - 1][(size_t) f][s] = vykparams::sourceId (key, slot);
                    k.depth[(size_t) slot - 1][(size_t) f][s] = vykparams::depthId (key, slot);
                }
            }
            k.prob[s] = stepKey (probRow(), n);
        }
        return k;
    }();
    return keys;
}
} // namespace

//==============================================================================
AcidDataUnit::AcidDataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

void AcidDataUnit::init() noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        pitch[(size_t) s].reset (familyInfo (0).def);
        oct[(size_t) s].reset (familyInfo (1).def);
        acc[(size_t) s].reset (familyInfo (2).def);
        sld[(size_t) s].reset (familyInfo (3).def);
        on[(size_t) s].reset (familyInfo (4).def);
        prob[(size_t) s].store (1.0f);
    }
}

void AcidDataUnit::copyFrom (const AcidDataUnit& o) noexcept
{
    if (&o == this)
        return;
    for (size_t s = 0; s < (size_t) numSteps; ++s)
    {
        pitch[s].copyFrom (o.pitch[s]);
        oct[s].copyFrom (o.oct[s]);
        acc[s].copyFrom (o.acc[s]);
        sld[s].copyFrom (o.sld[s]);
        on[s].copyFrom (o.on[s]);
        prob[s].store (o.prob[s].load());
    }
}

void AcidDataUnit::getStateForVt (juce::ValueTree& t) const
{
    const std::array<const std::array<vykdata::ModValue, numSteps>*, 5> families { &pitch, &oct, &acc, &sld, &on };

    for (int n = 1; n <= numSteps; ++n)
    {
        const auto s = (size_t) (n - 1);
        for (int f = 0; f < AcidSeqData::numModFamilies; ++f)
        {
            const auto& name = familyRow (f);
            const auto& v = (*families[(size_t) f])[s];
            if (f == onFamily)
                t.setProperty (stepKey (name, n), v.value.load() > 0.5f, nullptr);
            else
                t.setProperty (stepKey (name, n), (double) v.value.load(), nullptr);
            t.setProperty (activeKey (name, n), v.modActiveState.load() ? 1.0 : 0.0, nullptr);
        }
        t.setProperty (stepKey (probRow(), n), (double) prob[s].load(), nullptr);

        for (int k = 1; k <= 2; ++k)
            for (int f = 0; f < AcidSeqData::numModFamilies; ++f)
            {
                const auto& name = familyRow (f);
                const auto& v = (*families[(size_t) f])[s];
                t.setProperty (vykparams::sourceId (stepKey (name, n), k), v.modSrc[k - 1].load(), nullptr);
                t.setProperty (vykparams::depthId (stepKey (name, n), k), (double) v.modDep[k - 1].load(), nullptr);
            }
    }
}

void AcidDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    const std::array<std::array<ModValue, numSteps>*, 5> families { &pitch, &oct, &acc, &sld, &on };
    const auto& keys = unitKeys();

    for (int n = 1; n <= numSteps; ++n)
    {
        const auto s = (size_t) (n - 1);
        for (int f = 0; f < AcidSeqData::numModFamilies; ++f)
        {
            const auto& info = familyInfo (f);
            auto& v = (*families[(size_t) f])[s];
            const auto& key = keys.value[(size_t) f][s];

            if (f == onFamily)
                v.value.store (readFloat (props, key, 1.0f) > 0.5f ? 1.0f : 0.0f);
            else
                v.value.store (readFloatInRange (props, key, info.def, info.lo, info.hi));

            for (size_t k = 0; k < 2; ++k)
            {
                v.modSrc[k].store (readInt (props, keys.source[k][(size_t) f][s], 0, 0, 12));
                v.modDep[k].store (readFloatInRange (props, keys.depth[k][(size_t) f][s], 0.0f, -1.0f, 1.0f));
            }
            // The flag follows the loaded slots, so a stale or hand-edited flag cannot
            // switch modulation handling on for a step without a source.
            v.updateActive();
        }
        prob[s].store (readFloatInRange (props, keys.prob[s], 1.0f, 0.0f, 1.0f));
    }
}

//==============================================================================
AcidSeqData::AcidSeqData() : SnapshotModel ("Acid_Snapshot") {}

void AcidSeqData::createParamMap()
{
    paramIDs.assign (P::declare());
}

vykdata::ModValue* AcidSeqData::slotGroup (AcidDataUnit& u, int pos, int& member) const noexcept
{
    if (pos < 0 || pos >= P::prob)
        return nullptr;

    std::array<vykdata::ModValue, numSteps>* families[] = { &u.pitch, &u.oct, &u.acc, &u.sld, &u.on };
    const int f = pos / P::rowSize;
    const int r = pos % P::rowSize;
    int step;
    if (r < P::sources)
    {
        step = r;
        member = 0;
    }
    else if (r < P::depths)
    {
        step = (r - P::sources) / 2;
        member = 1 + (r - P::sources) % 2;
    }
    else
    {
        step = (r - P::depths) / 2;
        member = 3 + (r - P::depths) % 2;
    }
    return &(*families[f])[(size_t) step];
}

void AcidSeqData::setParamAt (int pos, double value, int snapshot)
{
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return;
    auto& u = unit (snapshot);

    if (pos >= P::prob)
    {
        u.prob[(size_t) (pos - P::prob)].store ((float) value);
        return;
    }

    int member = 0;
    if (auto* v = slotGroup (u, pos, member))
    {
        const bool isOnValue = member == 0 && pos / P::rowSize == onFamily;
        v->store (member, isOnValue ? (vykdata::toSwitch (value) ? 1.0 : 0.0) : value);
    }
}

bool AcidSeqData::getParamAt (int pos, int snapshot, double& value) const
{
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return false;
    auto& u = const_cast<AcidDataUnit&> (unit (snapshot));

    if (pos >= P::prob)
    {
        value = u.prob[(size_t) (pos - P::prob)].load();
        return true;
    }

    int member = 0;
    auto* v = slotGroup (u, pos, member);
    if (v == nullptr)
        return false;
    value = v->load (member);
    return true;
}
