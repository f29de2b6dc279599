/*
 * Runs a save dialog and an overwrite question as a chain of callbacks, which goes round again
 * from the typed name until a file is saved or the dialog is cancelled.
 */
#include "plugin/SaveAsDialog.h"
#include "plugin/PlatformServices.h"

void vyksaveas::chooseFileToWrite (juce::Component& owner, const juce::String& title, const juce::File& start,
                                   const juce::String& patterns, std::function<juce::File (const juce::File&)> writtenFileOf,
                                   std::function<void (const juce::File&)> save)
{
    // The callbacks may run after the owner is deleted, so they hold a pointer that becomes null
    // then, not the reference.
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    VykPlatformServices::get().chooseFile (
        owner, title, start, patterns, true, false,
        [safeOwner, title, patterns, writtenFileOf, save] (const juce::File& chosen)
        {
            // An empty file means that nothing was chosen.
            if (safeOwner == nullptr || chosen == juce::File() || ! save)
                return;
            // If "Bass" maps to "Bass.x", an existing "Bass.x" leads to the question below;
            // without a mapping the two are equal and it is skipped.
            const auto written = writtenFileOf ? writtenFileOf (chosen) : chosen;
            // The dialog has asked already when the written file is the one the user named.
            if (written == chosen || ! written.exists())
            {
                // Gets the typed file, not the mapped one, so `save` has to arrive at the same
                // written name itself.
                save (chosen);
                return;
            }
            VykPlatformServices::get().confirmOverwrite (*safeOwner, written,
                                                         [safeOwner, title, chosen, patterns, writtenFileOf, save] (bool overwrite)
                                                         {
                                                             // Checked again, since the owner can go while the
                                                             // question is open.
                                                             if (safeOwner == nullptr)
                                                                 return;
                                                             if (overwrite)
                                                                 save (chosen);
                                                             else
                                                                 chooseFileToWrite (*safeOwner, title, chosen, patterns, writtenFileOf, save);
                                                         });
        });
}
