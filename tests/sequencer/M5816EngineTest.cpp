/*
 * Runs the M5816 engine through the sequencer driver and compares what it recorded: hits with
 * their sample positions, and the step number published at each clock step, where -1 stands for a
 * step or repetition that is not played. A clock step is 6000 samples long here. Depending on its
 * count, a pattern step is either divided into sub-steps or repeated over several clock steps;
 * window, direction and skips decide which step comes next. Tests that go through tables of
 * patterns or notes build a new model, engine and driver for each case, as the engine carries its
 * position and pending sub-steps forward.
 */
#include "tests/sequencer/SeqDriver.h"
#include "engines/sequencer/M5816Engine.h"

namespace
{
struct M5816Engine : ::testing::Test
{
    M5816SeqData data;
    VykMarq2_M5816Engine eng { data };
    vyktest::SeqDriver rig;

    void SetUp() override
    {
        data.createParamMap();
        rig.attach (eng);
        // The random draws and the shuffled order have separate seeds; both are fixed so that each
        // run plays the same sequence.
        eng.random.setSeed (1234);
        eng.seedShuffle (99);
    }

    void set (const juce::String& id, double v) { ASSERT_TRUE (data.isContain (id, v, 0)) << id; }
    void setStep (const char* base, int n, double v) { set (juce::String ("m5816_") + base + juce::String (n), v); }
    // The size parameter is the number of steps minus one: 3 gives a window of four steps, 0 a
    // single step.
    void window (int dir, int start, int sizeParam)
    {
        rig.ctrl.dir.value = (float) dir;
        rig.ctrl.start.value = (float) start;
        rig.ctrl.size.value = (float) sizeParam;
    }
};

} // namespace

