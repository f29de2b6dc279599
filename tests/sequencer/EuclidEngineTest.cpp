/*
 * Checks the sequencer engine that spreads pulses evenly over steps and plays the resulting
 * rhythms on four tracks at once. The first two tests call the rhythm builder directly; the others
 * run the engine, mostly through a shared fixture that feeds it a step or an empty block and hands
 * back the notes it appended. Parameter changes are picked up by the next step, while the running
 * step count goes on until a reset, so a test that reads a rhythm from its start resets the engine
 * first.
 */
#include "EuclidTestRig.h"

namespace
{
// Reads only the first length steps, and only a value of exactly 1 shows as x.
std::string text (const EuclidPattern& p)
{
    std::string s;
    for (int i = 0; i < p.length; ++i)
        s += p.steps[(size_t) i] == 1 ? 'x' : '.';
    return s;
}

struct RhythmCase
{
    int n, k;
    const char* rhythm;
};
// Expected rhythms before any rotation. With 8 steps and 5 pulses the distances between pulses are
// 2, 1, 2, 1, then 2 back to the first: they add up to 8 and differ by at most 1.
const RhythmCase rhythms[] = {
    { 16, 4, "x...x...x...x..." },
    { 12, 3, "x...x...x..." },
    { 8, 2, "x...x..." },
    { 8, 3, "x..x..x." },
    { 8, 5, "x.xx.xx." },
    { 8, 6, "xxx.xxx." },
    { 5, 3, "x.x.x" },
    { 7, 4, "x.x.x.x" },
    { 9, 4, "x.x.x.x.." },
    { 10, 3, "x..x..x..." },
    { 12, 5, "x.x..x.x..x." },
    { 12, 7, "x.x.xx.x.xx." },
    { 13, 5, "x..x.x..x.x.." },
    { 16, 5, "x..x..x..x..x..." },
    { 16, 6, "x..x..x.x..x..x." },
    { 16, 7, "x.x.x..x.x.x..x." },
    { 16, 9, "x.x.x.xx.x.x.xx." },
    { 16, 10, "x.xx.xx.x.xx.xx." },
    { 16, 11, "xx.xx.xx.xx.xx.x" },
    { 16, 15, "xxxxxxxxxxxxxxx." },
    { 3, 2, "xx." },
    { 2, 1, "x." },
    { 1, 1, "x" },
    { 16, 16, "xxxxxxxxxxxxxxxx" },
    { 16, 1, "x..............." },
};
} // namespace

TEST (EuclidRhythm, TableOfRhythms)
{
    for (const auto& c : rhythms)
        EXPECT_EQ (text (VykMarq2_EuclidEngine::makeRhythm (c.n, c.k)), c.rhythm) << c.n << " steps, " << c.k << " pulses";
}

// The table fixes chosen rhythms exactly; here the general rules are checked for all 136 pairs
// with 1 <= k <= n <= 16.
TEST (EuclidRhythm, EveryCountIsSpreadEvenlyAndStartsOnAPulse)
{
    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= n; ++k)
        {
            const auto p = VykMarq2_EuclidEngine::makeRhythm (n, k);
            ASSERT_EQ (p.length, n);
            // gap is the distance from the latest pulse, so neighbouring pulses give 1. maxGap
            // starts low and minGap high, which lets the first distance replace both. In x..x..x.
            // the distances are 3 and 3; the run after the last pulse is not measured.
            int pulses = 0, maxGap = 0, minGap = n, gap = 0, first = -1;
            for (int i = 0; i < n; ++i)
                if (p.steps[(size_t) i] == 1)
                {
                    if (first >= 0)
                    {
                        maxGap = std::max (maxGap, gap);
                        minGap = std::min (minGap, gap);
                    }
                    else
                        first = i;
                    ++pulses;
                    gap = 1;
                }
                else
                    ++gap;
            EXPECT_EQ (pulses, k) << n << "/" << k;
            EXPECT_EQ (first, 0) << n << "/" << k;
            // A single pulse leaves no distance to compare: maxGap would still be 0 and minGap n.
            if (k >= 2)
            {
                EXPECT_LE (maxGap - minGap, 1) << n << "/" << k;
            }
        }
}

