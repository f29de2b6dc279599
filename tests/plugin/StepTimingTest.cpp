#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "StepModel.h"
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>

// The processor's note-ons against the reference model of step starts (StepModel.h),
// over random hosts, tempos, clocks, swing, loops, jumps and block sizes.
namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

struct Config
{
    double sampleRate = 48000.0, bpm = 120.0;
    int clock = 7, type = 0, mode = 4;
    double shuffle = 0.5;
    std::vector<int> blocks { 512 };
    double startPpq = 0.0;
    bool looping = false, endsBlock = false, tellsLoop = true;
    double loopStart = 0.0, loopEnd = 0.0;
    int grid = 0; // ticks per quarter note the positions are rounded to (0: exact)
    std::vector<vykhost::TransportChange> changes;
    juce::int64 samples = 48000;

    std::string describe() const
    {
        std::ostringstream s;
        s.precision (17);
        s << sampleRate << " Hz, " << bpm << " bpm, clock " << clock << "/" << type << ", shuffle " << shuffle << ", mode " << mode
          << ", start " << startPpq << ", " << samples << " samples, blocks";
        for (auto b : blocks)
            s << " " << b;
        if (looping)
            s << ", loop " << loopStart << ".." << loopEnd << (endsBlock ? " (block ends at it)" : "") << (tellsLoop ? "" : " (untold)");
        if (grid > 0)
            s << ", positions on " << grid << " ticks";
        for (const auto& c : changes)
            s << (c.type == vykhost::TransportChange::jump ? ", jump at " : ", tempo at ") << c.atSeconds << " s to " << c.value;
        return s.str();
    }
};

// The model's steps for a render: the host's blocks walked as the host plays them, each
// cut where the loop wraps.
std::vector<stepmodel::Step> modelSteps (const Config& c)
{
    const double cycle = stepmodel::cycleQuarters (c.clock, c.type);
    const stepmodel::Swing swing (c.shuffle);
    std::vector<stepmodel::Step> out;
    double ppq = c.startPpq, bpm = c.bpm, expected = -1.0e9;
    bool wrapPending = false;
    long long last = std::numeric_limits<long long>::min() / 2; // the last step played
    double wrapAt = 0.0; // where the loop ended in a block cut at it: the host wraps in that sample
    size_t change = 0, pattern = 0;
    for (juce::int64 pos = 0; pos < c.samples;)
    {
        int n = (int) juce::jmin ((juce::int64) c.blocks[pattern++ % c.blocks.size()], c.samples - pos);
        while (change < c.changes.size() && (juce::int64) std::llround (c.changes[change].atSeconds * c.sampleRate) <= pos)
        {
            const auto& ch = c.changes[change++];
            (ch.type == vykhost::TransportChange::jump ? ppq : bpm) = ch.value;
        }
        const double d = bpm / 60.0 / c.sampleRate;
        const bool inside = c.looping && ppq < c.loopEnd;
        const bool cut = inside && c.endsBlock && ppq + n * d > c.loopEnd;
        if (cut)
            n = std::max (1, (int) std::ceil ((c.loopEnd - ppq) / d - 1.0e-9));
        if (n > 0)
        {
            bool relocated = std::abs (ppq - expected) > 1.0e-9, wrap = relocated && wrapPending;
            wrapPending = false;
            // Rounded positions leave a step in the last half tick before a jump to the
            // block after it, which the jump drops.
            if (relocated && ! wrap && c.grid > 0)
                while (! out.empty() && ! out.back().afterWrap && out.back().sample > (double) pos - 0.51 * out.back().samplesPerTick - 1.0)
                    out.pop_back();
            double from = ppq, at = (double) pos, left = n * d;
            const size_t first = out.size();
            while (left > 0.0)
            {
                if (inside && from + left > c.loopEnd)
                {
                    stepmodel::stepsIn (out, from, c.loopEnd, at, d, relocated, wrap, cycle, swing, last);
                    if (cut)
                    {
                        from = c.loopEnd;
                        break;
                    }
                    at += (c.loopEnd - from) / d;
                    left -= c.loopEnd - from;
                    from = c.loopStart;
                    relocated = wrap = true;
                    continue;
                }
                stepmodel::stepsIn (out, from, from + left, at, d, relocated, wrap, cycle, swing, last);
                from += left;
                left = 0.0;
            }
            if (wrap && out.size() > first && out[first].afterWrap && wrapAt > 0.0)
                out[first].wrapSample = wrapAt;
            wrapAt = 0.0;
            expected = from;
            ppq += n * d;
            if (cut)
            {
                wrapAt = (double) pos + (c.loopEnd - (ppq - n * d)) / d;
                ppq = c.loopStart;
                wrapPending = true;
            }
            else if (inside && ppq >= c.loopEnd)
            {
                ppq = c.loopStart + std::fmod (ppq - c.loopStart, c.loopEnd - c.loopStart);
            }
        }
        pos += n;
        if (n == 0 && c.blocks.size() == 1)
            break;
    }
    return out;
}

