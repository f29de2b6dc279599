/*
 * Ties the plug-in's parameter table to the two sequencer models it describes, then works the row
 * actions on a real processor. The first half walks each model's ID list beside the table and
 * compares order, defaults, ranges and names, with a new model as the reference for defaults. The
 * second half sets parameters, randomises or initialises a row and reads the parameters back. Rows
 * are addressed by mode number, 2 and 3 here, then row number, then 0 to randomise or 1 to
 * initialise.
 */
#include <gtest/gtest.h>
#include "support/ProcessorRig.h"
#include "plugin/rows/LockedModeRows.h"
#include "engines/sequencer/M5816SeqData.h"
#include "engines/sequencer/Step16SeqData.h"

namespace
{
// Checks that the table holds a model's IDs as one run in list order, with defaults
// equal to a fresh unit's values, ranges that hold them, and the expected range shape.
template <typename Model>
void checkModelBlock (const VykMidiFX_ParamProfile& table, Model& m, const juce::String& namePrefix)
{
    // The list must exist before its first ID can be looked up in the table.
    m.createParamMap();
    const int first = table.indexOf (m.paramIDs[0]);
    // Mode parameters come after the core ones, so a start inside the core range means the block
    // is misplaced.
    ASSERT_GE (first, VykMidiFX_ParamProfile::numCoreParams);
    for (int i = 0; i < m.paramIDs.size(); ++i)
    {
        const auto& id = m.paramIDs[i];
        const int index = first + i;
        // Stops at the first mismatch, because the later positions would then be compared with the
        // wrong IDs.
        ASSERT_EQ (table.getParamID (index), id) << "list position " << i;
        const auto range = table.getValRange (index);
        const float def = table.getDefVal (index);
        EXPECT_TRUE (table.getParamName (index).startsWith (namePrefix)) << id;
        EXPECT_EQ (table.getParamLabel (index), table.getParamName (index));

        double modelDefault = -99.0;
        // Reads unit 0 of a model nobody has written to, so the model's own defaults are the
        // reference and no second list of defaults is kept here.
        ASSERT_TRUE (m.getParamVal (id, 0, modelDefault)) << id;
        EXPECT_NEAR (def, modelDefault, 1e-6) << id;
        EXPECT_GE (def, range.start) << id;
        EXPECT_LE (def, range.end) << id;
        // An interval of 1 marks a stepped parameter; a fractional default would lie between two
        // of its steps.
        if (range.interval == 1.0f)
        {
            EXPECT_EQ (def, std::round (def)) << id;
        }

        struct Shape
        {
            const char* part;
            float lo, hi, interval;
        };
        // The first matching part decides, so the order carries meaning: "_modsrc" and "_moddep"
        // stand before the row names they are attached to, and "stepactdivmul" before "stepact".
        // For "m5816_pitch3_modsrc2" the range is thus 0 to 12 by its suffix, not by "pitch". An
        // interval of 0 means continuous. A new kind of ID needs an entry here to have its range
        // checked.
        const Shape shapes[] = { { "_modsrc", 0, 12, 1 }, { "_moddep", -1, 1, 0 }, { "scount", 0, 6, 1 }, { "_sub", 0, 1, 1 }, { "stepactdivmul", 0, 1, 1 }, { "stepact", 0, 7, 1 }, { "pitch", 0, 12, 1 }, { "oct", -2, 2, 1 }, { "velo", 0, 1, 0 }, { "gate", 0, 1, 0 }, { "sld", 0, 1, 1 }, { "skip", 0, 1, 1 }, { "prob", 0, 1, 0 }, { "_on", 0, 1, 1 } };
        for (const auto& s : shapes)
            if (id.contains (s.part))
            {
                EXPECT_EQ (range.start, s.lo) << id;
                EXPECT_EQ (range.end, s.hi) << id;
                EXPECT_EQ (range.interval, s.interval) << id;
                break;
            }
    }
}
} // namespace

TEST (M5816Step16ParamTable, M5816AndStep16BlocksFollowTheirModels)
{
    VykMidiFX_ParamProfile table;
    M5816SeqData m5816;
    Step16SeqData step16;
    checkModelBlock (table, m5816, "M5816 ");
    checkModelBlock (table, step16, "Step16 ");
    // Each block is contiguous, so comparing the last ID of one with the first of the other
    // settles the order of the two.
    EXPECT_LT (table.indexOf ("m5816_prob16"), table.indexOf ("step16_pitch1")) << "M5816 before Step16";

    EXPECT_EQ (table.getParamName (table.indexOf ("m5816_pitch3_modsrc2")), "M5816 Pitch3 ModS2");
    EXPECT_EQ (table.getParamName (table.indexOf ("m5816_step2_subconnect1")), "M5816 Step2 Sub Connect1");
    EXPECT_EQ (table.getParamName (table.indexOf ("step16_stepact16")), "Step16 Step Act16");
}

TEST (M5816Step16ParamTable, IdsAndNamesAreDistinctAcrossTheTable)
{
    VykMidiFX_ParamProfile table;
    std::set<juce::String> ids, names;
    for (int i = 0; i < table.size(); ++i)
    {
        // insert reports false in its second member when the value was already there, which points
        // at the later of two equal entries.
        EXPECT_TRUE (ids.insert (table.getParamID (i)).second) << table.getParamID (i);
        EXPECT_TRUE (names.insert (table.getParamName (i)).second) << table.getParamName (i);
        EXPECT_FALSE (table.getParamName (i).isEmpty());
    }
}

