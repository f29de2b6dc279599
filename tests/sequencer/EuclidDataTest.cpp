/*
 * Checks the Euclid sequencer from its data model up to the processor. The first tests store
 * values by ID into one of twelve snapshots and watch two derived states: the modulation flag of
 * each group and the per-track flags that ask for a rhythm rebuild. The snapshot tests save to a
 * tree, load it back and compare, with damaged input as well. The parameter test holds the model's
 * IDs, defaults and limits against the host's parameter table, and the last test randomises and
 * resets a single track in a processor.
 */
#include <gtest/gtest.h>
#include "engines/sequencer/EuclidSeqData.h"
#include "core/ParamProfile.h"
#include "support/ProcessorRig.h"

namespace
{
juce::String trk (int n, const char* suffix) { return "euclid_trk" + juce::String (n) + suffix; }

// The constructor builds the ID list, so a Model can be walked, saved and loaded as soon as it
// exists.
struct Model : EuclidSeqData
{
    Model() { createParamMap(); }
    double get (const juce::String& id, int snap = 0) const
    {
        double v = -999.0;
        EXPECT_TRUE (getParamVal (id, snap, v)) << id;
        return v;
    }
    // Lowers the rebuild flags so that a raised one can be put down to the call that follows.
    void clearDirty()
    {
        for (auto& f : trkPatternDirty)
            f = false;
    }
};

bool isSourceId (const juce::String& id) { return id.contains ("_modsrc"); }
bool isDepthId (const juce::String& id) { return id.contains ("_moddep"); }

// A value inside the host range of an ID, different for every (id, snapshot, seed).
double editedValue (const VykMidiFX_ParamProfile& profile, const juce::String& id, juce::Random& r)
{
    const int index = profile.indexOf (id);
    const auto range = profile.getValRange (index);
    // nextDouble stays below 1, so the draw lies inside the range. Stepped ranges are rounded to
    // whole numbers, for example 0.5 of 0..15 gives 7.5 and then 8; the others are cut to float
    // precision.
    const double v = range.start + r.nextDouble() * (range.end - range.start);
    return range.interval > 0 ? std::round (v) : (double) (float) v;
}
} // namespace

TEST (EuclidData, IdListOrderAndOwnership)
{
    Model m;
    // A track takes 44 IDs: three single values, eight groups of a value with two sources and two
    // depths, and prob. That makes 4 * 44 = 176. Within its track prob is entry 43, and pshift,
    // the last group, ends at entry 42.
    ASSERT_EQ (m.paramIDs.size(), 176);
    const char* expected[] = { "euclid_trk1_onoff", "euclid_trk1_pmodrng", "euclid_trk1_prelmode", "euclid_trk1_steps",
                               "euclid_trk1_steps_modsrc1", "euclid_trk1_steps_modsrc2", "euclid_trk1_steps_moddep1",
                               "euclid_trk1_steps_moddep2", "euclid_trk1_pulse" };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (m.paramIDs[i], expected[i]);
    EXPECT_EQ (m.paramIDs[43], "euclid_trk1_prob");
    EXPECT_EQ (m.paramIDs[44], "euclid_trk2_onoff");
    EXPECT_EQ (m.paramIDs[44 * 3 + 42], "euclid_trk4_pshift_moddep2");

    EXPECT_FALSE (m.isContain ("euclid_trk5_onoff", 0, 0));
    EXPECT_FALSE (m.isContain ("seq_velo", 0, 0));
    // prob is accepted as an ID of this model but cannot be read back from a snapshot, which is
    // why the loops over all IDs further down test the result of getParamVal.
    EXPECT_TRUE (m.isContain ("euclid_trk2_prob", 0.2, 0));
    double v;
    EXPECT_FALSE (m.getParamVal ("euclid_trk2_prob", 0, v));
    EXPECT_FALSE (m.getParamVal ("hexa_pitch1", 0, v));
}

