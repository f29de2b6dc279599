/*
 * Drives the Dark sequencer engine call by call and checks which of the 16 steps it delivers and
 * with what note. Patterns go into unit 0 of the data model through its IDs, directions and ranges
 * straight into the rig's control values. Steps 0 to 7 form the upper row and 8 to 15 the bottom
 * one, each with its own direction. Tests that run several patterns on one fixture first call init
 * on the data and reset on the engine, since buttons and playing position carry over.
 */
#include "tests/sequencer/SeqDriver.h"
#include "engines/sequencer/DarkEngine.h"

using vyktest::SeqDriver;

namespace
{
class DarkEngineTest : public ::testing::Test
{
protected:
    DarkEngineTest()
    {
        data.createParamMap();
        engine.setRandomSeed (1234);
    }

    void set (const juce::String& id, double v) { ASSERT_TRUE (data.isContain (id, v, 0)) << id; }
    // Steps are counted from 0 here and from 1 in the IDs. Flow value 1 is Jump and 2 is Stop;
    // trigger value 1 is Off and 2 is Skip.
    void flow (int step, int value) { set ("darkseq_buttonb" + juce::String (step + 1), value); }
    void trigger (int step, int value) { set ("darkseq_buttona" + juce::String (step + 1), value); }
    void dirs (int upper, int bottom)
    {
        rig.ctrl.darkDir1.value = (float) upper;
        rig.ctrl.darkDir2.value = (float) bottom;
    }

    // The step each call delivers, -1 when a call delivers none.
    std::vector<int> delivered (int count)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
        {
            // -100 is no valid step, so finding it unchanged after the call means the engine
            // published none.
            rig.stepValue = -100;
            const auto r = rig.call();
            EXPECT_EQ (r.numEvents, 1);
            out.push_back (r.step == -100 ? -1 : r.step);
        }
        return out;
    }

    // The engine is built from the data and the rig from the engine. Members are constructed in
    // the order of their declaration, so these three must keep theirs.
    DarkSeqData data;
    VykMarq2_DarkEngine engine { data };
    SeqDriver rig { engine, SeqDriver::shortSteps };
};

struct FlowCase
{
    const char* name;
    int dir1, dir2;
    std::vector<int> jumps, stops, skips;
    std::vector<int> expected;
};

// Direction 0 is forward and 1 backward. One Jump ends the pass: at 5 with the upper row backward,
// 7, 6, 5 play and 7 follows. Two Jumps bound a loop, from 3 up to 12 and back to 3. With both
// rows backward, the upper row goes from 7 to 3 and the bottom one then enters at 12, even if 12
// is Skip. If both Jumps lie in the bottom row, a forward upper row is left out, while a backward
// one plays in full first.
const FlowCase flowCases[] = {
    { "defaults", 0, 0, {}, {}, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } },
    { "upper backward", 1, 0, {}, {}, {}, { 7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15, 7 } },
    { "bottom backward", 0, 1, {}, {}, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 15, 14, 13, 12, 11, 10, 9, 8, 0 } },
    { "jump at 5", 0, 0, { 5 }, {}, {}, { 0, 1, 2, 3, 4, 5, 0, 1, 2 } },
    { "jump at 5, upper backward", 1, 0, { 5 }, {}, {}, { 7, 6, 5, 7, 6, 5, 7 } },
    { "jump at 12, both backward", 1, 1, { 12 }, {}, {}, { 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 7, 6 } },
    { "jumps at 3 and 12", 0, 0, { 3, 12 }, {}, {}, { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 4 } },
    { "jumps at 3 and 12, both backward", 1, 1, { 3, 12 }, {}, {}, { 7, 6, 5, 4, 3, 12, 11, 10, 9, 8, 7, 6 } },
    { "jumps at 3 and 12, bottom backward", 0, 1, { 3, 12 }, {}, {}, { 3, 4, 5, 6, 7, 12, 11, 10, 9, 8, 3 } },
    { "jumps at 3 and 12, both backward, 12 Skip", 1, 1, { 3, 12 }, {}, { 12 }, { 7, 6, 5, 4, 3, 12, 11, 10, 9, 8, 7 } },
    { "jumps at 2 and 5", 0, 0, { 2, 5 }, {}, {}, { 2, 3, 4, 5, 2, 3 } },
    { "jumps at 2 and 5, upper backward", 1, 0, { 2, 5 }, {}, {}, { 5, 4, 3, 2, 5, 4 } },
    { "single jump at 0", 0, 0, { 0 }, {}, {}, { 0, 0, 0, 0 } },
    { "single jump at 0, Skip", 0, 0, { 0 }, {}, { 0 }, { -1, -1, -1 } },
    { "jumps at 10 and 13", 0, 0, { 10, 13 }, {}, {}, { 10, 11, 12, 13, 10, 11 } },
    { "jumps at 10 and 13, upper backward", 1, 0, { 10, 13 }, {}, {}, { 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12, 13, 7 } },
    { "jumps at 10 and 13, bottom backward", 0, 1, { 10, 13 }, {}, {}, { 13, 12, 11, 10, 13, 12 } },
    { "stop at 10", 0, 0, {}, { 10 }, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1 } },
    { "stop at 2, upper backward", 1, 0, {}, { 2 }, {}, { 7, 6, 5, 4, 3, 2, -1, -1 } },
    { "stop on a Skip step is ignored", 0, 0, {}, { 10 }, { 10 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 0 } },
    { "skips", 0, 0, {}, {}, { 3, 8, 15 }, { 0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 0 } },
    { "all Skip", 0, 0, {}, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }, { -1, -1, -1 } },
    { "jump at 5 behind Skip steps", 0, 0, { 5 }, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { -1, -1, -1 } },
    // Nothing playable lies before the Jump in playing order; the search gives up instead
    // of cycling for ever.
    { "jump at 5 behind Skip steps, upper backward", 1, 0, { 5 }, {}, { 5, 6, 7 }, { -1, -1 } },
};
} // namespace

