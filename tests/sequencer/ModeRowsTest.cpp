/*
 * Runs the row actions (randomise, initialise, rotate) against a minimal parameter host and checks
 * both ends: the parameter values and the models that follow them. A change goes from the action
 * into the parameter state, from there to the host's listener and on into unit 0 of the Acid or
 * DarkSEQ model. Derived model data such as jump counts can therefore be compared with the buttons
 * that cause it. Step locks are bit masks with bit 0 for step 1; they protect steps from a
 * randomise but not from an initialise.
 */
#include <gtest/gtest.h>
#include "support/EmptyProcessor.h"
#include "plugin/ParamBase.h"
#include "plugin/rows/ModeRowActions.h"
#include "engines/sequencer/AcidSeqData.h"
#include "engines/sequencer/DarkSeqData.h"

namespace
{
// A bare parameter layer whose listener routes into the Acid and Dark models (unit 0),
// so the row actions can be checked end to end.
class RowHost : public vyktest::EmptyProcessor, public VykParamBase
{
public:
    // The processor base is listed first and so is complete before the parameter layer receives a
    // reference to it. The models build their ID lists before the parameter state is made, so that
    // changes reported from then on can be matched.
    RowHost() : vyktest::EmptyProcessor (BusesProperties()), VykParamBase (static_cast<juce::AudioProcessor&> (*this))
    {
        acid.createParamMap();
        dark.createParamMap();
        makeMyParamState();
    }
    ~RowHost() override = default;

    void parameterChanged (int index, float v) override
    {
        const auto id = paramProfile.getParamID (index);
        // isContain stores the value when the ID is its own, so the call in the condition already
        // is the Acid write, and DarkSEQ is asked only when Acid declines. IDs of other modes
        // match neither model and live in the parameters alone.
        if (! acid.isContain (id, v, 0))
            dark.isContain (id, v, 0);
    }

    float param (const juce::String& id) const
    {
        // Starts outside every range used here, so a lookup that delivers nothing shows up in the
        // comparison.
        float v = -999.0f;
        getValueFromValueTree (v, paramProfile.indexOf (id));
        return v;
    }
    void setParam (const juce::String& id, float v) { setValueToValueTree (paramProfile.indexOf (id), v); }

    AcidSeqData acid;
    DarkSeqData dark;
};

// Turns a zero-based step index into the number used in the IDs: n (3) is "4".
juce::String n (int step) { return juce::String (step + 1); }
} // namespace

TEST (ModeRows, AcidRandomiseStaysInRangeAndHonoursLocks)
{
    RowHost host;
    juce::Random random (5);
    struct Row
    {
        int row;
        const char* id;
        float lo, hi;
        bool whole;
    };
    // Pitch is drawn from 0 to 11 and octave from -2 to 2. The last column marks rows that must
    // stay on whole numbers; probability alone is continuous.
    const Row rows[] = { { 0, "seq_pitch", 0, 11, true }, { 1, "seq_oct", -2, 2, true }, { 2, "seq_acc", 0, 1, true }, { 3, "seq_sld", 0, 1, true }, { 4, "seq_on", 0, 1, true }, { 5, "seq_prob", 0, 1, false } };
    // Bits 3 and 15 lock steps 4 and 16.
    const vykrows::StepLocks locks = (1u << 3) | (1u << 15);

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        // Puts the locked step at one end of its range: pitch has a middle of 5.5 and takes 11,
        // octave has a middle of 0 and takes -2, the 0 to 1 rows take 1.
        host.setParam (r.id + n (3), 0.5f * (r.lo + r.hi) > 0.0f ? r.hi : r.lo);
        const float lockedBefore = host.param (r.id + n (3));
        std::set<float> values;
        for (int press = 0; press < 6; ++press)
        {
            vykrows::acidRow (host, random, r.row, 0, locks);
            for (int s = 0; s < 16; ++s)
            {
                const float v = host.param (r.id + n (s));
                EXPECT_GE (v, r.lo);
                EXPECT_LE (v, r.hi);
                if (r.whole)
                {
                    EXPECT_EQ (v, std::round (v));
                }
                // Locked steps are left out, or their constant values could pass for variation.
                if (s != 3 && s != 15)
                    values.insert (v);
            }
            EXPECT_EQ (host.param (r.id + n (3)), lockedBefore);
        }
        // More than one value is all that can be asked of every row, since the switch rows have
        // just two.
        EXPECT_GT (values.size(), 1u);
    }
    // The model follows the parameters.
    double stored = 0;
    // Step 5 is unlocked, so the model has to hold the last value drawn for it, delivered by the
    // listener.
    host.acid.getParamVal ("seq_pitch5", 0, stored);
    EXPECT_EQ ((float) stored, host.param ("seq_pitch5"));
}

