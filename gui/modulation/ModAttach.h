#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

// "mod" + (unit + 1) + suffix, the parameter family of one modulation unit.
inline juce::String unitId (int unitIndex, const char* suffix)
{
    return "mod" + juce::String (unitIndex + 1) + suffix;
}
} // namespace vykmod
