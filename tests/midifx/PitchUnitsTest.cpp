/*
 * Pushes notes through the octave, transpose and scale units and checks the note numbers that come
 * out. A test builds a unit's data model, builds the engine on that model, sets parameters by
 * their text IDs and runs one or more blocks. The engine edits the events in place, so results are
 * read back from the same vectors that went in. The tests pin down the limits, the rounding of
 * modulation, the sample at which modulation is read, and the moment a new scale table takes
 * effect.
 */
#include "FxTestRig.h"

using fxtest::note;
using fxtest::Rig;

namespace
{
// Puts one harmony entry and one echo entry in the lists so that a unit placed after
// them can be seen editing generated notes too.
struct Lists
{
    std::vector<FxNoteEvent> harmony, echoes;
    // Both lists start empty and a test pushes the entries it needs. Eight places are ample, as no
    // test here adds more than two to a list.
    Lists()
    {
        harmony.reserve (8);
        echoes.reserve (8);
    }
};

// Runs one block through any of the three engines, which share the processMidiFx signature. Notes,
// harmony and echoes are changed in place; anything written to the MIDI output is dropped on
// return.
template <typename Engine>
void runUnit (Engine& engine, std::vector<NoteEvent>& events, Lists& lists, juce::AudioBuffer<float>& mod,
              std::vector<KeyTriggerEvent> keys = {}, int n = 256)
{
    juce::MidiBuffer out;
    juce::dsp::AudioBlock<float> all (mod);
    // The engine sees just the first n samples of the modulation, so n must not exceed the length
    // of mod.
    auto view = all.getSubBlock (0, (size_t) n);
    engine.processMidiFx (out, events, lists.harmony, lists.echoes, view, keys, 24000.0, 1, n);
}
} // namespace

//==============================================================================
TEST (OctaveUnit, ShiftsWithinMidiRange)
{
    struct Case
    {
        float shift;
        int in;
        int out;
    };
    // A shift counts in octaves of 12 and the result is held to 0..127: 120 + 12 = 132 gives 127,
    // and 10 - 24 = -14 gives 0. The setting is limited before it is applied, so 7 acts as 2 and
    // 60 becomes 84.
    const Case cases[] = { { 1, 120, 127 }, { -2, 10, 0 }, { 1, 60, 72 }, { -1, 60, 48 }, { 2, 60, 84 }, { 0, 60, 60 }, { 7, 60, 84 } /* out-of-range setting limited to 2 */ };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shift);
        MidiFxOctData data;
        VykMidiFX_OctEngine engine (data);
        data.setParamVal ("fx_oct", c.shift);
        std::vector<NoteEvent> ev { note (c.in, 0.5f, 0, 1) };
        Lists lists;
        juce::AudioBuffer<float> mod (12, 256);
        mod.clear();
        runUnit (engine, ev, lists, mod);
        EXPECT_EQ (ev[0].note, c.out);
    }
}

TEST (OctaveUnit, LeavesRestsNegativeOffsetsAndOffUnitAlone)
{
    MidiFxOctData data;
    VykMidiFX_OctEngine engine (data);
    data.setParamVal ("fx_oct", 1.0f);
    // The first note is a rest (note -1) and the second has a negative offset, so both must pass
    // unchanged. Only the third may move, from 60 to 72.
    std::vector<NoteEvent> ev { note (-1, 0.5f, 0, 1), note (60, 0.5f, -1, 2), note (60, 0.5f, 10, 3) };
    Lists lists;
    lists.harmony.push_back ({ 50, 0.5f, 0, 3 });
    lists.harmony.push_back ({ 50, 0.5f, 0, -1 }); // no key: not edited
    lists.echoes.push_back ({ 40, 0.5f, 0, 7 });
    juce::AudioBuffer<float> mod (12, 256);
    mod.clear();
    runUnit (engine, ev, lists, mod);
    EXPECT_EQ (ev[0].note, -1);
    EXPECT_EQ (ev[1].note, 60);
    EXPECT_EQ (ev[2].note, 72);
    EXPECT_EQ (lists.harmony[0].note, 62);
    EXPECT_EQ (lists.harmony[1].note, 50);
    EXPECT_EQ (lists.echoes[0].note, 52);

    data.setParamVal ("fx_oct_onoff", 0.5f); // 0.5 switches off
    runUnit (engine, ev, lists, mod);
    // The second run starts from the 72 left by the first. A unit that was still on would have
    // raised it to 84.
    EXPECT_EQ (ev[2].note, 72);
}

