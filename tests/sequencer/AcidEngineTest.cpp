/*
 * Checks which step an engine plays next and what note it makes of it: order by direction and
 * window, pitch, velocity, gate length, ties, rests, probability and modulation. Tests write
 * per-step values into the data and global controls into the driver's control unit, then run
 * blocks through the driver, which reports the step and the note appended. The engine keeps its
 * place in the pattern from call to call, so tests that compare several cases reset it before each
 * one. The last test calls the engine's block method directly, to control the block length and run
 * without a modulation buffer.
 */
#include "tests/sequencer/SeqDriver.h"
#include "engines/sequencer/AcidEngine.h"

using vyktest::SeqDriver;

namespace
{
// Member order matters: the engine is built on the data and the driver on the engine, so each must
// be declared after what it refers to. The parameter map is filled in the constructor body, when
// all three already exist.
class AcidEngineTest : public ::testing::Test
{
protected:
    AcidEngineTest() { data.createParamMap(); }

    // Despite its name, isContain also stores the value, and it returns false for an id it does
    // not know. ASSERT_TRUE in a helper leaves only the helper, so the calling test runs on after
    // a misspelt id, but is marked failed.
    void set (const juce::String& id, double v, int snapshot = 0) { ASSERT_TRUE (data.isContain (id, v, snapshot)) << id; }
    // The size is the number of steps minus one and the window wraps at 16: start 14 with size 3
    // covers 14, 15, 0 and 1, and size 0 is a single step.
    void window (int dir, int start, int size)
    {
        rig.ctrl.dir.value = (float) dir;
        rig.ctrl.start.value = (float) start;
        rig.ctrl.size.value = (float) size;
    }

    AcidSeqData data;
    VykMarq2_AcidEngine engine { data };
    SeqDriver rig { engine, SeqDriver::shortSteps };
};

struct SequenceCase
{
    const char* name;
    int dir, start, size;
    std::vector<int> expected;
};

// Backward starts at the window's far end, so start 14 with size 3 begins at (14 + 3) % 16 = 1.
// Ping-pong once plays each turning step a single time, ping-pong twice repeats it. The random
// directions appear here only with one step, where the result does not depend on the draw; the
// leading -1 is the call that builds the shuffled order.
const SequenceCase sequenceCases[] = {
    { "forward, whole pattern", 0, 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } },
    { "backward, whole pattern", 1, 0, 15, { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15 } },
    { "ping-pong once, whole pattern", 2, 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1 } },
    { "ping-pong twice, whole pattern", 3, 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1 } },
    { "forward, wrapping window", 0, 14, 3, { 14, 15, 0, 1, 14, 15, 0, 1, 14 } },
    { "backward, wrapping window", 1, 14, 3, { 1, 0, 15, 14, 1, 0, 15, 14, 1 } },
    { "ping-pong once, wrapping window", 2, 14, 3, { 14, 15, 0, 1, 0, 15, 14, 15, 0, 1, 0 } },
    { "ping-pong twice, wrapping window", 3, 14, 3, { 14, 15, 0, 1, 1, 0, 15, 14, 14, 15 } },
    { "forward, inner window", 0, 3, 4, { 3, 4, 5, 6, 7, 3, 4 } },
    { "backward, inner window", 1, 3, 4, { 7, 6, 5, 4, 3, 7 } },
    { "forward, one step", 0, 5, 0, { 5, 5, 5, 5 } },
    { "backward, one step", 1, 5, 0, { 5, 5, 5, 5 } },
    { "ping-pong once, one step", 2, 5, 0, { 5, 5, 5, 5, 5 } },
    { "ping-pong twice, one step", 3, 5, 0, { 5, 5, 5, 5, 5 } },
    { "random, one step", 4, 9, 0, { 9, 9, 9, 9 } },
    { "random without repeats, one step", 5, 9, 0, { -1, 9, 9, 9, 9 } },
    { "ping-pong once, two steps", 2, 15, 1, { 15, 0, 15, 0, 15 } },
};
} // namespace

TEST_F (AcidEngineTest, StepSequencesPerDirectionAndWindow)
{
    for (const auto& c : sequenceCases)
    {
        SCOPED_TRACE (c.name);
        // Without the reset a case would continue from the step where the previous one stopped.
        engine.reset();
        window (c.dir, c.start, c.size);
        EXPECT_EQ (rig.steps ((int) c.expected.size()), c.expected);
    }
}

