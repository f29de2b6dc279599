// Every event has its time on the song's timeline; the host's blocks only decide which
// block carries it. Random states (about sixty random host parameters each, plus draws
// that make sure divided steps, slides and ties, swing, modulation and effect units
// occur) play in random hosts (plain, from a start position, told loops inside a block,
// loops that end a block, loops shorter than a block, tempo changes and jumps), many
// with random played input: trigger notes in the trigger's three modes, snapshot keys
// between snapshots that differ, transpose keys and other notes, short and long, that
// overlap and repeat within a block, each at an exact sample. Each plays in blocks of 1,
// 7, 64, 333, 512, 4096 and 8192 samples, in odd cycles with empty blocks, and with the
// message loop run after every block (otherwise never); every render must hold the
// events of the one in blocks of 512: the same bytes at the same samples, in the same
// order.
//
// Every random source the state reaches draws from a fixed seed, so states with random
// features are covered too: a state that plays differently twice in blocks of 512 is a
// fault of its own (a source no test can seed).
//
// Some states draw what no host parameter holds: envelope shapes (synced envelopes among
// them), besides whole step-LFO tables; some arm the recorder before the render, and then
// its take's MIDI file must be the same in every block size too, and hold what the take
// model (TakeModel.h) says it holds, where the song plays on from its start.
//
// VYK_INVARIANCE_SEED=<n> and VYK_INVARIANCE_COUNT=<n> run other states (the suite runs
// seed 1); VYK_INVARIANCE_ONLY=<i> runs only state i of the seed; VYK_INVARIANCE_REDUCE=1
// shrinks every failing state to the settings and host it needs to fail and prints that
// too. A failure prints the seed, the state, the host, the blocks, the first events that
// differ and a vyk_render command line for the two block sizes.
#include "support/FixedSeeds.h"
#include "support/BlockLists.h"
#include "engines/sequencer/M5816Engine.h"
#include "engines/midifx/MidiFxMainEngine.h"
#include "engines/midifx/NoteChanceEngine.h"
#include "engines/midifx/VelocityEngine.h"
#include "engines/midifx/RackOrder.h"
#include "tools/RecorderTake.h"
#include "TakeModel.h"
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <sstream>