TEST (OctaveUnit, ModulationRoundsDownAndIsLimited)
{
    // Depth 1 has gain 1, depth -1 gain -1, so the reading equals +-the channel value.
    struct Case
    {
        float shift;
        float channelValue;
        float depth;
        int expected;
    };
    // The reading is scaled by about 4.5, rounded down and added to the stored shift, and the sum
    // is limited to -2..2. Rounding down makes small negative readings count: 0.05 at depth -1
    // gives -0.225, which becomes a full octave down, 60 to 48.
    const Case cases[] = {
        { 0, 0.0f, 1.0f, 60 }, // active but reading 0: the stored shift
        { 1, 0.0f, 1.0f, 72 },
        { 0, 0.05f, -1.0f, 48 }, // floor (-0.225) = -1
        { 0, 1.0f, 1.0f, 84 }, // 4.49.. limited to 2
        { 0, 0.3f, 1.0f, 72 }, // floor (1.35)
        { -2, 1.0f, -1.0f, 36 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.shift << " " << c.channelValue << " " << c.depth);
        MidiFxOctData data;
        VykMidiFX_OctEngine engine (data);
        data.setParamVal ("fx_oct", c.shift);
        // Sources are numbered from 1, so source 3 reads channel index 2, the one filled below.
        data.setParamVal ("fx_oct_modsrc2", 3.0f);
        data.setParamVal ("fx_oct_moddep2", c.depth);
        // Without active modulation the cases with reading 0 would pass through the plain path and
        // prove nothing about this one.
        ASSERT_TRUE (data.octave.modActiveState.load());
        juce::AudioBuffer<float> mod (12, 256);
        mod.clear();
        juce::FloatVectorOperations::fill (mod.getWritePointer (2), c.channelValue, 256);
        std::vector<NoteEvent> ev { note (60, 0.5f, 0, 1) };
        Lists lists;
        runUnit (engine, ev, lists, mod);
        EXPECT_EQ (ev[0].note, c.expected);
    }
}

// Each note meets the modulation at its own sample, wherever its block starts.
TEST (OctaveUnit, ModulationIsReadAtEachNotesOwnSample)
{
    MidiFxOctData data;
    VykMidiFX_OctEngine engine (data);
    data.setParamVal ("fx_oct_modsrc1", 1.0f);
    data.setParamVal ("fx_oct_moddep1", 1.0f);
    juce::AudioBuffer<float> mod (12, 256);
    // All samples but the two set below stay 0, so a note read at a wrong position gives a
    // different octave.
    mod.clear();
    mod.setSample (0, 100, 0.3f); // one octave up when read here
    mod.setSample (0, 200, 1.0f); // the block maximum: two octaves

    std::vector<NoteEvent> atZero { note (60, 0.5f, 0, 1) };
    Lists lists;
    runUnit (engine, atZero, lists, mod);
    EXPECT_EQ (atZero[0].note, 60); // the reading at sample 0, not the block maximum

    std::vector<NoteEvent> three { note (60, 0.5f, 0, 1), note (60, 0.5f, 100, 2), note (60, 0.5f, 200, 3) };
    // Generated notes follow the same rule by their own offsets: the harmony note at 100 reads 0.3
    // and goes 50 to 62, the echo at 200 reads 1.0 and goes 40 to 64.
    lists.harmony.push_back ({ 50, 0.5f, 100, 2 });
    lists.echoes.push_back ({ 40, 0.5f, 200, 9 });
    runUnit (engine, three, lists, mod);
    EXPECT_EQ (three[0].note, 60);
    EXPECT_EQ (three[1].note, 72);
    EXPECT_EQ (three[2].note, 84);
    EXPECT_EQ (lists.harmony[0].note, 62);
    EXPECT_EQ (lists.echoes[0].note, 64);
}