std::vector<juce::int64> renderNoteOns (const Config& c)
{
    Proc p;
    vykhost::Options o;
    o.sampleRate = c.sampleRate;
    o.blockSize = juce::jmax (1, *std::max_element (c.blocks.begin(), c.blocks.end()));
    if (c.blocks.size() > 1 || c.blocks[0] != o.blockSize)
        o.blockPattern = c.blocks;
    o.bpm = c.bpm;
    o.startPpq = c.startPpq;
    o.lengthSeconds = (double) c.samples / c.sampleRate;
    o.looping = c.looping;
    o.loopStartPpq = c.loopStart;
    o.loopEndPpq = c.loopEnd;
    o.loopEndsBlock = c.endsBlock;
    o.tellsLoop = c.tellsLoop;
    o.ppqGridTicks = c.grid;
    o.transport = c.changes;
    o.params = { { "seq_mode", (float) c.mode }, { "seq_clock", (float) c.clock }, { "seq_clktype", (float) c.type }, { "seq_shuffle", (float) c.shuffle } };
    const auto r = vykhost::render (p, o);
    std::vector<juce::int64> ons;
    for (const auto& e : r.events)
        if (e.message.isNoteOn())
            ons.push_back (e.sample);
    return ons;
}

// Compares a render with the model: the same number of steps, each within a tick of the
// model (and two samples: notes start on samples, and a step in the sample of a wrap
// follows the one the wrap plays), the first of a loop pass never before its wrap. Returns an empty string when they agree.
std::string compare (const Config& c)
{
    auto model = modelSteps (c);
    auto ons = renderNoteOns (c);
    // A step in the render's last tick may fall to a block after it: steps there are
    // not compared. A step that lies just before that stretch may play just inside it,
    // or the other way round: the note-on that plays a step left out goes with it.
    if (! model.empty())
    {
        const double tolerance = 2.0 + model.back().samplesPerTick;
        const double end = (double) c.samples - 8.0 - model.back().samplesPerTick;
        const auto allModel = model;
        const auto allOns = ons;
        while (! model.empty() && model.back().sample >= end)
            model.pop_back();
        while (! ons.empty() && (double) ons.back() >= end)
            ons.pop_back();
        auto plays = [tolerance] (const stepmodel::Step& m, juce::int64 on)
        { return std::abs ((double) on - std::floor (m.sample)) <= tolerance; };
        if (ons.size() == model.size() + 1 && model.size() < allModel.size() && plays (allModel[model.size()], ons.back()))
            ons.pop_back();
        else if (model.size() == ons.size() + 1 && ons.size() < allOns.size() && plays (model.back(), allOns[ons.size()]))
            model.pop_back();
    }
    std::ostringstream s;
    s.precision (10);
    size_t k = 0;
    for (; k < std::min (model.size(), ons.size()); ++k)
    {
        const auto& m = model[k];
        const double off = (double) ons[k] - std::floor (m.sample);
        if (std::abs (off) > 2.0 + m.samplesPerTick || (m.afterWrap && (double) ons[k] < std::floor (m.wrapSample)))
            break;
    }
    if (k == model.size() && k == ons.size())
        return {};
    s << c.describe() << ": " << model.size() << " steps, " << ons.size() << " note-ons; first difference at step " << k;
    for (size_t j = k >= 3 ? k - 3 : 0; j < k + 4; ++j)
    {
        s << "\n  " << j << ": model ";
        if (j < model.size())
            s << model[j].sample << (model[j].afterWrap ? " (wrap)" : "") << " [tick " << model[j].samplesPerTick << "]";
        else
            s << "-";
        s << ", plug-in ";
        if (j < ons.size())
            s << ons[j];
        else
            s << "-";
    }
    return s.str();
}

