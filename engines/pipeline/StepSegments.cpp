#include "engines/pipeline/StepSegments.h"

namespace
{
constexpr juce::int64 noLimit = std::numeric_limits<juce::int64>::max();
}

void StepSegments::planLoop (double end) noexcept
{
    const auto& b = block;
    const double d = b.ppqPerSample;
    // The host wraps at the first sample that starts at or after the loop end, as far as
    // its positions tell (with a slack: the first that surely does). A block with no such
    // sample ends at the loop end or before it: the host wraps with the next block, or
    // later.
    const double wrapTolerance = d * 1.0e-6;
    const double lastStart = b.ppq + (double) (b.n - 1) * d;
    const double past = (lastStart + wrapTolerance - b.loopEnd - b.slack) / loopLength;
    if (b.n >= 1 && past >= 0.0)
        numWraps = (int) juce::jmin (std::floor (past) + 1.0, 1.0e9);
    const double lastEnd = end - (double) numWraps * loopLength;
    endsAtLoopEnd = lastEnd >= b.loopEnd - juce::jmax (b.slack, tolerance);
    expectedPpq = lastEnd;
    calm = numWraps == 0 && ! endsAtLoopEnd && isCalm (end);
}

int StepSegments::wrapSample (int k) const noexcept
{
    const double d = block.ppqPerSample;
    const double at = std::ceil ((block.loopEnd + block.slack + (double) (k - 1) * loopLength - d * 1.0e-6 - block.ppq) / d);
    return (int) juce::jlimit (0.0, (double) block.n, at);
}

void StepSegments::beginExactly (const MasterClock& c, const ClockRamp& ramp) noexcept
{
    singleAt = -1;
    if (block.n < 1)
    {
        quiet = false; // an empty block has no segment
        return;
    }
    base = ramp;
    phasePerQuarter = c.phaseInc * c.samplesPerBeat;
    if (rateChanged && lastKey >= 0)
    {
        // Step counts of another rate: the step under the block's start counts as played
        // when it has the last one's number, else it plays at once. Its pair keeps its depth.
        const auto under = (juce::int64) c.cyclesBefore (block.ppq) * 16 + base.keyAt (0.0, tolerance * phasePerQuarter);
        lastKey = (under & 15) == (lastKey & 15) ? under : under - 1;
        if (pairs != nullptr)
            pairs->renumber (lastKey / 2);
    }
    if (relocateAtStart || numWraps > 0 || (block.looping && endsAtLoopEnd) || block.slack > 0.0)
    {
        quiet = false;
        lastSampleKey = unknown;
        startPiece (0);
        return;
    }
    // The common block: it goes on from the last one, wraps nowhere, ends before any loop
    // end, and every step that starts in it plays (as startPiece (0) finds). It is quiet
    // when its last sample is still in the step played last.
    pieceIndex = 0;
    piece = base;
    pieceBase = base.pairBase * 2; // the block's cycles before it (begin()), 16 steps each
    pieceTo = block.n;
    relocatePending = false;
    limited = false;
    // Mostly the last sample lies clearly before the next step's start, or clearly
    // between it and the start of the step after: that is told without the swing's map.
    const double next = startAfterLast (base, pieceBase);
    const double lastRead = (double) (block.n - 1) + 1.0 - 2.0e-6; // where sampleKey (n - 1) reads
    const int reached = std::isnan (next) ? -1 : base.reaches (lastRead, next);
    if (reached == 1)
    {
        // The step after the one played last starts in the block, there: a pair it starts
        // takes its depth before its second step is looked for.
        const int at = base.firstAbove (0, block.n, lastKey - pieceBase, true, next);
        if (pairs != nullptr && ((lastKey + 1) & 1) == 0)
            pairs->enter ((lastKey + 1) / 2, at);
        if (base.reaches (lastRead, startAfterKey (base, lastKey + 1, pieceBase)) == 0)
        {
            // One step starts in the block: one segment, from the block's start.
            lastSampleKey = lastKey + 1;
            quiet = false;
            singleAt = at;
            return;
        }
    }
    if (reached == 0)
    {
        lastSampleKey = unknown;
        quiet = true;
    }
    else
    {
        lastSampleKey = pieceBase + base.sampleKey (block.n - 1);
        quiet = lastSampleKey <= lastKey;
        // A later pair that takes its depth on the way may put the last sample in another step.
        if (base.swing != nullptr && ! base.swing->knows (lastSampleKey / 2))
            lastSampleKey = unknown;
    }
    if (quiet)
        rememberNextStart();
}