//==============================================================================
using EuclidEngine = EuclidRig;

TEST_F (EuclidEngine, PlayedRhythmsFollowStepsPulsesAndRotation)
{
    // steps and pulse values are counts minus one; the rhythm is read on track 1 alone.
    struct Case
    {
        float steps, pulse, rot;
        const char* played;
    };
    // Rotation moves a pulse from position i to (i + rot) mod length. In x.x.x the pulses 0, 2 and
    // 4 turned by 3 land on 3, 0 and 2.
    const Case cases[] = {
        { 15, 3, 0, "x...x...x...x..." },
        { 7, 2, 1, ".x..x..x" }, // x..x..x. turned one step later
        { 7, 2, 8, "x..x..x." }, // a rotation of the full length changes nothing
        { 7, 2, 9, ".x..x..x" }, // length + 1 is one step
        { 4, 2, 3, "x.xx." }, // x.x.x rotated by 3
        { 20, 3, 0, "x...x...x...x..." }, // steps beyond 15 give 16 steps
        { -0.5f, 3, 0, "x" }, // trunc 0: one step
        { -1.2f, 3, 0, "x" },
        { 7, 7, 0, "xxxxxxxx" }, // pulses >= steps: every step
        { 7, 12, 0, "xxxxxxxx" },
        { 7, -3, 0, "x......." }, // a negative pulse value gives one pulse
        { 2.9f, 1.9f, 0.9f, "xx.x" }, // fractions are truncated: xx. unrotated
    };
    soloTrack (1);
    for (const auto& c : cases)
    {
        set (trk (1, "_steps"), c.steps);
        set (trk (1, "_pulse"), c.pulse);
        set (trk (1, "_rot"), c.rot);
        // Without this a case would start wherever the one before it stopped, since new parameters
        // do not restart the step count.
        engine.reset();
        // The string's length decides how many steps are played. It may exceed the track's length:
        // in xx.x the fourth character is the first step of a 3-step rhythm coming round again.
        const std::string expected = c.played;
        EXPECT_EQ (playedRhythm ((int) expected.size()), expected)
            << "steps " << c.steps << " pulse " << c.pulse << " rot " << c.rot;
    }
}

TEST_F (EuclidEngine, FirstStepWithDefaults)
{
    const auto notes = step();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (noteNumbers (notes), (std::vector<int> { 60, 71 }));
    for (auto& e : notes)
    {
        // This 0.5 is not the track's own velocity, which is 0.63 on track 1, as the second half
        // of the test shows.
        EXPECT_FLOAT_EQ (e.velocity, 0.5f);
        EXPECT_EQ (e.gateLength, (int) (samplesPerStep * 0.5));
        EXPECT_EQ (e.sampleOffset, offset);
        EXPECT_EQ (e.noteId, -1);
        EXPECT_FALSE (e.tie);
    }

    // With both global-step flags set the tracks' own velocity and gate are used.
    ctrl.veloGlobalStep = true;
    ctrl.gateGlobalStep = true;
    // Gives track 4 a different gate from track 1, so the two notes of the chord show that the
    // length is taken per track.
    set (trk (4, "_gate"), 0.25);
    engine.reset();
    const auto own = step();
    ASSERT_EQ (own.size(), 2u);
    EXPECT_FLOAT_EQ (own[0].velocity, 0.63f);
    EXPECT_EQ (own[0].gateLength, (int) (samplesPerStep * 0.5));
    EXPECT_EQ (own[1].gateLength, (int) (samplesPerStep * 0.25));
}