TEST (EuclidData, StoreConversions)
{
    Model m;
    m.isContain (trk (1, "_onoff"), 0.3, 0);
    EXPECT_FALSE (m.units[0].trk[0].onoff.load());
    m.isContain (trk (1, "_onoff"), 0.51, 0);
    EXPECT_TRUE (m.units[0].trk[0].onoff.load());
    m.isContain (trk (1, "_prelmode"), 0.3, 0);
    EXPECT_TRUE (m.units[0].trk[0].prelmode.load()); // any non-zero value

    auto& steps = m.units[0].trk[2].steps;
    m.isContain (trk (3, "_steps_modsrc1"), 2.9, 0);
    EXPECT_EQ (steps.modSrc[0].load(), 2);
    EXPECT_FALSE (steps.modActiveState.load());
    m.isContain (trk (3, "_steps_moddep1"), 0.1, 0);
    EXPECT_TRUE (steps.modActiveState.load());
    EXPECT_FLOAT_EQ (steps.modDep[0].load(), 0.1f); // stored unshaped
    // Storing the plain value must leave the flag of its slots as it is.
    m.isContain (trk (3, "_steps"), 9, 0);
    EXPECT_TRUE (steps.modActiveState.load());

    // Non-finite values and snapshots outside 0..11 change nothing.
    m.isContain (trk (1, "_pitch"), std::numeric_limits<double>::quiet_NaN(), 0);
    m.isContain (trk (1, "_pitch"), 30, 12);
    m.isContain (trk (1, "_pitch"), 30, -1);
    // 60 is the track's default, so snapshot -1 was not pulled up to 0, which would have left 30
    // here.
    EXPECT_EQ (m.get (trk (1, "_pitch")), 60.0);
}

TEST (EuclidData, RebuildFlagsAndUnitSelection)
{
    Model m;
    m.clearDirty();
    // Neither a rotation nor a pitch depth asks for a rebuild.
    m.isContain (trk (2, "_rot"), 5, 3);
    m.isContain (trk (2, "_pitch_moddep1"), 0.5, 3);
    for (auto& f : m.trkPatternDirty)
        EXPECT_FALSE (f.load());

    struct Case
    {
        const char* id;
        int track;
    };
    // Steps and pulse do ask for one, as do the sources and depths tried here, each for its own
    // track alone. Tracks count from 0 in this table, hence the + 1 for the ID.
    for (auto c : { Case { "_pulse", 1 }, Case { "_steps_moddep2", 1 }, Case { "_steps", 3 }, Case { "_pulse_modsrc1", 0 } })
    {
        m.clearDirty();
        m.isContain (trk (c.track + 1, c.id), 1, 3);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ (m.trkPatternDirty[(size_t) t].load(), t == c.track) << c.id << " track " << t;
    }

    // The rotation was written to snapshot 3; the others keep track 2's default of 2.
    for (int u = 0; u < 12; ++u)
        EXPECT_EQ (m.get (trk (2, "_rot"), u), u == 3 ? 5.0 : 2.0) << u;
}