//==============================================================================
// A transpose key sets the transposition from its own sample on: it reaches the unit
// through its model, as the parameter's value, when the notes after it come through. The
// block's key list no longer moves a note (the whole block followed the last key, notes
// before it too), whether key control is on or off.
TEST (TransposeUnit, KeysActThroughTheModelNotTheBlocksKeyList)
{
    struct Case
    {
        int key, transposition; // with the lowest key 48
    };
    // The lowest key stands for -12 and each key above it adds one: key 50 gives 50 - 48 - 12 =
    // -10.
    const Case cases[] = { { 60, 0 }, { 48, -12 }, { 72, 12 }, { 50, -10 }, { 70, 10 } };
    for (const auto& c : cases)
        for (bool ctrl : { false, true })
        {
            MidiFxTranspData data;
            VykMidiFX_TranspEngine engine (data);
            data.keyBase.store (48);
            data.setParamVal ("fx_tp_midictrl", ctrl ? 1.0f : 0.0f);
            // The stored value 3 makes the expected note 64 + 3 = 67. None of the keys above would
            // lead to 67 (they give 64, 52, 76, 54 and 74), so a key that leaked in from the
            // block's list would show.
            data.setParamVal ("fx_tp", 3.0f);
            EXPECT_EQ (data.transpositionForKey (c.key), c.transposition) << c.key;
            std::vector<NoteEvent> ev { note (64, 0.5f, 10, 1) };
            Lists lists;
            juce::AudioBuffer<float> mod (12, 256);
            mod.clear();
            runUnit (engine, ev, lists, mod, { { c.key, 1, 0, KeyTriggerEvent::transposeKey } });
            EXPECT_EQ (ev[0].note, 67) << c.key;
        }
}

TEST (TransposeUnit, LimitsAndModulation)
{
    struct Case
    {
        float tp;
        float channelValue;
        float depth;
        int in;
        int expected;
    };
    // Works like the octave cases, but in semitones, with a limit of -12..12 and a scale of about
    // 24.5. A reading of 0.1 gives 2.45, rounded down to 2, so 60 becomes 62. The final note is
    // again held to 0..127: 5 - 12 = -7 gives 0.
    const Case cases[] = {
        { 12, 0.0f, 0.0f, 120, 127 },
        { -12, 0.0f, 0.0f, 5, 0 },
        { 40, 0.0f, 0.0f, 60, 72 }, // out-of-range setting limited to 12
        { 0, 1.0f, 1.0f, 60, 72 }, // 24.49.. limited to 12
        { 0, 0.1f, 1.0f, 60, 62 }, // floor (2.45)
        { 0, 0.01f, -1.0f, 60, 59 }, // floor (-0.245)
        { 5, 0.0f, 1.0f, 60, 65 }, // active, reading 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.tp << " " << c.channelValue);
        MidiFxTranspData data;
        VykMidiFX_TranspEngine engine (data);
        data.setParamVal ("fx_tp", c.tp);
        // Source 12 is the last one and reads channel index 11, so this also covers the upper end
        // of the 12-channel buffer.
        data.setParamVal ("fx_tp_modsrc1", 12.0f);
        data.setParamVal ("fx_tp_moddep1", c.depth);
        juce::AudioBuffer<float> mod (12, 256);
        mod.clear();
        juce::FloatVectorOperations::fill (mod.getWritePointer (11), c.channelValue, 256);
        std::vector<NoteEvent> ev { note (c.in, 0.5f, 0, 1) };
        Lists lists;
        // The echo has the same pitch as the note but a later offset. The channel is filled
        // evenly, so both must reach the same result.
        lists.echoes.push_back ({ c.in, 0.5f, 3, 1 });
        runUnit (engine, ev, lists, mod);
        EXPECT_EQ (ev[0].note, c.expected);
        EXPECT_EQ (lists.echoes[0].note, c.expected);
    }
}

//==============================================================================
namespace
{
// C sharp to C and D sharp to D, the rest unchanged.
const char* sharpsDown = "SCALE:0 0 2 2 4 5 6 7 8 9 10 11";

// Sets up a fresh scale unit, sends one note through it and returns the mapped note, or -1 if the
// table silences it. One block is enough, because the engine takes over a waiting table before it
// maps the notes of that block.
int mapThroughEngine (const juce::String& scaleText, float root, bool shift, int in)
{
    MidiFxScaleData data;
    VykMidiFX_ScalerEngine engine (data);
    data.setNewScaleWithString (scaleText);
    data.setParamVal ("fx_scale_root", root);
    data.setParamVal ("fx_scale_rootshft", shift ? 1.0f : 0.0f);
    std::vector<NoteEvent> ev { note (in, 0.5f, 0, 1) };
    Lists lists;
    juce::AudioBuffer<float> mod (12, 256);
    mod.clear();
    runUnit (engine, ev, lists, mod);
    return ev[0].note;
}
} // namespace

