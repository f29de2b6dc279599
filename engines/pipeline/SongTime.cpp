#include "engines/pipeline/SongTime.h"
#include <cmath>
#include <utility>

namespace
{
using i128 = SongTime::i128;
using Ticks = songtime::Ticks;

// Sums and products of positions are worked out in 128 bits and held within the range
// two positions' ticks span.
Ticks held (i128 t) noexcept
{
    const i128 limit = (i128) songtime::maxTicks * 2;
    return (Ticks) (t > limit ? limit : t < -limit ? -limit
                                                   : t);
}

// a + b, held as above (most sums: two positions well within it).
Ticks heldSum (Ticks a, Ticks b) noexcept
{
    constexpr Ticks limit = songtime::maxTicks * 2;
    Ticks sum = 0;
    if (__builtin_add_overflow (a, b, &sum))
        return a > 0 ? limit : -limit;
    return sum > limit ? limit : sum < -limit ? -limit
                                              : sum;
}

juce::int64 heldSample (juce::int64 s) noexcept
{
    constexpr juce::int64 limit = (juce::int64) 1 << 62;
    return juce::jlimit (-limit, limit, s);
}

Ticks ticksOf (double quarters) noexcept { return songtime::toTicks (quarters); }

// Whether a told position lies on the tick grid of hosts that round their positions.
bool onHostGrid (double quarters) noexcept
{
    const double ticks = quarters * SongTime::hostTicksPerQuarter;
    if (! (std::abs (ticks) < 4.0e15))
        return false;
    // The nearest whole tick, without the library call.
    const double nearest = (double) (juce::int64) (ticks + (ticks >= 0.0 ? 0.5 : -0.5));
    return std::abs (ticks - nearest) < SongTime::positionNoise * SongTime::hostTicksPerQuarter;
}
} // namespace

void SongTime::prepare (double rate) noexcept
{
    // The song goes on where it was (a host may prepare again while it plays); at another
    // sample rate the samples are counted anew from where the last block ended.
    rate = std::isfinite (rate) ? juce::jmax (rate, 1000.0) : 44100.0;
    if (rate != sampleRate)
    {
        sampleRate = rate;
        rateChanged = true;
    }
}

void SongTime::reset() noexcept
{
    started = false;
}

inline void SongTime::trackRounding (const HostBlock& b) noexcept
{
    // A host that counts in ticks tells positions on their grid (within what a single-
    // precision beat in the bar keeps of them, as LV2 hosts send it), which move on by
    // other than the block's length. A host with exact positions lands on the grid now
    // and then, but moves on by the block's length.
    const double p = b.ppq;
    const bool onGrid = onHostGrid (p);
    double drift = std::abs (p - nextTold);
    bool onLoopStart = false;
    // A host that wraps at its told loop's end between two blocks goes on from the loop's
    // start: that is no jump. (A block's end and the remainder of a loop shorter than the
    // block can come out a rounding error short of the loop's end, which is its start.)
    if (nextLoopLength > 0.0 && nextTold >= nextLoopStart + nextLoopLength - positionNoise)
    {
        const double off = std::abs (p - (nextLoopStart + std::fmod (nextTold - nextLoopStart, nextLoopLength)));
        drift = juce::jmin (drift, off, std::abs (off - nextLoopLength));
        // A host that ends a block in the sample in which the loop ends starts the next on
        // the loop start itself, not the part of a sample after it: hosts that count
        // exactly and hosts that round both land there.
        onLoopStart = std::abs (p - nextLoopStart) <= positionNoise;
    }
    // A jump onto the grid tells nothing, nor a wrap onto the loop start, nor a block that
    // moved on by its length exactly (an empty one, or one of whole ticks): a host keeps
    // its way of counting, and one not yet seen to round counts as exact.
    if (! onGrid)
        positionsRounded = false;
    else if (drift < 1.0 / hostTicksPerQuarter && ! onLoopStart && drift > positionNoise)
        positionsRounded = true;
    nextTold = p + (double) b.n * quartersPerSample;
    nextLoopStart = nextLoopLength = 0.0;
    if (b.looping && std::isfinite (b.loopStart) && std::isfinite (b.loopEnd) && p <= b.loopEnd)
    {
        nextLoopStart = b.loopStart;
        nextLoopLength = juce::jmax (0.0, b.loopEnd - b.loopStart);
    }
}

