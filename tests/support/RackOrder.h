#pragma once

#include "plugin/PluginProcessor.h"
#include "tests/support/WaitUntil.h"

namespace vyktest
{
// Sets the effect order as the editor does and waits until it reaches the rack: the
// processor's timer hands it to the order value, whose listener (the rack) is then told
// at once instead of at the next message.
inline bool setRackOrder (VykmarQuill2_freeAudioProcessor& p, const juce::String& order, int timeoutMs = 5000)
{
    p.params().midiFxTree.setProperty ("midifx_order", order, nullptr);
    if (! waitUntil ([&]
                     { return p.params().midiFxOrderValue.toString() == order; },
                     timeoutMs))
        return false;
    p.params().midiFxOrderValue.getValueSource().sendChangeMessage (true);
    return true;
}
} // namespace vyktest