TEST (ScaleUnit, MapsNotesThroughTheTable)
{
    struct Case
    {
        const char* map;
        float root;
        bool shift;
        int in;
        int expected;
    };
    // The table is indexed by the note within its octave, and the entry replaces that position.
    // With shift off the root is subtracted before the lookup and added back after it; with shift
    // on it is only added after. An entry of 12 reaches the next octave (71 gives 60 + 12 = 72),
    // and -1 turns the note into a rest whatever the root.
    const Case cases[] = {
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 11", 0, false, 61, 61 },
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 11", 7, false, 61, 61 },
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 11", 7, true, 61, 68 }, // shift on moves by the root
        { sharpsDown, 0, false, 61, 60 },
        { sharpsDown, 0, false, 63, 62 },
        { sharpsDown, 2, false, 63, 62 }, // x = 61 -> 60 + 2
        { sharpsDown, 2, true, 61, 62 }, // entry 1 = 0, plus root
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 12", 0, false, 71, 72 },
        { "SCALE:-1 1 2 3 4 5 6 7 8 9 10 11", 0, false, 60, -1 },
        { "SCALE:-1 1 2 3 4 5 6 7 8 9 10 11", 0, true, 72, -1 },
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 11", 5, false, 2, 5 }, // x = max (2 - 5, 0) = 0
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 12", 11, true, 127, 127 }, // limited to 127
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.map << " root " << c.root << " shift " << c.shift << " in " << c.in);
        EXPECT_EQ (mapThroughEngine (c.map, c.root, c.shift, c.in), c.expected);
    }
}