TEST_F (EuclidEngine, DefaultNotesStepByStepWithChordsOnSharedSteps)
{
    // Track 1 plays 60 on steps 0 and 4, tracks 2 and 3 play 64 and 67 on steps 2 and 6, and track
    // 4 plays 71 except on 3 and 7. A step on which no track has a pulse gives an empty list, not
    // a rest.
    const std::vector<std::vector<int>> expected { { 60, 71 }, { 71 }, { 64, 67, 71 }, {}, { 60, 71 }, { 71 }, { 64, 67, 71 }, {} };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto notes = step();
        EXPECT_EQ (noteNumbers (notes), expected[i]) << "step " << i;
        for (auto& e : notes)
            EXPECT_EQ (e.sampleOffset, offset); // a chord: every note on the step's sample
        // stepValue holds the step just played, whereas getCurStep already gives the next one.
        EXPECT_EQ ((int) stepValue.getValue(), (int) i);
    }
}

TEST_F (EuclidEngine, BlockWithoutAStepAppendsOneRestAndKeepsItsPlace)
{
    step();
    // A block in which no step falls differs from a step without a pulse: it adds one rest, with
    // offset -1 and gate length 0, and leaves the step count alone. The step after it therefore
    // plays 71, the second entry of the default sequence.
    const auto notes = block (false);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes[0].isRest());
    EXPECT_EQ (notes[0].sampleOffset, -1);
    EXPECT_EQ (notes[0].gateLength, 0);
    EXPECT_EQ (engine.getCurStep(), 1);
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 71 }));
}

TEST_F (EuclidEngine, PolymeterRealignsOnlyAfterTheCommonLength)
{
    // One pulse on 16 steps against one pulse on 7 steps: they meet at 0 and 112 only.
    for (int i = 3; i <= 4; ++i)
        set (trk (i, "_onoff"), 0);
    set (trk (1, "_pulse"), 0);
    set (trk (2, "_steps"), 6);
    set (trk (2, "_pulse"), 0);
    // Track 2 is turned by 2 by default, which would put its pulse on the third of its 7 steps
    // instead of the first.
    set (trk (2, "_rot"), 0);
    std::vector<int> chords;
    // 16 and 7 share no factor, so the loop runs up to and including 16 * 7 = 112 to catch the
    // second meeting.
    for (int i = 0; i <= 112; ++i)
    {
        const auto n = noteNumbers (step());
        if (n.size() == 2)
            chords.push_back (i);
        if (i % 16 == 0)
        {
            EXPECT_NE (std::find (n.begin(), n.end(), 60), n.end()) << i;
        }
        if (i % 7 == 0)
        {
            EXPECT_NE (std::find (n.begin(), n.end(), 64), n.end()) << i;
        }
    }
    EXPECT_EQ (chords, (std::vector<int> { 0, 112 }));

    // A reset brings them together at once.
    for (int i = 0; i < 5; ++i)
        step();
    // 118 steps have been played by now, and the next would be 118 mod 16 = 6 and 118 mod 7 = 6,
    // where neither track has its pulse. Only the reset makes both sound here.
    engine.reset();
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 60, 64 }));
}

TEST_F (EuclidEngine, ResetCountRestartsEveryTrackTogether)
{
    // The shared step count goes back to 0 after four steps, although the default tracks are 8
    // steps or longer.
    resetCount = 4;
    std::vector<int> played;
    for (int i = 0; i < 12; ++i)
    {
        step();
        played.push_back ((int) stepValue.getValue());
    }
    EXPECT_EQ (played, (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3 }));

    // A count of 0 turns the restart off. The step value then runs past track 1's 16 steps,
    // because a track's length is applied only when its rhythm is read.
    resetCount = 0;
    engine.reset();
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ ((int) stepValue.getValue(), 19); // never wrapped
}