TEST (EuclidData, InitAndCopy)
{
    Model m;
    m.isContain (trk (1, "_velo"), 0.2, 4);
    m.isContain (trk (2, "_onoff"), 0, 4);
    m.isContain (trk (3, "_pitch_modsrc2"), 4, 4);
    m.isContain (trk (3, "_pitch_moddep2"), -0.4, 4);
    m.isContain (trk (4, "_pmodrng"), 2, 4);

    // copyUnit and init replace whole units, so each has to raise all four rebuild flags. They are
    // lowered before both calls to show it.
    m.clearDirty();
    m.copyUnit (4, 7);
    for (auto id : m.paramIDs.strings())
    {
        double a, b;
        if (m.getParamVal (id, 4, a) && m.getParamVal (id, 7, b))
        {
            EXPECT_EQ (a, b) << id;
        }
    }
    EXPECT_TRUE (m.units[7].trk[2].pitch.modActiveState.load());
    EXPECT_EQ (m.units[7].index, 7);
    for (auto& f : m.trkPatternDirty)
        EXPECT_TRUE (f.load());

    // Copying a unit onto itself, or with an index outside 0..11, must leave unit 4 as it is.
    m.copyUnit (4, 4);
    m.copyUnit (-1, 4);
    m.copyUnit (4, 12);
    EXPECT_FLOAT_EQ (m.units[4].trk[0].velo.value.load(), 0.2f);

    m.clearDirty();
    m.init();
    Model fresh;
    for (int u = 0; u < 12; ++u)
    {
        for (auto id : m.paramIDs.strings())
        {
            double a, b;
            if (m.getParamVal (id, u, a) && fresh.getParamVal (id, u, b))
            {
                EXPECT_EQ (a, b) << id << " unit " << u;
            }
        }
        EXPECT_FALSE (m.units[(size_t) u].trk[2].pitch.modActiveState.load());
        EXPECT_EQ (m.units[(size_t) u].index, u);
    }
    for (auto& f : m.trkPatternDirty)
        EXPECT_TRUE (f.load());
}

//==============================================================================
TEST (EuclidSnapshotTree, DefaultTreeAndMinimalWriting)
{
    Model m;
    // These are the 176 IDs less the four prob entries, which are not part of a snapshot.
    EXPECT_EQ (m.defaultTree.getNumProperties(), 172);
    // This is the float nearest to 0.63 widened to double, so the tree holds the value just as a
    // float field does.
    EXPECT_EQ ((double) m.defaultTree["euclid_trk1_velo"], 0.6299999952316284);
    EXPECT_EQ ((double) m.defaultTree["euclid_trk3_rot"], 6.0);
    EXPECT_FALSE (m.defaultTree.hasProperty ("euclid_trk1_prob"));
    EXPECT_FALSE (m.defaultTree.hasProperty ("euclid_trk1_steps_modactivestate"));

    m.updateSnapVt();
    EXPECT_EQ (m.snapshotTree.getType().toString(), "Euclid_Snapshot");
    EXPECT_EQ (m.snapshotTree.getNumChildren(), 0);

    m.isContain (trk (2, "_acc_modsrc1"), 3, 4); // a source alone still differs
    m.updateSnapVt();
    ASSERT_EQ (m.snapshotTree.getNumChildren(), 1);
    EXPECT_EQ (m.snapshotTree.getChild (0).getType().toString(), "snap5");
    // One changed value is enough to write the whole unit with all 172 properties.
    EXPECT_EQ (m.snapshotTree.getChild (0).getNumProperties(), 172);

    // A ValueTree is a handle to shared data, so a plain assignment could change along with the
    // second save; createCopy keeps the first result apart.
    auto first = m.snapshotTree.createCopy();
    m.updateSnapVt();
    EXPECT_TRUE (first.isEquivalentTo (m.snapshotTree));
}

