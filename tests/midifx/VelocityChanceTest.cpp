/*
 * Plays notes straight through a single velocity or note chance unit, with no rack around it, and
 * checks the velocities that come back. Settings and curves go into the unit's data object, and
 * the engine takes them up when the next block is processed, so the tests change data first and
 * then run a block. Results are read from the same note lists that went in, because the engine
 * rewrites velocities in place. Tests that depend on draws either seed the engine's generator or
 * use settings where the draw cannot matter.
 */
#include "FxTestRig.h"

using fxtest::note;

namespace
{
// One unit with its own data, modulation and generated-note lists. Everything lives as long as the
// object, so settings, random state and notes left in harmony or echoes carry over from one run to
// the next.
template <typename Data, typename Engine>
struct UnitRun
{
    // Must stay above engine: members are built in declaration order, and the engine is
    // constructed from this object.
    Data data;
    Engine engine { data };
    // One channel per modulation source, counted from 0 while the source settings count from 1:
    // source 8 is read from channel 7.
    juce::AudioBuffer<float> mod { 12, 256 };
    std::vector<FxNoteEvent> harmony, echoes;

    UnitRun()
    {
        // A new AudioBuffer holds undefined samples. Tests that route a source without filling its
        // channel rely on it reading 0.
        mod.clear();
        harmony.reserve (16);
        echoes.reserve (16);
    }

    // Processes one block of 256 samples, whatever span the caller's notes cover, so note offsets
    // must stay below 256. The MIDI output and key triggers are discarded; only the note lists
    // carry the result.
    void run (std::vector<NoteEvent>& events)
    {
        juce::MidiBuffer out;
        std::vector<KeyTriggerEvent> keys;
        juce::dsp::AudioBlock<float> block (mod);
        engine.processMidiFx (out, events, harmony, echoes, block, keys, 24000.0, 1, 256);
    }

    // Plays a single note at sample 0 and returns the velocity the unit left in it. A silenced
    // note returns 0.
    float runOne (float velocity, int pitch = 60)
    {
        std::vector<NoteEvent> ev { note (pitch, velocity, 0, 1) };
        run (ev);
        return ev[0].velocity;
    }
};

using VeloRun = UnitRun<MidiFxVeloData, VykMidiFX_VeloEngine>;
using ChanceRun = UnitRun<MidiFxNoteChanceData, VykMidiFX_TrigChanceEngine>;

// Fills a table of the full curve size from a function of the index. Index i stands for velocity i
// / 1023.
juce::Array<float> curve (std::function<float (int)> f)
{
    juce::Array<float> c;
    for (int i = 0; i < MidiFxVeloData::curveSize; ++i)
        c.add (f (i));
    return c;
}
} // namespace

//==============================================================================
TEST (VelocityUnit, PassesVelocitiesUnchangedBeforeAnyCurve)
{
    // The inputs include velocities between table points, so this covers interpolation as well as
    // the end points.
    VeloRun v;
    for (float x : { 0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f })
        EXPECT_NEAR (v.runOne (x), x, 1.0e-5f) << x;
}