void StepSegments::takeSingle (Segment& s) noexcept
{
    s = {};
    s.length = block.n;
    s.trig = true;
    s.offset = singleAt;
    s.ramp = piece;
    s.rampBase = pieceBase;
    lastKey = lastSampleKey;
    s.key = lastKey;
    s.step = (int) (lastKey & 15);
    singleAt = -1;
    cursor = block.n;
    rememberNextStart();
}

double StepSegments::fractionAfter (const ClockRamp& r, juce::int64 key) noexcept
{
    // Where step key + 1 starts within its cycle, through its own pair's depth.
    const double stepStart = (double) ((key + 1) & 15) / 16.0;
    if (r.swing == nullptr)
        return stepStart;
    if (key != keptKey || r.swing != keptSwing || r.swing->version() != keptVersion)
    {
        keptKey = key;
        keptSwing = r.swing;
        keptVersion = r.swing->version();
        keptFraction = r.swing->unswungFraction (((key + 1) / 16) * 8, stepStart);
    }
    return keptFraction;
}

void StepSegments::enterPairAt (double at, double extra, int sample) noexcept
{
    if (pairs == nullptr)
        return;
    pairs->restart();
    if (const auto pair = piece.pairAt (at, extra); pair >= 0)
        pairs->enter (pair, sample);
}

juce::int64 StepSegments::limitKey() const noexcept
{
    return limited ? pieceBase + piece.keyAt (limitAt, limitExtra) : noLimit;
}

double StepSegments::startAfterKey (const ClockRamp& r, juce::int64 key, juce::int64 rampBase) noexcept
{
    if (key < 0)
        return std::numeric_limits<double>::quiet_NaN();
    // The cycles are counted apart from the fraction: exact at any song position.
    return (double) ((key + 1) / 16 - rampBase / 16) + fractionAfter (r, key);
}

void StepSegments::rememberNextStart() noexcept
{
    if (lastKey < 0)
        return;
    afterKey = lastKey;
    afterDepth = depthAfter (base);
    afterSwing = base.swing;
    afterVersion = base.swing != nullptr ? base.swing->version() : 0;
    afterInc = lastInc;
    // Rounding at far song positions is kept out by a margin.
    const double at = ((double) ((lastKey + 1) / 16) + fractionAfter (base, lastKey)) / phasePerQuarter;
    afterPpq = phasePerQuarter > 0.0 && std::isfinite (at) ? at - std::abs (at) * 1.0e-12
                                                           : -std::numeric_limits<double>::infinity();
}

void StepSegments::startPiece (int k) noexcept
{
    // Wraps that fall in one sample (a loop shorter than a sample) leave only the last.
    if (k > 0 && k < numWraps && wrapSample (k + 1) <= cursor)
    {
        const double d = block.ppqPerSample;
        const double upTo = std::floor (((double) cursor * d + d * 1.0e-6 + block.ppq - block.loopEnd - block.slack) / loopLength) + 1.0;
        k = (int) juce::jlimit ((double) k, (double) numWraps, upTo);
        while (k < numWraps && wrapSample (k + 1) <= cursor)
            ++k;
        while (k > 1 && wrapSample (k) > cursor)
            --k;
    }
    pieceIndex = k;
    const double from = block.ppq - (double) k * loopLength;
    if (k == 0)
    {
        piece = base;
        pieceBase = (juce::int64) clock->cyclesBefore (from) * 16;
        piece.pairBase = pieceBase / 2;
    }
    else
    {
        // The piece's ramp runs from where its first sample would lie had the host not
        // wrapped, which can be before the song's start. The clock counts positions
        // before the start another way, so the ramp starts whole cycles later, from 0 or
        // after it, and its step count is taken back by as many cycles.
        double shift = 0.0, rampFrom = from;
        if (from < 0.0 && phasePerQuarter > 0.0)
        {
            shift = std::ceil (-from * phasePerQuarter);
            rampFrom = juce::jmax (0.0, from + shift / phasePerQuarter);
        }
        piece = clock->rampAt (rampFrom, block.n);
        piece.swing = base.swing;
        pieceBase = ((juce::int64) clock->cyclesBefore (rampFrom) - (juce::int64) shift) * 16;
        piece.pairBase = pieceBase / 2;
    }
    pieceTo = k < numWraps ? juce::jmax (cursor, wrapSample (k + 1)) : block.n;
    relocatePending = k > 0 || relocateAtStart;

    const double d = block.ppqPerSample, tol = tolerance * phasePerQuarter;
    limited = true;
    limitExtra = -tol;
    if (block.looping && (k < numWraps || endsAtLoopEnd))
        limitAt = (block.loopEnd - from) / d;
    else if (block.slack > 0.0 && d > 0.0)
        limitAt = (double) block.n - 1.0 - block.slack / d;
    else
        limited = false;
}