namespace
{
using vykhost::TransportChange;
using vyktest::Proc;

constexpr double sampleRate = 48000.0;

struct Setting
{
    juce::String id;
    float value;
};

// The host's transport for one render; transport changes come at exact samples, where
// every block pattern has a block boundary.
struct Host
{
    double bpm = 120.0;
    double startPpq = 0.0;
    bool looping = false, loopEndsBlock = false;
    double loopStart = 0.0, loopEnd = 0.0;
    struct Change
    {
        juce::int64 sample;
        TransportChange::Type type;
        double value;
    };
    std::vector<Change> changes;
    juce::int64 samples = 96000;
};

struct State
{
    std::vector<Setting> settings;
    juce::String rackOrder; // empty: the default rack
    // Envelope shapes (unit 0..3, 1024 values), no host parameter.
    std::vector<std::pair<int, std::vector<float>>> envelopes;
    bool recording = false; // the recorder armed before the render
};

// A key played at an exact sample of the render.
struct Played
{
    juce::int64 sample;
    int key;
    bool on;
};

struct Case
{
    State state;
    Host host;
    std::vector<Played> input; // in time order
};

using vyktest::BlockPattern;
const BlockPattern referencePattern { "512", { 512 } };
// The patterns of every timing property, and the step clock without its shortcuts.
const std::vector<BlockPattern> otherPatterns = []
{
    auto patterns = vyktest::patternsBeside512();
    patterns.push_back ({ "512 without the clock's shortcuts", { 512 }, 0, true });
    patterns.push_back ({ "cycle 1,7,0,63,130,333,0,512,17,255 without the clock's shortcuts", { 1, 7, 0, 63, 130, 333, 0, 512, 17, 255 }, 0, true });
    return patterns;
}();

// The lowest keys of the snapshot and transpose keys, and the trigger note, as the
// settings file's note map has them by default.
constexpr int snapshotKeys = 36, triggerKey = 48, transposeKeys = 60;

// Every random source the settings reach draws from a fixed seed.
void fixSeeds (Proc& p)
{
    vyktest::fixEngineSeeds (p);
    auto& engine = *p.mainEngine;
    if (auto* m5816 = dynamic_cast<VykMarq2_M5816Engine*> (engine.engines[2].get()))
        m5816->seedShuffle (19);
    auto& rack = *engine.midiFxEngine;
    auto& chance = dynamic_cast<VykMidiFX_TrigChanceEngine&> (rack.getUnit (VykMidiFX_MainEngine::noteChance));
    chance.random.setSeed (23);
    dynamic_cast<VykMidiFX_VeloEngine&> (rack.getUnit (VykMidiFX_MainEngine::velocity)).random.setSeed (29);
}

// The block lengths of a render: the pattern's cycle, each block cut at a transport
// change so that the change falls on a block boundary.
std::vector<int> blockList (const Host& h, const std::vector<int>& cycle)
{
    std::vector<juce::int64> cuts;
    for (const auto& c : h.changes)
        cuts.push_back (c.sample);
    return vyktest::blocksCutAt (h.samples, cuts, cycle);
}

struct Render
{
    std::vector<vykhost::Event> events;
    juce::MemoryBlock state; // the state before the render
    juce::MemoryBlock take; // the recorder's take file, when it was armed
};

Render render (const Case& c, const BlockPattern& pattern, bool seeded = true)
{
    const auto& cycle = pattern.blocks;
    Proc p;
    p.mainEngine->setExactClock (pattern.exactClock);
    p.snapChainerData.snapKeyBase = snapshotKeys;
    p.midiTrigData.trigNote = triggerKey;
    p.midiFxTranspData.keyBase = transposeKeys;
    for (const auto& s : c.state.settings)
        vykhost::setParameter (p, s.id, s.value);
    if (c.state.rackOrder.isNotEmpty())
    {
        EXPECT_TRUE (vyktest::setRackOrder (p, c.state.rackOrder));
    }
    for (const auto& [unit, shape] : c.state.envelopes)
        EXPECT_TRUE (p.mpeData[(size_t) unit].setNewTable (shape.data(), (int) shape.size()));
    Render r;
    p.getStateInformation (r.state);
    if (c.state.recording)
        vykhost::armTake (p); // before the prepare, whose reset starts the take

    const auto& h = c.host;
    vykhost::Options o;
    o.sampleRate = sampleRate;
    o.blockPattern = blockList (h, cycle);
    o.blockSize = juce::jmax (1, *std::max_element (cycle.begin(), cycle.end()));
    p.setRateAndBufferSizeDetails (sampleRate, o.blockSize);
    p.prepareToPlay (sampleRate, o.blockSize);
    if (seeded)
        fixSeeds (p);
    o.prepare = false;
    o.bpm = h.bpm;
    o.startPpq = h.startPpq;
    o.lengthSeconds = (double) h.samples / sampleRate;
    o.looping = h.looping;
    o.loopStartPpq = h.loopStart;
    o.loopEndPpq = h.loopEnd;
    o.loopEndsBlock = h.loopEndsBlock;
    for (const auto& ch : h.changes)
        o.transport.push_back ({ (double) ch.sample / sampleRate, ch.type, ch.value });
    for (const auto& k : c.input)
        o.input.add (k.on ? juce::MidiMessage::noteOn (1, k.key, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k.key),
                     k.sample, (juce::int64) sampleRate);
    o.messageLoopMsPerBlock = pattern.messageMs;
    r.events = vykhost::render (p, o).events;
    if (c.state.recording)
        r.take = vykhost::finishTake (p);
    return r;
}

bool sameEvent (const vykhost::Event& a, const vykhost::Event& b)
{
    return a.sample == b.sample && a.message.getRawDataSize() == b.message.getRawDataSize()
           && std::memcmp (a.message.getRawData(), b.message.getRawData(), (size_t) a.message.getRawDataSize()) == 0;
}

// Index of the first event that differs (the shorter list's size when one holds the
// other's start), or -1 when the lists are the same.
long firstDifference (const std::vector<vykhost::Event>& a, const std::vector<vykhost::Event>& b)
{
    const size_t n = std::min (a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (! sameEvent (a[i], b[i]))
            return (long) i;
    return a.size() == b.size() ? -1 : (long) n;
}

std::string eventText (const vykhost::Event& e)
{
    std::ostringstream s;
    s << std::setw (8) << e.sample << " ";
    for (int i = 0; i < e.message.getRawDataSize(); ++i)
        s << std::hex << std::setw (2) << std::setfill ('0') << (int) e.message.getRawData()[i] << std::dec << std::setfill (' ');
    s << " " << e.message.getDescription().toStdString();
    return s.str();
}

// The events around the first difference, side by side.
std::string diffText (const std::vector<vykhost::Event>& ref, const std::vector<vykhost::Event>& got, long at)
{
    std::ostringstream s;
    s << ref.size() << " events in blocks of 512, " << got.size() << " in the other; first difference at event " << at << ":";
    for (long i = std::max (0L, at - 2); i < at + 5; ++i)
    {
        s << "\n    " << std::setw (4) << i << "  512: " << std::left << std::setw (48)
          << (i < (long) ref.size() ? eventText (ref[(size_t) i]) : "-") << std::right << "  other: "
          << (i < (long) got.size() ? eventText (got[(size_t) i]) : "-");
    }
    return s.str();
}

std::string number (double v)
{
    std::ostringstream s;
    s << std::setprecision (17) << v;
    return s.str();
}

std::string floatText (float v)
{
    std::ostringstream s;
    s << std::setprecision (9) << v;
    return s.str();
}

std::string hostText (const Host& h)
{
    std::ostringstream s;
    s << number (h.bpm) << " bpm, " << h.samples << " samples from " << number (h.startPpq);
    if (h.looping)
        s << ", loop " << number (h.loopStart) << ".." << number (h.loopEnd) << (h.loopEndsBlock ? " (a block ends at the loop end)" : "");
    for (const auto& c : h.changes)
    {
        if (c.type == TransportChange::stop || c.type == TransportChange::start)
            s << (c.type == TransportChange::stop ? ", stop at sample " : ", start at sample ") << c.sample;
        else
            s << (c.type == TransportChange::jump ? ", jump at sample " : ", tempo at sample ") << c.sample << " to " << number (c.value);
    }
    return s.str();
}

// A vyk_render command line for the case in `pattern` (the state file keeps the rack
// order and the envelope shapes, when there are; the input file the played keys).
std::string commandLine (const Case& c, const BlockPattern& pattern, const juce::File& stateFile, const juce::File& inputFile)
{
    const auto& blocks = pattern.blocks;
    const auto& h = c.host;
    std::ostringstream s;
    s << "build/tools/vyk_render --bpm " << number (h.bpm) << " --seconds " << number ((double) h.samples / sampleRate);
    if (h.startPpq != 0.0)
        s << " --start " << number (h.startPpq);
    if (h.looping)
        s << " --loop " << number (h.loopStart) << ":" << number (h.loopEnd);
    for (const auto& ch : h.changes)
    {
        if (ch.type == TransportChange::stop || ch.type == TransportChange::start)
            s << (ch.type == TransportChange::stop ? " --stop " : " --play ") << number ((double) ch.sample / sampleRate);
        else
            s << (ch.type == TransportChange::jump ? " --jump " : " --tempo-change ") << number ((double) ch.sample / sampleRate) << ":"
              << number (ch.value);
    }
    if (stateFile != juce::File())
        s << " --load-state " << stateFile.getFullPathName();
    if (inputFile != juce::File())
        s << " --midi-in " << inputFile.getFullPathName();
    if (pattern.messageMs > 0)
        s << " --message-ms " << pattern.messageMs;
    if (c.state.recording)
        s << " --take take-" << (pattern.blocks == referencePattern.blocks ? "512" : "other") << ".mid";
    for (const auto& st : c.state.settings)
        s << " --param " << st.id << "=" << floatText (st.value);
    if (blocks.size() == 1)
        s << " --block-size " << blocks[0];
    else
    {
        s << " --blocks ";
        for (size_t i = 0; i < blocks.size(); ++i)
            s << (i > 0 ? "," : "") << blocks[i];
    }
    s << " --events -";
    return s.str();
}

struct Outcome
{
    bool repeatable = true; // two renders in blocks of 512 agree
    const BlockPattern* failed = nullptr; // the first pattern that differs from 512
    std::string why;
};

// Where the recorder's take starts, for a host whose song plays on from its start (no
// stop, no jump or loop back before 0): the first sample whose position lies at or after 0, a millionth
// of a quarter note before it counting as 0. -1 for a host the take model does not follow.
juce::int64 takeStart (const Host& h)
{
    for (const auto& ch : h.changes)
        if (ch.type == TransportChange::stop || ch.type == TransportChange::start || (ch.type == TransportChange::jump && ch.value < 0.0))
            return -1;
    if (h.looping && h.loopStart < -1.0e-6) // each wrap back before the song's start is a stop
        return -1;
    double position = h.startPpq, bpm = h.bpm;
    size_t k = 0;
    for (juce::int64 s = 0; s < h.samples; ++s)
    {
        for (; k < h.changes.size() && h.changes[k].sample <= s; ++k)
            (h.changes[k].type == TransportChange::jump ? position : bpm) = h.changes[k].value;
        if (position >= -1.0e-6)
            return s;
        position += bpm / 60.0 / sampleRate;
    }
    return h.samples;
}

std::vector<takemodel::Tempo> tempi (const Host& h)
{
    std::vector<takemodel::Tempo> t { { 0, h.bpm } };
    for (const auto& ch : h.changes)
        if (ch.type == TransportChange::tempo)
            t.push_back ({ ch.sample, ch.value });
    return t;
}

// The take's length in bars, as the state sets it (0: 128).
int takeBars (const State& st)
{
    int bars = 0;
    for (const auto& x : st.settings)
        if (x.id == "record_leng")
            bars = juce::jlimit (0, 128, (int) x.value);
    return bars;
}

// Whether two take files (or two missing takes) are the same bytes.
bool sameTake (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

// What differs first between the take of blocks of 512 and another.
std::string takeDifference (const juce::MemoryBlock& ref, const juce::MemoryBlock& got)
{
    const auto diff = takemodel::compare (takemodel::takenEvents (takemodel::readFile (ref)), takemodel::readFile (got), "512");
    return diff.empty() ? std::string ("the take's file differs (its ticks round alike)") : "the take differs: " + diff;
}

// Renders the case in blocks of 512 twice, then in every other pattern (or only in
// `only`), and says what differs first: the events, or the recorder's take when it was
// armed (which must also be the take model's).
Outcome check (const Case& c, const BlockPattern* only = nullptr)
{
    Outcome out;
    const auto refRender = render (c, referencePattern);
    const auto& ref = refRender.events;
    if (only == nullptr)
    {
        const auto again = render (c, referencePattern);
        if (const auto at = firstDifference (ref, again.events); at >= 0)
        {
            out.repeatable = false;
            out.failed = &referencePattern;
            out.why = "two renders in blocks of 512 differ: " + diffText (ref, again.events, at);
            return out;
        }
        if (! sameTake (again.take, refRender.take))
        {
            out.repeatable = false;
            out.failed = &referencePattern;
            out.why = "two renders in blocks of 512 differ: " + takeDifference (refRender.take, again.take);
            return out;
        }
        if (const auto start = takeStart (c.host); c.state.recording && start >= 0)
        {
            const auto model = takemodel::expectedTake (ref, start, c.host.samples, tempi (c.host), sampleRate, takeBars (c.state));
            if (const auto diff = takemodel::compare (model, takemodel::readFile (refRender.take)); ! diff.empty())
            {
                out.failed = &referencePattern;
                out.why = "the take of blocks of 512 is not the model's (taken from sample " + std::to_string (start) + "): " + diff;
                return out;
            }
        }
    }
    for (const auto& pattern : otherPatterns)
    {
        if (only != nullptr && only != &pattern)
            continue;
        const auto got = render (c, pattern);
        if (const auto at = firstDifference (ref, got.events); at >= 0)
        {
            out.failed = &pattern;
            out.why = "blocks " + std::string (pattern.name) + ": " + diffText (ref, got.events, at);
            return out;
        }
        if (! sameTake (got.take, refRender.take))
        {
            out.failed = &pattern;
            out.why = "blocks " + std::string (pattern.name) + ": " + takeDifference (refRender.take, got.take);
            return out;
        }
    }
    return out;
}

//==============================================================================
// Random states and hosts.
struct Draw
{
    explicit Draw (unsigned seed) : rng (seed) {}
    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }
    double real (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (rng); }
    bool chance (double p) { return real (0.0, 1.0) < p; }
    std::mt19937 rng;
};

// Parameters no state draws among its sixty: the randomise buttons (they rewrite rows
// from an unseeded source on the message thread) and the MIDI trigger (switched on only
// with played input, which the sequencer then waits for).
bool drawable (const juce::String& id)
{
    return ! id.startsWith ("rnd_button") && ! id.startsWith ("miditrig_");
}

State randomState (Draw& d, int index, const std::vector<juce::RangedAudioParameter*>& table)
{
    State st;
    auto add = [&st] (const juce::String& id, float v)
    { st.settings.push_back ({ id, v }); };

    // About sixty parameters from the whole table, anywhere in their range.
    for (int i = 0; i < 60; ++i)
    {
        auto* p = table[(size_t) d.pick (0, (int) table.size() - 1)];
        add (p->getParameterID(), p->convertFrom0to1 ((float) d.real (0.0, 1.0)));
    }

    const int mode = index % 6;
    auto step = [&d]
    { return juce::String (d.pick (1, 16)); };

    // Modulation units of every type, routed to gates, slides and pitches.
    for (int k = 1; k <= 4; ++k)
        if (d.chance (0.5))
        {
            const auto u = juce::String (k);
            add ("mod_unit" + u + "_onoff", 1);
            add ("mod_unit" + u + "_type", (float) d.pick (0, 4));
        }
    auto route = [&] (const juce::String& target)
    {
        add (target + "_modsrc1", (float) d.pick (1, 12));
        add (target + "_moddep1", (float) d.real (-1.0, 1.0));
    };
    if (d.chance (0.5))
        route ("seq_gate");
    if (d.chance (0.3))
        route ("seq_pshift");
    static const char* const pitchRows[] = { "seq_pitch", "darkseq_pitch", "m5816_pitch", "step16_pitch", "hexa_pitch", nullptr };
    if (pitchRows[mode] != nullptr && d.chance (0.5))
        route (juce::String (pitchRows[mode]) + step());
    if (mode == 5 && d.chance (0.5))
        route ("euclid_trk" + juce::String (d.pick (1, 4)) + "_pitch");
    if (mode == 0 && d.chance (0.5))
        route ("seq_sld" + step());

    // Divided steps, slides and ties of the mode.
    for (int i = d.pick (0, 5); i > 0; --i)
        switch (mode)
        {
            case 0:
                add ("seq_sld" + step(), 1);
                break;
            case 2:
                add ("m5816_scount" + step(), (float) d.pick (0, 6));
                if (d.chance (0.4))
                    add ("m5816_sld" + step(), 1);
                break;
            case 3:
                add ("step16_stepact" + step(), (float) d.pick (0, 7));
                if (d.chance (0.3))
                    add ("step16_stepactdivmul" + step(), 1);
                break;
            default:
                break;
        }

    // Swing.
    if (d.chance (0.6))
        add ("seq_shuffle", (float) d.real (0.0, 1.0));

    // The clock: from four bars to a quarter bar a cycle, straight, dotted or triplet.
    add ("seq_clock", (float) d.pick (5, 9));
    add ("seq_clktype", (float) (d.chance (0.5) ? 0 : d.pick (1, 2)));

    // Effect units, each on in a random order.
    static const char* const unitSwitches[] = { "fx_oct_onoff", "fx_tp_onoff", "fx_harm_onoff", "fx_scale_onoff", "fx_vel_onoff",
                                                "fx_chance_onoff", "fx_necho_onoff", "fx_midictrl_onoff", "fx_ccctrl_onoff" };
    if (d.chance (0.7))
    {
        std::vector<int> types;
        for (int t = 0; t < 9; ++t)
            if (d.chance (0.6))
                types.push_back (t);
        std::shuffle (types.begin(), types.end(), d.rng);
        st.rackOrder = "MIDIFX:";
        for (size_t i = 0; i < types.size(); ++i)
        {
            st.rackOrder << (i == 0 ? "" : " ") << juce::String ((types[i] + 1) * 10);
            add (unitSwitches[types[i]], 1);
        }
    }

    add ("seq_mode", (float) mode);
    add ("snapshot_chainer_onoff", d.chance (0.15) ? 1.0f : 0.0f);
    return st;
}

Host randomHost (Draw& d)
{
    Host h;
    h.bpm = d.chance (0.2) ? d.real (20.0, 300.0) : d.real (80.0, 180.0);
    const double d1 = h.bpm / 60.0 / sampleRate; // quarter notes a sample
    h.samples = (juce::int64) std::llround (8.0 / d1); // two bars
    h.samples = juce::jlimit ((juce::int64) 24000, (juce::int64) 240000, h.samples);
    const double quarters = (double) h.samples * d1;
    auto somewhere = [&]
    { return d.chance (0.5) ? 0.25 * d.pick (0, 32) : d.real (0.0, 8.0); };

    switch (d.pick (0, 5))
    {
        case 0:
            break; // plain playback from the start
        case 1:
            h.startPpq = somewhere();
            break;
        case 2:
        case 3:
        {
            h.looping = true;
            double len = 0.0;
            switch (d.pick (0, 3))
            {
                case 0:
                    len = 0.25 * d.pick (1, 8);
                    break; // steps and beats
                case 1:
                    len = d.real (0.1, 3.0);
                    break;
                case 2:
                    len = d1 * d.pick (20, 3000);
                    break; // shorter than a block or two
                default:
                    len = 4.0;
                    break; // a bar
            }
            h.loopStart = d.chance (0.5) ? 0.25 * d.pick (0, 16) : d.real (0.0, 4.0);
            h.loopEnd = h.loopStart + len;
            h.startPpq = d.chance (0.7) ? h.loopStart : h.loopStart * d.real (0.0, 1.0);
            h.loopEndsBlock = d.chance (0.4);
            break;
        }
        case 4:
        {
            if (d.chance (0.3))
            {
                h.looping = true;
                h.loopStart = 0.25 * d.pick (0, 8);
                h.loopEnd = h.loopStart + 0.25 * d.pick (3, 12);
            }
            for (int i = d.pick (1, 2); i > 0; --i)
                h.changes.push_back ({ (juce::int64) (d.real (0.05, 0.95) * (double) h.samples), TransportChange::tempo, d.real (40.0, 240.0) });
            break;
        }
        default:
            for (int i = d.pick (1, 2); i > 0; --i)
                h.changes.push_back ({ (juce::int64) (d.real (0.05, 0.95) * (double) h.samples), TransportChange::jump,
                                       d.chance (0.5) ? 0.25 * d.pick (0, 32) : d.real (0.0, quarters) });
            break;
    }
    for (auto& c : h.changes)
        c.sample = juce::jmax ((juce::int64) 1, c.sample);
    std::sort (h.changes.begin(), h.changes.end(), [] (const auto& a, const auto& b)
               { return a.sample < b.sample; });
    return h;
}

// A start before the song's start (0) now and then: a count-in before the host's story, a
// jump back before 0, a stop and a start there, or a host loop that starts before 0 (each
// wrap takes the song back before its start); some of the played keys are played again
// around the sample where the song starts. Draws from a generator of its own, so the
// states and hosts are those drawn without it.
void addPreRoll (Case& c, Draw& d)
{
    if (! d.chance (0.35))
        return;
    auto& h = c.host;
    const double perSample = h.bpm / 60.0 / sampleRate;
    const double early = d.chance (0.2) ? d.real (0.0, 3.0) * perSample : d.chance (0.5) ? 0.25 * d.pick (1, 16)
                                                                                         : d.real (0.0, 4.0);
    juce::int64 zero = 0; // about where the song starts
    switch (d.pick (0, 3))
    {
        case 0:
        {
            // A count-in: the story from before 0, everything in it that much later.
            const auto shift = (juce::int64) std::ceil ((h.startPpq + early) / perSample);
            h.startPpq = -early;
            h.samples = juce::jmin ((juce::int64) 240000, h.samples + shift);
            for (auto& ch : h.changes)
                ch.sample += shift;
            for (auto& k : c.input)
                k.sample += shift;
            zero = (juce::int64) (early / perSample);
            break;
        }
        case 1:
        {
            const auto at = (juce::int64) (d.real (0.05, 0.7) * (double) h.samples);
            h.changes.push_back ({ at, TransportChange::jump, -early });
            zero = at + (juce::int64) (early / perSample);
            break;
        }
        default:
        {
            // Stopped a while, then started again from before 0.
            const auto stop = (juce::int64) (d.real (0.05, 0.6) * (double) h.samples);
            const auto start = stop + d.pick (1, 20000);
            h.changes.push_back ({ stop, TransportChange::stop, 0.0 });
            h.changes.push_back ({ start, TransportChange::jump, -early });
            h.changes.push_back ({ start, TransportChange::start, 0.0 });
            zero = start + (juce::int64) (early / perSample);
            break;
        }
        case 3:
        {
            // The host's loop (or a new one) from before 0, played from its start or inside it.
            if (! h.looping)
                h.loopEnd = d.chance (0.5) ? 0.25 * d.pick (1, 16) : d.real (0.05, 4.0);
            h.looping = true;
            h.loopStart = -early;
            h.startPpq = d.chance (0.5) ? h.loopStart : d.real (h.loopStart, h.loopEnd);
            const double toZero = h.startPpq < 0.0 ? -h.startPpq : h.loopEnd - h.startPpq + early;
            zero = (juce::int64) (toZero / perSample);
            break;
        }
    }
    std::stable_sort (h.changes.begin(), h.changes.end(), [] (const auto& a, const auto& b)
                      { return a.sample < b.sample; });
    // A host that ends its blocks at the loop's end moves the blocks after it, and with them
    // where a change falls: the changes come at exact samples only in a host that does not.
    if (! h.changes.empty())
        h.loopEndsBlock = false;
    // Keys of the state's kinds, played again in the samples around the song's start.
    const auto played = c.input;
    for (int i = played.empty() ? 0 : d.pick (1, 4); i > 0; --i)
    {
        auto k = played[(size_t) d.pick (0, (int) played.size() - 1)];
        k.sample = juce::jlimit ((juce::int64) 0, h.samples - 1, zero + d.pick (-2, 2) * (d.chance (0.5) ? 1 : 700));
        c.input.push_back (k);
    }
    c.input.erase (std::remove_if (c.input.begin(), c.input.end(), [&h] (const Played& k)
                                   { return k.sample >= h.samples; }),
                   c.input.end());
    std::stable_sort (c.input.begin(), c.input.end(), [] (const Played& a, const Played& b)
                      { return a.sample < b.sample; });
}

// An envelope shape of 1024 values 0..1: a ramp, a decay, steps, or lines between points.
std::vector<float> randomShape (Draw& d)
{
    std::vector<float> t (1024);
    const int kind = d.pick (0, 3);
    if (kind < 2)
    {
        for (int i = 0; i < 1024; ++i)
            t[(size_t) i] = kind == 0 ? (float) i / 1023.0f : 1.0f - (float) i / 1023.0f;
        return t;
    }
    const int points = d.pick (2, 9);
    std::vector<double> x { 0.0 }, y { d.real (0.0, 1.0) };
    for (int k = 1; k < points - 1; ++k)
        x.push_back (d.real (0.0, 1.0));
    x.push_back (1.0);
    std::sort (x.begin(), x.end());
    for (size_t k = 1; k < x.size(); ++k)
        y.push_back (d.real (0.0, 1.0));
    for (int i = 0; i < 1024; ++i)
    {
        const double at = i / 1023.0;
        size_t k = 0;
        while (k + 2 < x.size() && x[k + 1] <= at)
            ++k;
        const double span = x[k + 1] - x[k];
        const double f = kind == 2 || span <= 0.0 ? 0.0 : (at - x[k]) / span;
        t[(size_t) i] = (float) juce::jlimit (0.0, 1.0, y[k] + (y[k + 1] - y[k]) * f);
    }
    return t;
}

// Envelopes (mostly synced) with drawn shapes and step LFOs with whole tables of steps on
// some units, routed to the velocity, the gate or the pitch shift, now and then at a tempo
// of a whole number of samples to the beat; and in some states the recorder armed for a
// take of one to three bars (now and then the longest). Draws from a generator of its own,
// so the states and hosts are otherwise those drawn without it.
void addShapesAndTake (Case& c, Draw& d)
{
    auto& st = c.state;
    auto add = [&st] (const juce::String& id, float v)
    { st.settings.push_back ({ id, v }); };
    for (int k = 1; k <= 4; ++k)
    {
        const auto unit = juce::String (k), u = "mod" + unit;
        if (d.chance (0.25))
        {
            add ("mod_unit" + unit + "_onoff", 1);
            add ("mod_unit" + unit + "_type", 3);
            st.envelopes.push_back ({ k - 1, randomShape (d) });
            if (d.chance (0.7))
            {
                add (u + "_mpenv_sync", 1);
                add (u + "_mpenv_srate", (float) d.pick (0, 27));
            }
            else
                add (u + "_mpenv_frate", (float) d.real (0.0, 1.0));
        }
        else if (d.chance (0.15))
        {
            add ("mod_unit" + unit + "_onoff", 1);
            add ("mod_unit" + unit + "_type", 2);
            add (u + "_slfo_spd", (float) d.pick (0, 24));
            add (u + "_slfo_stepratemode", (float) d.pick (0, 1));
            for (int i = 1; i <= 16; ++i)
            {
                const auto step = juce::String (i);
                add (u + "_slfo_vl" + step, (float) d.real (0.0, 1.0));
                add (u + "_slfo_w" + step, (float) d.pick (0, 12));
                add (u + "_slfo_on" + step, d.chance (0.85) ? 1.0f : 0.0f);
                add (u + "_slfo_m1_r" + step, (float) d.pick (0, 25));
                add (u + "_slfo_m2_r" + step, (float) d.real (0.0, 1.0));
            }
        }
        else
            continue;
        static const char* const targets[] = { "seq_velo", "seq_gate", "seq_pshift" };
        const auto slot = juce::String (d.pick (1, 2));
        const auto target = juce::String (targets[d.pick (0, 2)]);
        add (target + "_modsrc" + slot, (float) k);
        add (target + "_moddep" + slot, (float) d.real (-1.0, 1.0));
    }
    if (d.chance (0.4))
    {
        st.recording = true;
        add ("record_leng", d.chance (0.1) ? 0.0f : (float) d.pick (1, 3));
    }
    // Now and then a tempo at which every beat starts on a sample: a synced envelope's
    // cycle then starts on a sample's start, inside a block or where one starts.
    if (! st.envelopes.empty() && d.chance (0.4))
    {
        static const double wholeSampleTempos[] = { 80.0, 96.0, 100.0, 120.0, 125.0, 150.0, 160.0, 200.0 };
        c.host.bpm = wholeSampleTempos[d.pick (0, 7)];
    }
}

// Played input for a state, and the settings it needs: trigger notes (the trigger in one
// of its modes), snapshot keys (the snapshots they select set apart first), transpose
// keys, and other notes; single notes, short and long, and bursts in which notes overlap
// and repeat within a few samples.
std::vector<Played> randomInput (Draw& d, State& st, juce::int64 samples, int mode)
{
    std::vector<Played> input;
    std::vector<int> keys;
    auto add = [&st] (const juce::String& id, float v)
    { st.settings.push_back ({ id, v }); };
    if (d.chance (0.4))
    {
        add ("miditrig_onoff", 1);
        add ("miditrig_mode", (float) d.pick (0, 2));
        keys.insert (keys.end(), 3, triggerKey);
    }
    if (d.chance (0.4))
    {
        // Snapshots 1..3 play otherwise than snapshot 0: their own swing, gate, velocity,
        // pitch shift and, for the mode, pitches.
        static const char* const pitchRows[] = { "seq_pitch", "darkseq_pitch", "m5816_pitch", "step16_pitch", "hexa_pitch", nullptr };
        for (int s = 1; s <= 3; ++s)
        {
            add ("snapshot_snap", (float) s);
            add ("seq_shuffle", (float) d.real (0.0, 1.0));
            add ("seq_gate", (float) d.real (0.0, 1.0));
            add ("seq_velo", (float) d.real (0.0, 1.0));
            add ("seq_pshift", (float) d.pick (-12, 12));
            if (pitchRows[mode] != nullptr)
                for (int k = 0; k < 4; ++k)
                    add (juce::String (pitchRows[mode]) + juce::String (d.pick (1, mode == 4 ? 7 : 16)), (float) d.pick (0, 12));
        }
        add ("snapshot_snap", 0);
        add ("snapshot_snapmidi", 1);
        for (int s = 0; s <= 3; ++s)
            keys.push_back (snapshotKeys + s);
    }
    if (d.chance (0.4))
    {
        add ("fx_tp_midictrl", 1);
        for (int k = 0; k < 4; ++k)
            keys.push_back (transposeKeys + d.pick (0, 24));
    }
    if (keys.empty())
        return input;
    keys.push_back (d.pick (0, 127)); // a note that may be no key at all

    auto note = [&] (juce::int64 at, juce::int64 length)
    {
        const int key = keys[(size_t) d.pick (0, (int) keys.size() - 1)];
        input.push_back ({ at, key, true });
        input.push_back ({ juce::jmin (samples - 1, at + length), key, false });
    };
    for (int i = d.pick (1, 12); i > 0; --i)
    {
        const auto at = (juce::int64) d.pick (0, (int) samples - 1);
        if (d.chance (0.3))
        {
            // A burst: notes that start in the same or the next few samples, overlap and repeat.
            for (int j = d.pick (2, 5); j > 0; --j)
                note (juce::jmin (samples - 1, at + d.pick (0, 3) * d.pick (0, 40)), d.pick (0, 2000));
        }
        else
        {
            note (at, d.chance (0.5) ? d.pick (0, 60) : d.pick (100, 20000));
        }
    }
    std::stable_sort (input.begin(), input.end(), [] (const auto& a, const auto& b)
                      { return a.sample < b.sample; });
    return input;
}

//==============================================================================
// Shrinks a failing case to what it needs to fail in `pattern`: fewer settings, a
// smaller rack, a plainer host, fewer played notes.
Case reduce (Case c, const BlockPattern* pattern)
{
    auto fails = [pattern] (const Case& x)
    {
        const auto o = check (x, pattern->blocks == referencePattern.blocks ? nullptr : pattern);
        return o.failed == pattern;
    };
    // The host first: no changes, no loop, no start position.
    auto tryHost = [&] (auto edit)
    {
        auto x = c;
        edit (x.host);
        if (fails (x))
            c = x;
    };
    tryHost ([] (Host& h)
             { h.changes.clear(); });
    for (size_t i = c.host.changes.size(); i-- > 0;)
        tryHost ([i] (Host& h)
                 { h.changes.erase (h.changes.begin() + (long) i); });
    tryHost ([] (Host& h)
             { h.looping = false; h.loopEndsBlock = false; });
    tryHost ([] (Host& h)
             { h.loopEndsBlock = false; });
    tryHost ([] (Host& h)
             { h.startPpq = 0.0; });

    // The played keys: none, else one fewer at a time.
    if (! c.input.empty())
    {
        auto x = c;
        x.input.clear();
        if (fails (x))
            c = x;
        for (size_t i = c.input.size(); i-- > 0;)
        {
            auto y = c;
            y.input.erase (y.input.begin() + (long) i);
            if (fails (y))
                c = y;
        }
    }

    // The settings: chunks, halving down to single ones.
    for (size_t chunk = c.state.settings.size() / 2; chunk >= 1; chunk /= 2)
    {
        for (size_t at = 0; at < c.state.settings.size();)
        {
            auto x = c;
            const auto end = std::min (at + chunk, x.state.settings.size());
            x.state.settings.erase (x.state.settings.begin() + (long) at, x.state.settings.begin() + (long) end);
            if (fails (x))
                c = x;
            else
                at += chunk;
        }
        if (chunk == 1)
            break;
    }
    // The envelope shapes, one at a time; the recorder.
    for (size_t i = c.state.envelopes.size(); i-- > 0;)
    {
        auto x = c;
        x.state.envelopes.erase (x.state.envelopes.begin() + (long) i);
        if (fails (x))
            c = x;
    }
    if (c.state.recording)
    {
        auto x = c;
        x.state.recording = false;
        if (fails (x))
            c = x;
    }
    // The rack: no order of ours, else one unit fewer at a time.
    if (c.state.rackOrder.isNotEmpty())
    {
        auto x = c;
        x.state.rackOrder = {};
        if (fails (x))
            c = x;
        else
        {
            std::vector<vykrack::Slot> units;
            vykrack::parseOrder (c.state.rackOrder, units);
            for (size_t i = units.size(); i-- > 0;)
            {
                auto fewer = units;
                fewer.erase (fewer.begin() + (long) i);
                auto y = c;
                y.state.rackOrder = fewer.empty() ? juce::String ("MIDIFX:") : vykrack::writeOrder (fewer);
                if (fails (y))
                {
                    c = y;
                    units = fewer;
                }
            }
        }
    }
    return c;
}

std::string stateText (const State& st)
{
    std::ostringstream s;
    for (const auto& x : st.settings)
        s << " " << x.id << "=" << floatText (x.value);
    if (st.rackOrder.isNotEmpty())
        s << "\n  rack order \"" << st.rackOrder << "\"";
    for (const auto& [unit, shape] : st.envelopes)
        s << "\n  envelope of unit " << unit + 1 << ": " << floatText (shape.front()) << " .. " << floatText (shape[511]) << " .. "
          << floatText (shape.back());
    if (st.recording)
        s << "\n  the recorder armed";
    return s.str();
}

// The state file a reproducer loads when the rack is not the default one or the state
// has envelope shapes.
juce::File stateFileFor (const Case& c, const juce::String& name)
{
    if (c.state.rackOrder.isEmpty() && c.state.envelopes.empty())
        return {};
    const auto r = render (c, BlockPattern { "4096", { 4096 } });
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (r.state.getData(), (int) r.state.getSize()))
        xml->writeTo (file);
    return file;
}

// The played keys as a MIDI file vyk_render places exactly: at 120 bpm and 24000 ticks to
// the quarter note a tick is a sample at 48 kHz.
juce::File inputFileFor (const Case& c, const juce::String& name)
{
    if (c.input.empty())
        return {};
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (const auto& k : c.input)
        track.addEvent (k.on ? juce::MidiMessage::noteOn (1, k.key, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k.key),
                        (double) k.sample);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (24000);
    midi.addTrack (track);
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    juce::FileOutputStream out (file);
    if (out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        midi.writeTo (out, 1);
    }
    return file;
}

std::string inputText (const std::vector<Played>& input)
{
    std::ostringstream s;
    for (const auto& k : input)
        s << " " << k.sample << (k.on ? " on " : " off ") << k.key << ",";
    return s.str();
}

// `title` says what failed, `stem` names the state file a reproducer loads.
std::string report (const Case& c, const Outcome& o, const std::string& title, const juce::String& stem)
{
    std::ostringstream s;
    s << title << "\n  host: " << hostText (c.host)
      << "\n  state:" << stateText (c.state);
    if (! c.input.empty())
        s << "\n  played (sample, key):" << inputText (c.input);
    s << "\n  " << o.why;
    if (o.repeatable)
    {
        // Whether the state plays the same twice without fixed seeds: only then does
        // vyk_render, which cannot fix them, show the difference.
        const bool needsSeeds = firstDifference (render (c, referencePattern, false).events, render (c, referencePattern, false).events) >= 0;
        const auto file = stateFileFor (c, "vyk-invariance-" + stem + ".xml");
        const auto input = inputFileFor (c, "vyk-invariance-" + stem + ".mid");
        s << "\n  reproduce" << (needsSeeds ? " (random features: the test fixes seeds, vyk_render cannot)" : "")
          << (c.host.loopEndsBlock ? " (the test's host ends a block at the loop end, vyk_render does not)" : "")
          << (c.host.changes.empty() ? "" : " (the test cuts blocks at transport changes, vyk_render applies them at the next block)")
          << ":\n    " << commandLine (c, referencePattern, file, input) << "\n    " << commandLine (c, *o.failed, file, input);
    }
    return s.str();
}

int environmentNumber (const char* name, int fallback)
{
    if (const char* v = std::getenv (name))
        return std::atoi (v);
    return fallback;
}
} // namespace