TEST (EuclidSnapshotTree, EveryFieldInSeveralSnapshotsRoundTripsThroughXml)
{
    Model m;
    VykMidiFX_ParamProfile profile;
    juce::Random r (7);
    const int edited[] = { 0, 3, 11 };
    // Sources are drawn from 1 to 12, leaving out 0, because a slot without a source would stay
    // inactive whatever its depth. Depths lie between -1 and 1.
    for (int u : edited)
        for (auto id : m.paramIDs.strings())
            m.isContain (id, isSourceId (id) ? 1 + r.nextInt (12) : isDepthId (id) ? r.nextFloat() * 2 - 1
                                                                                   : editedValue (profile, id, r),
                         u);
    // A slot with a source and no depth stays inactive after the load too.
    m.isContain (trk (1, "_gate_moddep1"), 0, 3);
    // Both depths have to go, because one live slot is enough to keep the flag up.
    m.isContain (trk (1, "_gate_moddep2"), 0, 3);

    m.updateSnapVt();
    EXPECT_EQ (m.snapshotTree.getNumChildren(), 3);
    const auto xml = m.snapshotTree.toXmlString();
    const auto reloaded = juce::ValueTree::fromXml (xml);

    Model n;
    n.clearDirty();
    n.loadSnapshotStateFromVt (reloaded);
    for (int u = 0; u < 12; ++u)
        for (auto id : m.paramIDs.strings())
        {
            double a, b;
            if (m.getParamVal (id, u, a))
            {
                // What the saved model can read, the loaded one must read too; ASSERT ends the
                // test before an unset b is compared.
                ASSERT_TRUE (n.getParamVal (id, u, b));
                EXPECT_EQ (a, b) << id << " unit " << u;
            }
        }
    // The flags have no ID and are not saved, so the load has to work them out again from sources
    // and depths.
    for (int u = 0; u < 12; ++u)
        for (int t = 0; t < 4; ++t)
            for (int g = 0; g < EuclidTrackData::numGroups; ++g)
                EXPECT_EQ (m.units[(size_t) u].trk[(size_t) t].group (g).modActiveState.load(),
                           n.units[(size_t) u].trk[(size_t) t].group (g).modActiveState.load())
                    << u << "/" << t << "/" << g;
    EXPECT_FALSE (n.units[3].trk[0].gate.modActiveState.load());
    EXPECT_TRUE (n.units[3].trk[0].steps.modActiveState.load());
    for (auto& f : n.trkPatternDirty)
        EXPECT_TRUE (f.load()); // loaded rhythms are rebuilt

    n.updateSnapVt();
    EXPECT_TRUE (n.snapshotTree.isEquivalentTo (m.snapshotTree));
}

TEST (EuclidSnapshotTree, LoadedValuesAreCheckedAndMissingOnesDefault)
{
    Model m;
    m.isContain (trk (1, "_pitch"), 40, 0); // overwritten by the load below
    juce::ValueTree root ("Euclid_Snapshot");
    juce::ValueTree snap ("snap1");
    // Values arrive as numbers and as text and are held to their limits: 99 steps become 15, a
    // pitch of -5 becomes 0, a pshift of 100 becomes 24, source 44 becomes 12 and depth -7 becomes
    // -1. The text 0.5 for onoff falls on the off side.
    snap.setProperty (trk (1, "_steps"), 99, nullptr);
    snap.setProperty (trk (1, "_pitch"), "-5", nullptr);
    snap.setProperty (trk (1, "_velo"), "nan", nullptr);
    snap.setProperty (trk (2, "_pshift"), 100, nullptr);
    snap.setProperty (trk (2, "_pmodrng"), -3, nullptr);
    snap.setProperty (trk (3, "_rot_modsrc1"), 44, nullptr);
    snap.setProperty (trk (3, "_rot_moddep1"), "0.5", nullptr);
    snap.setProperty (trk (4, "_gate_moddep2"), -7, nullptr);
    snap.setProperty (trk (4, "_onoff"), "0.5", nullptr);
    root.appendChild (snap, nullptr);
    root.appendChild (juce::ValueTree ("snap13"), nullptr);
    m.isContain (trk (2, "_pitch"), 33, 6); // unit 6 has no child: back to defaults

    m.loadSnapshotStateFromVt (root);
    EXPECT_EQ (m.get (trk (1, "_steps")), 15.0);
    EXPECT_EQ (m.get (trk (1, "_pitch")), 0.0);
    EXPECT_FLOAT_EQ ((float) m.get (trk (1, "_velo")), 0.0f); // text that is no number reads 0
    EXPECT_EQ (m.get (trk (2, "_pshift")), 24.0);
    EXPECT_EQ (m.get (trk (2, "_pmodrng")), 0.0);
    EXPECT_EQ (m.get (trk (3, "_rot_modsrc1")), 12.0);
    EXPECT_TRUE (m.units[0].trk[2].rot.modActiveState.load());
    EXPECT_EQ (m.get (trk (4, "_gate_moddep2")), -1.0);
    EXPECT_EQ (m.get (trk (4, "_onoff")), 0.0);
    EXPECT_EQ (m.get (trk (4, "_pitch")), 71.0); // missing: the track's default
    EXPECT_EQ (m.get (trk (2, "_onoff")), 1.0);
    EXPECT_EQ (m.get (trk (2, "_pitch"), 6), 64.0);

    // An invalid tree changes nothing.
    m.isContain (trk (1, "_pitch"), 50, 0);
    m.loadSnapshotStateFromVt (juce::ValueTree());
    EXPECT_EQ (m.get (trk (1, "_pitch")), 50.0);
}