int StepSegments::nextStart (int from) noexcept
{
    // On the common block the last sample's step is known: whether a step starts after
    // the one played last is known too.
    if (lastSampleKey != unknown && lastSampleKey <= lastKey)
        return pieceTo;
    const int i = piece.firstAbove (from, pieceTo, lastKey - pieceBase, lastSampleKey != unknown,
                                    startAfterLast (piece, pieceBase));
    return i < pieceTo && (! limited || pieceBase + piece.sampleKey (i) <= limitKey()) ? i : pieceTo;
}

bool StepSegments::nextSegment (Segment& s) noexcept
{
    s = {};
    s.start = cursor;
    s.ramp = piece;
    s.rampBase = pieceBase;
    int end = pieceTo;
    juce::int64 under = -1;
    if (relocatePending)
    {
        // The step under the new position plays at once; it counts as on a step start a
        // rounding error before it.
        relocatePending = false;
        s.relocated = true;
        s.wrap = pieceIndex > 0 || wrapAtStart;
        // After a wrap: the step under the loop start (the wrap's sample may lie a little
        // past it).
        const double from = block.ppq - (double) pieceIndex * loopLength, d = block.ppqPerSample;
        const double at = s.wrap ? (block.loopStart - from) / d : (double) cursor;
        wrapAtStart = false;
        // The pair under the new position swings by the depth it takes here.
        enterPairAt (at, tolerance * phasePerQuarter, cursor);
        under = piece.keyAt (at, tolerance * phasePerQuarter);
        // A step that starts within the first sample played (or, where the host rounds
        // its positions, within their slack of the new position) is the one under it: a
        // loop or start put on a swung step plays that step, not a sliver of the one
        // before it. Never a step from the loop end on.
        double upTo = (double) cursor + 1.0 - 2.0e-6;
        if (block.slack > 0.0 && d > 0.0)
            upTo = juce::jmax (upTo, at + block.slack / d);
        if (block.looping)
            upTo = juce::jmin (upTo, (block.loopEnd - from) / d);
        under = juce::jmax (under, piece.keyAt (upTo, -tolerance * phasePerQuarter));
        if (under >= 0)
            under += pieceBase;
    }
    if (under >= 0)
    {
        lastKey = under;
        s.trig = true;
        s.key = under;
        s.step = (int) (under & 15);
        end = nextStart (cursor + 1);
    }
    else
    {
        const int first = nextStart (cursor);
        if (first < pieceTo)
        {
            // The last sample's step follows the last one played: the step that starts is it.
            lastKey = lastSampleKey != unknown && lastSampleKey == lastKey + 1 ? lastKey + 1
                                                                               : pieceBase + piece.sampleKey (first);
            // A pair's first step: the pair takes its depth where the step plays.
            if (pairs != nullptr && lastKey >= 0 && (lastKey & 1) == 0)
                pairs->enter (lastKey / 2, first);
            s.trig = true;
            s.offset = first - cursor;
            s.key = lastKey;
            s.step = (int) (lastKey & 15);
            end = nextStart (first + 1);
        }
    }
    s.length = end - cursor;
    cursor = end;
    if (cursor == block.n)
        rememberNextStart();
    if (cursor == pieceTo && cursor < block.n)
        startPiece (pieceIndex + 1);
    return true;
}