void SongTime::begin (const HostBlock& b) noexcept
{
    // The samples of the last block move its count on, past the wraps it played.
    if (started)
    {
        sinceAnchor += carryN;
        wrapBase += carryWraps;
        // Most blocks have the length of the one before: its ticks are known.
        if (carryN != stepSamples)
        {
            stepSamples = carryN;
            step = tickRate.countOf (carryN);
        }
        tickRate.add (since, step);
        startRaw = heldSum (anchor, since.ticks);
        lastEnd = wrapBase == 0 ? startRaw : positionAt (0, 0);
    }
    n = juce::jmax (0, b.n);
    // Most blocks: the host goes on at the same tempo from where the last block ended, in
    // no loop, counting exactly. What the whole working out below would find is known.
    const bool steady = goesOnSteadily (b);
    if (steady)
    {
        trackRounding (b);
        if (! positionsRounded)
        {
            beginSteadily();
            return;
        }
    }
    const bool newRate = std::exchange (rateChanged, false);
    const bool tempoChanged = newRate || (b.bpm != bpm && std::isfinite (b.bpm) && b.bpm > 0.0);
    if (tempoChanged)
    {
        if (std::isfinite (b.bpm) && b.bpm > 0.0)
            bpm = b.bpm;
        tickRate = TickRate::of (bpm, sampleRate);
        quartersPerSample = bpm / 60.0 / sampleRate;
        stepSamples = -1;
    }
    if (! steady)
        trackRounding (b);

    // The loop, and how far the host's positions may lie from the true ones. Rounding to
    // the nearest tick moves a position by at most half a tick, plus what the single-
    // precision beat in the bar of LV2 hosts loses (half its last bit; a bar holds at most
    // 32 beats). Any more would move the loop's wrap by more than a tick.
    const bool loopTold = b.looping && std::isfinite (b.loopStart) && std::isfinite (b.loopEnd);
    loopFrom = loopTold ? ticksOf (b.loopStart) : 0;
    // A position within the host's noise before the loop's end lies on it.
    loopTo = loopTold ? ticksOf (b.loopEnd) - ticksOf (hostNoise (b.loopEnd)) : 0;
    const i128 length = loopTold ? fineLength (b.loopEnd - b.loopStart) : 0;
    const bool loopValid = loopTold && loopTo > loopFrom && length > 0;
    auto slackNear = [] (double q)
    { return ticksOf (0.5 / hostTicksPerQuarter + juce::jmin (std::abs (q), 32.0) * 0x1p-24); };
    slackTicks = 0;
    if (positionsRounded)
    {
        double farthest = std::abs (b.ppq + (double) n * (bpm / 60.0) / sampleRate);
        if (loopValid)
            farthest = juce::jmax (farthest, std::abs (b.loopEnd));
        slackTicks = slackNear (farthest);
    }
    wrapAt = loopTo + slackTicks;
    // Another loop length: the wraps counted so far went by the old one.
    if (wrapBase != 0 && started && length != loopFine)
        reanchor (lastEnd);
    loopFine = length;

    // Whether the block goes on from the last one, or the host started, jumped or wrapped
    // (quarter notes; a double tells these distances apart at any song position).
    bool relocate = ! started, wrapped = false;
    double fromEnd = 0.0, fromLanding = 0.0;
    if (started)
    {
        fromEnd = std::abs (b.ppq - songtime::toQuarters (lastEnd));
        // A block that starts where the loop went on after the last one ended at its end:
        // the host wrapped between the blocks, also when the loop is so short that going
        // on lies as close (it wrapped when the loop start lies closer).
        fromLanding = loopValid ? std::abs (b.ppq - songtime::toQuarters (positionAt (0, 1))) : 0.0;
        wrapped = lastEndedAtLoopEnd && loopValid && fromLanding <= continuity;
        relocate = ! (fromEnd <= continuity) || (wrapped && fromLanding < fromEnd);
        wrapped = wrapped && relocate;
    }
    // How far the told position may lie from the true one: a position on the tick grid of a
    // host not yet known to round may have been rounded there (a host whose blocks move on
    // by all but exactly whole ticks is never seen to round).
    const Ticks toldSlack = ! positionsRounded && onHostGrid (b.ppq) ? slackNear (b.ppq) : slackTicks;
    // While the host goes on, the positions count on from the anchor. A host whose clock
    // parts from ours by more than its rounding (its tempo is not quite the one it tells,
    // or moves within the block) is followed without a jump.
    if (wrapped && fromLanding <= hostNoise (b.ppq))
    {
        // The host wrapped where the loop went on (its rounding aside): so do we.
        ++wrapBase;
        if (tempoChanged)
            reanchor (positionAt (0, 0));
    }
    else if (relocate || fromEnd > songtime::toQuarters (2 * toldSlack) + 0.5 * quartersPerSample)
    {
        // A start, a jump, a host that wraps onto the loop start itself (dropping what the
        // last block ran past the loop's end), or one whose clock drifted.
        reanchor (ticksOf (b.ppq));
    }
    else if (tempoChanged)
    {
        reanchor (lastEnd);
    }
    relocatedAtStart = relocate;
    wrappedAtStart = wrapped;

    // A start or jump lands on the told position, as uncertain as that. (Not a wrap of a
    // told loop: it may come inside a block too, where no position is told, and must play
    // alike.)
    relocSlack = relocate && ! wrapped ? toldSlack : slackTicks;

    // The clock follows a loop that the position reaches from before its start too, and
    // one the block starts less than a sample past where it wraps (the host wraps now). A
    // start or jump onto the loop's end or past it lies outside: a host's loop catches only
    // a position that reaches its end from inside.
    inLoop = loopValid && firstSampleFrom (wrapAt, 0) >= 0 && ! (relocate && ! wrapped && b.ppq >= b.loopEnd);
    wrapsInBlock = inLoop && n > 0 ? wrapsAt (n - 1) : 0;
    endsAtEnd = inLoop && sampleIn (loopEnd(), wrapsInBlock) <= n;
    lastEndedAtLoopEnd = endsAtEnd;
    carryN = n;
    carryWraps = wrapsInBlock;
    started = true;
    beginParts();
}

