#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plugin/StateArrivals.h"

// The preset file a panel's Save writes over: the effect units, the rack, the envelope
// and the step-LFO editors each keep one. It is a file the panel read and took its
// settings from (never one it refused), or wrote its settings into with "Save as...",
// and it stays the Save target only while the panel holds what came from that file plus
// the user's own edits. A load that replaces the panel's settings from elsewhere ends
// it: the panel ends it itself for what it does (initialising a unit, a rack preset for
// its units, clearing an envelope), and any whole state that loads or initialising every
// parameter ends it through the processor's count of such loads (for the effect units
// and the rack only when the rack lock did not keep them). Save without a target asks
// for a name. Message thread only.
class VykPresetLink
{
public:
    explicit VykPresetLink (VykStateArrivals::Part part) noexcept : part (part) {}

    // `panel` has taken its settings from `file`, or written them into it: Save writes
    // `file` from now on. The panel must lie in an editor, whose processor counts the
    // loads from elsewhere; outside one nothing ends the link but end().
    void follow (const juce::File& file, const juce::Component& panel);
    // The panel's settings were replaced from elsewhere.
    void end() noexcept;

    // The file Save writes over, or juce::File() when there is none.
    juce::File target() const;
    // Its full path, empty when there is none (the path menus tick).
    juce::String targetPath() const { return target().getFullPathName(); }
    bool isLinked() const { return target() != juce::File(); }

    // Loads one of `count` listed presets as an arrow does, passing over refused ones:
    // tries index `first`, then the next (or previous, `next` false) entries round the
    // list, each at most once, until `load` reports that one loaded. Returns the index
    // that loaded, or -1 when none did (or `first` is outside the list).
    static int loadByArrow (int first, bool next, int count, const std::function<bool (int)>& load);

private:
    VykStateArrivals::Part part;
    juce::File file;
    const VykStateArrivals* arrivals = nullptr;
    juce::uint32 countWhenFollowed = 0;
};