double logUniform (std::mt19937& rng, double lo, double hi)
{
    return std::exp (std::uniform_real_distribution<double> (std::log (lo), std::log (hi)) (rng));
}

Config randomConfig (std::mt19937& rng)
{
    auto pick = [&rng] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    auto chance = [&rng] (double p)
    { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; };
    auto real = [&rng] (double lo, double hi)
    { return std::uniform_real_distribution<double> (lo, hi) (rng); };

    Config c;
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    c.sampleRate = rates[pick (0, 2)];
    c.bpm = chance (0.1) ? (chance (0.5) ? 20.0 : 999.0) : logUniform (rng, 20.0, 999.0);
    c.clock = pick (0, 9);
    c.type = pick (0, 2);
    c.mode = 4;
    c.shuffle = chance (0.5) ? 0.5 : real (0.0, 1.0);
    c.grid = chance (0.25) ? 1920 : 0;

    const double cycle = stepmodel::cycleQuarters (c.clock, c.type), step = cycle / 16.0;
    const double d = c.bpm / 60.0 / c.sampleRate; // quarter notes a sample
    auto onGrid = [&c] (double q)
    { return c.grid > 0 ? std::round (q * c.grid) / c.grid : q; };
    // A step start a little way into the song.
    auto stepStart = [&] (int k)
    { return (double) k * step; };

    const int steps = pick (6, 40); // the render covers about this many steps
    double quarters = steps * step;

    c.startPpq = chance (0.4) ? 0.0 : onGrid (chance (0.5) ? stepStart (pick (0, 40)) : real (0.0, 40.0 * step));

    if (chance (0.5))
    {
        c.looping = true;
        double len = 0.0;
        switch (pick (0, 4))
        {
            case 0:
                len = step;
                break; // one step
            case 1:
                len = step * real (0.2, 0.95);
                break; // shorter than a step
            case 2:
                len = step * pick (2, 20);
                break;
            case 3:
                len = step * (pick (1, 17) + real (0.0, 1.0));
                break;
            default:
                len = step * pick (1, 16) + (c.grid > 0 ? 4.0 / 1920.0 : 3.0 * d);
                break; // ends just after a step starts
        }
        double start = chance (0.5) ? stepStart (pick (0, 24)) : stepStart (pick (0, 24)) + step * real (0.05, 0.95);
        start = onGrid (start);
        len = juce::jmax (len, c.grid > 0 ? 8.0 / 1920.0 : 4.0 * d);
        c.loopStart = start;
        c.loopEnd = onGrid (start + len);
        if (c.loopEnd - c.loopStart < (c.grid > 0 ? 8.0 / 1920.0 : 4.0 * d))
            c.loopEnd = c.loopStart + (c.grid > 0 ? 8.0 / 1920.0 : 4.0 * d);
        // Start inside the loop, or before it.
        c.startPpq = chance (0.7) ? c.loopStart : onGrid (c.loopStart * real (0.0, 1.0));
        if (c.grid > 0 && chance (0.5))
        {
            c.endsBlock = true; // as Ardour plays a loop
            c.tellsLoop = chance (0.5);
        }
        else if (chance (0.3))
        {
            c.endsBlock = true;
        }
        quarters = (c.loopStart - c.startPpq) + (c.loopEnd - c.loopStart) * pick (3, 8);
        // Rounded positions cannot tell a step that starts less than a tick before the loop
        // end from one at the end (steps of the dotted clock drift off the tick grid).
        if (c.grid > 0)
        {
            const stepmodel::Swing swing (c.shuffle);
            const double ticks = 1.5 / 1920.0;
            for (long long k = (long long) std::floor ((c.loopEnd - ticks) / cycle) * 16; k < (long long) std::ceil (c.loopEnd / cycle) * 16 + 1; ++k)
            {
                const double b = ((double) (k / 16) + swing.inverse ((double) (k % 16) / 16.0)) * cycle;
                if (b < c.loopEnd && b > c.loopEnd - ticks)
                    c.loopEnd += 2.0 * ticks;
            }
        }
    }

    juce::int64 total = (juce::int64) std::ceil (quarters / d) + 1;
    total = juce::jlimit ((juce::int64) 200, (juce::int64) 600000, total);
    c.samples = total;

    // Block sizes from 1 to 8192, with cycles that include empty blocks; at most a few
    // thousand blocks per render.
    const int smallest = (int) juce::jlimit ((juce::int64) 1, (juce::int64) 8192, total / 3000 + 1);
    auto size = [&]
    { return juce::jmax (smallest, (int) logUniform (rng, 1.0, 8193.0)); };
    c.blocks.clear();
    if (chance (0.5))
        c.blocks.push_back (size());
    else
        for (int i = pick (2, 6); i > 0; --i)
            c.blocks.push_back (chance (0.15) ? 0 : size());
    if (std::all_of (c.blocks.begin(), c.blocks.end(), [] (int b)
                     { return b == 0; }))
        c.blocks.push_back (smallest);

    const double seconds = (double) total / c.sampleRate;
    if (chance (0.2))
        c.changes.push_back ({ real (0.1, 0.9) * seconds, vykhost::TransportChange::tempo, logUniform (rng, 20.0, 999.0) });
    if (! c.looping && chance (0.2))
        c.changes.push_back ({ real (0.1, 0.9) * seconds, vykhost::TransportChange::jump,
                               onGrid (chance (0.5) ? stepStart (pick (0, 30)) : real (0.0, 30.0 * step)) });
    std::sort (c.changes.begin(), c.changes.end(), [] (const auto& a, const auto& b)
               { return a.atSeconds < b.atSeconds; });
    return c;
}