TEST (VelocityUnit, DrawnCurveReplacesTheTableAtTheNextBlock)
{
    VeloRun v;
    auto inverse = curve ([] (int i)
                          { return 1.0f - (float) i / 1023.0f; });
    // setArray swaps instead of copying: afterwards the caller's array holds the former pending
    // values, so it cannot be used again as the drawn curve.
    v.data.setArray (inverse);
    EXPECT_TRUE (v.data.curve.isNew());
    EXPECT_EQ (inverse.size(), MidiFxVeloData::curveSize); // came back with the old pending values (zeros)
    EXPECT_EQ (inverse[500], 0.0f);
    // Running the block is what takes the pending curve and clears its new flag. The inverse curve
    // turns 0.2 into 1 - 0.2 = 0.8.
    EXPECT_NEAR (v.runOne (0.2f), 0.8f, 1.0e-4f);
    EXPECT_FALSE (v.data.curve.isNew());

    // A curve of the wrong size is refused; bad values are limited.
    auto shortCurve = juce::Array<float> { 0.5f, 0.5f };
    // Two values instead of curveSize: the new flag stays down, so the next block keeps the curve
    // it has.
    v.data.setArray (shortCurve);
    EXPECT_FALSE (v.data.curve.isNew());
    auto bad = curve ([] (int i)
                      { return i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : 7.0f; });
    // Even points are not a number and read as 0, odd points are 7 and read as 1. Velocity 0 meets
    // point 0, and 1 / 1023 meets point 1.
    v.data.setArray (bad);
    EXPECT_NEAR (v.runOne (0.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (v.runOne (1.0f / 1023.0f), 1.0f, 1.0e-6f);
}

// Units start on one identity curve shared by all of them; each plays exactly the
// curves handed to it, the newest after several hand-overs, its first point again past
// the last.
TEST (VelocityUnit, EachUnitPlaysItsOwnNewestCurve)
{
    VeloRun a, b;
    for (int k = 1; k <= 4; ++k)
    {
        SCOPED_TRACE (k);
        // The shift by 131 per round gives each hand-over different values at the same points, so
        // a curve left from an earlier round would show.
        const auto drawn = [k] (int i)
        { return (float) ((i * 7 + k * 131) % 1024) / 1023.0f; };
        auto c = curve (drawn);
        a.data.setArray (c);
        // The note itself is irrelevant: lookup reads the engine's current table, and only a
        // processed block moves the pending curve there.
        a.runOne (0.5f);
        for (int i : { 0, 1, 511, 1022, 1023 })
        {
            const float x = (float) i / 1023.0f;
            ASSERT_EQ (a.engine.lookup (x), drawn (i)) << i;
            ASSERT_EQ (b.engine.lookup (x), x) << i;
        }
        // Checks interpolation in the last segment. 0.9995 falls at about 1022.49, so in round 1,
        // where the last two points are 117 / 1023 and 124 / 1023, the result is about 120.4 /
        // 1023.
        const float pos = 0.9995f * 1023.0f, frac = pos - 1022.0f;
        ASSERT_EQ (a.engine.lookup (0.9995f), drawn (1022) + frac * (drawn (1023) - drawn (1022)));
    }
}

TEST (VelocityUnit, PendingCurveWaitsWhileTheLockIsHeld)
{
    VeloRun v;
    auto constant = curve ([] (int)
                           { return 0.25f; });
    v.data.setArray (constant);
    {
        juce::WaitableEvent locked, release;
        // The lock has to be held by another thread, because a JUCE CriticalSection lets its owner
        // enter again. The locked event makes sure it is held before the block runs.
        std::thread holder ([&]
                            { const juce::ScopedLock sl (v.data.curve.getLock()); locked.signal(); release.wait(); });
        locked.wait();
        // The engine must not wait for the lock: release is signalled only after this call, so a
        // blocking engine would hang here. A non-fatal check is used because leaving early would
        // destroy a thread that was not joined.
        EXPECT_NEAR (v.runOne (0.7f), 0.7f, 1.0e-5f); // old curve for one more block
        release.signal();
        holder.join();
    }
    // The missed curve is still pending, and the first block that gets the lock takes it.
    EXPECT_NEAR (v.runOne (0.7f), 0.25f, 1.0e-5f);
}

TEST (VelocityUnit, OnlyVelocitiesInsideTheWindowAreMapped)
{
    struct Case
    {
        float hi;
        float lo;
        float velocity;
        bool mapped;
    };
    // The low bound is inclusive. The high bound is exclusive but lies about 0.008 above its
    // setting, so 0.5 still passes at a setting of 0.5 and 0.509 does not.
    const Case cases[] = {
        { 0.5f, 0.0f, 0.7f, false },
        { 0.5f, 0.0f, 0.5f, true }, // 0.5 < 0.508
        { 0.5f, 0.0f, 0.509f, false },
        { 1.0f, 0.0f, 1.0f, true }, // the margin includes velocity 1
        { 1.0f, 0.3f, 0.29f, false },
        { 1.0f, 0.3f, 0.3f, true },
        { 0.2f, 0.6f, 0.6f, false }, // low above high: empty window
        { 0.2f, 0.6f, 0.3f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hi << " " << c.lo << " " << c.velocity);
        VeloRun v;
        // A flat curve at 0.1, a value none of the cases plays, shows directly whether a velocity
        // was mapped or passed through.
        auto constant = curve ([] (int)
                               { return 0.1f; });
        v.data.setArray (constant);
        v.data.setParamVal ("fx_vel_rnghi", c.hi);
        v.data.setParamVal ("fx_vel_rnglo", c.lo);
        EXPECT_NEAR (v.runOne (c.velocity), c.mapped ? 0.1f : c.velocity, 1.0e-6f);
    }
}

TEST (VelocityUnit, ModulatedHighBoundWithReadingZeroExcludesVelocityOne)
{
    VeloRun v;
    auto constant = curve ([] (int)
                           { return 0.1f; });
    v.data.setArray (constant);
    // Source 1 reads 0 here, so the modulation adds nothing, yet routing it removes the margin
    // that lets velocity 1 in under a fixed bound of 1. The bound then lies above 0.99 but not
    // above 1.
    v.data.setParamVal ("fx_vel_rnghi_modsrc1", 1.0f);
    v.data.setParamVal ("fx_vel_rnghi_moddep1", 1.0f);
    EXPECT_NEAR (v.runOne (1.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (v.runOne (0.99f), 0.1f, 1.0e-6f);
}

TEST (VelocityUnit, ScatterStaysInRangeAndGeneratedNotesAreMapped)
{
    VeloRun v;
    // A fixed seed repeats the same 400 draws in each run, so the checks on the extremes below
    // cannot fail by chance.
    v.engine.random.setSeed (7);
    v.data.setParamVal ("fx_vel_rnd", 1.0f);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        const float out = v.runOne (0.5f);
        lowest = juce::jmin (lowest, out);
        highest = juce::jmax (highest, out);
        ASSERT_GE (out, 0.0f);
        ASSERT_LE (out, 1.0f);
    }
    EXPECT_LT (lowest, 0.1f); // up to +-0.5 around 0.5
    EXPECT_GT (highest, 0.9f);

    VeloRun g;
    auto constant = curve ([] (int)
                           { return 0.3f; });
    g.data.setArray (constant);
    g.harmony.push_back ({ 60, 0.8f, 0, 1 });
    g.echoes.push_back ({ 60, 0.8f, 0, 5 });
    g.echoes.push_back ({ 60, 0.8f, 0, -1 });
    // No sequencer note in this block: harmony and echo notes are mapped all the same. The echo
    // whose last field is -1 is the exception and keeps its 0.8.
    std::vector<NoteEvent> none;
    g.run (none);
    EXPECT_NEAR (g.harmony[0].velocity, 0.3f, 1.0e-6f);
    EXPECT_NEAR (g.echoes[0].velocity, 0.3f, 1.0e-6f);
    EXPECT_NEAR (g.echoes[1].velocity, 0.8f, 1.0e-6f);
}

//==============================================================================
TEST (NoteChanceUnit, ChanceZeroAndOne)
{
    for (float chance : { 0.0f, 1.0f })
    {
        ChanceRun c;
        c.data.setParamVal ("fx_chance_ch", chance);
        std::vector<NoteEvent> ev;
        // One note on each MIDI pitch. With the settings otherwise untouched all of them are
        // targets, so the chance alone decides and no seed is needed.
        for (int n = 0; n < 128; ++n)
            ev.push_back (note (n, 0.7f, 0, n));
        c.harmony.push_back ({ 64, 0.7f, 0, 3 });
        c.run (ev);
        for (auto& e : ev)
            EXPECT_EQ (e.velocity, chance == 0.0f ? 0.0f : 0.7f) << e.note;
        EXPECT_EQ (c.harmony[0].velocity, chance == 0.0f ? 0.0f : 0.7f);
        EXPECT_EQ (ev[5].note, 5); // silenced notes stay in the list
    }
}

TEST (NoteChanceUnit, TargetKeysAndRange)
{
    struct Case
    {
        float hi;
        float lo;
        std::vector<int> keys;
        int note;
        bool silenced;
    };
    // Key 1 is C in every octave, so pitch 71 (71 % 12 = 11) belongs to key 12. The lower limit is
    // inclusive and the upper exclusive: 0.5 to 0.6 covers pitches 63 to 76.
    const Case cases[] = {
        { 1, 0, { 1 }, 60, true }, // only C selected
        { 1, 0, { 1 }, 72, true },
        { 1, 0, { 1 }, 61, false },
        { 1, 0, { 2, 12 }, 71, true },
        { 1, 0, {}, 60, false }, // no key selected
        { 1, 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 127, true },
        { 0.6f, 0.5f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 62, false }, // lower 63
        { 0.6f, 0.5f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 63, true },
        { 0.6f, 0.5f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 76, true }, // upper 77
        { 0.6f, 0.5f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 77, false },
        { 0.3f, 0.6f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 50, false }, // high below low: empty
        { 0.3f, 0.6f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 76, false },
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE (testing::Message() << t.hi << " " << t.lo << " " << t.note);
        ChanceRun c;
        // At chance 0 every target is silenced, so the velocity that comes back tells whether the
        // note was a target.
        c.data.setParamVal ("fx_chance_ch", 0.0f);
        c.data.setParamVal ("fx_chance_tarhi", t.hi);
        c.data.setParamVal ("fx_chance_tarlo", t.lo);
        // Each key is written, the unselected ones too, because keys start out selected.
        for (int k = 1; k <= 12; ++k)
            c.data.setParamVal ("fx_chance_tarkey" + juce::String (k),
                                std::find (t.keys.begin(), t.keys.end(), k) != t.keys.end() ? 1.0f : 0.0f);
        EXPECT_EQ (c.runOne (0.7f, t.note), t.silenced ? 0.0f : 0.7f);
    }
}

TEST (NoteChanceUnit, KeysAreTakenEvenWhileOff)
{
    ChanceRun c;
    c.data.setParamVal ("fx_chance_ch", 0.0f);
    c.data.setParamVal ("fx_chance_tarkey1", 0.0f);
    c.data.setParamVal ("fx_chance_onoff", 0.0f);
    // The unit is off and leaves the note alone, but this block still consumes the key change and
    // lowers its flag.
    EXPECT_EQ (c.runOne (0.7f, 60), 0.7f);
    EXPECT_FALSE (c.data.keysChanged.load());
    c.data.setParamVal ("fx_chance_onoff", 1.0f);
    EXPECT_EQ (c.runOne (0.7f, 60), 0.7f); // C is no longer a target
    EXPECT_EQ (c.runOne (0.7f, 62), 0.0f);
}

// The modulated chance is limited to 0..1: 0.3 - 0.5 acts as 0, and 0.7 + 0.5 as 1.
TEST (NoteChanceUnit, ModulatedChanceIsLimited)
{
    struct Case
    {
        float chance;
        float reading;
        bool silenced;
    };
    // A full chance that the modulation lowers drops notes too. Lowered to 0, every
    // note is dropped, also one whose draw is exactly 0.
    for (auto t : { Case { 0.3f, -0.5f, true }, Case { 0.7f, 0.5f, false }, Case { 1.0f, -1.0f, true } })
    {
        ChanceRun c;
        c.data.setParamVal ("fx_chance_ch", t.chance);
        c.data.setParamVal ("fx_chance_ch_modsrc1", 8.0f);
        // The channel carries the size of the reading and the depth its sign.
        c.data.setParamVal ("fx_chance_ch_moddep1", t.reading < 0 ? -1.0f : 1.0f);
        juce::FloatVectorOperations::fill (c.mod.getWritePointer (7), std::abs (t.reading), 256);
        // Repeated because a chance that was merely low or high would still give the expected
        // result on some draws.
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ (c.runOne (0.7f), t.silenced ? 0.0f : 0.7f);
    }
}

TEST (NoteChanceUnit, ChanceZeroDropsANoteWhoseDrawIsExactlyZero)
{
    ChanceRun c;
    c.engine.random.setSeed (107048004364969); // its first draw is exactly 0
    c.data.setParamVal ("fx_chance_ch", 0.0f);
    // Keeping a note when its draw is less than or equal to the chance would let this one through,
    // as 0 equals 0.
    EXPECT_EQ (c.runOne (0.7f), 0.0f);
    EXPECT_EQ (c.runOne (0.7f), 0.0f);
}

TEST (NoteChanceUnit, HalfChanceSilencesSomeAndKeepsSome)
{
    ChanceRun c;
    c.engine.random.setSeed (3);
    c.data.setParamVal ("fx_chance_ch", 0.5f);
    int silenced = 0;
    for (int i = 0; i < 1000; ++i)
        silenced += c.runOne (0.7f) == 0.0f ? 1 : 0;
    // About 500 are expected with a standard deviation near 16, so the limits are wide, and the
    // seed makes the count repeatable.
    EXPECT_GT (silenced, 400);
    EXPECT_LT (silenced, 600);
}

// The random units draw from a generator seeded once when the unit is made, one draw per
// note in the order the notes sound (by sample; sequencer notes, then harmony, then
// echoes at one sample). With one seed, the same notes are silenced or scattered whether
// they come in one block, in blocks of a few samples, or listed out of order.
TEST (RandomUnits, OneSeedGivesEveryNoteItsDrawAtEveryBlockSize)
{
    constexpr int numNotes = 48;
    // Returns the velocities in playing order, so entry k belongs to the note at sample 4 * k for
    // any block size. blockSize only decides which notes share a call. Reseeding at the start lets
    // one unit be used for many passes.
    auto velocities = [] (auto& run, int blockSize, bool echoesFirst)
    {
        run.engine.random.setSeed (5);
        std::vector<float> result;
        for (int start = 0; start < numNotes * 4; start += blockSize)
        {
            // Sequencer notes at samples 0, 8, 16, ...; echoes at 4, 12, 20, ...
            std::vector<NoteEvent> events;
            run.harmony.clear();
            run.echoes.clear();
            for (int k = 0; k < numNotes; ++k)
            {
                // Offset within the current block: with blocks of 7, note 2 at sample 8 lands in
                // the block starting at 7, at offset 1. Small blocks are often empty, and those
                // must not use up a draw.
                const int at = 4 * k - start;
                if (at < 0 || at >= blockSize)
                    continue;
                if (k % 2 == 0)
                    events.push_back (note (60, 0.5f, at, k));
                else
                    run.echoes.push_back ({ 60, 0.5f, at, k });
            }
            if (echoesFirst)
                std::reverse (run.echoes.begin(), run.echoes.end());
            run.run (events);
            std::vector<std::pair<int, float>> byTime;
            for (auto& e : events)
                byTime.push_back ({ start + e.sampleOffset, e.velocity });
            for (auto& e : run.echoes)
                byTime.push_back ({ start + e.position, e.velocity });
            // The times are all different, so the sort never compares velocities and cannot hide a
            // draw given to the wrong note.
            std::sort (byTime.begin(), byTime.end());
            for (auto& b : byTime)
                result.push_back (b.second);
        }
        return result;
    };
    ChanceRun chance;
    chance.data.setParamVal ("fx_chance_ch", 0.5f);
    VeloRun velo;
    velo.data.setParamVal ("fx_vel_rnd", 1.0f);
    const auto silenced = velocities (chance, 256, false);
    const auto scattered = velocities (velo, 256, false);
    ASSERT_EQ ((int) silenced.size(), numNotes);
    // Both outcomes must occur, otherwise the comparisons below would hold for any draw order.
    EXPECT_NE (std::count (silenced.begin(), silenced.end(), 0.0f), 0);
    EXPECT_NE (std::count (silenced.begin(), silenced.end(), 0.5f), 0);
    for (int size : { 1, 3, 4, 7, 64, 100 })
    {
        SCOPED_TRACE (size);
        EXPECT_EQ (velocities (chance, size, false), silenced);
        // Echoes lie 8 samples apart, so reversing them changes the list only in the blocks of 64
        // and 100, and in the 256 pass at the end.
        EXPECT_EQ (velocities (chance, size, true), silenced);
        EXPECT_EQ (velocities (velo, size, true), scattered);
    }
    EXPECT_EQ (velocities (chance, 256, true), silenced);
}

// Without a seed of its own, a unit is seeded at random when it is made.
TEST (RandomUnits, UnitsMadeWithoutASeedDrawDifferently)
{
    ChanceRun a, b;
    std::vector<float> da, db;
    for (int i = 0; i < 32; ++i)
    {
        da.push_back (a.engine.random.nextFloat());
        db.push_back (b.engine.random.nextFloat());
    }
    // Whole sequences of 32 are compared, since single draws of two generators may well coincide.
    EXPECT_NE (da, db);
}