inline void SongTime::beginParts() noexcept
{
    startAt = songtime::toQuarters (wrapBase == 0 ? startRaw : positionAt (0, 0));
    if (inLoop)
    {
        part0 = firstPartInLoop();
    }
    else
    {
        // Most blocks: one part, in no loop.
        part0 = {};
        part0.end = n;
        part0.relocated = relocatedAtStart;
        part0.wrapped = wrappedAtStart;
        part0.from = startAt;
    }
}

void SongTime::beginSteadily() noexcept
{
    loopFrom = loopTo = wrapAt = 0;
    slackTicks = relocSlack = 0;
    relocatedAtStart = wrappedAtStart = false;
    inLoop = endsAtEnd = lastEndedAtLoopEnd = false;
    wrapsInBlock = carryWraps = 0;
    carryN = n;
    startAt = songtime::toQuarters (startRaw);
    part0 = {};
    part0.end = n;
    part0.from = startAt;
}

void SongTime::view (int from, int to, bool start) noexcept
{
    from = juce::jlimit (0, carryN, from);
    to = juce::jlimit (from, carryN, to);
    if (from > 0)
    {
        // The samples before the view go on from the anchor exactly, whatever the host told.
        sinceAnchor += from;
        tickRate.add (since, tickRate.countOf (from));
        startRaw = heldSum (anchor, since.ticks);
        carryN -= from;
        carryWraps = inLoop ? wrapsAt (carryN - 1) : 0; // the wraps up to the told block's end
    }
    n = to - from;
    if (start)
    {
        // Nothing was told here: the position is ours, as uncertain as the host's rounding.
        relocatedAtStart = true;
        relocSlack = slackTicks;
        ++anchorId;
    }
    else if (from > 0)
    {
        relocatedAtStart = false;
    }
    if (start || from > 0)
        wrappedAtStart = false;
    wrapsInBlock = inLoop && n > 0 ? wrapsAt (n - 1) : 0;
    endsAtEnd = inLoop && sampleIn (loopEnd(), wrapsInBlock) <= n;
    beginParts();
    if (start)
    {
        // A start, not the loop's wrap, however many wraps went by before it.
        part0.relocated = true;
        part0.wrapped = false;
    }
}