TEST (ScaleUnit, ParsesBadScaleStringsIntoADefinedTable)
{
    using T = MidiFxScaleData::Table;
    struct Case
    {
        const char* text;
        T table;
    };
    // Entries are limited to -1..12, and places the text does not fill keep their own index, so "3
    // 3" changes only the first two. A word without a leading number counts as 0, while "7b"
    // counts as 7.
    const Case cases[] = {
        { "SCALE:0 1 2 3 4 5 6 7 8 9 10 11 5", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // 13th ignored
        { "SCALE:-5 15 2 3 4 5 6 7 8 9 10 11", { -1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { "SCALE:3 3", { 3, 3, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // short
        { "SCALE:", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { "SCALE:a 7b x", { 0, 7, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // non-numeric
        { "SCALE:0  4", { 0, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // a run of blanks is one separator
        { "SCALE: \t5\r\n6 ", { 5, 6, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // any white space, leading or trailing
        { "SCA", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // shorter than the prefix
        { "SCALE:99999999999999 -99999999999", { 12, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (MidiFxScaleData::parseScaleString (c.text), c.table);
    }

    // A very long text must still yield twelve entries, with the surplus ignored.
    juce::String longText ("SCALE:");
    for (int i = 0; i < 10000; ++i)
        longText << "1 ";
    EXPECT_EQ (MidiFxScaleData::parseScaleString (longText), (T { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
}

TEST (ScaleUnit, TableReachesTheEngineAtTheNextBlockAndEmptyTextKeepsIt)
{
    MidiFxScaleData data;
    VykMidiFX_ScalerEngine engine (data);
    juce::AudioBuffer<float> mod (12, 256);
    mod.clear();
    Lists lists;
    // Each call sends a fresh note, but the model and engine are shared, so a table taken over in
    // one call stays in force for the next.
    auto run = [&] (int in)
    {
        std::vector<NoteEvent> ev { note (in, 0.5f, 0, 1) };
        runUnit (engine, ev, lists, mod);
        return ev[0].note;
    };

    // Before a scale is set the table maps each note to itself.
    EXPECT_EQ (run (61), 61);
    data.setNewScaleWithString (sharpsDown);
    EXPECT_TRUE (data.scaleMap.isNew());
    EXPECT_EQ (run (61), 60);
    // The block has taken the table over, which clears the flag.
    EXPECT_FALSE (data.scaleMap.isNew());

    // Empty text is remembered as the last string but puts no table in the queue, so the engine
    // goes on with the old one.
    data.setNewScaleWithString ("");
    EXPECT_FALSE (data.scaleMap.isNew());
    EXPECT_EQ (run (61), 60);
    EXPECT_EQ (data.lastScaleString, "");

    // The same string again costs nothing.
    data.setNewScaleWithString (sharpsDown);
    // The empty text replaced the remembered string, so this one counts as a change and is queued
    // again.
    EXPECT_TRUE (data.scaleMap.isNew());
    // This block clears the flag first; otherwise the check after the repeated string could not
    // tell a skipped update from one still waiting.
    run (61);
    data.setNewScaleWithString (sharpsDown);
    EXPECT_FALSE (data.scaleMap.isNew());
}

TEST (ScaleUnit, PendingTableWaitsWhileTheLockIsHeld)
{
    MidiFxScaleData data;
    VykMidiFX_ScalerEngine engine (data);
    juce::AudioBuffer<float> mod (12, 256);
    mod.clear();
    Lists lists;
    data.setNewScaleWithString (sharpsDown);
    std::vector<NoteEvent> ev { note (61, 0.5f, 0, 1) };
    std::thread holder;
    {
        juce::WaitableEvent locked, release;
        // The lock has to be held by another thread, because a JUCE critical section lets its own
        // thread enter again. The holder signals once it owns the lock and keeps it until told to
        // let go.
        holder = std::thread ([&]
                              { const juce::ScopedLock sl (data.scaleMap.getLock()); locked.signal(); release.wait(); });
        locked.wait();
        // The engine may only try the lock here. If it waited, the test would hang, as the release
        // comes after this call returns.
        runUnit (engine, ev, lists, mod);
        EXPECT_EQ (ev[0].note, 61); // the old table plays one more block
        release.signal();
        // The thread uses the two events by reference, so it must end before they go out of scope.
        holder.join();
    }
    ev = { note (61, 0.5f, 0, 1) };
    runUnit (engine, ev, lists, mod);
    EXPECT_EQ (ev[0].note, 60);
}

TEST (ScaleUnit, TreePropertyChangeSetsTheMap)
{
    juce::ValueTree tree ("scale");
    MidiFxScaleData data (tree);
    // The model listens to its tree, and the change is applied before setProperty returns, so the
    // checks can follow at once.
    tree.setProperty ("scale_map", sharpsDown, nullptr);
    EXPECT_EQ (data.lastScaleString, sharpsDown);
    EXPECT_EQ (data.scaleMap.access ([] (const MidiFxScaleData::Table& t)
                                     { return t[1]; }),
               0);
}

TEST (ScaleUnit, RootModulationRoundsToNearest)
{
    struct Case
    {
        float root;
        float reading;
        float depth;
        int in;
        int expected;
    };
    // With the default table and shift on, note 60 comes out as 60 plus the effective root, so the
    // result shows the root directly. The reading is scaled by 11 and rounded to nearest, then the
    // sum with the stored root is limited to 0..11: 3 + 11 = 14 gives 11, and 3 - 11 = -8 gives 0.
    const Case cases[] = {
        { 3, 0.5f, 1.0f, 60, 69 }, // round (5.5) = 6, plus 3: root 9
        { 3, 0.0f, 1.0f, 60, 63 },
        { 3, 1.0f, 1.0f, 60, 71 }, // limited to 11
        { 3, 1.0f, -1.0f, 60, 60 }, // limited to 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reading);
        MidiFxScaleData data;
        VykMidiFX_ScalerEngine engine (data);
        data.setParamVal ("fx_scale_root", c.root);
        data.setParamVal ("fx_scale_rootshft", 1.0f);
        data.setParamVal ("fx_scale_root_modsrc1", 5.0f);
        data.setParamVal ("fx_scale_root_moddep1", c.depth);
        juce::AudioBuffer<float> mod (12, 256);
        mod.clear();
        juce::FloatVectorOperations::fill (mod.getWritePointer (4), c.reading, 256);
        std::vector<NoteEvent> ev { note (c.in, 0.5f, 0, 1) };
        Lists lists;
        runUnit (engine, ev, lists, mod);
        EXPECT_EQ (ev[0].note, c.expected);
    }
}