TEST_F (AcidEngineTest, DefaultsPlayNote48WithHalfVelocityAndHalfGate)
{
    for (int i = 0; i < 16; ++i)
    {
        const auto r = rig.call (true, 10);
        EXPECT_EQ (r.step, i);
        ASSERT_EQ (r.numEvents, 1);
        EXPECT_EQ (r.note.note, 48);
        EXPECT_FLOAT_EQ (r.note.velocity, 0.5f);
        // The driver's short steps are 120 samples long, so a gate of 0.5 gives 60.
        EXPECT_EQ (r.note.gateLength, 60);
        EXPECT_FALSE (r.note.tie);
        EXPECT_EQ (r.note.sampleOffset, 10);
    }
}

TEST_F (AcidEngineTest, BlockWithoutStepAppendsOneRestAndKeepsTheStep)
{
    rig.call();
    rig.call();
    // A block in which no step falls still yields one event, a rest with offset -1, so callers can
    // count on one entry per call. The position stays at step 1 and the next real step is 2.
    const auto r = rig.call (false);
    EXPECT_EQ (r.numEvents, 1);
    EXPECT_TRUE (r.note.isRest());
    EXPECT_EQ (r.note.sampleOffset, -1);
    EXPECT_EQ (r.step, 1);
    EXPECT_EQ (rig.call().step, 2);
}

TEST_F (AcidEngineTest, ResetCountRestartsThePass)
{
    std::vector<int> got;
    // The third argument is the number of steps after which the pass restarts; with 4, step 3 is
    // followed by 0 although the window has 16 steps.
    for (int i = 0; i < 10; ++i)
        got.push_back (rig.call (true, 0, 4).step);
    EXPECT_EQ (got, vyktest::seq ({ 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 }));

    engine.reset();
    // The step count belongs to the driver, not the engine, so it has to be zeroed separately.
    rig.stepCounter = 0;
    got.clear();
    // A count of 0 means no early restart: the pattern runs to step 15 and wraps only at the end
    // of the window.
    for (int i = 0; i < 18; ++i)
        got.push_back (rig.call (true, 0, 0).step);
    EXPECT_EQ (got[16], 0);
    EXPECT_EQ (got[17], 1);
    EXPECT_EQ (got[15], 15);
}

TEST_F (AcidEngineTest, RandomDirectionsStayInTheWindow)
{
    engine.random.setSeed (7);
    window (4, 12, 5); // steps 12..15, 0, 1
    std::set<int> seen;
    for (int i = 0; i < 300; ++i)
    {
        const int s = rig.call().step;
        EXPECT_TRUE ((s >= 12 && s <= 15) || s == 0 || s == 1) << s;
        seen.insert (s);
    }
    // All six steps must turn up, so a generator stuck on part of the window fails too. The fixed
    // seed makes the 300 draws repeatable.
    EXPECT_EQ (seen.size(), 6u);
}

TEST_F (AcidEngineTest, RandomWithoutRepeatsPlaysEachStepOncePerCycle)
{
    engine.random.setSeed (11);
    window (5, 6, 4); // steps 6..10
    EXPECT_EQ (rig.call().step, -1); // the first use only builds the order
    EXPECT_TRUE (rig.notes.front().isRest());

    std::vector<std::vector<int>> cycles;
    for (int c = 0; c < 6; ++c)
    {
        // The building call above has already been used up, so every group of five calls lines up
        // with one full cycle; any offset would mix two cycles and break the sorted comparison.
        auto cycle = rig.steps (5);
        auto sorted = cycle;
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, vyktest::seq ({ 6, 7, 8, 9, 10 }));
        cycles.push_back (cycle);
    }
    // At least one later cycle must differ from the first, which shows that the order is shuffled
    // again and not just replayed.
    EXPECT_TRUE (std::any_of (cycles.begin() + 1, cycles.end(), [&] (auto& c)
                              { return c != cycles.front(); }));

    // The order survives a reset; a smaller window rejects entries made for the larger one.
    engine.reset();
    window (5, 6, 1);
    for (int i = 0; i < 20; ++i)
    {
        const int s = rig.call().step;
        // This also rules out -1: after the reset the kept order is used at once, with no silent
        // building call.
        EXPECT_TRUE (s == 6 || s == 7) << s;
    }
}

TEST_F (AcidEngineTest, StepThatIsOffStillAdvancesAndRests)
{
    // Parameter ids count steps from 1, reported steps from 0, so seq_on3 is step 2.
    set ("seq_on3", 0.0);
    rig.call();
    rig.call();
    const auto r = rig.call();
    EXPECT_EQ (r.step, 2);
    EXPECT_TRUE (r.note.isRest());
    EXPECT_EQ (r.numEvents, 1);
    EXPECT_FALSE (rig.call().note.isRest());
}

