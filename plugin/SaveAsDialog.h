#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// "Save as" for files whose written name is not the typed one (an extension is added or
// replaced). The file dialog asks before replacing the file the user named; this also
// asks before replacing the file that will be written, whatever the user typed.
// Cancelling that question opens the dialog again on the typed name. Message thread only.
namespace vyksaveas
{
// Opens the platform's save dialog for `owner`, starting at `start`. `writtenFileOf`
// turns the chosen file into the file that will be written; `save` receives the chosen
// file once saving there replaces nothing without the user's yes. Nothing is called
// when the user cancels, nor after `owner` has gone.
void chooseFileToWrite (juce::Component& owner, const juce::String& title, const juce::File& start,
                        const juce::String& patterns, std::function<juce::File (const juce::File&)> writtenFileOf,
                        std::function<void (const juce::File& chosen)> save);
} // namespace vyksaveas