TEST (ModeRows, AcidInitialiseResetsValuesAndSlots)
{
    RowHost host;
    juce::Random random (9);
    // Spreads settings over both slots and over several rows, so each initialise below can be
    // checked for what it clears and for what it must leave alone.
    host.setParam ("seq_oct4", 2);
    host.setParam ("seq_oct4_modsrc1", 3);
    host.setParam ("seq_oct4_moddep2", -0.5f);
    host.setParam ("seq_pitch4", 7);
    host.setParam ("seq_on2", 0);
    host.setParam ("seq_on2_modsrc2", 6);
    host.setParam ("seq_prob9", 0.2f);

    vykrows::acidRow (host, random, 1, 1, 0xffffu); // locks do not hold an initialise
    EXPECT_EQ (host.param ("seq_oct4"), 0.0f);
    EXPECT_EQ (host.param ("seq_oct4_modsrc1"), 0.0f);
    EXPECT_EQ (host.param ("seq_oct4_moddep2"), 0.0f);
    EXPECT_FALSE (host.acid.units[0].oct[3].modActiveState.load());
    EXPECT_EQ (host.param ("seq_pitch4"), 7.0f); // other rows untouched

    vykrows::acidRow (host, random, 4, 1);
    // Initialising means returning to the default, which is 1 for the on/off and probability rows,
    // not 0.
    EXPECT_EQ (host.param ("seq_on2"), 1.0f);
    EXPECT_EQ (host.param ("seq_on2_modsrc2"), 0.0f);
    vykrows::acidRow (host, random, 5, 1);
    EXPECT_EQ (host.param ("seq_prob9"), 1.0f);

    // Rows that do not exist change nothing.
    vykrows::acidRow (host, random, 6, 0);
    vykrows::acidRow (host, random, -1, 1);
    EXPECT_EQ (host.param ("seq_pitch4"), 7.0f);
}

TEST (ModeRows, DarkRowsActOnTheirBank)
{
    RowHost host;
    juce::Random random (21);

    // The bank flag chooses half of the 16 steps: false means steps 9 to 16, true steps 1 to 8.
    // Bit 9 locks step 10, which must keep its 0.
    vykrows::darkRow (host, random, 0, 0, false, 1u << 9); // lower bank pitches, step 10 locked
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (host.param ("darkseq_pitch" + n (s)), 0.0f);
    EXPECT_EQ (host.param ("darkseq_pitch" + n (9)), 0.0f);
    int changed = 0;
    for (int s = 8; s < 16; ++s)
        changed += host.param ("darkseq_pitch" + n (s)) != 0.0f ? 1 : 0;
    // Seven of the eight steps are free to change. Asking for six leaves room for one draw that
    // happens to be 0.
    EXPECT_GE (changed, 6);

    vykrows::darkRow (host, random, 2, 0, true); // upper bank flow buttons
    for (int s = 0; s < 16; ++s)
    {
        const float v = host.param ("darkseq_buttonb" + n (s));
        EXPECT_TRUE (v == 0.0f || v == 1.0f || v == 2.0f);
        if (s >= 8)
        {
            EXPECT_EQ (v, 0.0f);
        }
    }
    // The jump summary follows the randomised buttons.
    int jumps = 0;
    // A flow button at 1 is a jump. Counting steps 1 to 8 is enough here because the other half
    // was just checked to be 0.
    for (int s = 0; s < 8; ++s)
        jumps += host.param ("darkseq_buttonb" + n (s)) == 1.0f ? 1 : 0;
    EXPECT_EQ (host.dark.units[0].numbjumps.load(), jumps);

    // "All" initialises every row of its own bank's steps, slots included, and leaves
    // the other bank as it is.
    host.setParam ("darkseq_pitch3_modsrc1", 4);
    host.setParam ("darkseq_buttona12", 2);
    host.setParam ("darkseq_buttonb14", 1);
    vykrows::darkRow (host, random, 3, 1, true);
    for (int s = 0; s < 8; ++s)
    {
        EXPECT_EQ (host.param ("darkseq_pitch" + n (s)), 0.0f);
        EXPECT_EQ (host.param ("darkseq_buttona" + n (s)), 0.0f);
        EXPECT_EQ (host.param ("darkseq_buttonb" + n (s)), 0.0f);
    }
    EXPECT_EQ (host.param ("darkseq_pitch3_modsrc1"), 0.0f);
    // Step 9 still has the pitch drawn at the start of the test, which shows that the initialise
    // stopped at the bank's edge.
    EXPECT_NE (host.param ("darkseq_pitch" + n (8)), 0.0f);
    EXPECT_EQ (host.param ("darkseq_buttona12"), 2.0f);
    EXPECT_EQ (host.param ("darkseq_buttonb14"), 1.0f);

    // Randomising "All" of the upper bank draws new values for steps 1 to 8 only.
    vykrows::darkRow (host, random, 3, 0, true);
    int drawn = 0;
    for (int s = 0; s < 8; ++s)
        drawn += host.param ("darkseq_pitch" + n (s)) != 0.0f ? 1 : 0;
    EXPECT_GE (drawn, 6);
    EXPECT_EQ (host.param ("darkseq_buttona12"), 2.0f);
    EXPECT_EQ (host.param ("darkseq_buttonb14"), 1.0f);
    int allJumps = 0;
    // Counts all 16 steps this time, because the jump set on step 14 is in the other bank and
    // still belongs in the model's total.
    for (int s = 0; s < 16; ++s)
        allJumps += host.param ("darkseq_buttonb" + n (s)) == 1.0f ? 1 : 0;
    EXPECT_EQ (host.dark.units[0].numbjumps.load(), allJumps);
}