TEST_F (DarkEngineTest, FlowSequences)
{
    for (const auto& c : flowCases)
    {
        SCOPED_TRACE (c.name);
        data.init();
        engine.reset();
        dirs (c.dir1, c.dir2);
        for (int s : c.jumps)
            flow (s, 1);
        for (int s : c.stops)
            flow (s, 2);
        for (int s : c.skips)
            trigger (s, 2);

        EXPECT_EQ (delivered ((int) c.expected.size()), c.expected);
    }
}

TEST_F (DarkEngineTest, StopHoldsThePublishedStepUntilReset)
{
    flow (10, 2);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ (rig.call().step, i);
    for (int i = 0; i < 3; ++i)
    {
        // No marker is set before this call, so the step published last stays in view: 10, where
        // delivered() would report -1.
        const auto r = rig.call();
        EXPECT_EQ (r.step, 10);
        EXPECT_TRUE (r.note.isRest());
    }
    engine.reset();
    EXPECT_EQ (rig.call().step, 0);
    EXPECT_EQ (engine.getLastStep(), 0);
}

TEST_F (DarkEngineTest, OffStepIsPublishedButRests)
{
    trigger (3, 2);
    trigger (4, 1);
    // A Skip step uses up no call, so after 0, 1 and 2 the next call lands on 4. An Off step does
    // take its call and rests.
    rig.steps (3);
    const auto r = rig.call();
    EXPECT_EQ (r.step, 4);
    EXPECT_TRUE (r.note.isRest());
    EXPECT_FALSE (rig.call().note.isRest());
}

TEST_F (DarkEngineTest, DefaultNoteVelocityAndGate)
{
    const auto r = rig.call (true, 33);
    EXPECT_EQ (r.note.note, 48);
    EXPECT_FLOAT_EQ (r.note.velocity, 0.5f);
    EXPECT_EQ (r.note.gateLength, 60);
    EXPECT_FALSE (r.note.tie);
    EXPECT_EQ (r.note.sampleOffset, 33);
}

TEST_F (DarkEngineTest, NoteFormulaAtItsLimits)
{
    struct Case
    {
        double knob;
        float range, oct1, oct2, pshift;
        int step;
        int note;
    };
    // The note is 48 plus knob * 12 * (range + 1), rounded up, plus 12 * (octave - 1) and the
    // pitch shift. Knob 0.5 at range 0 gives 48 + 6 = 54; knob 0.01 gives 0.12, which becomes 1
    // and so 49. The sixth case adds up to 48 + 60 + 12 + 24 = 144 and is held at 127.
    const Case cases[] = {
        { 0.5, 0, 1, 1, 0, 0, 54 },
        { 1.0, 4, 1, 1, 0, 0, 108 },
        { 0.01, 0, 1, 1, 0, 0, 49 },
        { 0.0, 0, 0, 1, 0, 0, 36 }, // upper row octave -1
        { 0.0, 0, 0, 2, 0, 8, 60 }, // bottom row follows its own octave
        { 1.0, 4, 2, 2, 24, 0, 127 }, // limited to the MIDI range
        { 0.0, 0, 0, 0, -24, 0, 12 },
        { 3.0, 9, 1, 1, 0, 0, 108 }, // stored values outside their ranges are limited
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.knob << " range " << c.range << " step " << c.step);
        data.init();
        engine.reset();
        // Skipping the steps before it makes the wanted step the first one delivered.
        for (int s = 0; s < c.step; ++s)
            trigger (s, 2);
        set ("darkseq_pitch" + juce::String (c.step + 1), c.knob);
        rig.ctrl.darkKnobRng.value = c.range;
        rig.ctrl.darkOct1.value = c.oct1;
        rig.ctrl.darkOct2.value = c.oct2;
        rig.ctrl.pitchShift.value = c.pshift;
        const auto r = rig.call();
        EXPECT_EQ (r.step, c.step);
        EXPECT_EQ (r.note.note, c.note);
    }
}