TEST_F (AcidEngineTest, NoteFormulaAtItsLimits)
{
    struct Case
    {
        double pitch, oct, pshift;
        int note;
    };
    // The note is 48 + pitch + 12 * octave + shift, for example 48 + 7 + 12 - 3 = 64. Pitch is
    // limited to 0..12 and octave to -2..2 first, so -5 and -9 become 0 and -2, giving 48 - 24 =
    // 24. A NaN pitch counts as 0.
    const Case cases[] = {
        { 0, 0, 0, 48 },
        { 12, 2, 24, 108 },
        { 0, -2, -24, 0 },
        { 12.7, 0, 0, 60 }, // fractions truncate
        { 7, 1, -3, 64 },
        { 20, 0, 0, 60 }, // out-of-range stored values are limited before use
        { -5, -9, 0, 24 },
        { std::nan (""), 0, 0, 48 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pitch << " " << c.oct << " " << c.pshift);
        // Puts the engine back on step 0, the step whose values are set below.
        engine.reset();
        set ("seq_pitch1", c.pitch);
        set ("seq_oct1", c.oct);
        rig.ctrl.pitchShift.value = (float) c.pshift;
        const auto r = rig.call();
        EXPECT_EQ (r.step, 0);
        EXPECT_EQ (r.note.note, c.note);
    }
}