TEST_F (EuclidEngine, SilentTracksStillAdvance)
{
    struct Case
    {
        const char* id;
        double value;
    };
    // The second gate is above zero but comes to about half a sample, which is cut to a length of
    // 0, so the track is as silent as with no gate at all.
    const Case cases[] = { { "_gate", 0.0 }, { "_gate", 0.5 / samplesPerStep }, { "_velo", 0.0 } };
    // With the flags off, the control unit's velocity and gate would be played and the track
    // values set below would not count.
    ctrl.veloGlobalStep = true;
    ctrl.gateGlobalStep = true;
    for (const auto& c : cases)
    {
        set (trk (1, c.id), c.value);
        engine.reset();
        EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 71 })) << c.id << " " << c.value;
        EXPECT_EQ (engine.getCurStep(), 1);
        // Puts the defaults back, so that each case silences track 1 through one value alone.
        set (trk (1, "_gate"), 0.5);
        set (trk (1, "_velo"), 0.63);
    }
}

TEST_F (EuclidEngine, ModulationArithmetic)
{
    soloTrack (1);
    struct Case
    {
        const char* what;
        float level;
        double depth;
        // Octaves of pitch modulation, less one: 0 gives 12 semitones and 4 gives 60, so full
        // negative modulation takes note 60 down to 0.
        int pmodrng;
        int note;
    };
    // Pitch: 60 + 12 * 0.3 = 63.6 -> 64; two octaves: 60 + 24 * 0.3 = 67.2 -> 67.
    // Pitch shift: 24 * -0.15 = -3.6 -> -4; halves go away from zero.
    const Case cases[] = {
        { "pitch", 0.3f, 1.0, 0, 64 },
        { "pitch", 0.3f, 1.0, 1, 67 },
        { "pitch", 1.0f, 1.0, 9, 127 },
        { "pitch", 1.0f, -1.0, 4, 0 },
        { "pshift", 0.15f, -1.0, 0, 56 },
        { "pshift", 1.0f, 1.0, 0, 84 },
    };
    for (const auto& c : cases)
    {
        // Each case starts from the defaults again. The solo has to be made after data.init, which
        // brings the default tracks back.
        SetUp();
        data.init();
        soloTrack (1);
        set (trk (1, "_pmodrng"), c.pmodrng);
        if (juce::String (c.what) == "pitch")
            modulate (trk (1, "_pitch"), 3, c.level, c.depth);
        else
        {
            // Slot 1 holds the modulation source and slot 3 its depth. Sources count from 1 and
            // buffer channels from 0, so source 5 reads channel 4.
            ctrl.pitchShift.store (1, 5);
            ctrl.pitchShift.store (3, c.depth);
            juce::FloatVectorOperations::fill (modBuffer.getWritePointer (4), c.level, blockSize);
        }
        EXPECT_EQ (noteNumbers (step()), (std::vector<int> { c.note })) << c.what << " " << c.level;
        ctrl.pitchShift.reset (0.0f);
    }
}

// Full modulation spans 15, so a level of 0.1 adds 1.5. The results are not converted alike: the
// pulse value 4.5 becomes 5, while rotation 2.55 is cut to 2 and steps 7.5 to 7, which means 8
// steps.
TEST_F (EuclidEngine, StepsPulseAndRotationModulationRebuildOnEveryStep)
{
    soloTrack (1);
    modulate (trk (1, "_pulse"), 2, 0.1f); // 3 + 1.5 = 4.5 -> 5: six pulses
    EXPECT_EQ (playedRhythm (16), "x..x..x.x..x..x.");

    data.init();
    soloTrack (1);
    modulate (trk (1, "_rot"), 4, 0.2f); // rotation 3
    engine.reset();
    EXPECT_EQ (playedRhythm (16), "...x...x...x...x");
    juce::FloatVectorOperations::fill (modBuffer.getWritePointer (3), 0.17f, blockSize); // 2.55: truncated to 2
    engine.reset();
    EXPECT_EQ (playedRhythm (16), "..x...x...x...x.");

    data.init();
    soloTrack (1);
    modulate (trk (1, "_steps"), 6, 0.5f, -1.0); // 15 - 7.5 = 7.5 -> 8 steps
    engine.reset();
    // The 4 default pulses now spread over 8 steps, so 16 played steps show x.x.x.x. twice.
    EXPECT_EQ (playedRhythm (16), "x.x.x.x.x.x.x.x.");

    // The modulation follows the signal on every step, without a parameter change.
    juce::FloatVectorOperations::fill (modBuffer.getWritePointer (5), 0.0f, blockSize);
    engine.reset();
    EXPECT_EQ (playedRhythm (16), "x...x...x...x...");
}