void SongTime::reanchor (Ticks at) noexcept
{
    anchor = startRaw = at;
    sinceAnchor = 0;
    since = {};
    wrapBase = 0;
    ++anchorId;
}

SongTime::i128 SongTime::fineLength (double quarters) noexcept
{
    // The length the host loops by, as the double it works it out in: in 2^-24 ticks,
    // so that many passes add up without the rounding of a tick each.
    if (! (quarters > 0.0) || quarters > 2.0 * songtime::maxQuarters)
        return 0;
    juce::uint64 m = 0;
    int e = 0;
    songtime::splitDyadic (quarters, m, e);
    const int shift = e + 64; // ticksPerQuarter x 2^24 = 3 x 2^64
    const i128 whole = (i128) 3 * (i128) m;
    if (shift >= 0)
        return whole << shift;
    if (shift <= -100)
        return 0;
    return (whole + ((i128) 1 << (-shift - 1))) >> -shift;
}

SongTime::Ticks SongTime::offsetOf (juce::int64 wraps) const noexcept
{
    if (wraps == 0)
        return 0;
    // wraps x length, rounded to the nearest tick once (never a tick a pass): the whole
    // ticks of the length and its fraction (2^-24 ticks) apart, so that no count of
    // wraps overflows.
    const bool back = wraps < 0;
    const i128 k = back ? -(i128) wraps : (i128) wraps;
    const i128 t = k * (loopFine >> 24) + ((k * (loopFine & 0xffffff) + ((i128) 1 << 23)) >> 24);
    return held (back ? -t : t);
}

juce::int64 SongTime::wrapsAt (juce::int64 s) const noexcept
{
    if (! inLoop)
        return 0;
    // The wraps so far that the position has reached: wrap j comes at the first sample at
    // or after wrapAt + offsetOf (j - 1) on the anchor's own timeline.
    const i128 past = (i128) rawPosition (s) - (i128) wrapAt;
    if (past < (i128) offsetOf (wrapBase))
        return 0;
    auto j = (juce::int64) (past * ((i128) 1 << 24) / loopFine);
    while (j > wrapBase && (i128) offsetOf (j) > past)
        --j;
    while ((i128) offsetOf (j + 1) <= past)
        ++j;
    return j + 1 - wrapBase;
}

SongTime::Part SongTime::firstPartInLoop() const noexcept
{
    Part p;
    p.wraps = n > 0 ? wrapsAt (0) : 0;
    p.from = p.wraps == 0 ? startAt : songtime::toQuarters (positionAt (0, p.wraps));
    p.relocated = relocatedAtStart || p.wraps > 0;
    p.wrapped = wrappedAtStart || p.wraps > 0;
    const auto next = nextWrap (p);
    p.end = (int) juce::jmin ((juce::int64) n, next);
    p.limited = inLoop && (p.end < n || endsAtEnd);
    return p;
}

bool SongTime::nextPart (Part& p) const noexcept
{
    if (p.end >= n)
        return false;
    // Wraps that fall in one sample leave only the last.
    p.first = p.end;
    p.wraps = juce::jmax (p.wraps + 1, wrapsAt (p.first));
    p.relocated = p.wrapped = true;
    p.from = quartersAt (p.first, p.wraps);
    p.end = (int) juce::jmin ((juce::int64) n, nextWrap (p));
    p.limited = p.end < n || endsAtEnd;
    return true;
}

juce::int64 SongTime::nextWrap (const Part& p) const noexcept
{
    if (! inLoop)
        return std::numeric_limits<juce::int64>::max();
    return heldSample (tickRate.firstSampleFrom (held ((i128) wrapAt + (i128) offsetOf (wrapBase + p.wraps) - (i128) anchor))
                       - sinceAnchor);
}

SongTime::Ticks SongTime::rawPosition (juce::int64 sample) const noexcept
{
    if (sample == 0)
        return startRaw;
    return heldSum (anchor, tickRate.ticksIn (heldSample (sinceAnchor + sample)));
}

