/*
 * Plays the 16-step engine over clock steps and checks step order, note timing, gate, velocity and
 * probability. A test writes step parameters into the data object the engine was built on, runs
 * the driver, then inspects stepValues, with one entry per clock step, and hits, the sounding
 * notes with their positions. Both lists grow across runs on one driver, so a test that runs twice
 * has to clear them or index past the earlier entries. Parameter names count steps from 1,
 * published step values from 0.
 */
#include "tests/sequencer/SeqDriver.h"
#include "engines/sequencer/Step16Engine.h"

namespace
{
struct Step16Engine : ::testing::Test
{
    // Declared before the engine built on it: members are constructed in order and destroyed in
    // reverse, so the data outlives the engine.
    Step16SeqData data;
    VykMarq2_Step16Engine eng { data };
    vyktest::SeqDriver rig;

    void SetUp() override
    {
        data.createParamMap();
        rig.attach (eng);
        // With a fixed seed the probability draws repeat from run to run.
        eng.random.setSeed (77);
    }

    // The assertions catch a wrong parameter name, but a fatal failure leaves only this helper, so
    // the calling test carries on.
    void act (int n, int action, int divMul = 0)
    {
        ASSERT_TRUE (data.isContain ("step16_stepact" + juce::String (n), action, 0));
        ASSERT_TRUE (data.isContain ("step16_stepactdivmul" + juce::String (n), divMul, 0));
    }
};

// The call's parentheses keep the list in one piece inside EXPECT_EQ; the preprocessor would split
// a bare braced list at its commas.
std::vector<int> seq (std::initializer_list<int> v) { return v; }
} // namespace

