#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "StepModel.h"
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <utility>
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
    int divisions = 1; // sub-steps of every step (the states in `params` divide them)
    std::vector<std::pair<juce::String, float>> params; // set after the clock's
    int trigMode = -1; // the MIDI trigger's mode (-1: off)
    std::vector<stepmodel::TriggerNote> trigger; // the trigger note played, in time order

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
        for (const auto& p : params)
            s << ", " << p.first << "=" << p.second;
        for (const auto& c : changes)
            s << (c.type == vykhost::TransportChange::jump ? ", jump at " : ", tempo at ") << c.atSeconds << " s to " << c.value;
        if (trigMode >= 0)
        {
            s << ", trigger mode " << trigMode << ":";
            for (const auto& n : trigger)
                s << " " << n.sample << (n.on ? " on" : " off");
        }
        return s.str();
    }
};

// The model's steps for a render: the host's blocks walked as the host plays them, each
// cut where the loop wraps; the clock's steps, and those the trigger lets play.
std::vector<stepmodel::Step> clockSteps (const Config& c, std::vector<stepmodel::Wait>* waits = nullptr);
std::vector<stepmodel::Step> modelSteps (const Config& c)
{
    std::vector<stepmodel::Wait> waits;
    auto steps = clockSteps (c, &waits);
    return stepmodel::triggered (steps, c.trigMode, c.trigger, waits);
}