TEST_F (EuclidEngine, ModulationIsReadAtTheStepOffsetWithinTheCurrentBlock)
{
    soloTrack (1);
    set (trk (1, "_pitch_modsrc2"), 7);
    set (trk (1, "_pitch_moddep2"), 1.0);
    // At sample 100 the pitch becomes 60 + 12 * 0.5 = 66; one sample earlier the signal is 0 and
    // the note stays 60.
    modBuffer.setSample (6, 100, 0.5f); // only the step's own sample carries the signal
    offset = 100;
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 66 }));
    offset = 99;
    engine.reset();
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 60 }));
}

TEST_F (EuclidEngine, VelocityAndGateModulation)
{
    soloTrack (1);
    // Slots 1 and 2 name two sources, and slots 3 and 4 hold their depths in the same order.
    // Velocity uses the first pair here and gate the second.
    ctrl.velo.store (1, 1);
    ctrl.velo.store (3, -1.0);
    ctrl.gate.store (2, 2);
    ctrl.gate.store (4, 1.0);
    modBuffer.clear();
    juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), 0.25f, blockSize);
    juce::FloatVectorOperations::fill (modBuffer.getWritePointer (1), 1.0f, blockSize);
    auto notes = step();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_FLOAT_EQ (notes[0].velocity, 0.25f); // 0.5 - 0.25
    EXPECT_EQ (notes[0].gateLength, (int) (samplesPerStep * 1.0)); // 0.5 + 1 limited to 1

    // Both taken from the track: the global modulation is not applied, the track's is.
    ctrl.veloGlobalStep = true;
    ctrl.gateGlobalStep = true;
    modulate (trk (1, "_velo"), 3, 0.5f, -1.0);
    engine.reset();
    notes = step();
    ASSERT_EQ (notes.size(), 1u);
    // 0.63 - 0.5 from the track's own modulation. The global modulation is still stored and would
    // have taken off another 0.25.
    EXPECT_NEAR (notes[0].velocity, 0.13f, 1e-6);
    EXPECT_EQ (notes[0].gateLength, (int) (samplesPerStep * 0.5));
}

TEST_F (EuclidEngine, RelativePitchFollowsTrackOne)
{
    // Track 1 on every step; track 2 with one pulse on its first step.
    for (int i = 3; i <= 4; ++i)
        set (trk (i, "_onoff"), 0);
    set (trk (1, "_pulse"), 15);
    // Without its default rotation track 2 has its pulse on step 0, together with track 1.
    set (trk (2, "_rot"), 0);
    set (trk (2, "_prelmode"), 1);
    set (trk (2, "_pshift"), 7);
    // Track 2's own pitch of 64 is not used: its note is track 1's 60 plus 7.
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 60, 67 }));

    // Track 1's sounding note includes the control unit's shift.
    ctrl.pitchShift.store (0, 2);
    engine.reset();
    // The shift of 2 reaches track 2 twice, once through track 1's 62 and once on its own note.
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 62, 71 })); // 62 + 7 + 2
    ctrl.pitchShift.store (0, 0);

    // Track 1 switched off: its stored pitch is the base.
    set (trk (1, "_onoff"), 0);
    set (trk (1, "_pitch"), 62);
    engine.reset();
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 69 }));

    // Relative mode on track 1 changes nothing.
    set (trk (1, "_onoff"), 1);
    set (trk (1, "_prelmode"), 1);
    set (trk (1, "_pshift"), 5);
    set (trk (2, "_prelmode"), 0);
    engine.reset();
    // Track 1 stays at 62 instead of 67, and track 2 is back at 64 although its _pshift is still
    // 7: the value counts only in relative mode, and not on track 1.
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 62, 64 }));
}