//==============================================================================
TEST (EuclidParams, TableHoldsEveryIdInListOrderWithModelDefaults)
{
    Model m;
    VykMidiFX_ParamProfile profile;
    // The Euclid parameters sit behind the core ones in a single run, so first + i must find each
    // ID by its place in the model's list.
    const int first = profile.indexOf ("euclid_trk1_onoff");
    ASSERT_GE (first, VykMidiFX_ParamProfile::numCoreParams);

    // Names are gathered from the whole table, so a clash with a parameter outside Euclid is found
    // too.
    juce::StringArray names;
    for (int i = 0; i < profile.size(); ++i)
        names.add (profile.getParamName (i));

    for (int i = 0; i < m.paramIDs.size(); ++i)
    {
        const auto id = m.paramIDs[i];
        const int index = first + i;
        ASSERT_EQ (profile.getParamID (index), id);
        const auto range = profile.getValRange (index);
        const float def = profile.getDefVal (index);
        const auto name = profile.getParamName (index);
        // Character 10 of the ID is the track digit, as in euclid_trk3.
        EXPECT_TRUE (name.startsWith ("Euclid Trk" + id.substring (10, 11))) << id << " " << name;
        EXPECT_EQ (std::count (names.begin(), names.end(), name), 1) << "duplicate name " << name;
        EXPECT_GE (def, range.start) << id;
        EXPECT_LE (def, range.end) << id;
        if (range.interval > 0)
        {
            EXPECT_EQ (def, std::round (def)) << id;
        }

        double modelDefault;
        if (m.getParamVal (id, 0, modelDefault))
        {
            EXPECT_FLOAT_EQ (def, (float) modelDefault) << id;
        }

        // The model's load ranges are the host ranges.
        if (isSourceId (id))
        {
            EXPECT_EQ (range.start, 0);
            EXPECT_EQ (range.end, 12);
            EXPECT_EQ (range.interval, 1);
        }
        else if (isDepthId (id))
        {
            EXPECT_EQ (range.start, -1);
            EXPECT_EQ (range.end, 1);
            EXPECT_EQ (range.interval, 0);
        }
    }

    struct Range
    {
        const char* suffix;
        float start, end, interval;
    };
    // Ranges of the plain values, written out here so that a changed host range is noticed. pshift
    // and pmodrng take their limits from the model, which ties the table to what the loader
    // accepts.
    const Range ranges[] = { { "_onoff", 0, 1, 1 }, { "_prelmode", 0, 1, 1 }, { "_pmodrng", 0, EuclidSeqData::pmodrngMax, 1 }, { "_steps", 0, 15, 1 }, { "_pulse", 0, 15, 1 }, { "_rot", 0, 15, 1 }, { "_pitch", 0, 127, 1 }, { "_velo", 0, 1, 0 }, { "_gate", 0, 1, 0 }, { "_acc", 0, 1, 0 }, { "_pshift", EuclidSeqData::pshiftMin, EuclidSeqData::pshiftMax, 1 }, { "_prob", 0, 1, 0 } };
    for (int n = 1; n <= 4; ++n)
        for (const auto& r : ranges)
        {
            const auto range = profile.getValRange (profile.indexOf (trk (n, r.suffix)));
            EXPECT_EQ (range.start, r.start) << r.suffix;
            EXPECT_EQ (range.end, r.end) << r.suffix;
            EXPECT_EQ (range.interval, r.interval) << r.suffix;
        }
    EXPECT_EQ (profile.getParamName (profile.indexOf ("euclid_trk2_pulse_moddep1")), "Euclid Trk2 Pulse ModD1");
    EXPECT_EQ (profile.getDefVal (profile.indexOf ("euclid_trk3_steps")), 11.0f);
    EXPECT_FLOAT_EQ (profile.getDefVal (profile.indexOf ("euclid_trk4_velo")), 0.63f);
}

