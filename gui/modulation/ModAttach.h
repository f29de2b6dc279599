#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "core/UnitParams.h"

// Binding helpers of the modulation editors: an attachment is made only when the
// parameter exists; a missing ID leaves the control unbound and clears `allFound`, so
// the panel's setAttachments can report it.
namespace vykmod
{
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attach (juce::AudioProcessorValueTreeState& state, const juce::String& id, Control& control,
                                    bool& allFound)
{
    if (state.getParameter (id) == nullptr)
    {
        allFound = false;
        return nullptr;
    }
    return std::make_unique<Attachment> (state, id, control);
}

// The ID at a position of a modulation unit's declaration (unitIndex 0..3), as
// unitId<vykparams::Lfo> (0, vykparams::Lfo::rate) for "mod1_lfo_rate".
template <typename Decl>
const juce::String& unitId (int unitIndex, int position)
{
    return vykparams::idOf<Decl> (position, unitIndex + 1);
}
} // namespace vykmod
