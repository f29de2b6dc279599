#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/sequencer/AcidSeqData.h"
#include "engines/sequencer/DarkSeqData.h"
#include "engines/sequencer/EuclidSeqData.h"
#include "engines/sequencer/HexaSeqData.h"
#include "engines/sequencer/M5816SeqData.h"
#include "engines/sequencer/Step16SeqData.h"

// Loading a snapshot tree leaves alone, without reading the defaults into them, the units
// the tree has no child for that still hold a fresh unit's values. Every unit must end as
// loading each one from its child or from the defaults leaves it: edited units without a
// child go back to the defaults, units with one take its values.
namespace
{
template <typename Model>
class SnapshotTreeRead : public ::testing::Test
{
};

using Models = ::testing::Types<SeqCtrlData, AcidSeqData, DarkSeqData, M5816SeqData, Step16SeqData, HexaSeqData, EuclidSeqData>;
TYPED_TEST_SUITE (SnapshotTreeRead, Models);

// Values of a unit's list positions in one snapshot, `step` positions apart from `first`.
template <typename Model>
void edit (Model& m, int snapshot, int first, int step, double value)
{
    for (int pos = first; pos < m.paramIDs.size(); pos += step)
        m.setParamAt (pos, value, snapshot);
}
} // namespace

TYPED_TEST (SnapshotTreeRead, UnitsEndAsLoadingEachOneGives)
{
    // The saved tree: units 3 and 8 edited.
    TypeParam saved;
    saved.createParamMap();
    edit (saved, 3, 0, 2, 1.0);
    edit (saved, 8, 1, 3, 0.5);
    saved.updateSnapVt();
    ASSERT_EQ (saved.snapshotTree.getNumChildren(), 2);

    // Loaded into a model with other units edited (2 and 8) and the rest fresh, and, for
    // comparison, into one that reads every unit.
    TypeParam loaded, reference;
    for (auto* m : { &loaded, &reference })
    {
        m->createParamMap();
        edit (*m, 2, 0, 1, 1.0);
        edit (*m, 8, 0, 4, 0.25);
    }
    // Whether a fresh unit is left alone depends on how its bytes compare (padding that a
    // constructor fills in one place and not in another counts against it): either way the
    // values must be the same, and a unit seen as fresh before the load still is after it.
    const bool leavesFreshUnits = (bool) loaded.holdsDefaults();
    std::array<bool, TypeParam::numUnits> freshBefore {};
    for (int u = 0; u < TypeParam::numUnits; ++u)
        freshBefore[(size_t) u] = loaded.freshImage->matches (loaded.unit (u));
    loaded.loadSnapshotStateFromVt (saved.snapshotTree.createCopy());
    vykdata::readUnits (saved.snapshotTree, reference.defaultTree, reference.units);

    for (int u = 0; u < TypeParam::numUnits; ++u)
        for (int pos = 0; pos < loaded.paramIDs.size(); ++pos)
        {
            double got = 0.0, want = 0.0;
            ASSERT_EQ (loaded.getParamAt (pos, u, got), reference.getParamAt (pos, u, want));
            ASSERT_EQ (got, want) << "unit " << u << " " << loaded.paramIDs[pos];
        }
    for (int u : { 0, 1, 4, 11 }) // never edited
        if (leavesFreshUnits && freshBefore[(size_t) u])
        {
            EXPECT_TRUE (loaded.freshImage->matches (loaded.unit (u))) << "unit " << u;
        }
}
