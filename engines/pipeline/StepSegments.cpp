#include "engines/pipeline/StepSegments.h"

void StepSegments::begin (const SongTime& s, const StepGrid& g, bool swung) noexcept
{
    song = &s;
    grid = &g;
    swingNow = swung ? pairs : nullptr;
    n = s.length();
    cursor = 0;
    quiet = false;
    part = s.firstPart();
    relocatePending = part.relocated;
    whole = {};
    whole.length = n;

    if (g.version() != gridVersion)
    {
        gridVersion = g.version();
        if (! s.relocated() && lastKey >= 0)
        {
            // Step counts of another rate: the step under the block's start counts as played
            // when it has the last one's number, else it plays at once. Its pair keeps its depth.
            const auto under = g.keyAt (s.positionAt (0, part.wraps), swingNow);
            lastKey = (under & 15) == (lastKey & 15) ? under : under - 1;
            if (pairs != nullptr)
                pairs->renumber (lastKey / 2);
        }
    }
    // Most blocks go on from the last one, wrap nowhere, and end before the step after the
    // one played last starts, as worked out when it played (while that step's place holds).
    quiet = ! exactOnly && n > 0 && lastKey >= 0 && kept.key == lastKey && ! part.relocated && part.end == n
            && kept.anchor == s.anchorVersion() && kept.grid == g.version()
            && kept.depth == depthAfter (lastKey) && kept.at >= s.sampleCount() + n;
}

bool StepSegments::next (Segment& s) noexcept
{
    if (quiet)
    {
        quiet = false;
        s = whole;
        cursor = n;
        return n > 0;
    }
    if (cursor >= n || song == nullptr)
        return false;
    if (cursor >= part.end)
    {
        if (! song->nextPart (part))
            return false;
        relocatePending = part.relocated;
    }
    s = {};
    s.start = cursor;
    s.wraps = part.wraps;
    int end = part.end;
    bool played = false;
    if (relocatePending)
    {
        relocatePending = false;
        s.relocated = true;
        s.wrap = part.wrapped;
        // The step under the new position plays at once: after a wrap, the step under the
        // loop start (the wrap's sample may lie a little past it).
        const auto at = SongTime::landing (s.wrap ? song->loopStart() : song->positionAt (cursor, part.wraps));
        // The pair under the new position swings by the depth it takes here.
        enterPairAt (at, cursor);
        auto under = grid->keyAt (at, swingNow);
        // A step that starts within the first sample played (its end reckoned with the
        // host's slack: the told position may lie that far from the true one) is the one
        // under it: a loop or start put on the sample of a swung step plays that step, not
        // a sliver of the one before it. Never a step from the loop end on.
        auto upTo = song->positionAt (cursor + 1, part.wraps) + song->relocationSlack (part);
        if (song->looping())
            upTo = juce::jmin (upTo, song->loopEnd());
        under = juce::jmax (under, grid->keyAt (upTo - 1, swingNow));
        lastKey = under;
        if (under >= 0)
        {
            s.trig = played = true;
            s.key = under;
            s.step = (int) (under & 15);
            end = nextStart (cursor + 1);
        }
    }
    if (! played)
    {
        const int first = nextStart (cursor);
        if (first < part.end)
        {
            // The step after the last one played starts in this sample; a step after it that
            // starts in the same sample (fast clocks at low sample rates) takes its place.
            for (auto key = lastKey + 1;; ++key)
            {
                lastKey = key;
                // A pair's first step: the pair takes its depth where the step plays.
                if (pairs != nullptr && (key & 1) == 0)
                    pairs->enter (key / 2, first);
                const auto& next = nextAfterLast();
                if (next.at - song->sampleCount() > first || heldBack (next))
                    break;
            }
            s.trig = true;
            s.offset = first - cursor;
            s.key = lastKey;
            s.step = (int) (lastKey & 15);
            end = nextStart (first + 1);
        }
    }
    s.length = end - cursor;
    cursor = end;
    if (cursor == n)
        rememberNextStart();
    return true;
}

const StepSegments::Next& StepSegments::nextAfterLast() noexcept
{
    // Kept while the last step played, the swing's depths, the grid and the song's
    // anchor and wraps stay: the sample is counted from the anchor.
    const auto version = pairs != nullptr ? pairs->version() : 0u;
    const auto wraps = song->wrapsBefore() + part.wraps;
    if (next_.key != lastKey || next_.swing != swingNow || next_.version != version || next_.wraps != wraps
        || next_.anchor != song->anchorVersion() || next_.grid != grid->version())
    {
        next_.key = lastKey;
        next_.swing = swingNow;
        next_.version = version;
        next_.wraps = wraps;
        next_.anchor = song->anchorVersion();
        next_.grid = grid->version();
        next_.start = grid->startOf (lastKey + 1, swingNow);
        next_.at = song->sampleCount() + song->sampleIn (next_.start, part.wraps);
    }
    return next_;
}

int StepSegments::nextStart (int from) noexcept
{
    if (from >= part.end || lastKey < -1)
        return part.end;
    const auto& next = nextAfterLast();
    if (heldBack (next))
        return part.end;
    const auto at = next.at - song->sampleCount();
    return at < from ? from : (int) juce::jmin (at, (juce::int64) part.end);
}

bool StepSegments::heldBack (const Next& next) const noexcept
{
    if (part.limited)
        return next.start >= song->loopEnd();
    // Where a block of a host that rounds its positions and tells no loop ends is known
    // only to its slack: a step that starts that close before the block's last sample
    // waits for the next block, which plays it at its first sample when the host went on,
    // and drops it when the host jumped (a loop's wrap the host does not tell comes at the
    // wrap, not just before it).
    return song->slack() > 0 && ! song->looping() && part.end == n
           && next.start >= song->positionAt (n - 1, part.wraps) - song->slack();
}

void StepSegments::enterPairAt (songtime::Ticks at, int sample) noexcept
{
    if (pairs == nullptr)
        return;
    pairs->restart();
    if (const auto pair = grid->pairAt (at); pair >= 0)
        pairs->enter (pair, sample);
}

void StepSegments::rememberNextStart() noexcept
{
    if (lastKey < 0)
    {
        kept.key = none;
        return;
    }
    kept.key = lastKey;
    kept.anchor = song->anchorVersion();
    kept.grid = grid->version();
    kept.depth = depthAfter (lastKey);
    kept.at = nextAfterLast().at;
}
