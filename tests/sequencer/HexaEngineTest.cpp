/*
 * Plays the Hexa engine one clock step at a time and checks the walk over its seven cells together
 * with the note each step yields. Cell 0 is the centre and cells 1 to 6 form the ring; the fixture
 * gives cell k the pitch k, so a note number also tells where the walk stands. Hexa parameters are
 * written straight into the engine's data, while the general controls reach the driver as a copied
 * unit. Walk position and step counter carry over from step to step, so tests that need a known
 * cell reset the engine first. Random choices are checked by counting many steps against a
 * tolerance.
 */
#include "tests/sequencer/SeqDriver.h"
#include "engines/sequencer/HexaEngine.h"

namespace
{
// The Hexa engine with its data, driven step by step: the control values are set by ID
// into snapshot 0 of a control model, which the driver's unit then copies.
struct HexaEngine : public ::testing::Test
{
    static constexpr int blockLen = 512;

    HexaEngine()
    {
        data.createParamMap();
        ctrlData.createParamMap();
        for (int k = 0; k < 7; ++k)
            set ("hexa_pitch" + juce::String (k + 1), (float) k); // cell k plays pitch k
    }

    void set (const juce::String& id, float v) { ASSERT_TRUE (data.isContain (id, v, 0)) << id; }
    // The driver holds a copy, so the unit must be copied again after each change. The whole unit
    // is replaced, which would also undo a value written directly into driver.ctrl.
    void setCtrl (const juce::String& id, float v)
    {
        ASSERT_TRUE (ctrlData.isContain (id, v, 0)) << id;
        driver.ctrl = ctrlData.units[0];
    }
    // Channel `src` of the modulation block holds v everywhere.
    void modChannel (int src, float v) { driver.setModChannel (src, v); }

    // Runs one block and returns its first event. It also checks that the engine added exactly one
    // event and left the trigger flag and the offset as they were. These checks do not stop the
    // test, so an empty list is answered with a rest instead of being indexed.
    NoteEvent step (bool trig = true, int offset = 100, int resetCount = 0)
    {
        driver.resetCount = resetCount;
        const auto& notes = driver.process (trig, offset, blockLen);
        EXPECT_EQ (notes.size(), 1u);
        EXPECT_EQ (driver.trigAfter, trig);
        EXPECT_EQ (driver.offsetAfter, offset);
        return notes.empty() ? NoteEvent::rest() : notes[0];
    }

    HexaSeqData data;
    SeqCtrlData ctrlData;
    VykMarq2_HexaEngine engine { data };
    vyktest::SeqDriver driver { engine, { 44100.0, blockLen, 45.93, 120.0 } };
    juce::AudioBuffer<float>& mod = driver.modBuffer;
    juce::Value& stepValue = driver.stepValue;
    int& counter = driver.stepCounter;
};

const int stepSamples = (int) (45.93 * 120.0); // 5511
} // namespace

TEST_F (HexaEngine, DefaultWalkAndNoteFormula)
{
    // With the default weights the walk leaves the centre once, then circles the ring: after cell
    // 6 comes cell 1, not 0. Each note is 48 plus the cell number.
    const int cells[] = { 0, 1, 2, 3, 4, 5, 6, 1, 2, 3 };
    for (int expected : cells)
    {
        const auto e = step();
        EXPECT_EQ ((int) stepValue.getValue(), expected);
        EXPECT_EQ (e.note, 48 + expected);
        EXPECT_FLOAT_EQ (e.velocity, 0.5f);
        EXPECT_EQ (e.gateLength, (int) (45.93 * 120.0 * 0.5));
        EXPECT_FALSE (e.tie);
        EXPECT_EQ (e.sampleOffset, 100);
        EXPECT_EQ (e.noteId, -1);
    }
}

TEST_F (HexaEngine, BlockWithoutStepAppendsOneRest)
{
    const auto e = step (false);
    EXPECT_TRUE (e.isRest());
    EXPECT_EQ (e.sampleOffset, -1);
    // The value -1 means that no cell has been played yet; a block without a trigger must not
    // start the walk.
    EXPECT_EQ (engine.curCell, -1);
}