namespace
{
// Gives each test its own processor, so parameters start from their defaults, and a fixed seed, so
// the rows that take this generator draw the same values on each run.
struct M5816Step16Rows : ::testing::Test
{
    vyktest::Proc proc;
    juce::Random random { 4242 };

    float value (const juce::String& id) { return vyktest::param (proc, id); }
    void set (const juce::String& id, float v) { vyktest::set (proc, id, v); }
};
} // namespace

TEST_F (M5816Step16Rows, M5816RandomiseHonoursLocksAndInitialiseRestoresDefaults)
{
    set ("m5816_pitch1", 7);
    set ("m5816_pitch4", 7);
    // Bit 0 stands for step 1, so the mask is binary 1001.
    const juce::uint16 locks = (1 << 0) | (1 << 3); // steps 1 and 4
    std::set<float> drawn;
    // Four rounds with 14 unlocked steps make 56 draws from the 12 whole values 0 to 11. Asking
    // for more than three different ones shows real variation without depending on particular
    // draws.
    for (int round = 0; round < 4; ++round)
    {
        vykrows::m5816Row (proc.params(), random, 0, 0, locks);
        for (int n = 1; n <= 16; ++n)
        {
            const float v = value ("m5816_pitch" + juce::String (n));
            if (n == 1 || n == 4)
                EXPECT_EQ (v, 7.0f) << "locked step " << n;
            else
            {
                EXPECT_GE (v, 0.0f);
                // The draw stops at 11 although the parameter itself reaches 12.
                EXPECT_LE (v, 11.0f);
                EXPECT_EQ (v, std::round (v));
                drawn.insert (v);
            }
        }
    }
    EXPECT_GT (drawn.size(), 3u);

    // Source and depth are set in different slots, so an initialise that clears just one slot, or
    // just one kind of setting, is noticed.
    set ("m5816_pitch2_modsrc2", 5);
    set ("m5816_pitch2_moddep1", 0.4f);
    set ("m5816_velo2", 0.1f);
    // No locks are passed, so steps 1 and 4 must return to 0 as well.
    proc.params().seqModeRndRst (2, 0, 1, true); // initialise the pitch row
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (value ("m5816_pitch" + juce::String (n)), 0.0f);
    EXPECT_EQ (value ("m5816_pitch2_modsrc2"), 0.0f);
    EXPECT_EQ (value ("m5816_pitch2_moddep1"), 0.0f);
    EXPECT_FLOAT_EQ (value ("m5816_velo2"), 0.1f) << "other rows untouched";

    set ("m5816_step5_subconnect2", 1);
    set ("m5816_scount5", 0);
    // One row number covers several parameters of a step: the count returns to 3 and the
    // connection switches to off.
    proc.params().seqModeRndRst (2, 4, 1, true); // initialise the step actions
    EXPECT_EQ (value ("m5816_scount5"), 3.0f);
    EXPECT_EQ (value ("m5816_step5_subconnect2"), 0.0f);

    proc.params().seqModeRndRst (2, 2, 1, true); // velocity back to its default
    EXPECT_NEAR (value ("m5816_velo2"), 0.63f, 1e-6);

    proc.params().seqModeRndRst (2, 7, 0, true); // on/off: switches only
    for (int n = 1; n <= 16; ++n)
    {
        const float v = value ("m5816_on" + juce::String (n));
        EXPECT_TRUE (v == 0.0f || v == 1.0f);
    }
    // Row numbers outside the mode's rows have to be tolerated; these calls just have to return.
    proc.params().seqModeRndRst (2, 9, 0, true); // no such row
    proc.params().seqModeRndRst (2, -1, 1, true);
}

TEST_F (M5816Step16Rows, Step16RowsStayInRange)
{
    proc.params().seqModeRndRst (3, 4, 0, true);
    for (int n = 1; n <= 16; ++n)
    {
        const float a = value ("step16_stepact" + juce::String (n));
        EXPECT_GE (a, 0.0f);
        EXPECT_LE (a, 7.0f);
        EXPECT_EQ (a, std::round (a));
    }
    // Randomised first so that step 3 holds a drawn value, then row 5 is drawn again with bit 2
    // set, which locks step 3.
    proc.params().seqModeRndRst (3, 5, 0, true);
    const juce::uint16 locks = 1 << 2;
    const float locked = value ("step16_prob3");
    vykrows::step16Row (proc.params(), random, 5, 0, locks);
    EXPECT_EQ (value ("step16_prob3"), locked);

    // Initialising row 4 resets the action and its divide/multiply switch together, while row 5
    // goes back to full probability, not to 0.
    proc.params().seqModeRndRst (3, 4, 1, true);
    proc.params().seqModeRndRst (3, 5, 1, true);
    for (int n = 1; n <= 16; ++n)
    {
        EXPECT_EQ (value ("step16_stepact" + juce::String (n)), 0.0f);
        EXPECT_EQ (value ("step16_stepactdivmul" + juce::String (n)), 0.0f);
        EXPECT_EQ (value ("step16_prob" + juce::String (n)), 1.0f);
    }
}