//==============================================================================
TEST (EuclidRows, RandomiseAndInitialiseOneTrack)
{
    vyktest::Proc p;
    auto value = [&p] (const juce::String& id)
    { return vyktest::param (p, id); };
    auto setParam = [&p] (const juce::String& id, float v)
    { vyktest::set (p, id, v); };

    // Holds the value of each parameter by table index, to prove after the draws that the other
    // parameters were left alone.
    std::vector<float> before;
    for (int i = 0; i < p.params().paramProfile.size(); ++i)
    {
        float v;
        p.params().getValueFromValueTree (v, i);
        before.push_back (v);
    }

    p.params().random.setSeed (11);
    bool changed = false;
    for (int draw = 0; draw < 20; ++draw)
    {
        // Track index 1 is track 2 in the IDs. The third argument picks the action: 0 draws a new
        // rhythm, 1 restores the defaults.
        p.params().seqModeRndRst (5, 1, 0, true);
        const float steps = value (trk (2, "_steps")), pulse = value (trk (2, "_pulse")), rot = value (trk (2, "_rot"));
        for (float v : { steps, pulse, rot })
            EXPECT_EQ (v, std::round (v));
        EXPECT_LE (steps, 15.0f);
        EXPECT_LE (pulse, steps);
        EXPECT_LE (rot, steps);
        // A draw may hit the defaults 7, 1 and 2 by chance, so one difference within the twenty
        // draws is enough.
        changed = changed || steps != 7.0f || pulse != 1.0f || rot != 2.0f;
    }
    EXPECT_TRUE (changed);
    for (int i = 0; i < p.params().paramProfile.size(); ++i)
    {
        const auto id = p.params().paramProfile.getParamID (i);
        if (id == trk (2, "_steps") || id == trk (2, "_pulse") || id == trk (2, "_rot"))
            continue;
        float v;
        p.params().getValueFromValueTree (v, i);
        EXPECT_EQ (v, before[(size_t) i]) << id;
    }

    setParam (trk (2, "_pitch"), 40);
    setParam (trk (2, "_pitch_modsrc2"), 3);
    setParam (trk (2, "_steps_moddep1"), 0.5f);
    setParam (trk (2, "_velo"), 0.2f);
    // The reset also takes pitch and the modulation slots back, but has to leave velo at the value
    // set above.
    p.params().seqModeRndRst (5, 1, 1, true);
    EXPECT_EQ (value (trk (2, "_steps")), 7.0f);
    EXPECT_EQ (value (trk (2, "_pulse")), 1.0f);
    EXPECT_EQ (value (trk (2, "_rot")), 2.0f);
    EXPECT_EQ (value (trk (2, "_pitch")), 64.0f);
    EXPECT_EQ (value (trk (2, "_pitch_modsrc2")), 0.0f);
    EXPECT_EQ (value (trk (2, "_steps_moddep1")), 0.0f);
    EXPECT_NEAR (value (trk (2, "_velo")), 0.2f, 1e-6); // not part of the rhythm

    // Tracks outside 0..3 and unknown actions do nothing.
    setParam (trk (1, "_steps"), 4);
    p.params().seqModeRndRst (5, 4, 1, true);
    p.params().seqModeRndRst (5, -1, 0, true);
    p.params().seqModeRndRst (5, 0, 2, true);
    EXPECT_EQ (value (trk (1, "_steps")), 4.0f);
}
