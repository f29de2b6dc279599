#pragma once

#include "engines/pipeline/SongTime.h"
#include <algorithm>
#include <limits>

// Where the song's time meets one call of a modulation engine.
struct VykModLoop
{
    static constexpr int none = std::numeric_limits<int>::max();
    // How far past its call a loop end is told.
    static constexpr int reach = 64;
    // The call's first sample does not go on from where the last call ended: the host
    // started, jumped or wrapped there.
    bool relocated = false;
    // The loop started again at the call's first sample: the position jumped back to it.
    bool wrapped = false;
    // The call's sample at which the loop ends and the host wraps (it may lie up to
    // `reach` samples past the call), or `none`: no loop end that near.
    int endSample = none;
    // Where the call's samples lie on the song's timeline while the transport plays (none
    // while it stops): sample i of the call is block sample first + i of `song`, on the
    // timeline of a part with `wraps` wraps.
    const SongTime* song = nullptr;
    int first = 0;
    juce::int64 wraps = 0;
    // Where sample i of the call starts (song not null).
    SongTime::Ticks positionAt (int i) const noexcept { return song->positionAt (first + i, wraps); }
    SongTime::Walk walkFrom (int i) const noexcept { return song->walkFrom (first + i, wraps); }
};

// The parts of a block in which the host's loop wraps (forEachModPart()), out of line:
// most blocks have one part.
template <typename Part>
[[gnu::noinline]] void forEachModPartInLoop (const SongTime& song, int n, Part& part)
{
    auto p = song.firstPart();
    do
    {
        if (p.first >= n)
            return;
        const int length = std::min (p.end, n) - p.first;
        VykModLoop loop;
        loop.relocated = p.relocated;
        loop.wrapped = p.wrapped;
        loop.song = &song;
        loop.first = p.first;
        loop.wraps = p.wraps;
        if (const auto next = song.nextWrap (p) - p.first; next <= (juce::int64) length + VykModLoop::reach)
            loop.endSample = (int) next;
        if (length > 0)
            part (p.first, length, p.from, loop);
    } while (song.nextPart (p));
}

// Calls part (first sample, length, position at the first sample in quarter notes,
// VykModLoop) for each part of the first n samples of the block `song` tells. A block in
// which the host's loop wraps plays in parts, each from its own position, as if the host
// had started a block at every wrap: an engine then follows a wrap inside a block exactly
// as one at a block boundary. While the transport stops, the block is one part at the
// song's position, in no loop.
template <typename Part>
forcedinline void forEachModPart (const SongTime& song, bool isPlaying, int n, Part&& part)
{
    n = std::min (n, song.length());
    if (n <= 0)
        return;
    if (! isPlaying)
    {
        part (0, n, song.quartersAt (0, 0), VykModLoop {});
        return;
    }
    if (song.looping())
    {
        forEachModPartInLoop (song, n, part);
        return;
    }
    // Most blocks: one part, in no loop.
    const auto& p = song.firstPart();
    VykModLoop loop;
    loop.relocated = p.relocated;
    loop.wrapped = p.wrapped;
    loop.song = &song;
    loop.wraps = p.wraps;
    part (0, n, p.from, loop);
}