// Random states in random hosts play the same events at the same samples in every block
// size and cycle. The suite runs seed 1; VYK_INVARIANCE_SEED, VYK_INVARIANCE_COUNT,
// VYK_INVARIANCE_ONLY and VYK_INVARIANCE_REDUCE (see the top of the file) run others. The
// states are dealt out to shares that CTest runs side by side.
class BlockInvarianceRandom : public testing::TestWithParam<int>
{
public:
    static constexpr int shares = 4;
};

TEST_P (BlockInvarianceRandom, RandomStatesPlayTheSameEventsInEveryBlockSize)
{
    const unsigned seed = (unsigned) environmentNumber ("VYK_INVARIANCE_SEED", 1);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int defaultCount = 6;
#else
    constexpr int defaultCount = 48;
#endif
    const int count = environmentNumber ("VYK_INVARIANCE_COUNT", defaultCount);
    const int only = environmentNumber ("VYK_INVARIANCE_ONLY", -1);
    const bool reducing = std::getenv ("VYK_INVARIANCE_REDUCE") != nullptr;
    SCOPED_TRACE ("VYK_INVARIANCE_SEED=" + std::to_string (seed));

    std::vector<juce::RangedAudioParameter*> table;
    Proc tableOwner;
    for (auto* p : tableOwner.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && drawable (ranged->getParameterID()))
            table.push_back (ranged);
    ASSERT_GT (table.size(), 1000u);

    Draw d (seed), preRoll (seed + 7919), extras (seed + 104729);
    int failures = 0, detailed = 0, takes = 0, modelled = 0;
    for (int i = 0; i < count; ++i)
    {
        Case c;
        c.state = randomState (d, i, table);
        c.host = randomHost (d);
        c.input = randomInput (d, c.state, c.host.samples, i % 6);
        addPreRoll (c, preRoll);
        addShapesAndTake (c, extras);
        if (only >= 0 ? i != only || GetParam() != 0 : i % BlockInvarianceRandom::shares != GetParam())
            continue;
        takes += c.state.recording ? 1 : 0;
        modelled += c.state.recording && takeStart (c.host) >= 0 ? 1 : 0;
        const auto o = check (c);
        if (o.failed == nullptr)
            continue;
        ++failures;
        if (detailed++ >= 8 && ! reducing)
        {
            ADD_FAILURE() << "state " << i << " differs too: " << (o.repeatable ? o.failed->name : "not repeatable");
            continue;
        }
        const auto where = " (VYK_INVARIANCE_SEED=" + std::to_string (seed) + " VYK_INVARIANCE_ONLY=" + std::to_string (i) + ")";
        const auto stem = juce::String (seed) + "-" + juce::String (i);
        ADD_FAILURE() << report (c, o, (o.repeatable ? "state differs with the block size" : "state does not repeat") + where, stem);
        if (reducing)
        {
            const auto small = reduce (c, o.failed);
            const auto so = check (small, o.repeatable ? o.failed : nullptr);
            if (so.failed != nullptr)
                ADD_FAILURE() << report (small, so, "reduced" + where, stem + "-reduced");
        }
    }
    const int dealt = only >= 0 ? (GetParam() == 0 ? 1 : 0) : (count - GetParam() + BlockInvarianceRandom::shares - 1) / BlockInvarianceRandom::shares;
    std::cout << "[ invariance ] seed " << seed << ", share " << GetParam() << ": " << failures << " of " << dealt << " states differ ("
              << takes << " with a take, " << modelled << " of them held to the take model)\n";
}

