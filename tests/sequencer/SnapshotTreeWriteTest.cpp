#include <gtest/gtest.h>
#include <array>
#include <vector>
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
// that unit no longer counts as fresh (it is written out and compared), and the others
// keep counting as they did. A fresh unit may fail to count as fresh (a constructor may
// write padding with whatever a register held): it is then written out and compared,
// which costs time only.
TYPED_TEST (SnapshotTreeWrite, AnEditedUnitIsNeverTakenForAFreshOne)
{
    TypeParam m;
    m.createParamMap();
    const auto& fresh = *m.freshImage;
    ASSERT_TRUE (fresh.isUsable()) << "a fresh unit's tree does not match the defaults";
    std::array<bool, TypeParam::numUnits> matchedAtStart {};
    std::vector<int> matching; // the edits go to units that counted as fresh
    for (int u = 0; u < TypeParam::numUnits; ++u)
        if ((matchedAtStart[(size_t) u] = fresh.matches (m.unit (u))))
            matching.push_back (u);
    ASSERT_FALSE (matching.empty()) << "no fresh unit counts as fresh: every save writes every unit out";

    for (int pos = 0; pos < m.paramIDs.size(); ++pos)
    {
        const int snapshot = matching[(size_t) pos % matching.size()];
        double original = 0.0;
        if (! m.getParamAt (pos, snapshot, original))
            continue;
        for (double v : { 1.0, 0.37, -1.0, 5.0 })
        {
            m.setParamAt (pos, v, snapshot);
            double now = original;
            m.getParamAt (pos, snapshot, now);
            if (now != original)
            {
                ASSERT_FALSE (fresh.matches (m.unit (snapshot))) << m.paramIDs[pos] << " = " << v;
            }
            const int other = (snapshot + 1) % TypeParam::numUnits;
            ASSERT_EQ (fresh.matches (m.unit (other)), matchedAtStart[(size_t) other]) << m.paramIDs[pos];
            m.setParamAt (pos, original, snapshot);
        }
    }
}

// A model built where other data lay (as in a host's heap, where the instance before
// lived): its units count as fresh all the same, so that saving and restoring them costs
// nothing. Bytes a unit's constructor leaves alone (padding) are not part of its image.
TYPED_TEST (SnapshotTreeWrite, FreshUnitsBuiltOverOldDataCountAsFresh)
{
    for (const unsigned char old : { 0x00, 0x2e, 0xa5, 0xff })
    {
        void* storage = ::operator new (sizeof (TypeParam), std::align_val_t (alignof (TypeParam)));
        vykdata::fillStorage (storage, old, sizeof (TypeParam));
        auto* m = new (storage) TypeParam();
        m->createParamMap();
        for (int u = 0; u < TypeParam::numUnits; ++u)
            EXPECT_TRUE (m->freshImage->matches (m->unit (u))) << "unit " << u << " over bytes " << (int) old;
        m->~TypeParam();
        ::operator delete (storage, std::align_val_t (alignof (TypeParam)));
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
