// What a player plays in acts at its own sample: trigger notes in the three modes,
// snapshot keys, transpose keys, the input of a block without samples, the headless
// host's placing of a file's events, and the release of a stop. Each case is rendered in
// every block size, in cycles with empty blocks and with the message loop run after every
// block or never, and must give the same events, on the samples it names.
//
// Most cases play at 32768 Hz and 120 bpm: a sixteenth (a step) is 4096 samples, and the
// notes lie at exact samples.
#include "support/BlockLists.h"
#include "support/ProcessorRig.h"
#include "support/SmfBytes.h"
#include <map>
#include <sstream>

namespace
{
using vyktest::Proc;

struct Played
{
    juce::int64 sample;
    int key;
    bool on;
};

// A note held from `on` to `off`.
std::vector<Played> held (int key, juce::int64 on, juce::int64 off)
{
    return { { on, key, true }, { off, key, false } };
}

std::vector<Played> operator+ (std::vector<Played> a, const std::vector<Played>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct On
{
    juce::int64 sample;
    int key; // -1: any
};

struct Case
{
    const char* what = "";
    std::vector<std::pair<juce::String, float>> settings; // in order
    std::vector<Played> input;
    std::vector<On> ons; // every note-on of the render
    double rate = 32768.0, bpm = 120.0;
    juce::int64 samples = 29491; // 0.9 s
    juce::int64 stopAt = -1; // the transport stops there
    int silentKey = -1; // a key of the input nothing sends
    juce::int64 releaseAt = -1; // where 128 note-offs end every note after the stop
    vyktest::Bytes file; // input read from this MIDI file instead
};

using vyktest::BlockPattern;

// Blocks of 512 and all the others, and empty blocks before the blocks that start on a
// note of a case.
std::vector<BlockPattern> patterns()
{
    std::vector<BlockPattern> all { { "512", { 512 } }, { "0,5024", { 0, 5024 } }, { "512, the message loop after every block", { 512 }, 5 } };
    const auto& others = vyktest::patternsBeside512();
    all.insert (all.end(), others.begin(), others.end());
    return all;
}

std::vector<vykhost::Event> render (const Case& c, const BlockPattern& pattern)
{
    Proc p;
    for (const auto& [id, value] : c.settings)
        EXPECT_TRUE (vykhost::setParameter (p, id, value)) << id;
    vykhost::Options o;
    o.sampleRate = c.rate;
    o.bpm = c.bpm;
    o.lengthSeconds = (double) c.samples / c.rate;
    o.blockPattern = vyktest::blocksCutAt (c.samples, c.stopAt >= 0 ? std::vector<juce::int64> { c.stopAt } : std::vector<juce::int64> {},
                                           pattern.blocks);
    o.blockSize = *std::max_element (pattern.blocks.begin(), pattern.blocks.end());
    o.messageLoopMsPerBlock = pattern.messageMs;
    if (c.stopAt >= 0)
        o.transport.push_back ({ (double) c.stopAt / c.rate, vykhost::TransportChange::stop, 0.0 });
    if (! c.file.empty())
    {
        EXPECT_TRUE (vykhost::parseMidiFile (c.file.data(), c.file.size(), o.input).wasOk());
    }
    for (const auto& k : c.input)
        o.input.add (k.on ? juce::MidiMessage::noteOn (1, k.key, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k.key),
                     k.sample, (juce::int64) c.rate);
    return vykhost::render (p, o).events;
}

std::string describe (const std::vector<On>& ons)
{
    std::ostringstream s;
    for (const auto& o : ons)
        s << o.sample << ":" << o.key << " ";
    return s.str();
}

// What the render gives against what the case expects; empty when they agree.
std::string check (const Case& c, const std::vector<vykhost::Event>& events)
{
    std::vector<On> ons;
    std::map<juce::int64, int> offsAt;
    bool silentKeySent = false;
    for (const auto& e : events)
    {
        if (e.message.isNoteOn())
            ons.push_back ({ e.sample, e.message.getNoteNumber() });
        else if (e.message.isNoteOff())
            ++offsAt[e.sample];
        silentKeySent = silentKeySent || (e.message.isNoteOnOrOff() && e.message.getNoteNumber() == c.silentKey);
    }
    std::ostringstream why;
    bool same = ons.size() == c.ons.size();
    for (size_t i = 0; same && i < ons.size(); ++i)
        same = ons[i].sample == c.ons[i].sample && (c.ons[i].key < 0 || ons[i].key == c.ons[i].key);
    if (! same)
        why << "note-ons " << describe (ons) << "where " << describe (c.ons) << "expected; ";
    if (silentKeySent)
        why << "key " << c.silentKey << " was sent; ";
    if (c.releaseAt >= 0)
    {
        for (const auto& [sample, count] : offsAt)
            if (count >= 128 && sample != c.releaseAt)
                why << "a release at " << sample << "; ";
        if (offsAt[c.releaseAt] < 128)
            why << "no release at " << c.releaseAt << "; ";
    }
    return why.str();
}

// The clock's steps from `from` (a multiple of 4096) to the end of 0.9 s, on any key.
std::vector<On> stepsFrom (juce::int64 from, juce::int64 to = 29491)
{
    std::vector<On> out;
    for (auto s = from; s < to; s += 4096)
        out.push_back ({ s, -1 });
    return out;
}

// A MIDI file of 480 ticks to the quarter at 120 bpm: the trigger note from tick 220
// (11000 samples at 48 kHz, exactly) to tick 260.
vyktest::Bytes triggerFile()
{
    return vyktest::smf ({ { 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, // 500000 us a quarter
                             0x81, 0x5c, 0x90, 48, 100, // delta 220
                             0x28, 0x80, 48, 0, // delta 40
                             0x00, 0xff, 0x2f, 0x00 } },
                         480);
}

const std::pair<juce::String, float> trigger { "miditrig_onoff", 1.0f };
std::pair<juce::String, float> triggerMode (int m) { return { "miditrig_mode", (float) m }; }
} // namespace

TEST (PlayedKeys, EachActsAtItsOwnSampleInEveryBlockSize)
{
    std::vector<Case> cases;
    {
        Case c;
        c.what = "trigger, step mode: the step of a note between two of the clock's steps, in its own sample";
        c.settings = { trigger, triggerMode (2) };
        c.input = held (48, 7456, 16672);
        c.ons = { { 7456, 48 } };
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "trigger, step mode, at 999 bpm";
        c.settings = { trigger, triggerMode (2) };
        c.bpm = 999.0;
        c.input = held (48, 7456, 16672);
        c.ons = { { 7456, 48 } };
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "trigger, step mode, the 1/64 clock at 999 bpm: three notes, three steps";
        c.settings = { { "seq_clock", 9.0f }, trigger, triggerMode (2) };
        c.bpm = 999.0;
        c.input = held (48, 7456, 7776) + held (48, 12000, 12320) + held (48, 20000, 20320);
        c.ons = { { 7456, 48 }, { 12000, 48 }, { 20000, 48 } };
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "trigger, step mode: a short note, on and off in one block, and two notes in one sample";
        c.settings = { trigger, triggerMode (2) };
        c.input = held (48, 5000, 5010) + held (48, 9000, 9001) + held (48, 20000, 20100) + held (48, 20000, 20200);
        c.ons = { { 5000, 48 }, { 9000, 48 }, { 20000, 48 } };
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "trigger, start/stop: the clock's steps play from the first note-on's sample up to the second's";
        c.settings = { trigger, triggerMode (0) };
        c.input = held (48, 7456, 7500) + held (48, 16384, 16400);
        c.ons = { { 8192, -1 }, { 12288, -1 } }; // a step in the note's sample follows the note
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "trigger, hold: the clock's steps play while the note is held, a short one too";
        c.settings = { trigger, triggerMode (1) };
        c.input = held (48, 4000, 4010) + held (48, 8100, 8200) + held (48, 15000, 24576);
        c.ons = { { 8192, -1 }, { 16384, -1 }, { 20480, -1 } };
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "snapshot key: the second snapshot (other pitches) from the key's sample on";
        c.settings = { { "seq_mode", 3.0f }, { "snapshot_snap", 1.0f } };
        for (int s = 1; s <= 4; ++s)
            c.settings.push_back ({ "step16_pitch" + juce::String (s), 7.0f });
        c.settings.push_back ({ "snapshot_snap", 0.0f });
        c.settings.push_back ({ "snapshot_snapmidi", 1.0f });
        c.input = held (37, 7456, 16672);
        c.ons = { { 0, 48 }, { 4096, 48 }, { 8192, 55 }, { 12288, 55 } };
        for (auto s : stepsFrom (16384))
            c.ons.push_back ({ s.sample, 48 });
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "transpose key: every note from the key's sample on, none before it, and it holds";
        c.settings = { { "fx_tp_midictrl", 1.0f } };
        c.input = held (62, 7456, 16672);
        c.ons = { { 0, 48 }, { 4096, 48 } };
        for (auto s : stepsFrom (8192))
            c.ons.push_back ({ s.sample, 38 });
        cases.push_back (c);
    }
    {
        // More keys than a block of 1,024 keys held: with the newest dropped, the last key
        // counted in blocks of 8192 and was dropped in shorter ones.
        Case c;
        c.what = "a flood of 1280 transpose keys over two steps: each step plays the last key before it";
        c.settings = { { "fx_tp_midictrl", 1.0f } };
        for (int i = 0; i < 1280; ++i)
            c.input.push_back ({ 8192 + i * 8192 / 1280, i == 1279 ? 84 : 60 + i % 24, true });
        c.ons = { { 0, 48 }, { 4096, 48 }, { 8192, 36 }, { 12288, 52 } };
        for (auto s : stepsFrom (16384))
            c.ons.push_back ({ s.sample, 60 });
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "many transpose keys in one sample: the last of them counts";
        c.settings = { { "fx_tp_midictrl", 1.0f } };
        for (int k = 61; k <= 80; ++k)
            c.input.push_back ({ 10000, k, true });
        c.input.push_back ({ 10000, 65, true });
        c.ons = { { 0, 48 }, { 4096, 48 }, { 8192, 48 } };
        for (auto s : stepsFrom (12288))
            c.ons.push_back ({ s.sample, 41 });
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "a note in a block without samples: nothing goes back, and nothing sticks";
        c.input = held (70, 5024, 9024);
        c.silentKey = 70;
        c.ons = stepsFrom (0);
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "a MIDI file's note reaches the plug-in on the sample of its tick (48 kHz, 480 ticks, 120 bpm)";
        c.settings = { trigger, triggerMode (2) };
        c.rate = 48000.0;
        c.samples = 24000;
        c.file = triggerFile();
        c.ons = { { 11000, 48 } };
        cases.push_back (c);
    }
    {
        Case c;
        c.what = "the stop release: 1024 stopped samples after the stop, whatever the block";
        c.rate = 48000.0;
        c.samples = 28800;
        c.stopAt = 16384;
        c.releaseAt = 16384 + 1024;
        c.ons = { { 0, -1 }, { 6000, -1 }, { 12000, -1 } };
        cases.push_back (c);
    }

    for (const auto& c : cases)
        for (const auto& pattern : patterns())
        {
            const auto why = check (c, render (c, pattern));
            EXPECT_EQ (why, "") << c.what << ", blocks " << pattern.name;
        }
}