TEST_F (HexaEngine, ResetCount)
{
    std::vector<int> cells;
    for (int i = 0; i < 10; ++i)
    {
        step (true, 0, 4);
        cells.push_back (engine.curCell);
    }
    EXPECT_EQ (cells, (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 }));

    // The counter belongs to the driver and the position to the engine, so both are put back. With
    // a reset count of 0 the pattern is never restarted, and the walk goes on round the ring.
    engine.reset();
    counter = 0;
    cells.clear();
    for (int i = 0; i < 9; ++i)
    {
        step (true, 0, 0);
        cells.push_back (engine.curCell);
    }
    EXPECT_EQ (cells, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 1, 2 }));
}

TEST_F (HexaEngine, MoveWeightsAllZeroDrawEvenly)
{
    for (int k = 1; k <= 5; ++k)
        set ("hexa_stepact" + juce::String (k), 0.0f);
    // Only steps that leave a ring cell are counted, since the centre has weights of its own. Five
    // moves drawn evenly give each a share of 0.2. The repeat count gets a little more, because
    // the random move picks among six ring cells and hits the current one in a sixth of its draws:
    // 0.2 + 0.0333 = 0.2333.
    int fromRing = 0, toCentre = 0, repeats = 0;
    int prev = -1;
    for (int i = 0; i < 6000; ++i)
    {
        step();
        if (prev >= 1)
        {
            ++fromRing;
            toCentre += engine.curCell == 0 ? 1 : 0;
            repeats += engine.curCell == prev ? 1 : 0;
        }
        prev = engine.curCell;
    }
    EXPECT_NEAR ((double) toCentre / fromRing, 0.2, 0.03);
    EXPECT_NEAR ((double) repeats / fromRing, 0.2 + 0.2 / 6.0, 0.03); // "repeat", or "random" landing on itself
}

TEST_F (HexaEngine, CentreWeightOnStayKeepsTheWalkInTheCentre)
{
    set ("hexa_centerstepact1", 1.0f);
    set ("hexa_centerstepact2", 0.0f);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (step().note, 48);
}

TEST_F (HexaEngine, CentreWeightsAllZeroGoToTheRingEvenly)
{
    set ("hexa_centerstepact2", 0.0f);
    set ("hexa_stepact1", 0.0f);
    set ("hexa_stepact5", 1.0f); // ring -> centre every time
    std::array<int, 7> seen {};
    for (int i = 0; i < 3000; ++i)
    {
        step();
        ++seen[(size_t) engine.curCell];
    }
    // The walk starts in the centre and alternates with the ring, so 3000 steps visit the centre
    // exactly 1500 times. The other 1500 spread over six cells, 250 each, and only that part is
    // subject to chance.
    EXPECT_EQ (seen[0], 1500);
    for (int c = 1; c <= 6; ++c)
        EXPECT_NEAR (seen[(size_t) c], 250, 60) << c;
}

TEST_F (HexaEngine, ModulatedMoveWeights)
{
    // The forward weight pulled to 0 and the centre weight pushed to 100 by modulation.
    set ("hexa_stepact1_modsrc1", 1.0f);
    set ("hexa_stepact1_moddep1", -1.0f);
    set ("hexa_stepact5_modsrc1", 1.0f);
    set ("hexa_stepact5_moddep1", 1.0f);
    modChannel (1, 1.0f);
    std::vector<int> cells;
    for (int i = 0; i < 6; ++i)
    {
        step();
        cells.push_back (engine.curCell);
    }
    // The centre keeps its default weights, which lead to cell 1, so the pushed centre move gives
    // a strict alternation.
    EXPECT_EQ (cells, (std::vector<int> { 0, 1, 0, 1, 0, 1 }));
}

TEST_F (HexaEngine, SlurDecidesTieAndLength)
{
    set ("hexa_slurprob", 1.0f);
    for (int i = 0; i < 10; ++i)
    {
        const auto e = step();
        EXPECT_TRUE (e.tie);
        // A tied note is held for 1.25 steps, past the start of the next one: 5511.6 * 1.25 =
        // 6889.5, cut to 6889 samples. An untied note at the default gate gets half a step, 2755.
        EXPECT_EQ (e.gateLength, (int) (45.93 * 120.0 * 1.25));
    }

    set ("hexa_slurprob", 0.5f);
    int tied = 0;
    for (int i = 0; i < 2000; ++i)
        tied += step().tie ? 1 : 0;
    EXPECT_NEAR (tied / 2000.0, 0.5, 0.05);
}

