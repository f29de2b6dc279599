/*
 * Reads finite numbers out of a preset tree and builds the fixed top of a preset menu, leaving the
 * file entries to a callback that fills the "Preset" sub-menu.
 */
#include "gui/midifx/FxPresetMenu.h"
#include <cmath>

namespace vykfxpresets
{
bool readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double& value)
{
    const auto* v = tree.getPropertyPointer (key);
    if (v == nullptr)
        return false;
    const auto text = v->toString().trim().toLowerCase();
    const double d = text.getDoubleValue(); // text that is no number reads as 0
    if (! std::isfinite (d) || text.contains ("nan") || text.contains ("inf"))
        return false;
    // Written only on success, so a caller's default survives a missing or non-finite property.
    value = d;
    return true;
}

void addPresetMenuHead (juce::PopupMenu& menu, const juce::String& folder,
                        const std::function<void (juce::PopupMenu&)>& addFiles)
{
    // Without a folder the callback is not run. The ids it hands out must stay clear of 1000 to
    // 1003, which the fixed items use.
    if (folder.isNotEmpty())
    {
        juce::PopupMenu sub;
        addFiles (sub);
        menu.addSubMenu ("Preset", sub);
    }
    menu.addSeparator();
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, "Save as...");
    menu.addSeparator();
    menu.addItem (openFolderId, "Open Preset Folder");
    menu.addItem (setFolderId, "Set Preset Folder");
    menu.addSeparator();
}
} // namespace vykfxpresets