TEST_F (AcidEngineTest, SlideAndAccent)
{
    struct Case
    {
        const char* name;
        double sld, acc;
        float velo, gate, accLevel;
        bool rest;
        int gateLen;
        bool tie;
        float vel;
    };
    // Gate lengths follow from the 120-sample step: a slide gives 1.25 * 120 = 150 and a gate of
    // 0.25 gives 30. Slide is decided before the gate, so a zero gate silences only a step without
    // slide.
    const Case cases[] = {
        { "slide ties with 1.25 steps and ignores the gate", 1, 0, 0.5f, 0.0f, 0.5f, false, 150, true, 0.5f },
        { "no slide, zero gate is a rest", 0, 0, 0.5f, 0.0f, 0.5f, true, 0, false, 0.0f },
        { "accent lifts zero velocity", 0, 1, 0.0f, 0.5f, 0.5f, false, 60, false, 0.5f },
        { "full accent level gives full velocity", 0, 1, 0.4f, 0.5f, 1.0f, false, 60, false, 1.0f },
        { "no accent keeps velocity", 0, 0, 0.4f, 0.25f, 1.0f, false, 30, false, 0.4f },
        { "zero velocity without accent is a rest", 0, 0, 0.0f, 0.5f, 1.0f, true, 0, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine.reset();
        set ("seq_sld1", c.sld);
        set ("seq_acc1", c.acc);
        rig.ctrl.velo.value = c.velo;
        rig.ctrl.gate.value = c.gate;
        rig.ctrl.acc.value = c.accLevel;
        const auto r = rig.call();
        ASSERT_EQ (r.numEvents, 1);
        EXPECT_EQ (r.note.isRest(), c.rest);
        // On rest rows the length, tie and velocity in the table are not compared.
        if (! c.rest)
        {
            EXPECT_EQ (r.note.gateLength, c.gateLen);
            EXPECT_EQ (r.note.tie, c.tie);
            EXPECT_FLOAT_EQ (r.note.velocity, c.vel);
        }
    }
}

TEST_F (AcidEngineTest, ProbabilityWithAndWithoutOnModulation)
{
    engine.random.setSeed (3);
    window (0, 0, 0); // always step 0

    // An active on-slot rounds the probability: 0.3 never sounds, 0.6 always does.
    set ("seq_on1_modsrc1", 1);
    set ("seq_on1_moddep1", 0.5);
    // The source is held at 0, so the slot adds nothing to the on value; what changes the result
    // is only that a slot is active.
    rig.setModChannel (1, 0.0f);
    set ("seq_prob1", 0.3);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE (rig.call().note.isRest());
    set ("seq_prob1", 0.6);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE (rig.call().note.isRest());

    // Without modulation 0.3 sounds on about 30 % of the steps.
    set ("seq_on1_modsrc1", 0);
    set ("seq_prob1", 0.3);
    int sounding = 0;
    const int total = 4000;
    for (int i = 0; i < total; ++i)
        sounding += rig.call().note.isRest() ? 0 : 1;
    // With 4000 draws the standard deviation is about 0.007, so the tolerance of 0.04 is more than
    // five times that.
    EXPECT_NEAR ((double) sounding / total, 0.3, 0.04);

    set ("seq_prob1", 0.0);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE (rig.call().note.isRest());
}

TEST_F (AcidEngineTest, ModulationIsReadAtTheStepOffsetWithinTheBlock)
{
    // Pitch slot on source 2 at full depth; the source is 1.0 only at sample 40.
    set ("seq_pitch1_modsrc2", 2);
    set ("seq_pitch1_moddep2", 1.0);
    window (0, 0, 0);
    rig.modBuffer.clear();
    // Sources count from 1 and buffer channels from 0, so source 2 reads channel 1. A pulse one
    // sample wide shows that the value is taken exactly at the step's offset: sample 41 already
    // reads 0.
    rig.modBuffer.setSample (1, 40, 1.0f);

    EXPECT_EQ (rig.call (true, 40).note.note, 60); // round (0 + 12 m) = 12
    EXPECT_EQ (rig.call (true, 41).note.note, 48);

    // Size modulated down to one step.
    engine.reset();
    set ("seq_pitch1_modsrc2", 0);
    rig.setModChannel (3, 1.0f);
    // Source 3 at full level with depth -1 takes the whole range off the size: 15 - 15 = 0,
    // leaving only the start step 4.
    rig.ctrl.size.store (1, 3);
    rig.ctrl.size.store (3, -1.0);
    rig.ctrl.size.value = 15.0f;
    rig.ctrl.start.value = 4.0f;
    EXPECT_EQ (rig.steps (3), vyktest::seq ({ 4, 4, 4 }));
}

TEST_F (AcidEngineTest, OutOfRangeControlValuesAreLimitedAndTheSearchEnds)
{
    struct Case
    {
        float dir, start, size;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = { { 42, 99, -5 }, { -3, -7, 300 }, { nan, nan, nan }, { inf, -inf, inf }, { 5, 15, -1 } };
    for (const auto& c : cases)
    {
        engine.reset();
        rig.ctrl.dir.value = c.dir;
        rig.ctrl.start.value = c.start;
        rig.ctrl.size.value = c.size;
        // Forty calls go round even a full 16-step window more than twice, so wrapping is covered
        // as well. A step of -1 is accepted because random without repeats reports it when it
        // first builds its order.
        for (int i = 0; i < 40; ++i)
        {
            const auto r = rig.call();
            EXPECT_EQ (r.numEvents, 1);
            EXPECT_GE (r.step, -1);
            EXPECT_LE (r.step, 15);
        }
    }

    // Direct calls with arguments outside the model never hang either.
    for (int dir : { -1, 0, 1, 2, 3, 4, 5, 6 })
        for (int size : { -4, 0, 1, 16, 40 })
        {
            // There is no reset between these calls, so each direction and size also has to cope
            // with the position left by the one before.
            const int s = engine.stepProcess (dir, 20, size);
            EXPECT_GE (s, -1);
            EXPECT_LE (s, 15);
        }
}

TEST_F (AcidEngineTest, PlaysTheUnitOfTheGivenSnapshot)
{
    set ("seq_pitch1", 5, 7);
    EXPECT_EQ (rig.call (true, 0, 0, 7).note.note, 53);
    // Both calls must play step 0, since only its pitch differs between the snapshots: 48 + 5 = 53
    // in snapshot 7, 48 in snapshot 0.
    engine.reset();
    EXPECT_EQ (rig.call (true, 0, 0, 0).note.note, 48);
}

TEST (AcidEngineBlocks, OddBlockLengthsAndMissingModulationBlock)
{
    AcidSeqData data;
    data.createParamMap();
    data.isContain ("seq_pitch1_modsrc1", 1, 0);
    data.isContain ("seq_pitch1_moddep1", 1.0, 0);
    VykMarq2_AcidEngine engine (data);
    SeqCtrlDataUnit ctrl;
    // Keeps the engine on step 0, the one step with a modulation slot, however often run is
    // called.
    ctrl.size.value = 0.0f;
    juce::Value stepValue;
    std::vector<NoteEvent> notes;

    auto run = [&] (int offset, int n)
    {
        notes.clear();
        bool trig = true, sub = false;
        engine.processSeqBlock (notes, trig, sub, 0, 1.0, 0, stepValue, 120.0, offset, 0, 0, 0, ctrl, n);
        EXPECT_EQ (notes.size(), 1u);
        // A failed EXPECT does not stop the lambda, so an empty list is caught before front() is
        // used.
        return notes.empty() ? -1 : notes.front().note;
    };

    EXPECT_EQ (run (10, 64), 48); // no modulation block yet: the slot reads nothing

    juce::AudioBuffer<float> mod (12, 64);
    mod.clear();
    juce::FloatVectorOperations::fill (mod.getWritePointer (0), 1.0f, 64);
    // The AudioBlock only points at the buffer's samples, so mod must stay alive for as long as
    // blocks are run. The call comes after the first run on purpose, as that one checks the engine
    // without a block.
    engine.setModBuf (juce::dsp::AudioBlock<float> (mod));
    EXPECT_EQ (run (10, 64), 60);
    EXPECT_EQ (run (500, 64), 60); // an offset past the block reads its last sample
    EXPECT_EQ (run (0, 0), 48); // an empty block reads nothing
    EXPECT_EQ (run (3, 9999), 60); // longer than the block: limited to it
}