TEST_F (M5816Engine, DividedStepSubStepPositionsForEachCountAndBlockSize)
{
    // Sub-step k of m sounds k / m of the way through the step, in its own sample: with a
    // step at 547 and blocks of 256 the second "/4" sub-step (2047) falls on a block's
    // last sample.
    struct Case
    {
        int scount;
        int subs;
        int blockSize;
        int first;
    };
    const Case cases[] = { { 0, 4, 256, 547 }, { 0, 4, 1000, 100 }, { 1, 3, 256, 100 }, { 1, 3, 1000, 100 }, { 2, 2, 256, 100 }, { 2, 2, 1000, 100 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scount " + std::to_string (c.scount) + " block " + std::to_string (c.blockSize));
        M5816SeqData d;
        d.createParamMap();
        VykMarq2_M5816Engine e (d);
        vyktest::SeqDriver r;
        r.attach (e);
        r.firstStep = c.first;
        d.setParamVal ("m5816_scount1", c.scount, 0);
        r.ctrl.size.value = 0.0f; // window of one step: step 0 on every clock step

        r.runSteps (1, c.blockSize);

        // Length of one sub-step in samples, of which half is held at the default gate: 6000 / 4 =
        // 1500 gives a gate of 750.
        const double len = 1.0 / c.subs * r.samplesPerTick * r.ticksPerStep;
        ASSERT_EQ ((int) r.hits.size(), c.subs);
        for (int k = 0; k < c.subs; ++k)
        {
            // Positions come from the whole step length and not from added-up rounded parts. For
            // three sub-steps starting at 100 they are 100, 2100 and 4100.
            EXPECT_EQ (r.hits[(size_t) k].pos, c.first + k * r.stepLen() / c.subs) << "sub-step " << k;
            EXPECT_EQ (r.hits[(size_t) k].e.gateLength, (int) (len * 0.5));
            EXPECT_EQ (r.hits[(size_t) k].e.note, 48);
            EXPECT_FALSE (r.hits[(size_t) k].e.tie);
        }
        EXPECT_EQ (r.stepCounter, 1) << "sub-steps are not counted as steps";
        EXPECT_EQ (r.stepValues, std::vector<int> { 0 });
    }
}

// Blocks longer than a sub-step: every sub-step still comes at its own sample, whatever
// the block size.
TEST_F (M5816Engine, SubStepsDueFasterThanBlocksComeAtTheirOwnSamples)
{
    // A block of 6000 contains all four sub-steps, one of 2048 starts with two of them, and with
    // 256 each falls in a different block.
    for (int blockSize : { 6000, 2048, 256 })
    {
        SCOPED_TRACE (blockSize);
        // Engine and driver are shared by the three block sizes, so the pattern state and the
        // recorded hits are cleared between them.
        eng.reset();
        rig.hits.clear();
        rig.firstStep = 100;
        set ("m5816_scount1", 0); // "/4": sub-steps every 1500 samples
        rig.ctrl.size.value = 0.0f;
        // The last sub-step is due at 100 + 4500 = 4600 and the next clock step at 6100. Stopping
        // at 5990 catches the first four hits and nothing of the following step.
        rig.run (5990, blockSize);

        ASSERT_EQ (rig.hits.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (rig.hits[k].pos, 100 + 1500 * (long long) k) << k;
    }
}

TEST_F (M5816Engine, SubStepSwitchesSilenceSingleSubSteps)
{
    rig.firstStep = 0;
    set ("m5816_scount1", 0);
    // Switches count from 1, so turning off 2 and 4 leaves the first and third sub-steps, at 0 and
    // 3000. The remaining ones keep their places and do not move up.
    set ("m5816_step1_subonoff2", 0);
    set ("m5816_step1_subonoff4", 0);
    rig.ctrl.size.value = 0.0f;
    rig.runSteps (1);

    ASSERT_EQ (rig.hits.size(), 2u);
    EXPECT_EQ (rig.hits[0].pos, 0);
    EXPECT_EQ (rig.hits[1].pos, 2 * 1500);
}

TEST_F (M5816Engine, ConnectedSubStepsMakeOneNote)
{
    struct Case
    {
        bool slide;
        bool tie;
        int gate;
    };
    // A quarter of the step is 1500 samples; three connections hold three of them.
    const Case cases[] = { { true, true, (int) (1500 * 1.25 + 3 * 1500) }, { false, false, (int) (1500 * 0.5 + 3 * 1500) } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slide ? "slide" : "no slide");
        M5816SeqData d;
        d.createParamMap();
        VykMarq2_M5816Engine e (d);
        vyktest::SeqDriver r;
        r.attach (e);
        r.firstStep = 40;
        d.setParamVal ("m5816_scount1", 0, 0);
        // Connection k joins sub-step k to the next one, so three of them bind all four into a
        // single note that starts with the first.
        for (int k = 1; k <= 3; ++k)
            d.setParamVal ("m5816_step1_subconnect" + juce::String (k), 1, 0);
        d.setParamVal ("m5816_sld1", c.slide ? 1 : 0, 0);
        r.ctrl.size.value = 0.0f;
        r.runSteps (1);

        ASSERT_EQ (r.hits.size(), 1u);
        EXPECT_EQ (r.hits[0].pos, 40);
        EXPECT_EQ (r.hits[0].e.tie, c.tie);
        // The note's own gate is added to the joined lengths: with slide 1875 + 4500 = 6375
        // samples, which reaches past the step, and without it 750 + 4500 = 5250.
        EXPECT_EQ (r.hits[0].e.gateLength, c.gate);
    }
}

TEST_F (M5816Engine, PartialConnectionHoldsOnlyTheJoinedSubSteps)
{
    set ("m5816_scount1", 0);
    set ("m5816_step1_subconnect1", 1);
    rig.ctrl.size.value = 0.0f;
    rig.runSteps (1);

    ASSERT_EQ (rig.hits.size(), 3u); // 1+2 held, 3, 4
    // One connection adds one sub-step of 1500 to the usual 750, so the note lasts 2250 samples.
    // The sub-step it covers is not triggered again.
    EXPECT_EQ (rig.hits[0].e.gateLength, 750 + 1500);
    EXPECT_EQ (rig.hits[1].pos, 2 * 1500);
    EXPECT_EQ (rig.hits[2].pos, 3 * 1500);
}

TEST_F (M5816Engine, RepeatedStepHoldsTheStepOverClockSteps)
{
    window (0, 0, 3); // steps 0..3
    set ("m5816_scount2", 5); // "x3"
    // For a repeated step the sub-step switches apply to its repetitions.
    set ("m5816_step2_subonoff2", 0); // second repetition silent
    rig.runSteps (8);

    // Step 1 takes three clock steps, and its silent repetition is published as -1 instead of 1.
    // That leaves seven notes for eight clock steps, all of which are counted.
    EXPECT_EQ (rig.stepValues, (std::vector<int> { 0, 1, -1, 1, 2, 3, 0, 1 }));
    EXPECT_EQ (rig.hits.size(), 7u);
    // Each repetition is a whole step long.
    EXPECT_EQ (rig.hits[1].e.gateLength, 3000);
    EXPECT_EQ (rig.stepCounter, 8) << "every repetition is a counted clock step";
}

TEST_F (M5816Engine, WindowAndDirectionSequences)
{
    struct Case
    {
        const char* name;
        int dir, start, sizeParam;
        std::vector<int> skips;
        std::vector<int> expected;
    };
    // The window may run past step 15 and go on at 0, so start 12 with eight steps covers 12 to 15
    // and 0 to 3. Backward begins at the window's last step. The two ping-pong forms differ only
    // in whether an end step is played twice at the turn. When all steps are skipped or the
    // direction is unknown, the engine publishes -1 and does not search forever.
    const Case cases[] = {
        { "forward wraps", 0, 12, 7, {}, { 12, 13, 14, 15, 0, 1, 2, 3, 12, 13 } },
        { "backward", 1, 0, 3, {}, { 3, 2, 1, 0, 3, 2, 1, 0 } },
        { "ping-pong without end repeats", 2, 0, 3, {}, { 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1 } },
        { "ping-pong with end repeats", 3, 0, 3, {}, { 0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3 } },
        { "ping-pong in a shifted window", 2, 6, 2, {}, { 6, 7, 8, 7, 6, 7, 8 } },
        { "skip passes over", 0, 0, 3, { 2 }, { 0, 1, 3, 0, 1, 3 } },
        { "all skipped", 0, 4, 1, { 4, 5 }, { -1, -1, -1 } },
        { "direction out of range", 6, 0, 15, {}, { -1, -1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        M5816SeqData d;
        d.createParamMap();
        VykMarq2_M5816Engine e (d);
        vyktest::SeqDriver r;
        r.attach (e);
        r.ctrl.dir.value = (float) c.dir;
        r.ctrl.start.value = (float) c.start;
        r.ctrl.size.value = (float) c.sizeParam;
        for (int s : c.skips)
            d.setParamVal ("m5816_skip" + juce::String (s + 1), 1, 0);
        r.runSteps ((int) c.expected.size());
        EXPECT_EQ (r.stepValues, c.expected);
        // A rest for every -1, a note for every played step.
        const auto played = std::count_if (c.expected.begin(), c.expected.end(), [] (int s)
                                           { return s >= 0; });
        EXPECT_EQ ((long) r.hits.size(), (long) played);
    }
}

TEST_F (M5816Engine, RandomDirectionStaysInTheWindow)
{
    window (4, 4, 3);
    rig.runSteps (64);
    std::set<int> seen (rig.stepValues.begin(), rig.stepValues.end());
    // Comparing sets asks for two things at once: nothing outside 4 to 7 is played, and all four
    // steps turn up within the 64 draws.
    EXPECT_EQ (seen, (std::set<int> { 4, 5, 6, 7 }));
}

TEST_F (M5816Engine, RandomWithoutRepeatsPlaysEachWindowStepOncePerRun)
{
    window (5, 4, 3);
    // One clock step for the shuffle and then six runs of four. The slices below start at index 1
    // for that reason, and a repeated step within a run would make its set smaller than four.
    rig.runSteps (1 + 4 * 6);
    ASSERT_EQ (rig.stepValues.front(), -1) << "the first clock step only shuffles";
    for (int run = 0; run < 6; ++run)
    {
        std::set<int> steps (rig.stepValues.begin() + 1 + 4 * run, rig.stepValues.begin() + 5 + 4 * run);
        EXPECT_EQ (steps, (std::set<int> { 4, 5, 6, 7 })) << "run " << run;
    }
}

TEST_F (M5816Engine, RandomWithoutRepeatsDropsStepsOutsideAShrunkWindow)
{
    window (5, 0, 15);
    rig.runSteps (3);
    // The order was drawn for sixteen steps and is only partly used up. Its leftover entries can
    // point outside the new window; these may give -1 but must not be played.
    rig.ctrl.size.value = 1.0f; // window 0..1 while the order still holds 16 entries
    // Steps played before the change could be as high as 15, so they are removed before the check.
    rig.stepValues.clear();
    rig.runSteps (20);
    for (int s : rig.stepValues)
        EXPECT_TRUE (s == 0 || s == 1 || s == -1) << s;
}

TEST_F (M5816Engine, ResetCountRestartsThePattern)
{
    rig.resetCount = 4;
    rig.runSteps (10);
    // Without the count the walk would go on to step 4; with it the fifth clock step starts again
    // at 0.
    EXPECT_EQ (rig.stepValues, (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 }));
}

TEST_F (M5816Engine, NoteNumberLimits)
{
    struct Case
    {
        double pitch, oct, shift;
        int note;
    };
    // The note is 48 + pitch + 12 * octave + shift. The highest settings give 48 + 12 + 24 + 24 =
    // 108, the lowest 48 - 24 - 24 = 0, and the middle case 48 + 5 + 12 + 3 = 68, so the extremes
    // stay within the MIDI range.
    const Case cases[] = { { 12, 2, 24, 108 }, { 0, -2, -24, 0 }, { 5, 1, 3, 68 } };
    for (const auto& c : cases)
    {
        M5816SeqData d;
        d.createParamMap();
        VykMarq2_M5816Engine e (d);
        vyktest::SeqDriver r;
        r.attach (e);
        d.setParamVal ("m5816_pitch1", c.pitch, 0);
        d.setParamVal ("m5816_oct1", c.oct, 0);
        r.ctrl.pitchShift.value = (float) c.shift;
        r.ctrl.size.value = 0.0f;
        r.runSteps (1);
        ASSERT_EQ (r.hits.size(), 1u);
        EXPECT_EQ (r.hits[0].e.note, c.note);
    }
}

TEST_F (M5816Engine, StepValuesAndModulationFollowTheSlots)
{
    // Channel 1 (macro source 1) carries 1.0; the pitch of step 1 is pushed up by a full
    // octave, the step velocity up by a shaped depth.
    for (int i = 0; i < rig.maxBlock; ++i)
        rig.modBuffer.setSample (0, i, 1.0f);
    // With these two flags on, the expected velocity and gate come from the step's own values,
    // velo1 and gate1.
    rig.ctrl.veloGlobalStep = true;
    rig.ctrl.gateGlobalStep = true;
    set ("m5816_pitch1", 0);
    set ("m5816_pitch1_modsrc2", 1);
    set ("m5816_pitch1_moddep2", 1.0);
    set ("m5816_velo1", 0.2);
    set ("m5816_velo1_modsrc1", 1);
    set ("m5816_velo1_moddep1", 0.5);
    set ("m5816_gate1", 0.25);
    rig.ctrl.size.value = 0.0f;
    rig.runSteps (1);

    ASSERT_EQ (rig.hits.size(), 1u);
    EXPECT_EQ (rig.hits[0].e.note, 60);
    // The expected value asks the engine's own curve for the shaped depth, so the test checks the
    // sum and not the shape of the curve. The gate is a plain quarter of the step: 6000 * 0.25 =
    // 1500.
    EXPECT_NEAR (rig.hits[0].e.velocity, 0.2f + eng.depthCurve->calcModDep (0.5f), 1e-5);
    EXPECT_EQ (rig.hits[0].e.gateLength, 1500);
}

TEST_F (M5816Engine, DirectionModulationChangesTheRun)
{
    for (int i = 0; i < rig.maxBlock; ++i)
        rig.modBuffer.setSample (4, i, 1.0f);
    window (0, 0, 3);
    rig.ctrl.dir.store (1, 5); // macro knob 1
    rig.ctrl.dir.store (3, 0.3); // 5 * shaped depth (0.75) rounds to 1: backward
    rig.runSteps (4);
    // A backward run starts at the window's end, so the 3 in first place shows that the modulated
    // direction already applies to the first step.
    EXPECT_EQ (rig.stepValues, (std::vector<int> { 3, 2, 1, 0 }));
}

TEST_F (M5816Engine, OffOrImprobableStepsRest)
{
    set ("m5816_on1", 0);
    set ("m5816_prob2", 0);
    set ("m5816_scount3", 0);
    set ("m5816_prob3", 0); // a divided step that fails its test is silent throughout
    window (0, 0, 2);
    rig.runSteps (3);
    // Steps that are off or fail their probability test still publish their number, unlike skipped
    // ones, so the display follows the pattern even though nothing sounds.
    EXPECT_EQ (rig.stepValues, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE (rig.hits.empty());
}

TEST_F (M5816Engine, BadCountsAndOddClocksStaySafe)
{
    // Counts stored unclamped are limited before they pick a sub-step count.
    set ("m5816_scount1", 99); // read as "x4"
    set ("m5816_scount2", -7); // read as "/4"
    window (0, 0, 1);
    rig.runSteps (5);
    // Held at "x4", step 0 fills four clock steps before step 1 gets its turn.
    EXPECT_EQ (rig.stepValues, (std::vector<int> { 0, 0, 0, 0, 1 }));

    // The engine is called directly so that zero, negative, not-a-number, infinite and huge clock
    // values reach it. Even calls carry a step and odd ones do not, so both paths meet each value.
    // No call may leave the list empty or yield a negative gate.
    for (double spt : { 0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e12 })
    {
        std::vector<NoteEvent> notes;
        for (int k = 0; k < 6; ++k)
        {
            bool trig = k % 2 == 0, sub = false;
            int offset = 3;
            notes.clear();
            eng.processSeqBlock (notes, trig, sub, 0, spt, 0, rig.stepValue, 120.0, offset, k, 0, 0, rig.ctrl, 64);
            ASSERT_GE (notes.size(), 1u);
            ASSERT_LE (notes.size(), 4u); // a step and its sub-steps at most
            for (const auto& e : notes)
                EXPECT_GE (e.gateLength, 0);
        }
    }
    std::vector<NoteEvent> notes;
    bool trig = true, sub = false;
    int offset = 0;
    eng.processSeqBlock (notes, trig, sub, 0, 50.0, 0, rig.stepValue, 120.0, offset, 0, 0, 57, rig.ctrl, 0);
    EXPECT_EQ (notes.size(), 1u);
}

TEST_F (M5816Engine, OneProbabilityTestCoversADividedStepButItsLastSubStep)
{
    set ("m5816_scount1", 0); // "/4"
    set ("m5816_prob1", 0.5);
    rig.ctrl.size.value = 0.0f;
    const int steps = 200;
    rig.runSteps (steps);

    std::map<int, int> perStep; // notes per clock step
    for (const auto& h : rig.hits)
        ++perStep[(int) (h.pos / rig.stepLen())];
    // The result shows how the tests are shared. One draw decides for the first three sub-steps,
    // and the last needs a further draw of its own: 0 notes when the first fails, 3 or 4 when it
    // passes. Independent draws would also give 1 or 2, and a last sub-step sounding after a
    // failed first draw would give 1.
    std::set<int> counts;
    // Looking up a clock step that had no hit creates an entry of 0, which is how silent steps get
    // into the set.
    for (int k = 0; k < steps; ++k)
        counts.insert (perStep[k]);
    EXPECT_EQ (counts, (std::set<int> { 0, 3, 4 }));
}