SongTime::Walk SongTime::walkFrom (juce::int64 sample, juce::int64 wraps) const noexcept
{
    // As positionAt(): the anchor's position plus the ticks of the samples since it, less
    // the loop lengths of the timeline's wraps.
    Walk w;
    w.rate = &tickRate;
    w.count = tickRate.countOf (heldSample (sinceAnchor + juce::jmax ((juce::int64) 0, sample)));
    w.one = tickRate.countOf (1);
    w.anchor = anchor;
    w.back = wrapBase + wraps == 0 ? 0 : offsetOf (wrapBase + wraps);
    w.at = held ((i128) heldSum (anchor, w.count.ticks) - (i128) w.back);
    return w;
}

void SongTime::Walk::next() noexcept
{
    rate->add (count, one);
    at = held ((i128) heldSum (anchor, count.ticks) - (i128) back);
}

SongTime::Ticks SongTime::positionAt (juce::int64 sample, juce::int64 wraps) const noexcept
{
    if (wrapBase + wraps == 0)
        return rawPosition (sample);
    return held ((i128) rawPosition (sample) - (i128) offsetOf (wrapBase + wraps));
}

juce::int64 SongTime::sampleIn (Ticks t, juce::int64 wraps) const noexcept
{
    const Ticks offset = held ((i128) t + (i128) offsetOf (wrapBase + wraps) - (i128) anchor);
    return heldSample (tickRate.sampleAt (offset) - sinceAnchor);
}

juce::int64 SongTime::firstSampleFrom (Ticks t, juce::int64 wraps) const noexcept
{
    const Ticks offset = held ((i128) t + (i128) offsetOf (wrapBase + wraps) - (i128) anchor);
    return heldSample (tickRate.firstSampleFrom (offset) - sinceAnchor);
}

namespace
{
i128 alignmentUnit (bool bar) noexcept { return (i128) songtime::ticksPerQuarter * (bar ? 4 : 1); }
} // namespace

bool SongTime::alignsStart (Ticks position, bool bar) noexcept
{
    const i128 unit = alignmentUnit (bar), noise = ticksOf (positionNoise);
    const i128 past = (i128) position + noise - songtime::floorDiv ((i128) position + noise, unit) * unit - noise;
    return past < (i128) ticksOf (startWindow);
}

SongTime::Ticks SongTime::pastGrid (Ticks position, Ticks unit) noexcept
{
    if (unit <= 0)
        return 0;
    const i128 noise = ticksOf (positionNoise);
    const i128 past = (i128) position + noise - songtime::floorDiv ((i128) position + noise, unit) * unit - noise;
    return past > 0 ? (Ticks) past : 0;
}

juce::int64 SongTime::gridIndex (Ticks position, Ticks unit) noexcept
{
    if (unit <= 0)
        return 0;
    return (juce::int64) songtime::floorDiv ((i128) position + ticksOf (positionNoise), unit);
}

SongTime::Ticks SongTime::nextStartAlignment (Ticks position, bool bar) noexcept
{
    const i128 unit = alignmentUnit (bar), noise = ticksOf (positionNoise);
    return held ((songtime::floorDiv ((i128) position + noise, unit) + 1) * unit - noise);
}

int SongTime::firstSampleOfSong (bool waitsForBeat, bool bar) const noexcept
{
    auto part = part0;
    do
    {
        juce::int64 at = part.first;
        if (positionAt (at, part.wraps) < startOfSong())
            at = firstSampleFrom (startOfSong(), part.wraps);
        if (waitsForBeat && at < part.end)
            if (const auto pos = positionAt (at, part.wraps); ! alignsStart (pos, bar))
                at = firstSampleFrom (nextStartAlignment (pos, bar), part.wraps);
        if (at < part.end)
            return (int) juce::jmax ((juce::int64) part.first, at);
    } while (nextPart (part));
    return n;
}

int SongTime::leavesSongAfter (int from) const noexcept
{
    if (inLoop && loopFrom < startOfSong())
        for (auto part = part0; nextPart (part);)
            if (part.first > from)
                return part.first;
    return n;
}
