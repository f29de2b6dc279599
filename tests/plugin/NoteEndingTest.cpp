// Long randomised renders of the whole plug-in: channel changes, stops and quick
// restarts, host loops and jumps, tempo, mode and snapshot switches, state loads and
// the full effect rack in random orders (units doubled, voices stacked). Whatever
// happens, every note-on ends with a note-off on its own channel, and no note-off
// follows a note-on of the same note at one sample.
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

void set (Proc& p, const juce::String& id, float v)
{
    const int index = p.params().paramProfile.indexOf (id);
    ASSERT_GE (index, 0) << id;
    p.params().setValueToValueTree (index, v);
}

struct Event
{
    juce::int64 sample;
    juce::MidiMessage message;
};

// What a receiver that stacks voices would be left with.
struct Audit
{
    std::map<std::pair<int, int>, int> sounding; // (channel, note) -> note-ons not yet ended
    int ons = 0, offs = 0, offAfterOnAtOneSample = 0;
    juce::StringArray faults;

    void check (const std::vector<Event>& events)
    {
        // Per sample: which (channel, note) had a note-on so far at that sample.
        juce::int64 currentSample = -1;
        std::map<std::pair<int, int>, bool> onAtThisSample;
        for (const auto& e : events)
        {
            if (e.sample != currentSample)
            {
                currentSample = e.sample;
                onAtThisSample.clear();
            }
            const auto& m = e.message;
            const std::pair<int, int> key { m.getChannel(), m.getNoteNumber() };
            if (m.isNoteOn())
            {
                ++ons;
                ++sounding[key];
                onAtThisSample[key] = true;
            }
            else if (m.isNoteOff())
            {
                ++offs;
                if (onAtThisSample.count (key) != 0)
                {
                    ++offAfterOnAtOneSample;
                    if (faults.size() < 5)
                        faults.add ("note-off after note-on at sample " + juce::String (e.sample) + " ch "
                                    + juce::String (key.first) + " note " + juce::String (key.second));
                }
                auto& c = sounding[key];
                c = juce::jmax (0, c - 1);
            }
        }
    }

    int hanging() const
    {
        int h = 0;
        for (const auto& [key, c] : sounding)
            h += c;
        return h;
    }
};