TEST_F (DarkEngineTest, RandomRowsPlayEachStepOncePerCycle)
{
    dirs (2, 2);
    std::vector<std::vector<int>> uppers;
    for (int cycle = 0; cycle < 6; ++cycle)
    {
        const auto got = delivered (16);
        std::vector<int> upper (got.begin(), got.begin() + 8), bottom (got.begin() + 8, got.end());
        uppers.push_back (upper);
        std::sort (upper.begin(), upper.end());
        std::sort (bottom.begin(), bottom.end());
        EXPECT_EQ (upper, vyktest::seq ({ 0, 1, 2, 3, 4, 5, 6, 7 }));
        EXPECT_EQ (bottom, vyktest::seq ({ 8, 9, 10, 11, 12, 13, 14, 15 }));
    }
    // At least one later cycle must differ from the first, so the order has to be drawn anew; the
    // fixed seed keeps the outcome repeatable.
    EXPECT_TRUE (std::any_of (uppers.begin() + 1, uppers.end(), [&] (auto& u)
                              { return u != uppers.front(); }));
}

TEST_F (DarkEngineTest, RandomRowsKeepToTheJumpLoop)
{
    struct Case
    {
        std::vector<int> jumps;
        int lo, hi;
    };
    const Case cases[] = { { { 5 }, 0, 5 }, { { 3, 12 }, 3, 12 }, { { 9, 13 }, 9, 13 } };
    for (const auto& c : cases)
    {
        data.init();
        engine.reset();
        dirs (2, 2);
        for (int s : c.jumps)
            flow (s, 1);
        for (int s : delivered (200))
        {
            EXPECT_GE (s, c.lo);
            EXPECT_LE (s, c.hi);
        }
    }
}

TEST_F (DarkEngineTest, DirectionModulationAndOutOfRangeDirections)
{
    // An out-of-range stored direction is limited to random; every call still delivers.
    dirs (7, -3);
    for (int s : delivered (40))
    {
        EXPECT_GE (s, 0);
        EXPECT_LE (s, 15);
    }

    // Full negative modulation turns the upper row forward again.
    engine.reset();
    dirs (2, 0);
    rig.setModChannel (5, 1.0f);
    rig.ctrl.darkDir1.store (1, 5);
    rig.ctrl.darkDir1.store (3, -1.0);
    EXPECT_EQ (delivered (9), vyktest::seq ({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine.reset();
    // The slot is released first so that the NaN alone decides. It has to read as forward, and
    // with a NaN knob and range the note stays at 48.
    rig.ctrl.darkDir1.store (1, 0);
    rig.ctrl.darkDir1.value = nan;
    rig.ctrl.darkKnobRng.value = nan;
    set ("darkseq_pitch1", nan);
    const auto r = rig.call();
    EXPECT_EQ (r.step, 0);
    EXPECT_EQ (r.note.note, 48);
}

TEST_F (DarkEngineTest, PitchModulationAndResetCount)
{
    set ("darkseq_pitch1_modsrc2", 4);
    set ("darkseq_pitch1_moddep2", 1.0);
    rig.setModChannel (4, 0.5f);
    EXPECT_EQ (rig.call().note.note, 48 + 6); // knob 0 + 0.5 over one octave

    std::vector<int> got;
    engine.reset();
    rig.stepCounter = 0;
    // The third argument restarts the pattern after three steps, so 2 is followed by 0.
    for (int i = 0; i < 7; ++i)
        got.push_back (rig.call (true, 0, 3).step);
    EXPECT_EQ (got, vyktest::seq ({ 0, 1, 2, 0, 1, 2, 0 }));
}

TEST_F (DarkEngineTest, SummaryOneChangeBehindStillEnds)
{
    // A summary that does not match the buttons (as seen between two stores) must not
    // stall or index outside the pattern.
    auto& u = data.units[0];
    // Writing the fields directly goes round isContain, which keeps them in step with the buttons.
    // No button is set here, although the summary claims three Jumps.
    u.numbjumps = 3;
    u.firstjump = 40;
    u.lastjumps = -7;
    u.stoppos = 99;
    for (int s : delivered (20))
    {
        EXPECT_GE (s, -1);
        EXPECT_LE (s, 15);
    }
    // Both indices are valid steps this time but in reverse order, the first Jump behind the last.
    u.numbjumps = 2;
    u.firstjump = 4;
    u.lastjumps = 2;
    for (int s : delivered (20))
    {
        EXPECT_GE (s, -1);
        EXPECT_LE (s, 15);
    }
}
