#include "HostSupport.h"

// The built VST3 and LV2, loaded as a host loads them, play what a player plays in at its
// own sample: a trigger note in step mode plays its step there, and a snapshot key
// selects its snapshot from there on, in blocks of 64 and of 4096 alike. At 32768 Hz and
// 120 bpm a step is 4096 samples.
namespace
{
using namespace vykhosting;

class PlayedKeysHosting : public ::testing::TestWithParam<Format>
{
};

constexpr double rate = 32768.0;

struct Played
{
    juce::int64 sample;
    int key;
    bool on;
};

// A parameter by name, at a value in its own range (0 to `top`).
struct Setting
{
    const char* name;
    float value, top;
};

using NoteOns = std::vector<std::pair<juce::int64, int>>;

// The note-ons of 0.9 s of a fresh instance given `settings` (each in a block of its own
// with the transport stopped: an LV2 hears a value with the next block, and a snapshot's
// values follow its switch), played from `startPpq` in blocks of `block` with `input`, in
// a host loop from `loopStart` to `loopEnd` where they differ.
NoteOns play (const Format& f, const std::vector<Setting>& settings, const std::vector<Played>& input, int block, double startPpq = 0.0,
              double loopStart = 0.0, double loopEnd = 0.0)
{
    NoteOns ons;
    auto p = load (f, rate, block);
    if (p == nullptr)
    {
        ADD_FAILURE() << "could not load " << f.path;
        return ons;
    }
    p->enableAllBuses();
    Transport t;
    t.playing = false;
    t.update (rate, 0);
    p->setPlayHead (&t);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    for (const auto& s : settings)
    {
        auto* param = byName (*p, s.name);
        if (param == nullptr)
        {
            ADD_FAILURE() << "no parameter " << s.name;
            return ons;
        }
        param->setValueNotifyingHost (s.value / s.top);
        runBlock (*p, 64);
        drainMessages();
    }

    t.playing = true;
    t.ppq = startPpq;
    t.looping = loopEnd > loopStart;
    t.loopStart = loopStart;
    t.loopEnd = loopEnd;
    juce::AudioBuffer<float> audio (2, block);
    juce::MidiBuffer midi;
    size_t next = 0;
    for (juce::int64 pos = 0; pos < (juce::int64) (0.9 * rate); pos += block)
    {
        t.update (rate, pos);
        audio.clear();
        midi.clear();
        for (; next < input.size() && input[next].sample < pos + block; ++next)
        {
            const auto& k = input[next];
            midi.addEvent (k.on ? juce::MidiMessage::noteOn (1, k.key, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k.key),
                           (int) (k.sample - pos));
        }
        p->processBlock (audio, midi);
        for (const auto m : midi)
            if (m.getMessage().isNoteOn())
                ons.emplace_back (pos + m.samplePosition, m.getMessage().getNoteNumber());
        t.advance (block, rate);
    }
    p->releaseResources();
    p->setPlayHead (nullptr);
    return ons;
}
} // namespace

TEST_P (PlayedKeysHosting, ATriggerNoteAndASnapshotKeyActAtTheirSamplesInEveryBlockSize)
{
    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        std::vector<Played> input;
        NoteOns expected;
    };
    NoteOns snapshotSteps { { 0, 48 }, { 4096, 48 }, { 8192, 55 }, { 12288, 55 } };
    for (juce::int64 s = 16384; s < (juce::int64) (0.9 * rate); s += 4096)
        snapshotSteps.emplace_back (s, 48);
    const Case cases[] = {
        { "a trigger note in step mode: a step in the sample of each note-on, short notes and two in one block too",
          { { "Midi Trigger On/Off", 1, 1 }, { "Midi Trigger Mode", 2, 2 } },
          { { 7456, 48, true }, { 7470, 48, false }, { 7900, 48, true }, { 7910, 48, false }, { 20001, 48, true }, { 24000, 48, false } },
          { { 7456, 48 }, { 7900, 48 }, { 20001, 48 } } },
        { "a snapshot key between two steps: the second snapshot's pitches from its sample on",
          { { "SEQ Mode", 3, 5 }, { "Snapshot", 1, 11 }, { "Step16 Pitch1", 7, 12 }, { "Step16 Pitch2", 7, 12 }, { "Step16 Pitch3", 7, 12 }, { "Step16 Pitch4", 7, 12 }, { "Snapshot", 0, 11 }, { "Snapshot MidiCtrl", 1, 1 } },
          { { 7456, 37, true }, { 16672, 37, false } },
          snapshotSteps },
    };
    for (const auto& c : cases)
        for (const int block : { 64, 4096 })
            EXPECT_EQ (play (GetParam(), c.settings, c.input, block), c.expected) << c.what << ", blocks of " << block;
}

// A count-in: nothing plays before position 0, and the song starts in the first sample
// that starts at or after it (0 lies at sample 4915.2), then a step every 4096 samples.
TEST_P (PlayedKeysHosting, ACountInStartsTheSongWhereItsPositionReachesZeroInEveryBlockSize)
{
    std::vector<juce::int64> expected { 4916 };
    for (juce::int64 s = 4915 + 4096; s < (juce::int64) (0.9 * rate); s += 4096)
        expected.push_back (s);
    for (const int block : { 64, 512, 4096 })
    {
        std::vector<juce::int64> ons;
        for (const auto& on : play (GetParam(), {}, {}, block, -0.3))
            if (on.first < (juce::int64) (0.9 * rate))
                ons.push_back (on.first);
        EXPECT_EQ (ons, expected) << "blocks of " << block;
    }
}

// A host loop from before 0 (-0.5 to 1.1 quarter notes, played from 0): the loop wraps at
// sample 18022.4 and the song stops there until its position reaches 0 again, 0.5 quarter
// notes later, where it starts anew. The VST3 is told the loop; an LV2 hears a jump.
TEST_P (PlayedKeysHosting, AHostLoopFromBeforeZeroStopsUntilZeroInEveryBlockSize)
{
    const std::vector<juce::int64> expected { 0, 4096, 8192, 12288, 16384, 26215 };
    for (const int block : { 64, 512, 4096 })
    {
        std::vector<juce::int64> ons;
        for (const auto& on : play (GetParam(), {}, {}, block, 0.0, -0.5, 1.1))
            if (on.first < (juce::int64) (0.9 * rate))
                ons.push_back (on.first);
        EXPECT_EQ (ons, expected) << "blocks of " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, PlayedKeysHosting, ::testing::ValuesIn (formats),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
