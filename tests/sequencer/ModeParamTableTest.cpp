/*
 * Compares the table's Acid and DarkSEQ entries with the models that own those IDs. The model
 * supplies order and defaults, and a small rule set here supplies the expected ranges, so neither
 * is read from the table under test. Names are checked by sample and then for uniqueness over the
 * whole table.
 */
#include <gtest/gtest.h>
#include "core/ParamProfile.h"
#include "engines/sequencer/AcidSeqData.h"
#include "engines/sequencer/DarkSeqData.h"

namespace
{
// The range fields that differ between parameter kinds; skew is the same for all and is checked
// directly.
struct Expect
{
    float start, end, interval;
};

// The range a mode parameter must have, from the kind its ID names.
Expect rangeFor (const juce::String& id)
{
    // The modulation suffixes come first because "seq_pitch3_modsrc1" also starts with
    // "seq_pitch".
    if (id.contains ("_modsrc"))
        return { 0, 12, 1 };
    if (id.contains ("_moddep"))
        return { -1, 1, 0 };
    // Has to be a prefix test: "darkseq_pitch1" contains "seq_pitch" too, but its range is a
    // continuous 0 to 1, not 0 to 12 in whole steps.
    if (id.startsWith ("seq_pitch"))
        return { 0, 12, 1 };
    if (id.startsWith ("seq_oct"))
        return { -2, 2, 1 };
    if (id.startsWith ("seq_acc") || id.startsWith ("seq_sld") || id.startsWith ("seq_on"))
        return { 0, 1, 1 };
    if (id.startsWith ("seq_prob"))
        return { 0, 1, 0 };
    if (id.startsWith ("darkseq_pitch"))
        return { 0, 1, 0 };
    if (id.startsWith ("darkseq_button"))
        return { 0, 2, 1 };
    // Records a failure without leaving the function, which still has to return a value. An ID of
    // an unknown kind therefore fails here by name.
    ADD_FAILURE() << "unexpected ID " << id;
    return { 0, 0, 0 };
}

template <typename Model>
void expectBlock (const VykMidiFX_ParamProfile& table, int first, Model& model)
{
    // The caller passes the start position instead of having it looked up, so a block that moved
    // as a whole is also caught.
    model.createParamMap();
    for (int i = 0; i < model.paramIDs.size(); ++i)
    {
        const auto id = model.paramIDs[i];
        // Adds the ID to each failure message in this pass, so the checks below need no text of
        // their own.
        SCOPED_TRACE (id);
        // Ends the walk at the first misplaced ID, since the remaining ranges would belong to
        // other parameters.
        ASSERT_EQ (table.getParamID (first + i), id);

        const auto r = table.getValRange (first + i);
        const auto e = rangeFor (id);
        EXPECT_FLOAT_EQ (r.start, e.start);
        EXPECT_FLOAT_EQ (r.end, e.end);
        EXPECT_FLOAT_EQ (r.interval, e.interval);
        // A skew of 1 keeps the range linear, so equal host movement gives equal change in value.
        EXPECT_FLOAT_EQ (r.skew, 1.0f);

        // The table default is the value a freshly built model holds.
        double modelDefault = -999.0;
        ASSERT_TRUE (model.getParamVal (id, 0, modelDefault));
        EXPECT_FLOAT_EQ (table.getDefVal (first + i), (float) modelDefault);
    }
}
} // namespace

TEST (ModeParamTable, AcidThenDarkFollowTheCoreTableInListOrder)
{
    VykMidiFX_ParamProfile table;
    AcidSeqData acid;
    DarkSeqData dark;
    expectBlock (table, VykMidiFX_ParamProfile::numCoreParams, acid);
    // The DarkSEQ start is worked out from the Acid model's declared count, so this also fails if
    // that count and the length of its list drift apart.
    expectBlock (table, VykMidiFX_ParamProfile::numCoreParams + AcidSeqData::numParams, dark);
}

TEST (ModeParamTable, NamesFollowTheTableRules)
{
    VykMidiFX_ParamProfile table;
    struct Name
    {
        const char* id;
        const char* name;
    };
    // Samples cover the kinds whose display word differs from the ID, such as "sld" to "Slide" and
    // "buttonb" to "Flow", and both modulation slots.
    const Name names[] = {
        { "seq_pitch1", "Acid Pitch1" },
        { "seq_pitch3_modsrc1", "Acid Pitch3 ModS1" },
        { "seq_oct16_moddep2", "Acid Oct16 ModD2" },
        { "seq_sld4", "Acid Slide4" },
        { "seq_on2_modsrc2", "Acid OnOff2 ModS2" },
        { "seq_prob16", "Acid Prob16" },
        { "darkseq_pitch1", "DarkSEQ Pitch1" },
        { "darkseq_pitch9_moddep1", "DarkSEQ Pitch9 ModD1" },
        { "darkseq_buttona7", "DarkSEQ Trig7" },
        { "darkseq_buttonb16", "DarkSEQ Flow16" },
    };
    for (const auto& n : names)
    {
        const int i = table.indexOf (n.id);
        // Confirms the ID was found among the mode entries before its index is used to fetch a
        // name.
        ASSERT_GE (i, VykMidiFX_ParamProfile::numCoreParams) << n.id;
        EXPECT_EQ (table.getParamName (i), n.name);
        EXPECT_EQ (table.getParamLabel (i), n.name);
    }

    // Every name in the table is distinct, the mode entries included.
    std::set<juce::String> seen;
    for (int i = 0; i < table.size(); ++i)
        EXPECT_TRUE (seen.insert (table.getParamName (i)).second) << table.getParamName (i);
}