TEST_F (EuclidEngine, ShrinkingTrackReadsItsNewRhythmOnTheSameStep)
{
    soloTrack (1);
    set (trk (1, "_pulse"), 15); // 16 of 16
    for (int i = 0; i < 5; ++i)
        step();
    // Five steps have been played, so the next is step 5. The change does not restart the track;
    // if it did, the first step after it would sound.
    set (trk (1, "_steps"), 3); // 4 steps ...
    set (trk (1, "_pulse"), 0); // ... one pulse: x...
    EXPECT_TRUE (step().empty()); // step 5: 5 mod 4 = 1
    EXPECT_TRUE (step().empty());
    EXPECT_TRUE (step().empty());
    EXPECT_FALSE (step().empty()); // step 8: 8 mod 4 = 0
}

TEST_F (EuclidEngine, SnapshotChangeRebuildsFromTheNewUnit)
{
    soloTrack (1);
    set (trk (1, "_onoff"), 1, 1);
    for (int i = 2; i <= 4; ++i)
        set (trk (i, "_onoff"), 0, 1);
    set (trk (1, "_steps"), 3, 1);
    set (trk (1, "_pulse"), 3, 1);
    set (trk (1, "_pitch"), 48, 1);
    // Still the rhythm of unit 0, whatever has been written to unit 1.
    EXPECT_EQ (playedRhythm (4), "x...");
    snapshot = 1;
    // No reset comes before this. With 4 pulses on 4 steps the result does not depend on where the
    // step count stands.
    EXPECT_EQ (playedRhythm (4), "xxxx");
    EXPECT_EQ (noteNumbers (step()), (std::vector<int> { 48 }));
}

TEST_F (EuclidEngine, BadInputsStaySafe)
{
    // Out-of-range snapshot, non-finite timing, no modulation block, no capacity.
    VykMarq2_EuclidEngine bare (data);
    bare.reset();
    std::vector<NoteEvent> notes;
    // Room is reserved here, so the empty list after the first call cannot come from a lack of
    // capacity, as it can in the second.
    notes.reserve (8);
    bool trig = true, sub = false;
    int off = 5;
    bare.processSeqBlock (notes, trig, sub, 0, std::numeric_limits<double>::quiet_NaN(), 0, stepValue, 120.0,
                          off, 0, 0, 99, ctrl, 256);
    EXPECT_TRUE (notes.empty());
    // The step is counted even though it produced no note.
    EXPECT_EQ (bare.getCurStep(), 1);

    std::vector<NoteEvent> full; // no reserved room: notes are dropped, never grown
    trig = true;
    bare.processSeqBlock (full, trig, sub, 0, samplesPerTick, 0, stepValue, ticksPerStep, off, 1, 0, -3, ctrl, 256);
    EXPECT_EQ (full.capacity(), 0u);

    // Extreme stored values from a host.
    set (trk (1, "_rot"), -40);
    set (trk (1, "_pitch"), 1000);
    set (trk (1, "_pmodrng"), 1e30);
    modulate (trk (1, "_pitch"), 1, 1.0f);
    data.setParamVal (trk (1, "_steps"), std::numeric_limits<double>::infinity(), 0);
    engine.reset();
    const auto n = step();
    ASSERT_FALSE (n.empty());
    // A stored pitch of 1000, raised further by modulation, is held at 127, the highest MIDI note.
    EXPECT_EQ (n[0].note, 127);
}
