#pragma once

#include <juce_core/juce_core.h>
#include <array>

// The clock's swing, pair of steps by pair of steps. Swing moves the second step of every
// pair; the first stays on the grid. Each pair swings by the depth it took where it was
// entered: where its first step played, or where the host started, jumped or wrapped into
// it. A step's place therefore follows from the song's timeline alone, never from the
// block it is worked out in, and a modulated or switched swing takes effect from the next
// pair. Pairs are counted over the song (a step count / 2).
//
// A pair not yet entered reads as the newest one entered: the segments only read such a
// pair where its depth cannot change the answer, and enter it before its second step is
// looked for.
class SwingPairs
{
public:
    // Where the depths come from (audio thread).
    class Source
    {
    public:
        virtual ~Source() = default;
        // The depth (VykSwinger::depthFor) of the pair entered at `sample` of the block.
        virtual double depthAt (int sample) noexcept = 0;
    };

    // Every pair swings by the depth of `amount` (VykSwinger::setSwingDepth); entering a
    // pair asks nothing.
    void setUniform (double amount) noexcept;
    // Pairs take their depths from `source` as they are entered.
    void setSource (Source* s) noexcept;

    // Forgets every pair: the host started, jumped or wrapped.
    void restart() noexcept
    {
        count = swungKept = 0;
        ++changes;
    }
    // The step counts were counted anew (another clock rate): the newest pair is now `pair`.
    void renumber (juce::int64 pair) noexcept;
    // Pair `pair`, entered at `sample` of the block, takes its depth (once: a pair entered
    // again keeps it).
    void enter (juce::int64 pair, int sample) noexcept;
    // Whether pair `pair` has its depth (entered, or before the newest pair entered).
    bool knows (juce::int64 pair) const noexcept { return uniform || (count > 0 && pair <= keys[newest()]); }

    // The depth of pair `pair`. Mostly the newest pair or one after it is asked for.
    double depthOf (juce::int64 pair) const noexcept
    {
        if (uniform)
            return uniformDepth;
        if (count == 0)
            return 1.0;
        const auto at = (size_t) newest();
        return keys[at] <= pair ? depths[at] : depthBefore (pair);
    }
    // Whether every pair known plays evenly (depth 1, where the swing's map is the identity).
    bool even() const noexcept { return uniform ? uniformDepth == 1.0 : swungKept == 0; }

    // Moves on whenever a depth may have changed: an answer kept with it holds while it reads the same.
    juce::uint32 version() const noexcept { return changes; }

private:
    static constexpr int capacity = 8; // the newest pairs: the segments read no older one
    int newest() const noexcept { return (head + capacity - 1) % capacity; }
    // depthOf() a pair before the newest.
    double depthBefore (juce::int64 pair) const noexcept;

    bool uniform = false;
    double uniformDepth = 1.0;
    Source* source = nullptr;
    std::array<juce::int64, capacity> keys {};
    std::array<double, capacity> depths {};
    int head = 0, count = 0;
    int swungKept = 0; // how many of the pairs kept have a depth other than 1
    juce::uint32 changes = 0;
};