juce::String randomOrder (std::mt19937& rng)
{
    // Every unit once, in a random order, and a few of them twice.
    std::vector<int> types { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    std::shuffle (types.begin(), types.end(), rng);
    const int extra = (int) (rng() % 3);
    for (int i = 0; i < extra; ++i)
        types.insert (types.begin() + (std::ptrdiff_t) (rng() % types.size()), rng() % 2 ? 2 : 6);
    juce::String s ("MIDIFX:");
    for (size_t i = 0; i < types.size(); ++i)
        s << (i > 0 ? " " : "") << (types[i] + 1) << "0";
    return s;
}

void setUpRack (Proc& p, std::mt19937& rng)
{
    for (const char* id : { "fx_oct_onoff", "fx_tp_onoff", "fx_harm_onoff", "fx_scale_onoff", "fx_vel_onoff",
                            "fx_chance_onoff", "fx_necho_onoff", "fx_midictrl_onoff", "fx_ccctrl_onoff" })
        set (p, id, 1.0f);
    // Two identical voices stack the same note; a tiny velocity ratio must still sound.
    set (p, "fx_harm_pshift1", 7.0f);
    set (p, "fx_harm_pshift2", 7.0f);
    set (p, "fx_harm_pshift3", -12.0f);
    set (p, "fx_harm_vel3", 0.0005f);
    set (p, "fx_necho_repeat", (float) (rng() % 8));
    set (p, "fx_necho_delay_stime", (float) (rng() % 3));
    set (p, "fx_chance_ch", 0.8f);
    set (p, "seq_gate", 1.0f);
    p.params().midiFxTree.setProperty ("midifx_order", randomOrder (rng), nullptr);
}

// One randomised render; returns the audit of everything the plug-in sent.
Audit randomRender (unsigned seed, double seconds)
{
    std::mt19937 rng (seed);
    auto chance = [&rng] (double p)
    { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; };

    Proc p;
    setUpRack (p, rng);
    set (p, "seq_mode", (float) (rng() % 6));
    vykhost::pumpMessages (30);
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);

    constexpr double sr = 48000.0;
    constexpr int maxBlock = 1024;
    p.setRateAndBufferSizeDetails (sr, maxBlock);
    p.prepareToPlay (sr, maxBlock);
    vykhost::PlayHead playHead;
    p.setPlayHead (&playHead);

    juce::AudioBuffer<float> audio (2, maxBlock);
    juce::MidiBuffer midi;
    std::vector<Event> events;

    const int sizes[] { 32, 64, 100, 256, 512, 1024 };
    double ppq = 0.0, bpm = 120.0;
    bool playing = true;
    // Half of the renders loop a region of the host's timeline.
    const bool looping = seed % 2 == 0;
    const double loopStart = 4.0 * (double) (rng() % 4), loopEnd = loopStart + 2.0 + (double) (rng() % 7);
    int stoppedFor = 0, stopLength = 0;
    const auto total = (juce::int64) (seconds * sr);

    juce::int64 pos = 0;
    while (pos < total)
    {
        const int n = sizes[rng() % 6];

        if (playing)
        {
            if (chance (0.02))
                set (p, "seq_midich", (float) (rng() % 16));
            if (chance (0.01))
                set (p, "seq_mode", (float) (rng() % 6));
            if (chance (0.01))
                set (p, "snapshot_snap", (float) (rng() % 12));
            if (chance (0.004))
                p.params().midiFxTree.setProperty ("midifx_order", randomOrder (rng), nullptr);
            if (chance (0.01))
                ppq = std::floor (ppq * (double) (rng() % 100) / 100.0); // a loop jump back
            if (chance (0.005))
                bpm = 60.0 + (double) (rng() % 180);
            if (chance (0.003))
                p.setStateInformation (savedState.getData(), (int) savedState.getSize());
            if (chance (0.01))
            {
                // Stops: mostly quick restarts within the release time, sometimes long ones.
                playing = false;
                stoppedFor = 0;
                stopLength = chance (0.7) ? (int) (rng() % 1000) : 2000 + (int) (rng() % 20000);
            }
        }
        else if (stoppedFor >= stopLength)
        {
            playing = true;
        }

        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (pos);
        info.setIsLooping (looping);
        if (looping)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });
        playHead.info = info;

        midi.clear();
        audio.setSize (2, n, false, false, true);
        p.processBlock (audio, midi);
        for (const auto m : midi)
            events.push_back ({ pos + m.samplePosition, m.getMessage() });

        if (playing)
        {
            const bool inside = ppq < loopEnd;
            ppq += (double) n / sr * bpm / 60.0;
            if (looping && inside && ppq >= loopEnd)
                ppq = loopStart + std::fmod (ppq - loopStart, loopEnd - loopStart);
        }
        else
            stoppedFor += n;
        pos += n;
        if (rng() % 8 == 0)
            vykhost::pumpMessages (1);
    }

    // Stop for good and wait past the release.
    for (int i = 0; i < 8; ++i)
    {
        playHead.info.setIsPlaying (false);
        midi.clear();
        audio.setSize (2, 512, false, false, true);
        p.processBlock (audio, midi);
        for (const auto m : midi)
            events.push_back ({ pos + m.samplePosition, m.getMessage() });
        pos += 512;
    }
    p.setPlayHead (nullptr);

    Audit a;
    a.check (events);
    return a;
}
} // namespace

// One render per seed (odd seeds play straight on, even ones loop), each a test of its
// own so that they run side by side.
class NoteEnding : public ::testing::TestWithParam<unsigned>
{
};

TEST_P (NoteEnding, RandomisedRendersEndEveryNoteOnItsChannel)
{
    const auto a = randomRender (GetParam(), 20.0);
    EXPECT_GT (a.ons, 100);
    EXPECT_EQ (a.hanging(), 0);
    EXPECT_EQ (a.offAfterOnAtOneSample, 0) << a.faults.joinIntoString ("; ");
}

INSTANTIATE_TEST_SUITE_P (Seeds, NoteEnding, ::testing::Values (1u, 2u, 3u, 4u, 5u, 6u),
                          [] (const auto& info)
                          { return "seed" + std::to_string (info.param); });
