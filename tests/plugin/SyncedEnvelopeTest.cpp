// A synced envelope's phase is where each sample lies in the song: a cycle of a quarter
// note starts on the sample of every beat, so a note on the beat reads the start of the
// shape in every block size, not its end where a beat falls inside a block.
#include "support/ProcessorRig.h"
#include "support/BlockLists.h"

namespace
{
struct NoteOn
{
    juce::int64 sample;
    int note, velocity;
};

// Acid's sixteen steps at 120 BPM from 0 for two bars, unit 1 an envelope synced to 1/4
// with `shape` read by `settings`, in the blocks of `pattern`.
std::vector<NoteOn> play (const std::vector<float>& shape, const std::vector<std::pair<juce::String, float>>& settings,
                          const vyktest::BlockPattern& pattern)
{
    const auto& cycle = pattern.blocks;
    VykmarQuill2_freeAudioProcessor p;
    EXPECT_TRUE (p.mpeData[0].setNewTable (shape.data(), (int) shape.size()));
    vykhost::Options o;
    o.sampleRate = 48000.0;
    o.lengthSeconds = 4.0;
    o.blockPattern = cycle;
    o.blockSize = *std::max_element (cycle.begin(), cycle.end());
    o.messageLoopMsPerBlock = pattern.messageMs;
    o.params = { { "mod_unit1_onoff", 1.0f }, { "mod_unit1_type", 3.0f }, { "mod1_mpenv_sync", 1.0f }, { "mod1_mpenv_srate", 12.0f } };
    o.params.insert (o.params.end(), settings.begin(), settings.end());
    std::vector<NoteOn> ons;
    for (const auto& e : vykhost::render (p, o).events)
        if (e.message.isNoteOn())
            ons.push_back ({ e.sample, e.message.getNoteNumber(), e.message.getVelocity() });
    return ons;
}
} // namespace

TEST (SyncedEnvelope, NotesOnTheBeatReadTheStartOfTheShapeInEveryBlockSize)
{
    std::vector<float> decay (1024), ramp (1024);
    for (int i = 0; i < 1024; ++i)
    {
        decay[(size_t) i] = 1.0f - (float) i / 1023.0f;
        ramp[(size_t) i] = (float) i / 1023.0f;
    }
    struct Case
    {
        const char* what;
        const std::vector<float>& shape;
        std::vector<std::pair<juce::String, float>> settings;
        // What a note on the beat has, and one a sixteenth before it has not.
        std::function<int (const NoteOn&)> value;
        int onTheBeat;
    };
    const Case cases[] = {
        { "a decay on the velocity", decay, { { "seq_velo", 0.3f }, { "seq_velo_modsrc1", 1.0f }, { "seq_velo_moddep1", 1.0f } }, [] (const NoteOn& n)
          { return n.velocity; },
          127 },
        { "a ramp on the pitch shift", ramp, { { "seq_pshift_modsrc1", 1.0f }, { "seq_pshift_moddep1", 1.0f } }, [] (const NoteOn& n)
          { return n.note; },
          48 },
    };
    auto patterns = vyktest::patternsBeside512();
    patterns.push_back ({ "512", { 512 } });
    patterns.push_back ({ "1024", { 1024 } });
    for (const auto& c : cases)
        for (const auto& pattern : patterns)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks " + pattern.name);
            const auto ons = play (c.shape, c.settings, pattern);
            ASSERT_EQ (ons.size(), 32u); // two bars of sixteenths
            int onBeat = 0;
            for (size_t i = 0; i < ons.size(); ++i)
            {
                if (i % 4 == 0)
                {
                    EXPECT_EQ (ons[i].sample, (juce::int64) i / 4 * 24000);
                    onBeat += c.value (ons[i]) == c.onTheBeat ? 1 : 0;
                }
                else if (i % 4 == 3) // the shape's far end: the modulation is heard
                {
                    EXPECT_NE (c.value (ons[i]), c.onTheBeat) << "the note at sample " << ons[i].sample;
                }
            }
            EXPECT_EQ (onBeat, 8) << "of 8 beats";
        }
}