INSTANTIATE_TEST_SUITE_P (Shares, BlockInvarianceRandom, testing::Range (0, BlockInvarianceRandom::shares));

// States and hosts that once played differently with the block size, each shrunk to what
// it needs: every one plays the same events in every block size and cycle. The states are
// dealt out to a few shares that CTest runs side by side: most of a state's time goes to
// its blocks of one sample, and in a sanitizer build the whole table in one program takes
// minutes.
class BlockInvarianceKnown : public testing::TestWithParam<int>
{
public:
    static constexpr int shares = 8;
};

TEST_P (BlockInvarianceKnown, StatesThatOnceDifferedPlayTheSameEventsInEveryBlockSize)
{
    struct Known
    {
        const char* what;
        std::vector<Setting> settings;
        const char* rack;
        Host host;
    };
    auto plain = [] (double bpm, double seconds)
    {
        Host h;
        h.bpm = bpm;
        h.samples = (juce::int64) std::llround (seconds * sampleRate);
        return h;
    };
    auto looped = [&plain] (double bpm, double seconds, double start, double end, double from)
    {
        auto h = plain (bpm, seconds);
        h.looping = true;
        h.loopStart = start;
        h.loopEnd = end;
        h.startPpq = from;
        return h;
    };
    auto loopEndsBlock = [&looped] (double bpm, double seconds, double start, double end, double from)
    {
        auto h = looped (bpm, seconds, start, end, from);
        h.loopEndsBlock = true;
        return h;
    };
    auto jumpInLoop = [&looped] (double bpm, double seconds, double start, double end, juce::int64 at, double to)
    {
        auto h = looped (bpm, seconds, start, end, start);
        h.changes.push_back ({ at, TransportChange::jump, to });
        return h;
    };
    auto from = [&plain] (double bpm, double seconds, double ppq)
    {
        auto h = plain (bpm, seconds);
        h.startPpq = ppq;
        return h;
    };
    auto tempoChanges = [&plain] (double bpm, double seconds, std::vector<std::pair<juce::int64, double>> changes)
    {
        auto h = plain (bpm, seconds);
        for (const auto& [sample, tempo] : changes)
            h.changes.push_back ({ sample, TransportChange::tempo, tempo });
        return h;
    };
    const Known cases[] = {
        { "a divided Step16 step: every sub-step, each at its own sample", { { "seq_mode", 3 }, { "step16_stepact1", 3 } }, nullptr, plain (120.0, 2.0) },
        { "a divided M5816 step", { { "seq_mode", 2 }, { "m5816_scount5", 2 } }, nullptr, plain (137.72794466839161, 3.0) },
        { "an M5816 step divided as far as it goes", { { "seq_mode", 2 }, { "seq_size", 8 }, { "m5816_scount1", 0 } }, nullptr, plain (169.72915114671693, 2.8) },
        { "an Acid slide: the tied note ends one gate after the tied step", { { "seq_sld2", 1 } }, nullptr, plain (97.0, 4.0) },
        { "an M5816 slide", { { "seq_mode", 2 }, { "m5816_sld13", 1 } }, nullptr, plain (105.19736033731094, 4.5) },
        { "a note cut by the next one at a loop wrap", {}, nullptr, looped (120.0, 4.0, 2.9353, 3.6716, 2.9353) },
        { "a note cut by the next one after a start between steps", {}, nullptr, from (83.959315433146742, 3.0, 3.9464659506351603) },
        { "swing at a loop wrap", { { "seq_clock", 6 }, { "seq_shuffle", 0.75f } }, nullptr, looped (120.0, 6.0, 4.0, 8.0, 4.0) },
        { "full swing from a start on a pair's first step", { { "seq_clock", 5 }, { "seq_shuffle", 1.0f } }, nullptr, from (120.0, 4.0, 2.0) },
        { "modulation read by a step in a later segment of the block", { { "seq_clock", 8 }, { "seq_gate_modsrc1", 1 }, { "seq_gate_moddep1", -0.66f } }, nullptr, plain (120.0, 2.0) },
        { "a loop shorter than a block", {}, nullptr, looped (94.503439926024157, 4.0, 0.5, 0.74636740190885265, 0.5) },
        { "a loop of a few samples", {}, nullptr, looped (138.95060064913883, 3.0, 0.0, 0.0013026618810856765, 0.0) },
        { "echoes of Euclid's notes in a loop of 78 samples, a block ending at each wrap", { { "seq_clock", 5 }, { "seq_mode", 5 } }, "MIDIFX:70", loopEndsBlock (133.55534989672628, 1.0, 0.0, 0.0036171240597030032, 0.0) },
        { "a loop of three samples: a block at its start after one that ended at its end has wrapped", {}, nullptr, looped (120.0, 0.5, 0.0, 0.000125, 0.0) },
        { "a loop of seventeen samples, from before it", { { "seq_clock", 9 } }, nullptr, looped (87.890625, 0.5, 0.125, 0.125 + 17.0 * 0x1p-15, 0.0) },
        { "an echo one step after its note", { { "fx_necho_onoff", 1 } }, "MIDIFX:70", plain (120.0, 2.0) },
        { "an echo moved by its step shift", { { "fx_necho_onoff", 1 }, { "fx_necho_stepshift1", 0.5f } }, "MIDIFX:70", plain (120.0, 2.0) },
        { "a controller sent on the MIDI CC unit's own clock", { { "fx_ccctrl_onoff", 1 }, { "fx_ccctrl_target1", 21 }, { "fx_ccctrl_val1_modsrc1", 1 }, { "fx_ccctrl_val1_moddep1", 0.9f } }, "MIDIFX:90", plain (120.0, 2.0) },
        { "a note chance whose target range is modulated", { { "fx_chance_onoff", 1 }, { "fx_chance_ch", 0.5f }, { "fx_chance_tarhi_modsrc1", 1 }, { "fx_chance_tarhi_moddep1", -0.8f } }, "MIDIFX:60", plain (120.0, 2.0) },
        { "a transposition modulated by a fast sample-and-hold", { { "fx_tp_onoff", 1 }, { "mod_unit1_type", 4 }, { "mod1_sah_dstrate", 0.95f }, { "fx_tp_modsrc1", 1 }, { "fx_tp_moddep1", 0.8f } }, "MIDIFX:20", plain (120.0, 2.0) },
        { "pitches from a fast probability LFO", { { "mod_unit1_type", 1 }, { "mod1_plfo_rate", 0.95f }, { "seq_pitch2_modsrc1", 1 }, { "seq_pitch2_moddep1", 0.8f }, { "seq_pitch3_modsrc1", 1 }, { "seq_pitch3_moddep1", 0.8f } }, nullptr, plain (120.0, 2.0) },
        { "the chainer switching inside a block to a snapshot that swings otherwise", { { "snapshot_chainer_step3", 15 }, { "seq_shuffle", 0.24276787f }, { "seq_clock", 9 }, { "snapshot_chainer_onoff", 1 } }, nullptr, plain (128.1928899795621, 3.7443541666666667) },
        { "swing modulated by a fast LFO", { { "mod_unit1_onoff", 1 }, { "mod1_lfo_rate", 0.85f }, { "seq_shuffle", 0.68f }, { "seq_shuffle_modsrc1", 1 }, { "seq_shuffle_moddep1", 0.9f } }, nullptr, plain (120.0, 4.0) },
        { "triplets swung by a step LFO in a loop that wraps mid-step", { { "seq_mode", 2 }, { "mod_unit3_onoff", 1 }, { "mod_unit3_type", 2 }, { "mod3_slfo_spd", 5 }, { "mod3_slfo_vl3", 0.9f }, { "seq_shuffle", 0.3f }, { "seq_shuffle_modsrc1", 3 }, { "seq_shuffle_moddep1", -1.0f }, { "seq_clktype", 1 }, { "m5816_scount3", 3 } }, nullptr, looped (120.0, 6.0, 1.3, 6.07, 1.3) },
        { "swing modulated by a fast sample-and-hold through tempo changes", { { "seq_clock", 8 }, { "mod_unit1_onoff", 1 }, { "mod_unit1_type", 4 }, { "mod1_sah_dstrate", 0.9f }, { "seq_shuffle", 0.2f }, { "seq_shuffle_modsrc1", 1 }, { "seq_shuffle_moddep1", 1.0f } }, nullptr, tempoChanges (120.0, 4.0, { { 21000, 131.7 }, { 42000, 89.5 }, { 63000, 176.0 } }) },
        { "an Acid tie that ends before the next step starts: that step's rest does not lengthen it", { { "seq_prob7", 0.0643860102f }, { "seq_sld6", 1 }, { "seq_shuffle", 0.00503192423f }, { "seq_clock", 8 } }, nullptr, plain (99.032153389925355, 232652.0 / sampleRate) },
        { "an M5816 tie into a step its probability skips", { { "m5816_sld11", 1 }, { "m5816_prob12", 0.335641176f }, { "seq_shuffle", 0.929776549f }, { "seq_mode", 2 } }, nullptr, plain (99.396967357693057, 231798.0 / sampleRate) },
        { "echoes of a tied note: a note's id does not depend on how many calls came before it", { { "fx_necho_delay_stime", 1 }, { "seq_sld4", 1 } }, "MIDIFX:70", plain (125.48287212581815, 183611.0 / sampleRate) },
        { "echoes of steps in a loop shorter than a step", { { "seq_shuffle", 0.596162319f }, { "seq_clock", 6 } }, "MIDIFX:70", looped (156.42317165708818, 147293.0 / sampleRate, 3.5, 3.57940648505648, 3.5) },
        { "echoes of two notes that end in the same sample end in the order they sounded", { { "fx_necho_pitch", -11 }, { "seq_sld8", 1 }, { "seq_clock", 8 } }, "MIDIFX:70", looped (142.66373723512703, 161499.0 / sampleRate, 0.5, 2.7878093651590232, 0.5) },
        { "a loop of whole samples in a host that ends a block at the loop end", {}, nullptr, loopEndsBlock (86.569674265822655, 5.0, 2.5, 2.5624323657812895, 0.0) },
        { "a Hexa trigger probability modulated by a fast LFO", { { "seq_mode", 4 }, { "mod_unit1_onoff", 1 }, { "mod1_lfo_rate", 0.9f }, { "hexa_trigprob", 0.5f }, { "hexa_trigprob_modsrc1", 1 }, { "hexa_trigprob_moddep1", 0.9f } }, nullptr, plain (120.0, 4.0) },
        { "a catch-up at a start that walks over a skipped step onto a divided one: its sub-steps take no draw, whatever the block", { { "step16_prob9", 0.490202874f }, { "seq_clkstrthostsync", 1 }, { "step16_stepact8", 5 }, { "step16_stepact13", 1 }, { "seq_clock", 8 }, { "seq_mode", 3 } }, nullptr, from (161.99325166710184, 142228.0 / sampleRate, 5.5) },
        { "a block that ends at the loop end in a host with exact positions: the next, at the loop start, tells nothing of rounding", {}, nullptr, loopEndsBlock (175.82908930636503, 131036.0 / sampleRate, 2.25, 4.25, 0.0) },
        { "a step in the last sample of a render in a host that ends a block at the loop end", {}, nullptr, loopEndsBlock (285.60262188593907, 80672.0 / sampleRate, 2.5, 4.0, 2.5) },
        { "a divided step before the chainer moves to another snapshot plays its sub-steps with its own snapshot", { { "seq_mode", 2 }, { "m5816_scount16", 0 }, { "snapshot_chainer_step2", 6 }, { "snapshot_chainer_onoff", 1 } }, nullptr, plain (120.0, 2.5) },
        { "the chainer's snapshot moving on after a divided step in a loop", { { "snapshot_chainer_step2", 6 }, { "m5816_scount12", 1 }, { "m5816_scount11", 5 }, { "m5816_scount3", 5 }, { "seq_mode", 2 }, { "snapshot_chainer_onoff", 1 } }, nullptr, looped (96.728897413361338, 238191.0 / sampleRate, 1.75, 2.75, 1.75) },
        { "a step LFO's step read by the pitch shift of a step on its boundary: the step starts thirty samples early whatever the block", { { "mod3_slfo_vl5", 0.520337224f }, { "mod_unit3_onoff", 1 }, { "mod_unit3_type", 2 }, { "seq_pshift_modsrc1", 3 }, { "seq_pshift_moddep1", -0.576021492f } }, nullptr, plain (245.68002953692309, 93781.0 / sampleRate) },
        { "a step LFO read by the pitch shift, a slower tempo", { { "mod2_slfo_vl6", 0.34347418f }, { "mod_unit2_onoff", 1 }, { "mod_unit2_type", 2 }, { "seq_pshift_modsrc1", 2 }, { "seq_pshift_moddep1", 0.304889768f } }, nullptr, plain (105.98984132073092, 217379.0 / sampleRate) },
        { "a step LFO read by the gate of a step on its boundary", { { "mod2_slfo_vl4", 0.621767998f }, { "mod_unit2_onoff", 1 }, { "mod_unit2_type", 2 }, { "seq_gate_modsrc1", 2 }, { "seq_gate_moddep1", 0.421845227f } }, nullptr, plain (86.895883105284426, 5.0) },
        { "a step LFO read by the gate, unit 4", { { "mod4_slfo_vl3", 0.298520565f }, { "mod_unit4_onoff", 1 }, { "mod_unit4_type", 2 }, { "seq_gate_modsrc1", 4 }, { "seq_gate_moddep1", 0.34763819f } }, nullptr, plain (108.18171251276428, 212975.0 / sampleRate) },
        { "a step LFO read by the gate at a faster tempo", { { "mod4_slfo_vl6", 0.334899902f }, { "mod_unit4_onoff", 1 }, { "mod_unit4_type", 2 }, { "seq_gate_modsrc1", 4 }, { "seq_gate_moddep1", 0.778489828f } }, nullptr, plain (130.96916214922734, 175919.0 / sampleRate) },
        { "a step LFO that closes a gate on its boundary", { { "mod2_slfo_vl4", 0.958453178f }, { "mod_unit2_onoff", 1 }, { "mod_unit2_type", 2 }, { "seq_gate_modsrc1", 2 }, { "seq_gate_moddep1", -0.715343773f } }, nullptr, plain (152.49448262201375, 151087.0 / sampleRate) },
        { "a step LFO read by the gate across a host loop wrap", { { "mod4_slfo_vl11", 0.69332844f }, { "mod4_slfo_start", 7 }, { "mod_unit4_onoff", 1 }, { "mod_unit4_type", 2 }, { "seq_gate_modsrc1", 4 }, { "seq_gate_moddep1", -0.646011472f } }, nullptr, looped (103.97386823195247, 221594.0 / sampleRate, 3.3997381125783965, 4.3997381125783965, 0.0) },
        { "a step LFO in a host loop shorter than its step", { { "mod3_slfo_vl3", 0.544875026f }, { "mod_unit3_onoff", 1 }, { "mod_unit3_type", 2 }, { "seq_pshift_modsrc1", 3 }, { "seq_pshift_moddep1", -0.716528296f } }, nullptr, looped (275.4281954054004, 83652.0 / sampleRate, 2.5, 2.6861053014787881, 0.0) },
        { "an LFO synced to the tempo on a Euclid pitch after a host loop wrap inside a long block", { { "mod1_lfo_sync", 1 }, { "euclid_trk2_pitch_modsrc1", 1 }, { "euclid_trk2_pitch_moddep1", 0.853842437f }, { "seq_clock", 8 }, { "seq_mode", 5 } }, nullptr, looped (169.24778917801459, 136132.0 / sampleRate, 2.75, 3.75, 2.75) },
        { "a loop whose start lies on the tick grid a few samples before a swung step, wrapping between blocks or inside one", { { "seq_shuffle", 0.329207927f }, { "seq_clock", 8 }, { "seq_clktype", 1 } }, nullptr, looped (94.282048153085782, 5.0, 0.25, 2.0, 0.0) },
        { "a start on the tick grid 7 samples before a swung step, a loop's start: the step is the start's, but at every wrap its own, wraps in the start's block too", { { "seq_shuffle", 0.0153533779f }, { "seq_clock", 9 }, { "seq_clktype", 2 } }, nullptr, looped (95.230094480684627, 5.0, 1.75, 1.7508266501257004, 1.75) },
        { "the same in a quarter-note loop, shorter than a block of 8192", { { "seq_shuffle", 0.0153533779f }, { "seq_clock", 9 }, { "seq_clktype", 2 } }, nullptr, looped (95.230094480684627, 5.0, 1.75, 2.0, 1.75) },
        { "a host loop from before 0: each wrap stops the song until 0, where the pattern starts again", { { "seq_clock", 8 } }, nullptr, looped (120.0, 5.0, -1.0, 2.0, 0.0) },
        { "a jump onto a loop's end lies outside the loop: the host goes on past it", {}, nullptr, jumpInLoop (120.0, 2.0, 1.0, 2.25, 49152, 2.25) },
        { "a jump onto the end of a loop from before 0", {}, nullptr, jumpInLoop (149.73593765293373, 3.2, -2.75, 2.25, 120373, 2.25) },
    };
    // Played input that once acted otherwise with the block size.
    struct KnownPlayed
    {
        const char* what;
        std::vector<Setting> settings;
        Host host;
        std::vector<Played> input;
    };
    const KnownPlayed played[] = {
        { "a trigger note in step mode on the sample where a looping host wraps, a rounding error before the loop end: the wrap's empty segment takes no key", { { "miditrig_onoff", 1 }, { "miditrig_mode", 2 } }, looped (120.64373405075858, 161000.0 / sampleRate, 3.5, 3.5946718190814981, 3.5), { { 158200, triggerKey, true } } },
        { "an M5816 slide held over rest steps into a loop wrap that starts a divided step: its later sub-steps, rests too, do not lengthen the tie again in the wrap's block", { { "mod_macro1", 0.702313781f }, { "seq_gate_modsrc1", 5 }, { "seq_gate_moddep1", -0.80446285f }, { "m5816_scount3", 1 }, { "m5816_sld1", 1 }, { "seq_clock", 6 }, { "seq_mode", 2 }, { "miditrig_onoff", 1 } }, looped (107.40393770739414, 214517.0 / sampleRate, 1.7774211841934235, 5.7774211841934235, 1.6286298180322758), { { 89927, triggerKey, true } } },
    };

    int index = 0;
    const int share = GetParam();
    auto expectSame = [&index, share] (const Case& c, const char* what)
    {
        // Each share runs every eighth case.
        if (++index % BlockInvarianceKnown::shares != share)
            return;
        const auto o = check (c);
        EXPECT_TRUE (o.failed == nullptr) << report (c, o, std::string (what) + (o.repeatable ? ": differs with the block size" : ": does not repeat"),
                                                     "known-" + juce::String (index));
    };
    for (const auto& k : cases)
    {
        Case c;
        c.state.settings = k.settings;
        c.state.rackOrder = k.rack != nullptr ? juce::String (k.rack) : juce::String();
        c.host = k.host;
        expectSame (c, k.what);
    }
    for (const auto& k : played)
    {
        Case c;
        c.state.settings = k.settings;
        c.host = k.host;
        c.input = k.input;
        expectSame (c, k.what);
    }
}

INSTANTIATE_TEST_SUITE_P (Shares, BlockInvarianceKnown, testing::Range (0, BlockInvarianceKnown::shares));