TEST_F (Step16Engine, StepActionSequences)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> actions;
        std::vector<int> expected;
    };
    // Skipping steps 4 and 5 drops values 3 and 4. A reset on step 9 goes back to 0 without 8
    // being published. A reverse on step 6 still plays 5, runs down to 0 and turns upwards again.
    const Case cases[] = {
        { "plain ignores the control window", {}, seq ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 }) },
        { "skip", { { 4, 5 }, { 5, 5 } }, seq ({ 0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 5 }) },
        { "reset", { { 9, 7 } }, seq ({ 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0 }) },
        { "reverse", { { 6, 6 } }, seq ({ 0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 4 }) },
        { "reverse on step 1", { { 2, 6 } }, seq ({ 0, 1, 0, 1, 0, 1 }) },
        { "reverse on step 0", { { 1, 6 } }, seq ({ 0, 0, 0, 0 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Step16SeqData d;
        d.createParamMap();
        VykMarq2_Step16Engine e (d);
        vyktest::SeqDriver r;
        r.attach (e);
        r.ctrl.dir.value = 1.0f; // Step16 never reads direction, start or size
        r.ctrl.start.value = 5.0f;
        r.ctrl.size.value = 3.0f;
        for (auto [n, a] : c.actions)
            d.setParamVal ("step16_stepact" + juce::String (n), a, 0);
        r.runSteps ((int) c.expected.size());
        EXPECT_EQ (r.stepValues, c.expected);
        EXPECT_EQ (r.hits.size(), c.expected.size());
    }
}

TEST_F (Step16Engine, MuteKeepsTheStepValueButSendsNothing)
{
    act (3, 4);
    rig.runSteps (4);
    EXPECT_EQ (rig.stepValues, seq ({ 0, 1, 2, 3 }));
    EXPECT_EQ (rig.hits.size(), 3u);
    for (const auto& h : rig.hits)
        EXPECT_NE (h.pos, 2 * rig.stepLen());
}

TEST_F (Step16Engine, ResetOrSkipEverywhereGivesRests)
{
    for (int n = 1; n <= 16; ++n)
        act (n, n % 2 == 0 ? 5 : 7);
    rig.runSteps (3);
    // With no playable step to find, each clock step still publishes a value, -1, and sends no
    // note.
    EXPECT_EQ (rig.stepValues, seq ({ -1, -1, -1 }));
    EXPECT_TRUE (rig.hits.empty());
}

TEST_F (Step16Engine, PassLimitEndsAResetOnTheFirstStep)
{
    act (1, 7);
    rig.runSteps (3);
    EXPECT_EQ (rig.stepValues, seq ({ -1, -1, -1 }));
    EXPECT_TRUE (rig.hits.empty());
    EXPECT_EQ (eng.stepSearchCount, VykMarq2_Step16Engine::maxSearchPasses);

    // Once the reset leaves step 0 the pattern plays again.
    act (1, 0);
    // Drops the three -1 entries of the first run, so that only the new steps are compared.
    rig.stepValues.clear();
    rig.runSteps (2);
    EXPECT_EQ (rig.stepValues, seq ({ 0, 1 }));
}

TEST_F (Step16Engine, DividedAndRepeatedCounts)
{
    struct Case
    {
        int action, divMul, notes, clockSteps;
    };
    // Actions 1, 2 and 3 give 2, 3 and 4 notes. Switch 0 fits them into one clock step; switch 1
    // holds the step for that many clock steps.
    const Case cases[] = { { 1, 0, 2, 1 }, { 2, 0, 3, 1 }, { 3, 0, 4, 1 }, { 1, 1, 2, 2 }, { 2, 1, 3, 3 }, { 3, 1, 4, 4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("action " + std::to_string (c.action) + " divmul " + std::to_string (c.divMul));
        Step16SeqData d;
        d.createParamMap();
        VykMarq2_Step16Engine e (d);
        vyktest::SeqDriver r;
        r.attach (e);
        r.firstStep = 30;
        d.setParamVal ("step16_stepact1", c.action, 0);
        d.setParamVal ("step16_stepactdivmul1", c.divMul, 0);
        // The extra clock step shows that the pattern moves on to step value 1 once the count is
        // used up.
        r.runSteps (c.clockSteps + 1);

        std::vector<int> expectedSteps (c.clockSteps, 0);
        expectedSteps.push_back (1);
        EXPECT_EQ (r.stepValues, expectedSteps);
        EXPECT_EQ (r.stepCounter, c.clockSteps + 1);
        ASSERT_EQ ((int) r.hits.size(), c.notes + 1);

        const int len = r.stepLen();
        if (c.divMul == 0)
        {
            // Three notes in a 6000-sample step are 2000 apart, at 30, 2030 and 4030, each with a
            // gate of 1000.
            const double sub = 1.0 / c.notes * r.samplesPerTick * r.ticksPerStep;
            for (int k = 0; k < c.notes; ++k)
            {
                EXPECT_EQ (r.hits[(size_t) k].pos, 30 + k * len / c.notes); // k / m of the way through the step
                EXPECT_EQ (r.hits[(size_t) k].e.gateLength, (int) (sub * 0.5));
            }
        }
        else
        {
            for (int k = 0; k < c.notes; ++k)
            {
                EXPECT_EQ (r.hits[(size_t) k].pos, 30 + k * len);
                EXPECT_EQ (r.hits[(size_t) k].e.gateLength, len / 2);
            }
        }
        for (const auto& h : r.hits)
            EXPECT_FALSE (h.e.tie);
    }
}

TEST_F (Step16Engine, ProbabilityZeroSilencesCountedSteps)
{
    act (1, 2, 0);
    act (2, 2, 1);
    data.setParamVal ("step16_prob1", 0, 0);
    data.setParamVal ("step16_prob2", 0, 0);
    rig.runSteps (5);
    // Silent repeats still take their three clock steps, so the first note to sound is on the
    // fifth.
    EXPECT_EQ (rig.stepValues, seq ({ 0, 1, 1, 1, 2 }));
    ASSERT_EQ (rig.hits.size(), 1u);
    EXPECT_EQ (rig.hits[0].pos, 4 * rig.stepLen());
}

TEST_F (Step16Engine, ResetCountRestartsAndClearsAReverseRun)
{
    act (4, 6);
    rig.resetCount = 5;
    rig.runSteps (10);
    // 0 1 2 3(<) 2 | reset | 0 1 2 3 2
    EXPECT_EQ (rig.stepValues, seq ({ 0, 1, 2, 3, 2, 0, 1, 2, 3, 2 }));
}

TEST_F (Step16Engine, NotesUseTheGlobalOrStepValues)
{
    rig.ctrl.velo.value = 0.4f;
    rig.ctrl.gate.value = 0.25f;
    data.setParamVal ("step16_pitch1", 7, 0);
    data.setParamVal ("step16_oct1", -1, 0);
    data.setParamVal ("step16_velo2", 0.9, 0);
    data.setParamVal ("step16_gate2", 1.0, 0);
    rig.runSteps (1);
    rig.ctrl.veloGlobalStep = true;
    rig.ctrl.gateGlobalStep = true;
    rig.runSteps (2); // runs from sample 0 again: the engine now plays step 1

    ASSERT_EQ (rig.hits.size(), 3u);
    EXPECT_EQ (rig.hits[0].e.note, 48 + 7 - 12);
    EXPECT_FLOAT_EQ (rig.hits[0].e.velocity, 0.4f);
    EXPECT_EQ (rig.hits[0].e.gateLength, 1500);
    EXPECT_FLOAT_EQ (rig.hits[1].e.velocity, 0.9f);
    EXPECT_EQ (rig.hits[1].e.gateLength, 6000);
}

TEST_F (Step16Engine, OutOfRangeActionsStaySafe)
{
    act (1, 42); // not an action: plays plain
    act (2, -3);
    act (3, 2, 9); // a switch above 1 repeats
    rig.runSteps (6);
    // The third step has action 2, so it is held for three clock steps.
    EXPECT_EQ (rig.stepValues, seq ({ 0, 1, 2, 2, 2, 3 }));
}

TEST_F (Step16Engine, OneProbabilityTestCoversADividedStepButItsLastSubStep)
{
    for (int n = 1; n <= 16; ++n)
    {
        act (n, 2, 0); // "/3" everywhere
        data.setParamVal ("step16_prob" + juce::String (n), 0.5, 0);
    }
    const int steps = 200;
    rig.runSteps (steps);

    std::map<int, int> perStep;
    for (const auto& h : rig.hits)
        ++perStep[(int) (h.pos / rig.stepLen())];
    std::set<int> counts;
    // Indexing the map adds a 0 for a step without hits, which is how silent steps get counted.
    for (int k = 0; k < steps; ++k)
        counts.insert (perStep[k]);
    // A count of 1 must not occur: the first two notes sound or stay silent together, and the last
    // never sounds alone.
    EXPECT_EQ (counts, (std::set<int> { 0, 2, 3 }));
}
