#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

// Counts the loads that replace what the editor's panels hold with settings from
// elsewhere: every whole state that loads (a preset, the host's state, a state file) and
// every initialising of all parameters. The effect units and the rack are counted on
// their own, since the rack lock keeps them through such loads. A panel that loaded one
// of its own preset files notes the count then; once it has moved on, what the panel
// holds came from somewhere else and the file is no longer its Save target. Loads may
// come on any thread; the counts are read on the message thread.
class VykStateArrivals
{
public:
    enum Part
    {
        everythingElse = 0, // the modulators, the sequencer, every panel outside the rack
        effectRack = 1 // the effect units and the rack
    };

    // A load has replaced the settings; `effectRackToo` when it replaced the effect
    // units and the rack as well (it did not keep them for the rack lock).
    void arrived (bool effectRackToo) noexcept
    {
        counts[everythingElse].fetch_add (1);
        if (effectRackToo)
            counts[effectRack].fetch_add (1);
    }

    juce::uint32 count (Part part) const noexcept { return counts[part].load(); }

private:
    std::atomic<juce::uint32> counts[2] {};
};
