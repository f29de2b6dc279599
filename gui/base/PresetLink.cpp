/*
 * Remembers a preset file together with the processor's load count at that moment, and treats the
 * file as gone once the count differs. The check happens on each call of target(), so nothing has
 * to notify the link.
 */
#include "gui/base/PresetLink.h"
#include "gui/base/EditorActions.h"
#include "plugin/SettingsState.h"

void VykPresetLink::follow (const juce::File& f, const juce::Component& panel)
{
    file = f;
    // The processor outlives its editor and every panel in it.
    auto* settings = VykEditorActions::settingsOf (panel);
    arrivals = settings != nullptr ? &settings->stateArrivals : nullptr;
    countWhenFollowed = arrivals != nullptr ? arrivals->count (part) : 0;
}

void VykPresetLink::end() noexcept
{
    file = juce::File();
    arrivals = nullptr;
}

juce::File VykPresetLink::target() const
{
    if (arrivals != nullptr && arrivals->count (part) != countWhenFollowed)
        return {};
    return file;
}

int VykPresetLink::loadByArrow (int first, bool next, int count, const std::function<bool (int)>& load)
{
    if (! juce::isPositiveAndBelow (first, count) || ! load)
        return -1;
    int index = first;
    for (int tried = 0; tried < count; ++tried)
    {
        if (load (index))
            return index;
        // Adding count before subtracting keeps the index from going negative: with 5 entries,
        // stepping back from 0 gives 4.
        index = next ? (index + 1) % count : (index + count - 1) % count;
    }
    return -1;
}