TEST_F (HexaEngine, ModulatedSlurIsAllOrNothing)
{
    const float fullDepthGain = Scurve<float>::acquire()->calcModDep (1.0f);
    // The sums below count on a depth of 1 passing through the curve unchanged, as in 0.3 + 0.25 *
    // 1 = 0.55. If the curve were altered, the test stops here and does not report misleading tie
    // counts.
    ASSERT_FLOAT_EQ (fullDepthGain, 1.0f);
    set ("hexa_slurprob", 0.3f);
    set ("hexa_slurprob_modsrc1", 2.0f);
    set ("hexa_slurprob_moddep1", 1.0f);

    modChannel (2, 0.25f); // 0.55 -> 1: every note tied
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE (step().tie);
    modChannel (2, 0.1f); // 0.4 -> 0: tied only on a draw of exactly 0
    int tied = 0;
    for (int i = 0; i < 200; ++i)
        tied += step().tie ? 1 : 0;
    EXPECT_EQ (tied, 0);
}

TEST_F (HexaEngine, GateFactor)
{
    setCtrl ("seq_gate", 1.0f);
    // A full gate ends just short of the step, at 99 percent, so an untied note leaves a gap
    // before the next: 5511.6 * 0.99 gives 5456 samples.
    EXPECT_EQ (step().gateLength, (int) (45.93 * 120.0 * 0.99));
    setCtrl ("seq_gate", 0.0f);
    // A gate of 0 has no length to play and turns the step into a rest.
    const auto e = step();
    EXPECT_TRUE (e.isRest());
    EXPECT_EQ (engine.curCell, 1); // the walk still moved
}

TEST_F (HexaEngine, Accent)
{
    setCtrl ("seq_velo", 0.6f);
    setCtrl ("seq_acc", 0.5f);
    EXPECT_FLOAT_EQ (step().velocity, 0.6f);
    set ("hexa_accprob", 1.0f);
    // The accent lifts 0.6 to 0.8, halfway to full velocity, which matches an accent amount of
    // 0.5.
    EXPECT_FLOAT_EQ (step().velocity, 0.8f);

    setCtrl ("seq_velo", 0.0f);
    set ("hexa_accprob", 0.0f);
    EXPECT_TRUE (step().isRest()); // velocity 0
}