// The suite runs a fixed seed (the same configurations every run); VYK_STEP_SEED picks
// another, VYK_STEP_CONFIGS the number of configurations.
unsigned seedFromEnvironment()
{
    if (const char* s = std::getenv ("VYK_STEP_SEED"))
        return (unsigned) std::strtoul (s, nullptr, 10);
    return 5;
}
} // namespace

// Thousands of random hosts: every step plays once, at its time. A failure prints its
// seed; VYK_STEP_SEED=<seed> runs the same configurations again.
TEST (StepTiming, MatchesTheModelInRandomHosts)
{
    const unsigned seed = seedFromEnvironment();
    SCOPED_TRACE ("VYK_STEP_SEED=" + std::to_string (seed));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Under a sanitizer every render is many times slower and what is checked is memory
    // and threads, not more hosts: a tenth of the configurations.
    constexpr int defaultCount = 200;
#else
    constexpr int defaultCount = 2000;
#endif
    const int count = std::getenv ("VYK_STEP_CONFIGS") != nullptr ? std::atoi (std::getenv ("VYK_STEP_CONFIGS")) : defaultCount;
    // VYK_STEP_ONLY=<n> runs only the n-th configuration of the seed.
    const int only = std::getenv ("VYK_STEP_ONLY") != nullptr ? std::atoi (std::getenv ("VYK_STEP_ONLY")) : -1;
    std::mt19937 rng (seed);
    int failures = 0;
    for (int i = 0; i < count && failures < 5; ++i)
    {
        const auto c = randomConfig (rng);
        if (only >= 0 && i != only)
            continue;
        const auto why = compare (c);
        if (! why.empty())
        {
            ++failures;
            ADD_FAILURE() << "configuration " << i << ": " << why;
        }
    }
}

// Hosts that once lost or doubled a step, kept as they were found by the random sweep.
TEST (StepTiming, MatchesTheModelInHostsThatOnceFailed)
{
    std::vector<Config> cases;
    {
        // Blocks longer than the loop: a block holds two wraps of a loop that starts a
        // hair after the song's start, so the second pass begins where the first would
        // have stood before the start (the steps of the pass after it were lost).
        Config c;
        c.bpm = 949.39514958079701;
        c.clock = 8;
        c.startPpq = c.loopStart = 0.012253012969249157;
        c.loopEnd = 1.3882419662500625;
        c.looping = true;
        c.blocks = { 7063 };
        c.samples = 33394;
        c.changes = { { 0.52830999060735739, vykhost::TransportChange::tempo, 54.034465065182253 } };
        cases.push_back (c);
    }
    {
        // A one-step loop whose wrap falls a fraction of a sample before a block ends:
        // the next block goes on inside the step the wrap played, which plays once.
        Config c;
        c.bpm = 187.51220910632881;
        c.clock = 4;
        c.shuffle = 0.35639941655668705;
        c.startPpq = c.loopStart = 32.0;
        c.loopEnd = 34.0;
        c.looping = true;
        c.blocks = { 72, 84, 0 };
        c.samples = 215027;
        cases.push_back (c);
    }
    for (const auto& c : cases)
        EXPECT_EQ (compare (c), "");
}