TEST (ModeRows, DarkRotateMovesWholeStepsAndRestores)
{
    RowHost host;
    // Fills step 1 with pitch, slot 2 and trigger, and puts flow buttons on steps 2 and 16, so
    // both the wrap at the end and the ordinary move by one can be seen.
    host.setParam ("darkseq_pitch1", 0.25f);
    host.setParam ("darkseq_pitch1_modsrc2", 5);
    host.setParam ("darkseq_pitch1_moddep2", -0.5f);
    host.setParam ("darkseq_buttona1", 1);
    host.setParam ("darkseq_buttonb2", 1);
    host.setParam ("darkseq_buttonb16", 2);

    vykrows::darkRotate (host, 0); // left: step 1 goes to step 16
    EXPECT_EQ (host.param ("darkseq_pitch16"), 0.25f);
    EXPECT_EQ (host.param ("darkseq_pitch16_modsrc2"), 5.0f);
    EXPECT_FLOAT_EQ (host.param ("darkseq_pitch16_moddep2"), -0.5f);
    EXPECT_EQ (host.param ("darkseq_buttona16"), 1.0f);
    // The jump moves from step 2 to step 1 and the 2 from step 16 to step 15. The model reports
    // these places zero-based, hence 0 and 14 below.
    EXPECT_EQ (host.param ("darkseq_buttonb1"), 1.0f);
    EXPECT_EQ (host.param ("darkseq_buttonb15"), 2.0f);
    EXPECT_EQ (host.param ("darkseq_pitch1"), 0.0f);
    EXPECT_EQ (host.dark.units[0].firstjump.load(), 0);
    EXPECT_EQ (host.dark.units[0].stoppos.load(), 14);

    // The opposite turn must undo the first one completely, modulation settings and derived
    // positions included.
    vykrows::darkRotate (host, 1);
    EXPECT_EQ (host.param ("darkseq_pitch1"), 0.25f);
    EXPECT_EQ (host.param ("darkseq_pitch1_modsrc2"), 5.0f);
    EXPECT_EQ (host.param ("darkseq_buttonb2"), 1.0f);
    EXPECT_EQ (host.param ("darkseq_buttonb16"), 2.0f);
    EXPECT_EQ (host.dark.units[0].firstjump.load(), 1);
    // Source 5 and depth -0.5 are back in slot 2 of step 1, so the active flag has to be back as
    // well.
    EXPECT_TRUE (host.dark.units[0].steps[0].modActiveState.load());

    vykrows::darkRotate (host, 7); // unknown direction: nothing
    EXPECT_EQ (host.param ("darkseq_pitch1"), 0.25f);
}

// The editors' request with their step locks: a randomise leaves the locked steps of the
// row, an initialise resets them too, in every mode that has lock buttons.
TEST (ModeRows, RequestWithLocksKeepsLockedStepsOnRandomise)
{
    RowHost host;
    struct Case
    {
        int mode;
        const char* id;
        bool flag;
        float start;
    };
    // Start values lie inside each range and differ from 0, so the reset at the end is visible.
    // For DarkSEQ the flag is false, which selects steps 9 to 16; the locks and the checks stay
    // within that half so that one loop serves all modes.
    const Case cases[] = { { 0, "seq_pitch", true, 5.0f }, { 1, "darkseq_pitch", false, 0.5f }, { 2, "m5816_pitch", true, 5.0f }, { 3, "step16_pitch", true, 5.0f } };
    const juce::uint32 locked = (1u << 9) | (1u << 14); // steps 10 and 15
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto setAll = [&]
        { for (int s = 0; s < 16; ++s) host.setParam (c.id + n (s), c.start); };
        setAll();
        // Repeats the request, so a lock also has to hold over several presses in a row.
        for (int i = 0; i < 4; ++i)
            host.seqModeRndRst (c.mode, 0, 0, c.flag, locked);
        int changed = 0;
        for (int s = 8; s < 16; ++s)
        {
            const bool isLocked = (locked & (1u << s)) != 0;
            if (isLocked)
                EXPECT_EQ (host.param (c.id + n (s)), c.start) << s;
            else
                changed += host.param (c.id + n (s)) != c.start ? 1 : 0;
        }
        // Six of the checked steps are unlocked. A draw may equal the start value, so one
        // difference is enough.
        EXPECT_GT (changed, 0);
        // Passes the same locks again: step 10 is locked and still has to return to 0.
        host.seqModeRndRst (c.mode, 0, 1, c.flag, locked);
        EXPECT_EQ (host.param (c.id + n (9)), 0.0f);
    }
}