TEST_F (HexaEngine, OctaveDraw)
{
    // Octave weight k stands for a shift of (k - 3) * 12 semitones, so weight 1 is -24 and weight
    // 3, the default, is 0. Weight 3 must be cleared here or it would share the draw.
    set ("hexa_stepoct1", 1.0f);
    set ("hexa_stepoct3", 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        const auto e = step();
        EXPECT_EQ (e.note, 48 + engine.curCell - 24);
    }

    // All octave weights 0: the five octaves are drawn evenly.
    set ("hexa_stepoct1", 0.0f);
    std::array<int, 5> seen {};
    for (int i = 0; i < 5000; ++i)
    {
        const auto e = step();
        const int shift = e.note - 48 - engine.curCell;
        ASSERT_EQ (shift % 12, 0);
        // Shifts from -24 to 24 become indices 0 to 4: -24 / 12 + 2 = 0. The assertion above makes
        // sure that the division leaves no remainder.
        ++seen[(size_t) (shift / 12 + 2)];
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR (seen[(size_t) k], 1000, 130) << k;
}

// The weights are those of the step's own snapshot, and of the moment: a snapshot that
// changes from step to step, or a weight changed between two steps, plays at once.
TEST_F (HexaEngine, OctaveWeightsFollowTheSnapshotAndEveryChange)
{
    const auto only = [this] (int snapshot, int octave)
    {
        for (int k = 1; k <= 5; ++k)
            ASSERT_TRUE (data.isContain ("hexa_stepoct" + juce::String (k), k == octave ? 1.0f : 0.0f, snapshot));
        // The fixture fills the pitches of snapshot 0 only. The other snapshots need the same
        // ones, because the check subtracts the cell number from the note.
        for (int k = 0; k < 7; ++k)
            ASSERT_TRUE (data.isContain ("hexa_pitch" + juce::String (k + 1), (float) k, snapshot));
    };
    only (0, 1);
    only (1, 5);
    only (2, 5);
    // The order covers a change of weights, a repeat of the same snapshot, and a jump from 0 to 2,
    // whose weights equal those of snapshot 1. Weights kept from an earlier step would show up as
    // a wrong shift.
    const struct
    {
        int snapshot, shift;
    } steps[] = { { 0, -24 }, { 1, 24 }, { 1, 24 }, { 0, -24 }, { 2, 24 }, { 0, -24 } };
    for (const auto& s : steps)
    {
        driver.snapshot = s.snapshot;
        const auto e = step();
        EXPECT_EQ (e.note - 48 - engine.curCell, s.shift) << s.snapshot;
    }
    // A weight that changes between two steps of one snapshot.
    only (0, 2);
    driver.snapshot = 0;
    const auto e = step();
    EXPECT_EQ (e.note - 48 - engine.curCell, -12);
}

TEST_F (HexaEngine, PitchModulation)
{
    struct Case
    {
        float pitch, channel, depth;
        int expected;
    };
    // The same channel value at opposite depths takes pitch 5 up to 7 and down to 4. The last two
    // cases run past the ends and are held at 12 and 0.
    const Case cases[] = { { 5.0f, 0.125f, 1.0f, 7 }, { 5.0f, 0.125f, -1.0f, 4 }, { 12.0f, 0.9f, 1.0f, 12 }, { 1.0f, 0.9f, -1.0f, 0 } };
    for (const auto& c : cases)
    {
        engine.reset(); // the first step plays the centre, cell 0
        set ("hexa_pitch1", c.pitch);
        set ("hexa_pitch1_modsrc2", 3.0f);
        set ("hexa_pitch1_moddep2", c.depth);
        modChannel (3, c.channel);
        EXPECT_EQ (step().note, 48 + c.expected) << c.pitch << " " << c.channel << " " << c.depth;
    }
}

TEST_F (HexaEngine, PitchShiftAndItsModulation)
{
    setCtrl ("seq_pshift", -24.0f);
    EXPECT_EQ (step().note, 24);
    setCtrl ("seq_pshift", 3.0f);
    setCtrl ("seq_pshift_modsrc1", 4.0f);
    setCtrl ("seq_pshift_moddep1", 1.0f);
    modChannel (4, 0.5f); // floor (3 + 24.25) = 27, held at 24
    // Back to the centre, whose pitch is 0, so the note shows the shift alone. Without the reset
    // the walk would move on to cell 1 and add a semitone.
    engine.reset();
    EXPECT_EQ (step().note, 48 + 24);
}

TEST_F (HexaEngine, TriggerProbability)
{
    // A failed trigger test silences the step but does not stop the walk.
    set ("hexa_trigprob", 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE (step().isRest());
        EXPECT_EQ ((int) stepValue.getValue(), engine.curCell); // the cell is still published
    }
    EXPECT_EQ (engine.curCell, 1); // 0, 1..6, 1..6, 1..6, 1

    // Modulation reads its source at the step's own sample (100 here), never elsewhere in
    // the block: which blocks a host cuts must not change what plays.
    set ("hexa_trigprob_modsrc1", 5.0f);
    set ("hexa_trigprob_moddep1", 1.0f);
    mod.clear();
    // Source 5 reads row 4 of the buffer, as sources count from 1. The peak at sample 400 lies in
    // the same block but away from the step at 100, so it must have no effect; once sample 100
    // carries 1, the probability rises from 0 to 1 and every step sounds.
    mod.setSample (4, 400, 1.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (step().isRest());
    mod.setSample (4, 100, 1.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE (step().isRest());
}

TEST_F (HexaEngine, BadStoredValuesStaySafe)
{
    // Not a number, a huge weight, a negative weight and an infinite one are stored together. No
    // particular walk is expected, only that the cell stays within 0 to 6 and that a sounding note
    // stays within the MIDI range; rests are allowed.
    set ("hexa_pitch1", std::numeric_limits<float>::quiet_NaN());
    set ("hexa_stepact1", 1.0e30f);
    set ("hexa_stepoct3", -4.0f);
    set ("hexa_centerstepact2", std::numeric_limits<float>::infinity());
    for (int i = 0; i < 50; ++i)
    {
        const auto e = step();
        if (! e.isRest())
        {
            EXPECT_GE (e.note, 0);
            EXPECT_LE (e.note, 127);
        }
        EXPECT_GE (engine.curCell, 0);
        EXPECT_LE (engine.curCell, 6);
    }
}
