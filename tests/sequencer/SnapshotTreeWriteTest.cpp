#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/sequencer/AcidSeqData.h"
#include "engines/sequencer/DarkSeqData.h"
#include "engines/sequencer/EuclidSeqData.h"
#include "engines/sequencer/HexaSeqData.h"
#include "engines/sequencer/M5816SeqData.h"
#include "engines/sequencer/Step16SeqData.h"

// Saving leaves out, without writing them, the snapshot units whose bytes still match a
// freshly built unit. An edit anywhere in a unit must still get it written: the tree
// must be the one that writing every unit out and comparing it with the defaults gives.
namespace
{
template <typename Model>
class SnapshotTreeWrite : public ::testing::Test
{
};

using Models = ::testing::Types<SeqCtrlData, AcidSeqData, DarkSeqData, M5816SeqData, Step16SeqData, HexaSeqData, EuclidSeqData>;
TYPED_TEST_SUITE (SnapshotTreeWrite, Models);

} // namespace

// Every list position set, in one snapshot, to values its field reads back as changed:
// that unit no longer counts as fresh (it is written out and compared), the others do.
TYPED_TEST (SnapshotTreeWrite, AnEditedUnitIsNeverTakenForAFreshOne)
{
    TypeParam m;
    m.createParamMap();
    const auto& fresh = *m.freshImage;
    ASSERT_TRUE (fresh.isUsable()) << "a fresh unit leaves bytes unset: every save writes every unit out";
    for (int u = 0; u < TypeParam::numUnits; ++u)
        EXPECT_TRUE (fresh.matches (m.unit (u))) << u;

    for (int pos = 0; pos < m.paramIDs.size(); ++pos)
    {
        const int snapshot = pos % TypeParam::numUnits;
        double original = 0.0;
        if (! m.getParamAt (pos, snapshot, original))
            continue;
        for (double v : { 1.0, 0.37, -1.0, 5.0 })
        {
            m.setParamAt (pos, v, snapshot);
            double now = original;
            m.getParamAt (pos, snapshot, now);
            if (now != original)
                ASSERT_FALSE (fresh.matches (m.unit (snapshot))) << m.paramIDs[pos] << " = " << v;
            ASSERT_TRUE (fresh.matches (m.unit ((snapshot + 1) % TypeParam::numUnits))) << m.paramIDs[pos];
            m.setParamAt (pos, original, snapshot);
        }
    }
}

// Several units edited, some set back to the defaults: the same tree as writing every
// unit out.
TYPED_TEST (SnapshotTreeWrite, SameTreeAsWritingEveryUnit)
{
    TypeParam m;
    m.createParamMap();
    const int n = m.paramIDs.size();
    for (int pos = 0; pos < n; pos += 3)
        m.setParamAt (pos, 1.0, 2);
    for (int pos = 1; pos < n; pos += 5)
        m.setParamAt (pos, 0.5, 6);
    m.setParamAt (n / 2, 0.25, 9);
    m.setParamAt (n - 1, 1.0, 11);
    m.unit (9).init();

    m.updateSnapVt();
    const auto tree = m.snapshotTree.createCopy();
    m.updateSnapVtUnitByUnit();
    EXPECT_TRUE (tree.isEquivalentTo (m.snapshotTree)) << tree.toXmlString() << "\n"
                                                       << m.snapshotTree.toXmlString();
    EXPECT_GE (tree.getNumChildren(), 2);
}