std::vector<stepmodel::Step> clockSteps (const Config& c, std::vector<stepmodel::Wait>* waits)
{
    const double cycle = stepmodel::cycleQuarters (c.clock, c.type);
    const stepmodel::Swing swing (c.shuffle);
    std::vector<stepmodel::Step> out;
    double ppq = c.startPpq, bpm = c.bpm, expected = -1.0e9;
    bool wrapPending = false;
    long long last = std::numeric_limits<long long>::min() / 2; // the last step played
    double wrapAt = 0.0; // where the loop ended in a block cut at it: the host wraps in that sample
    bool beforeZero = false; // the song was before its start (0): it starts anew from there
    size_t change = 0, pattern = 0;
    // Like the host, positions count from the last start, jump, tempo change or wrap by
    // samples, so that rounding does not add up over the blocks.
    double anchorPpq = ppq;
    juce::int64 anchorPos = 0;
    for (juce::int64 pos = 0; pos < c.samples;)
    {
        int n = (int) juce::jmin ((juce::int64) c.blocks[pattern++ % c.blocks.size()], c.samples - pos);
        bool jumped = false; // the host jumps at this block
        while (change < c.changes.size() && (juce::int64) std::llround (c.changes[change].atSeconds * c.sampleRate) <= pos)
        {
            const auto& ch = c.changes[change++];
            jumped = jumped || ch.type == vykhost::TransportChange::jump;
            (ch.type == vykhost::TransportChange::jump ? ppq : bpm) = ch.value;
            anchorPpq = ppq;
            anchorPos = pos;
        }
        const double d = bpm / 60.0 / c.sampleRate;
        // A block that starts within a billionth of a sample before the loop end starts at
        // it: the host has wrapped.
        if (c.looping && c.endsBlock && ppq < c.loopEnd && std::ceil ((c.loopEnd - ppq) / d - 1.0e-9) < 1.0)
        {
            wrapAt = (double) pos;
            ppq = anchorPpq = c.loopStart;
            anchorPos = pos;
            wrapPending = true;
        }
        const bool inside = c.looping && ppq < c.loopEnd;
        const bool cut = inside && c.endsBlock && ppq + n * d > c.loopEnd;
        if (cut)
            n = std::max (1, (int) std::ceil ((c.loopEnd - ppq) / d - 1.0e-9));
        if (n > 0)
        {
            // The loop's end is its start: a block told a rounding error short of the loop
            // end goes on from the pass that the last one began at its end.
            if (inside && std::abs (ppq - expected - (c.loopEnd - c.loopStart)) <= 1.0e-9)
                ppq = expected;
            bool relocated = std::abs (ppq - expected) > 1.0e-9, wrap = relocated && wrapPending;
            // A jump that the host tells less than a tick and a half from where it went on
            // is no jump: hosts that round their positions to 1920 ticks a quarter part from
            // the samples by that much, and the plug-in follows them there as a host that
            // goes on (a step already played does not play again, one the hop skipped plays
            // at once). Where the plug-in counts from a rounded position, its own count may
            // lie half a tick from ours: nearer the border than that, either may happen.
            bool mayGoOn = false;
            if (relocated && jumped && ! wrap)
            {
                constexpr double continuity = 1.5 / 1920.0;
                const double told = c.grid > 0 ? std::round (ppq * c.grid) / c.grid : ppq;
                const double hop = std::abs (told - expected), unsure = (c.grid > 0 ? 0.5 / c.grid : 0.0) + 1.0e-9;
                relocated = hop > continuity - unsure;
                mayGoOn = relocated && hop <= continuity + unsure;
            }
            wrapPending = false;
            // The plug-in hears a start or jump where the host tells it: a host that rounds
            // its positions tells one less than half a tick before 0 as 0 (-0.0), and the
            // song plays on from there (no stop and start). What follows keeps the host's
            // own positions: the plug-in follows those, as far as their rounding lets it.
            const bool toldFromZero = relocated && ! wrap && c.grid > 0 && std::round (ppq * c.grid) >= 0.0;
            // Rounded positions leave a step in the last half tick before a jump to the
            // block after it, which the jump drops (and a host that goes on plays).
            if (relocated && ! wrap && c.grid > 0)
                for (auto k = out.size(); k > 0 && ! out[k - 1].afterWrap && out[k - 1].sample > (double) pos - 0.51 * out[k - 1].samplesPerTick - 1.0; --k)
                {
                    if (mayGoOn)
                        out[k - 1].optional = true;
                    else
                        out.pop_back();
                }
            double from = ppq, at = (double) pos, left = n * d;
            const size_t first = out.size();
            // A relocation at sample `at` (position `from`) plays the step that starts in
            // the first sample played (before the loop end) as the one under it. Where the
            // host rounds, the plug-in sees the first sample from a rounded position and
            // may take a step up to its slack further: those steps are left open.
            double sampleEnd = 0.0, slackEnd = 0.0;
            auto windows = [&]
            {
                const double firstEnd = from + (std::ceil (at - 1.0e-6) + 1.0 - 2.0e-6 - at) * d;
                const double limit = c.looping && c.tellsLoop && from < c.loopEnd ? c.loopEnd - 1.0e-6 : firstEnd + 1.0;
                sampleEnd = c.grid > 0 ? 0.0 : std::min (firstEnd, limit);
                slackEnd = c.grid > 0 ? std::min (firstEnd + d + 0.5 / c.grid + 32.0 * 0x1p-24, limit) : 0.0;
                // A position on a host's tick grid may have been rounded there, by any host:
                // the first sample then reaches half a tick further.
                if (c.grid == 0 && std::abs (from * 1920.0 - std::round (from * 1920.0)) < 1.0e-3)
                    slackEnd = std::min (firstEnd + 0.5 / 1920.0 + 32.0 * 0x1p-24, limit);
            };
            while (left > 0.0)
            {
                // Nothing plays before the song's start: it starts in the first sample that
                // starts at or after 0 (or within a millionth of a quarter before it), as a start.
                if (from < -1.0e-6 && ! (toldFromZero && at == (double) pos))
                {
                    if (! beforeZero && waits != nullptr)
                        waits->push_back ({ at, std::numeric_limits<double>::infinity() });
                    beforeZero = true;
                    const double zero = std::ceil (at - (from + 1.0e-6) / d - 1.0e-9);
                    if (from + left <= -1.0e-6 || zero >= at + left / d - 1.0e-9)
                    {
                        from += left;
                        break;
                    }
                    left -= (zero - at) * d;
                    from += (zero - at) * d; // within a millionth of a quarter before 0 at the most
                    at = zero;
                }
                if (std::exchange (beforeZero, false))
                {
                    relocated = true;
                    wrap = false;
                    if (waits != nullptr && ! waits->empty())
                        waits->back().to = at;
                }
                windows();
                if (inside && from + left > c.loopEnd)
                {
                    stepmodel::stepsIn (out, from, c.loopEnd, at, d, relocated, wrap, cycle, swing, last, c.divisions, sampleEnd, slackEnd);
                    if (cut)
                    {
                        // A loop the host does not tell: the plug-in cannot know that it ends
                        // in the block's last sample, and may play a step that starts there at
                        // the loop's end or after it (a host known to round holds it for the
                        // next block, which jumped, and drops it).
                        const int m = std::max (1, c.divisions);
                        const double next = stepmodel::subStepStart ((last + 1) / m, (int) ((last + 1) % m), m, cycle, swing);
                        if (! c.tellsLoop && next < from + left)
                            out.push_back ({ at + (next - from) / d, 1.0 / 1920.0 / d, false, 0.0, true });
                        from = c.loopEnd;
                        break;
                    }
                    at += (c.loopEnd - from) / d;
                    left -= c.loopEnd - from;
                    from = c.loopStart;
                    relocated = wrap = true;
                    continue;
                }
                stepmodel::stepsIn (out, from, from + left, at, d, relocated, wrap, cycle, swing, last, c.divisions, sampleEnd, slackEnd);
                from += left;
                left = 0.0;
            }
            if (wrap && out.size() > first && out[first].afterWrap && wrapAt > 0.0)
                out[first].wrapSample = wrapAt;
            if (mayGoOn && out.size() > first && out[first].sample == (double) pos)
                out[first].optional = true;
            wrapAt = 0.0;
            expected = from;
            const double blockStart = ppq;
            ppq = anchorPpq + (double) (pos + n - anchorPos) / c.sampleRate * bpm / 60.0;
            if (cut)
            {
                wrapAt = (double) pos + (c.loopEnd - blockStart) / d;
                ppq = anchorPpq = c.loopStart;
                anchorPos = pos + n;
                wrapPending = true;
            }
            else if (c.looping && anchorPpq < c.loopEnd && ppq >= c.loopEnd)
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

std::vector<juce::int64> renderNoteOns (const Config& c, bool exactClock = false)
{
    Proc p;
    p.mainEngine->setExactClock (exactClock);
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
    o.params.insert (o.params.end(), c.params.begin(), c.params.end());
    if (c.trigMode >= 0)
    {
        p.midiTrigData.trigNote = 48;
        o.params.push_back ({ "miditrig_onoff", 1.0f });
        o.params.push_back ({ "miditrig_mode", (float) c.trigMode });
        for (const auto& n : c.trigger)
            o.input.add (n.on ? juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, 48), n.sample,
                         (juce::int64) c.sampleRate);
    }
    const auto r = vykhost::render (p, o);
    std::vector<juce::int64> ons;
    for (const auto& e : r.events)
        if (e.message.isNoteOn())
            ons.push_back (e.sample);
    return ons;
}

// Compares a render with the model: the same number of steps, each within a tick of the
// model (and two samples: notes start on samples, and a step in the sample of a wrap
// follows the one the wrap plays), the first of a loop pass never before its wrap; `exact`:
// each in the sample in which the model's position starts (either sample when it starts a
// millionth of a sample from their border). Returns an empty string when they agree.
std::string compare (const Config& c, bool exact = false, std::vector<juce::int64>* rendered = nullptr)
{
    auto model = modelSteps (c);
    auto ons = renderNoteOns (c);
    if (rendered != nullptr)
        *rendered = ons;
    // A step left open plays when the plug-in's next two note-ons play it and the step
    // after; else the step after took its place.
    {
        std::vector<stepmodel::Step> resolved;
        for (size_t i = 0, j = 0; i < model.size(); ++i)
        {
            if (model[i].optional && i + 1 < model.size()
                && ! (j + 1 < ons.size() && std::abs ((double) ons[j + 1] - std::floor (model[i + 1].sample)) <= 2.0 + model[i + 1].samplesPerTick))
                continue;
            resolved.push_back (model[i]);
            ++j;
        }
        model = std::move (resolved);
    }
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
        // A wrap plays its step in the first sample the host plays after the wrap.
        const bool inSample = (double) ons[k] == std::floor (m.sample - 1.0e-6) || (double) ons[k] == std::floor (m.sample + 1.0e-6)
                              || (m.afterWrap && ((double) ons[k] == std::ceil (m.sample - 1.0e-6) || (double) ons[k] == std::ceil (m.sample + 1.0e-6)));
        if ((exact && ! inSample) || std::abs (off) > 2.0 + m.samplesPerTick || (m.afterWrap && (double) ons[k] < std::floor (m.wrapSample)))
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

// The MIDI trigger, played into a configuration now and then: notes short and long, some
// in bursts. In start/stop and hold modes a note that lies within a step's tolerance of
// one of the clock's steps would leave open which side of it the step is: such notes are
// moved off. It draws from a generator of its own, so the hosts are those drawn without it.
void addRandomTrigger (Config& c, std::mt19937& rng)
{
    auto pick = [&rng] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    auto chance = [&rng] (double p)
    { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; };
    if (! chance (0.3))
        return;
    const auto total = c.samples;
    c.trigMode = pick (0, 2);
    const auto steps = clockSteps (c);
    auto clear = [&] (juce::int64 s)
    {
        if (c.trigMode == 2)
            return s;
        for (const auto& st : steps)
            if (std::abs ((double) s - st.sample) <= 4.0 + st.samplesPerTick)
                s = (juce::int64) std::ceil (st.sample + 5.0 + st.samplesPerTick);
        return s;
    };
    for (int i = pick (1, 8); i > 0; --i)
    {
        const auto on = clear (std::uniform_int_distribution<juce::int64> (0, total - 1) (rng));
        const auto off = clear (on + (chance (0.5) ? pick (0, 40) : pick (100, 30000)));
        c.trigger.push_back ({ on, true });
        c.trigger.push_back ({ std::max (on, off), false });
        if (chance (0.2))
            c.trigger.push_back ({ clear (on + pick (0, 3)), true }); // struck again at once
    }
    std::stable_sort (c.trigger.begin(), c.trigger.end(), [] (const auto& a, const auto& b)
                      { return a.sample < b.sample; });
}

// A count-in now and then: the render starts before the song's start (0), or jumps there
// (each a start before 0 that crosses it within a block or on a block's border), or the
// host's loop starts before 0 (every wrap takes the song back before its start). It draws
// from a generator of its own, so the hosts are those drawn without it.
void addRandomPreRoll (Config& c, std::mt19937& rng)
{
    auto chance = [&rng] (double p)
    { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; };
    auto real = [&rng] (double lo, double hi)
    { return std::uniform_real_distribution<double> (lo, hi) (rng); };
    if (! chance (0.3))
        return;
    auto onGrid = [&c] (double q)
    { return c.grid > 0 ? std::round (q * c.grid) / c.grid : q; };
    const double d = c.bpm / 60.0 / c.sampleRate;
    const double step = stepmodel::cycleQuarters (c.clock, c.type) / 16.0;
    const double early = chance (0.2) ? real (0.0, 3.0) * d : onGrid (chance (0.5) ? real (0.0, 2.0) : step * real (0.0, 6.0));
    if (c.looping && chance (0.4))
    {
        // The loop from before 0, played from its start (a count-in inside the loop) or from
        // where it was, for two to six passes.
        c.loopStart = onGrid (-early);
        if (chance (0.5))
            c.startPpq = c.loopStart;
        const double quarters = c.loopEnd - c.startPpq + (c.loopEnd - c.loopStart) * std::floor (real (2.0, 7.0));
        c.samples = juce::jlimit ((juce::int64) 200, (juce::int64) 600000, (juce::int64) std::ceil (quarters / d) + 1);
        return;
    }
    if (c.looping || chance (0.7))
    {
        // A count-in: the render plays from before 0 to where it played from.
        const double from = -early;
        c.samples = juce::jmin ((juce::int64) 600000, c.samples + (juce::int64) std::ceil ((c.startPpq - from) / d));
        c.startPpq = from;
    }
    else
    {
        const double seconds = (double) c.samples / c.sampleRate;
        c.changes.push_back ({ real (0.1, 0.9) * seconds, vykhost::TransportChange::jump, -early });
        std::sort (c.changes.begin(), c.changes.end(), [] (const auto& a, const auto& b)
                   { return a.atSeconds < b.atSeconds; });
    }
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
// seed; VYK_STEP_SEED=<seed> runs the same configurations again. The configurations are
// dealt out to shares that CTest runs side by side.
class StepTimingRandom : public testing::TestWithParam<int>
{
public:
    static constexpr int shares = 8;
};

TEST_P (StepTimingRandom, MatchesTheModelInRandomHosts)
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
    std::mt19937 rng (seed), triggerRng (seed + 1), preRollRng (seed + 2);
    int failures = 0;
    for (int i = 0; i < count && failures < 5; ++i)
    {
        auto c = randomConfig (rng);
        addRandomPreRoll (c, preRollRng);
        addRandomTrigger (c, triggerRng);
        if (only >= 0 ? i != only || GetParam() != 0 : i % StepTimingRandom::shares != GetParam())
            continue;
        std::vector<juce::int64> ons;
        const auto why = compare (c, false, &ons);
        if (! why.empty())
        {
            ++failures;
            ADD_FAILURE() << "configuration " << i << ": " << why;
        }
        // The step clock's shortcuts change nothing.
        else if (renderNoteOns (c, true) != ons)
        {
            ++failures;
            ADD_FAILURE() << "configuration " << i << ": the clock without its shortcuts plays other note-ons: " << c.describe();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Shares, StepTimingRandom, testing::Range (0, StepTimingRandom::shares));

namespace
{
// Every block size, odd cycles and empty blocks.
const std::vector<std::vector<int>> patterns { { 1 }, { 7 }, { 64 }, { 333 }, { 512 }, { 1024 }, { 4096 }, { 8192 }, { 64, 3, 2048, 129 }, { 0, 777, 5, 4095 } };
} // namespace

// A count-in or pre-roll plays nothing: the song starts in the first sample that starts at
// or after position 0, and plays on from there as from any start, at every block size;
// a trigger note played before 0 starts nothing, one after it acts in its own sample.
TEST (StepTiming, TheSongStartsWhereItsPositionReachesZero)
{
    struct Case
    {
        const char* what;
        double sampleRate, bpm, start, seconds;
        std::vector<juce::int64> first; // the first note-ons
        size_t count; // note-ons in all
        int trigMode = -1;
        std::vector<stepmodel::TriggerNote> trigger = {};
    };
    const Case cases[] = {
        { "a bar's count-in", 48000.0, 120.0, -4.0, 2.2, { 96000, 102000 }, 2 },
        { "a bar's count-in at 174 bpm", 48000.0, 174.0, -4.0, 3.0, { 66207, 70344 }, 19 },
        { "a start a hair before 0", 48000.0, 120.0, -0.0001, 2.0, { 3, 6002 }, 16 },
        { "a beat's count-in at 97 bpm and 44.1 kHz", 44100.0, 97.0, -1.0, 1.0, { 27279 }, 3 },
        { "trigger notes in step mode before and after 0", 32768.0, 120.0, -0.3, 0.5, { 5024, 9600 }, 2, 2, { { 1000, true }, { 1100, false }, { 4915, true }, { 4916, false }, { 5024, true }, { 5100, false }, { 9600, true }, { 9700, false } } },
        // Where a clip's first trigger note lies: it acts, though the block began before 0.
        { "a trigger note in step mode on the song's first sample after a bar's count-in", 48000.0, 120.0, -4.0, 2.5, { 96000, 108000 }, 2, 2, { { 96000, true }, { 96100, false }, { 108000, true }, { 108100, false } } },
        { "a start/stop trigger note on the song's first sample after a bar's count-in", 48000.0, 120.0, -4.0, 2.5, { 96000, 102000 }, 4, 0, { { 96000, true }, { 96100, false } } },
    };
    for (const auto& k : cases)
    {
        Config c;
        c.sampleRate = k.sampleRate;
        c.bpm = k.bpm;
        c.startPpq = k.start;
        c.samples = (juce::int64) std::llround (k.seconds * k.sampleRate);
        c.trigMode = k.trigMode;
        c.trigger = k.trigger;
        for (const auto& blocks : patterns)
        {
            c.blocks = blocks;
            SCOPED_TRACE (c.describe());
            const auto ons = renderNoteOns (c);
            EXPECT_EQ (std::vector<juce::int64> (ons.begin(), ons.begin() + (long) std::min (ons.size(), k.first.size())), k.first) << k.what;
            EXPECT_EQ (ons.size(), k.count) << k.what;
            EXPECT_EQ (compare (c, true), "") << k.what;
        }
    }
}

// Hosts that once lost or doubled a step, kept as they were found by the random sweep.
TEST (StepTiming, MatchesTheModelInHostsThatOnceFailed)
{
    // A host that plays a loop from its start.
    auto loop = [] (double bpm, int clock, double start, double end, std::vector<int> blocks, juce::int64 samples)
    {
        Config c;
        c.bpm = bpm;
        c.clock = clock;
        c.startPpq = c.loopStart = start;
        c.loopEnd = end;
        c.looping = true;
        c.blocks = std::move (blocks);
        c.samples = samples;
        return c;
    };
    std::vector<Config> cases;
    {
        // Blocks longer than the loop: a block holds two wraps of a loop that starts a
        // hair after the song's start, so the second pass begins where the first would
        // have stood before the start (the steps of the pass after it were lost).
        auto c = loop (949.39514958079701, 8, 0.012253012969249157, 1.3882419662500625, { 7063 }, 33394);
        c.changes = { { 0.52830999060735739, vykhost::TransportChange::tempo, 54.034465065182253 } };
        cases.push_back (c);
    }
    {
        // A one-step loop whose wrap falls a fraction of a sample before a block ends:
        // the next block goes on inside the step the wrap played, which plays once.
        auto c = loop (187.51220910632881, 4, 32.0, 34.0, { 72, 84, 0 }, 215027);
        c.shuffle = 0.35639941655668705;
        cases.push_back (c);
    }
    {
        // A host that rounds its positions to ticks tells the block in which the loop
        // wraps a position rounded up to the tick the loop ends on, a hair past the loop
        // end itself: the block is still in the loop and wraps in it, so the step at the
        // loop start plays at the wrap, not a block later as after a jump.
        auto c = loop (421.01671285870032, 9, 1.3677083333333333, 1.4317708333333332, { 6 }, 1965);
        c.sampleRate = 44100.0;
        c.shuffle = 0.17884256961856984;
        c.grid = 1920;
        c.changes = { { 0.0092810939168981779, vykhost::TransportChange::tempo, 59.562383848769535 } };
        cases.push_back (c);
    }
    {
        // A host that rounds its positions and does not tell its loop (as an LV2 host) ends
        // a block where the loop ends, on the start of the next step: the step waits for the
        // next block, which is the wrap, and plays once there (not a sample before it too).
        auto c = loop (89.040315783303726, 8, 1.25, 1.3333333333333333, { 8, 62, 4, 4765, 169 }, 10783);
        c.type = 1;
        c.endsBlock = true;
        c.tellsLoop = false;
        c.grid = 1920;
        cases.push_back (c);
    }
    {
        // A host that rounds its positions to ticks, with blocks that move on by all but
        // exactly eight ticks: no block shows the rounding, and the position it tells
        // parts from the samples' by up to half a tick. That is its rounding, not a clock
        // that drifts: the loop wraps where its end falls, not where the rounding puts it.
        auto c = loop (121.81927056784565, 3, 43.42604166666667, 45.498958333333334, { 197 }, 588086);
        c.sampleRate = 96000.0;
        c.endsBlock = true;
        c.grid = 1920;
        cases.push_back (c);
    }
    {
        // A loop that starts a third of a sample before 0, through a tempo change: a wrap
        // on a block's first sample whose sample lies on the song's start is a stop and a
        // start, and the start's pair swings (it read as even, the pair before 0 entered).
        auto c = loop (87.72021517900194, 8, 2.5701180870237668, 2.7577093684979586, { 913 }, 549404);
        c.loopStart = -1.1038929381798352e-05;
        c.type = 2;
        c.shuffle = 0.61939789789091559;
        c.changes = { { 0.56309477281899001, vykhost::TransportChange::tempo, 191.91096438988617 } };
        cases.push_back (c);
    }
    {
        // A host that rounds its positions and does not tell its loop, one step long, ends
        // every block at the loop's end: no block shows the rounding, and the step at the
        // loop's end starts in the block's last sample, where the plug-in may play it.
        auto c = loop (999.0, 9, 0.5, 0.54166666666666663, { 354, 572, 1 }, 482);
        c.type = 1;
        c.endsBlock = true;
        c.tellsLoop = false;
        c.grid = 1920;
        cases.push_back (c);
    }
    {
        // A jump onto the loop's end (found by the block-size property): the host's loop
        // catches only a position that reaches its end from inside, so the song goes on past
        // it. The plug-in wrapped at the jump's sample, then took the next block as a jump.
        auto c = loop (120.0, 7, 1.0, 2.25, { 512 }, 96000);
        c.changes = { { 1.024, vykhost::TransportChange::jump, 2.25 } };
        cases.push_back (c);
    }
    {
        // A jump a tick and a third back from where the host had got to (after a count-in
        // of under three samples), inside the step played last: a host's rounding, not a
        // jump, so that step does not play again at it. (Found with a trigger key held in
        // hold mode, which plays no part.)
        Config c;
        c.sampleRate = 44100.0;
        c.bpm = 393.80698055041682;
        c.clock = 9;
        c.type = 1;
        c.startPpq = -0.00041245120109223719;
        c.samples = 14282;
        c.blocks = { 1364, 966, 1136, 3 };
        c.changes = { { 0.030052268116366118, vykhost::TransportChange::jump, 0.20190833811012929 } };
        cases.push_back (c);
    }
    for (const auto& c : cases)
        EXPECT_EQ (compare (c), "");
}

// A block the host tells less than a tick and a half from where it went on is the host's
// rounding, not a jump: the song follows it without playing the step under it again. 120
// bpm at 48 kHz (a tick is 12.5 samples), the 1/1 clock (a step is 6000 samples).
TEST (StepTiming, AHopWithinTheHostsRoundingGoesOn)
{
    struct Case
    {
        const char* what;
        std::vector<int> blocks;
        double to; // where the host tells the second block (quarter notes)
        std::vector<juce::int64> ons; // the first three note-ons
    };
    const Case cases[] = {
        // From 5990 (0.8 ticks before step 1): step 1 starts in the hop, and plays in its
        // first sample.
        { "1.3 ticks on, over a step's start", { 5990, 512 }, 0.25 + 0.5 / 1920.0, { 0, 5990, 11983 } },
        // From 6010 (0.8 ticks after step 1, which played at 6000): it does not play again,
        // nor does step 0 under the told position; step 2 plays where it starts.
        { "0.9 ticks back, before the step just played", { 6010, 512 }, 0.25 - 0.1 / 1920.0, { 0, 6000, 12011 } },
        // A little farther it is a jump: the step under the told position plays at once.
        { "1.55 ticks back: a jump", { 6010, 512 }, 0.25 - 0.75 / 1920.0, { 0, 6000, 6010 } },
    };
    for (const auto& t : cases)
    {
        Config c;
        c.blocks = t.blocks;
        c.samples = 14000;
        c.changes = { { (double) t.blocks[0] / c.sampleRate, vykhost::TransportChange::jump, t.to } };
        SCOPED_TRACE (t.what);
        EXPECT_EQ (compare (c, true), "");
        const auto ons = renderNoteOns (c);
        ASSERT_GE (ons.size(), 3u);
        EXPECT_EQ (std::vector<juce::int64> (ons.begin(), ons.begin() + 3), t.ons);
    }
}

// The MIDI trigger against the model: in step mode a step in the sample of every note-on,
// in start/stop and hold modes the clock's steps from the sample of the note that starts
// them up to the one that stops them, in loops, after jumps and in every block size.
TEST (StepTiming, TriggerNotesActInTheirOwnSamples)
{
    using N = stepmodel::TriggerNote;
    // 40000 samples of the Hexa mode (a note on every step) at 120 bpm: a step is 6000.
    auto played = [] (int mode, std::vector<N> notes, std::vector<int> blocks)
    {
        Config c;
        c.mode = 4;
        c.trigMode = mode;
        c.trigger = std::move (notes);
        c.blocks = std::move (blocks);
        c.samples = 40000;
        return c;
    };
    auto inLoop = [&played] (int mode, std::vector<N> notes, std::vector<int> blocks)
    {
        auto c = played (mode, std::move (notes), std::move (blocks));
        c.looping = true;
        c.loopEnd = 3.5 * 0.25; // three steps and a half
        return c;
    };
    auto withJump = [&played] (int mode, std::vector<N> notes, std::vector<int> blocks, double seconds)
    {
        auto c = played (mode, std::move (notes), std::move (blocks));
        c.changes = { { seconds, vykhost::TransportChange::jump, 1.3 } };
        return c;
    };
    const Config cases[] = {
        played (2, { { 7456, true }, { 7460, false }, { 12001, true }, { 20000, true }, { 20000, true }, { 30000, false } }, { 8192 }),
        inLoop (2, { { 100, true }, { 101, false }, { 5000, true }, { 29000, true } }, { 1 }),
        withJump (2, { { 3000, true }, { 15000, true }, { 15001, true } }, { 333, 0, 4096 }, 0.2),
        played (0, { { 7456, true }, { 7500, false }, { 30500, true }, { 30600, false } }, { 4096 }),
        inLoop (0, { { 200, true }, { 201, false }, { 14000, true }, { 14001, true } }, { 7, 0, 8192 }),
        played (1, { { 5000, true }, { 5010, false }, { 11990, true }, { 24010, false } }, { 8192 }),
        withJump (1, { { 2000, true }, { 30000, false } }, { 64 }, 0.3),
    };
    for (const auto& c : cases)
        EXPECT_EQ (compare (c, true), "");
}

namespace
{
// Every step of a mode divided into `m` sub-steps: Step16's step action "/2".."/4" (1..3)
// or M5816's count "/4".."/2" (0..2).
std::vector<std::pair<juce::String, float>> divideEveryStep (int mode, int m)
{
    std::vector<std::pair<juce::String, float>> p;
    for (int s = 1; s <= 16; ++s)
        p.push_back (mode == 3 ? std::pair<juce::String, float> { "step16_stepact" + juce::String (s), (float) (m - 1) }
                               : std::pair<juce::String, float> { "m5816_scount" + juce::String (s), (float) (4 - m) });
    return p;
}

// Where song step `step` starts (quarter notes) on the model's swung clock.
double stepStartOf (const Config& c, long long step)
{
    return stepmodel::subStepStart (step, 0, 1, stepmodel::cycleQuarters (c.clock, c.type), stepmodel::Swing (c.shuffle));
}

struct Events
{
    std::vector<juce::int64> ons, offs;
    std::vector<std::pair<juce::int64, int>> keys; // every event: sample, key (a note-off's -1 - key)
    std::string all; // every event: sample, note-on or off, key
};

Events renderEvents (const Config& c, const std::vector<int>& blocks)
{
    Proc p;
    vykhost::Options o;
    o.sampleRate = c.sampleRate;
    o.blockSize = juce::jmax (1, *std::max_element (blocks.begin(), blocks.end()));
    if (blocks.size() > 1 || blocks[0] != o.blockSize)
        o.blockPattern = blocks;
    o.bpm = c.bpm;
    o.startPpq = c.startPpq;
    o.lengthSeconds = (double) c.samples / c.sampleRate;
    o.looping = c.looping;
    o.loopStartPpq = c.loopStart;
    o.loopEndPpq = c.loopEnd;
    o.params = { { "seq_mode", (float) c.mode }, { "seq_clock", (float) c.clock }, { "seq_clktype", (float) c.type }, { "seq_shuffle", (float) c.shuffle } };
    o.params.insert (o.params.end(), c.params.begin(), c.params.end());
    Events e;
    std::ostringstream s;
    for (const auto& ev : vykhost::render (p, o).events)
        if (ev.message.isNoteOnOrOff())
        {
            (ev.message.isNoteOn() ? e.ons : e.offs).push_back (ev.sample);
            e.keys.push_back ({ ev.sample, ev.message.isNoteOn() ? ev.message.getNoteNumber() : -1 - ev.message.getNoteNumber() });
            s << ev.sample << (ev.message.isNoteOn() ? " on " : " off ") << ev.message.getNoteNumber() << "\n";
        }
    e.all = s.str();
    return e;
}

// The events from `from` to `to`, their samples counted from `from`.
std::vector<std::pair<juce::int64, int>> eventsIn (const Events& e, juce::int64 from, juce::int64 to)
{
    std::vector<std::pair<juce::int64, int>> out;
    for (const auto& [sample, key] : e.keys)
        if (sample >= from && sample < to)
            out.push_back ({ sample - from, key });
    return out;
}
} // namespace

// Divided steps: every sub-step plays, in the sample in which it starts on the timeline
// (k / m of the way through its swung step), at any block size, clock, tempo and loop.
TEST (StepTiming, SubStepsPlayInTheSampleTheyStart)
{
    struct Case
    {
        int mode, m, clock, type;
        double shuffle, bpm;
        std::vector<int> blocks;
        int loopFrom = -1, loopTo = -1; // loop between these steps (-1: none)
        double tempoAt = 0.0, tempo = 0.0; // a tempo change (seconds, bpm)
    };
    const Case cases[] = {
        { 3, 4, 7, 0, 0.5, 120.0, { 2048 } },
        { 3, 4, 7, 0, 0.5, 120.0, { 1 } },
        { 3, 3, 7, 1, 0.75, 97.0, { 8192 } },
        { 3, 2, 8, 2, 0.3, 173.0, { 4096, 7, 0 } },
        { 3, 4, 3, 1, 0.5, 120.0, { 64 } },
        { 3, 4, 7, 0, 0.75, 120.0, { 8192 }, 4, 8 },
        { 3, 3, 6, 1, 1.0, 140.0, { 333 }, 3, 7 },
        { 2, 4, 8, 0, 0.5, 173.0, { 1024 } },
        { 2, 4, 8, 0, 0.5, 173.0, { 1 } },
        { 2, 3, 3, 1, 0.5, 120.0, { 512 } },
        { 2, 2, 7, 0, 1.0, 120.0, { 4096 }, 1, 5 },
        { 2, 4, 7, 1, 0.62, 88.0, { 100, 0, 2500 }, -1, -1, 0.7, 151.0 },
        { 2, 3, 5, 0, 0.2, 200.0, { 777 }, 5, 6 },
    };
    for (const auto& t : cases)
    {
        Config c;
        c.mode = t.mode;
        c.divisions = t.m;
        c.params = divideEveryStep (t.mode, t.m);
        c.clock = t.clock;
        c.type = t.type;
        c.shuffle = t.shuffle;
        c.bpm = t.bpm;
        c.blocks = t.blocks;
        const double step = stepmodel::cycleQuarters (c.clock, c.type) / 16.0;
        double quarters = 12.0 * step;
        if (t.loopFrom >= 0)
        {
            c.looping = true;
            c.startPpq = c.loopStart = stepStartOf (c, t.loopFrom);
            c.loopEnd = stepStartOf (c, t.loopTo);
            quarters = 3.0 * (c.loopEnd - c.loopStart) + step;
        }
        if (t.tempo > 0.0)
            c.changes = { { t.tempoAt, vykhost::TransportChange::tempo, t.tempo } };
        c.samples = (juce::int64) std::ceil (quarters / (juce::jmin (c.bpm, t.tempo > 0.0 ? t.tempo : c.bpm) / 60.0) * c.sampleRate);
        EXPECT_EQ (compare (c, true), "");
    }
}

// A slid step ties its note into the next step: the note-off comes one gate after the
// tied step's own sample, so every note-off lies the same number of samples after the
// step it ends in (the gate), and every block size plays the same events.
TEST (StepTiming, TiedNotesEndOneGateAfterTheTiedStep)
{
    struct Case
    {
        std::vector<int> slid;
        double bpm, shuffle;
        int clock;
    };
    const Case cases[] = {
        { { 2 }, 97.0, 0.5, 7 },
        { { 2, 5, 6 }, 174.0, 0.5, 7 },
        { { 1, 4, 9 }, 120.0, 0.75, 7 },
        { { 3, 8 }, 63.0, 0.3, 8 },
    };
    for (const auto& t : cases)
    {
        Config c;
        c.mode = 0;
        c.bpm = t.bpm;
        c.shuffle = t.shuffle;
        c.clock = t.clock;
        for (int s : t.slid)
            c.params.push_back ({ "seq_sld" + juce::String (s), 1.0f });
        const double cycle = stepmodel::cycleQuarters (c.clock, c.type);
        c.samples = (juce::int64) std::ceil (2.0 * cycle / (c.bpm / 60.0) * c.sampleRate);
        const auto model = modelSteps (c);
        const auto reference = renderEvents (c, { 512 });
        SCOPED_TRACE (c.describe());
        ASSERT_FALSE (reference.offs.empty());
        for (int block : { 1, 7, 64, 333, 4096, 8192 })
            EXPECT_EQ (renderEvents (c, { block }).all, reference.all) << "block size " << block;
        // The gate: how far each note-off lies after the last step at or before it, for
        // notes that end in their own step and for tied notes (begun more than a step
        // before). Notes cut by the next note end in its sample and are left out.
        std::set<juce::int64> gates, tiedGates;
        for (auto off : reference.offs)
        {
            auto after = std::upper_bound (model.begin(), model.end(), (double) off + 1.0e-6, [] (double v, const stepmodel::Step& s)
                                           { return v < s.sample; });
            if (after == model.begin() || std::find (reference.ons.begin(), reference.ons.end(), off) != reference.ons.end())
                continue;
            const double step = std::floor (std::prev (after)->sample + 1.0e-6);
            auto on = std::upper_bound (reference.ons.begin(), reference.ons.end(), off);
            const bool tied = on != reference.ons.begin() && (double) *std::prev (on) < step;
            (tied ? tiedGates : gates).insert (off - (juce::int64) step);
        }
        std::ostringstream g;
        for (auto v : gates)
            g << v << " ";
        g << "| tied ";
        for (auto v : tiedGates)
            g << v << " ";
        EXPECT_EQ (tiedGates.size(), 1u) << "note-offs after their steps by " << g.str();
        EXPECT_EQ (gates.size(), 1u) << "note-offs after their steps by " << g.str();
    }
}

// Swing keeps the first step of each pair on the grid: a loop or a start on either step of
// a pair plays each step once per pass, never a sliver of the step before it, also when it
// lies a fraction of a sample before the step (as a position typed to six places does).
TEST (StepTiming, SwungLoopsAndStartsPlayEachStepOnce)
{
    struct Case
    {
        int clock;
        double shuffle;
        int loopFrom, loopTo; // steps (loopTo -1: no loop, a start on loopFrom)
        int block;
        double early = 0.0; // samples before the steps the loop or start lies
    };
    const Case cases[] = {
        { 6, 0.75, 8, 16, 512 },
        { 7, 0.75, 4, 8, 512 },
        { 5, 1.0, 2, -1, 512 },
        { 7, 0.75, 5, 9, 64 },
        { 7, 1.0, 3, 6, 8192 },
        { 9, 0.0, 7, 10, 333 },
        { 4, 0.9, 1, -1, 4096 },
        { 8, 0.6, 9, 13, 1 },
        { 6, 0.75, 9, 17, 512, 0.23 },
        { 6, 0.75, 9, 17, 1, 0.23 },
        { 6, 0.75, 9, -1, 8192, 0.23 },
        { 7, 0.75, 5, 9, 64, 0.5 },
        { 7, 0.9, 3, 7, 333, 0.97 },
    };
    for (const auto& t : cases)
    {
        Config c;
        c.clock = t.clock;
        c.shuffle = t.shuffle;
        c.blocks = { t.block };
        const double early = t.early * c.bpm / 60.0 / c.sampleRate;
        c.startPpq = stepStartOf (c, t.loopFrom) - early;
        const double step = stepmodel::cycleQuarters (c.clock, c.type) / 16.0;
        double quarters = 10.0 * step;
        if (t.loopTo >= 0)
        {
            c.looping = true;
            c.loopStart = c.startPpq;
            c.loopEnd = stepStartOf (c, t.loopTo) - early;
            quarters = 4.0 * (c.loopEnd - c.loopStart);
        }
        c.samples = (juce::int64) std::ceil (quarters / (c.bpm / 60.0) * c.sampleRate);
        EXPECT_EQ (compare (c, true), "");
    }
    // A host that rounds its positions to ticks and ends a block at the loop end, as
    // Ardour plays a loop put on the sample in which a swung step plays: the loop's start
    // and end, rounded to the nearest tick, lie 2.7 samples before the step (1/8, step 9),
    // 5.6 samples after it (1/16, step 3) or 6.3 samples before it (shuffle 0.65, step 1:
    // more than half a tick). Every pass plays its steps once, none a sliver after
    // another: the first (a start, before the rounding is known: the position lies on the
    // host's tick grid, so it may have been rounded there) and the last (a step within the
    // rounding before the loop's end lies on it).
    struct Loop
    {
        int clock, step;
        double shuffle;
    };
    for (const auto& [clock, step, shuffle] : { Loop { 6, 9, 0.75 }, Loop { 7, 3, 0.75 }, Loop { 7, 1, 0.65 } })
        for (const int block : { 64, 1024 })
        {
            Config c;
            c.clock = clock;
            c.shuffle = shuffle;
            c.grid = 1920;
            c.looping = c.endsBlock = true;
            c.blocks = { block };
            const double samplesPerTick = c.sampleRate * 60.0 / c.bpm / c.grid;
            const double stepSample = std::floor (stepStartOf (c, step) * c.grid * samplesPerTick);
            c.startPpq = c.loopStart = std::round (stepSample / samplesPerTick) / c.grid;
            c.loopEnd = c.loopStart + 4.0; // 96000 samples
            c.samples = 4 * 96000;
            const auto ons = renderNoteOns (c);
            ASSERT_EQ (ons.size(), clock == 6 ? 32u : 64u) << c.describe();
            for (size_t k = 1; k < ons.size(); ++k)
                EXPECT_GT (ons[k] - ons[k - 1], 12) << c.describe() << ": note-ons at " << ons[k - 1] << " and " << ons[k];
        }
}

// A loop of a few samples plays its step once a pass in every block size, also when a
// block ends at the loop end and the next starts at its start: the position then lies as
// close to going on as to the wrap, and the wrap is what the host did. At 87.890625 bpm a
// sample is a power of two of a quarter note (no rounding); at 120 bpm the host's loop
// positions come out a rounding error either side of the loop's end and start.
TEST (StepTiming, LoopsOfAFewSamplesPlayEveryPass)
{
    for (const double bpm : { 87.890625, 120.0 })
        for (const double samples : { 3.0, 17.0 })
            for (const int block : { 1, 7, 512, 8192 })
            {
                Config c;
                c.bpm = bpm;
                c.looping = true;
                c.loopEnd = samples * c.bpm / 60.0 / c.sampleRate;
                c.blocks = { block };
                c.samples = 24000;
                const auto ons = renderNoteOns (c);
                EXPECT_EQ (ons.size(), (size_t) std::ceil (24000.0 / samples)) << c.describe();
                EXPECT_EQ (compare (c), "");
            }
}

// A host loop that starts before 0 takes the song back before its start at every wrap: the
// samples from the wrap to where the position reaches 0 again are stopped samples (the stop
// release ends every note 1,024 samples after the wrap), and each pass starts the pattern
// at 0, as a stop and a start there would, at every block size. 120 BPM at 48 kHz, steps of
// 6,000 samples, a loop from -1 to 2 quarter notes played from 0: it wraps at 48,000
// samples and every 72,000 after; the song starts again 24,000 samples after each wrap.
TEST (StepTiming, AHostLoopFromBeforeZeroStopsAtEachWrapAndStartsThePatternAtZero)
{
    Config c;
    c.mode = 0;
    for (int s = 1; s <= 16; ++s)
        c.params.push_back ({ "seq_pitch" + juce::String (s), (float) (s % 12) }); // every step its own note
    c.looping = true;
    c.loopStart = -1.0;
    c.loopEnd = 2.0;
    c.samples = 240000;
    constexpr juce::int64 pass = 72000, wrap = 48000, release = wrap + 1024;
    for (const auto& blocks : patterns)
    {
        c.blocks = blocks;
        SCOPED_TRACE (c.describe());
        const auto e = renderEvents (c, blocks);
        const auto first = eventsIn (e, 0, pass);
        std::vector<juce::int64> ons, released;
        for (const auto& [sample, key] : first)
        {
            if (key >= 0)
                ons.push_back (sample);
            else if (sample >= wrap && (released.empty() || released.back() != sample))
                released.push_back (sample);
        }
        EXPECT_EQ (ons, (std::vector<juce::int64> { 0, 6000, 12000, 18000, 24000, 30000, 36000, 42000 }));
        EXPECT_EQ (released, std::vector<juce::int64> { release });
        // Every pass plays as the first: from step 0 of the pattern, and the release after its wrap.
        EXPECT_EQ (eventsIn (e, pass, 2 * pass), first);
        EXPECT_EQ (eventsIn (e, 2 * pass, 3 * pass), first);
        const auto last = eventsIn (e, 3 * pass, c.samples);
        EXPECT_EQ (last, eventsIn (e, 0, c.samples - 3 * pass));
        EXPECT_EQ (compare (c, true), "");
    }
    // A loop that starts 0.3 samples before 0: its passes are 48,000.3 samples long, and
    // from the second wrap on the wrap's sample lies on the song's start or after it. No
    // sample is stopped there, but every pass still starts the pattern at 0, its first
    // pair swung as at any start (also where the wrap comes at a block's first sample).
    c.loopStart = -0.3 / 24000.0;
    c.shuffle = 0.75;
    for (const auto& blocks : patterns)
    {
        c.blocks = blocks;
        SCOPED_TRACE (c.describe());
        const auto e = renderEvents (c, blocks);
        std::vector<int> keys;
        for (const auto& [sample, key] : e.keys)
            if (key >= 0)
                keys.push_back (key);
        ASSERT_EQ (keys.size(), 40u);
        for (size_t k = 8; k < keys.size(); ++k)
            EXPECT_EQ (keys[k], keys[k % 8]) << "note-on " << k;
        EXPECT_EQ (compare (c, true), "");
    }
}
