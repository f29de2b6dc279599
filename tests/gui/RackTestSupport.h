#pragma once

// An open editor with its effect rack, for the rack's tests: a preset folder per test
// under the test services' temporary root, and helpers to read parameters and menus.

#include "tests/gui/EditorTestSupport.h"
#include "gui/midifx/MidiFxMainPanel.h"
#include "gui/midifx/FxPresetMenu.h"

namespace vykgui
{
struct RackFixture : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        presets = vyktest::TestServices::current().root.getChildFile ("presets-" + juce::String (++counter));
        presets.deleteRecursively();
        presets.createDirectory();
    }

    VykMidiFX_MainPanel& rack() { return mainPanel().rack; }
    VykMidiFX_RackContentPanel& content() { return *rack().getContentPanel(); }
    juce::String order() { return proc->params().midiFxTree["midifx_order"].toString(); }

    float param (const juce::String& id) { return proc->params().valueTreeState.getRawParameterValue (id)->load(); }
    void setParam (const juce::String& id, float value)
    {
        auto* p = proc->params().valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Types of the shown units, left to right.
    std::vector<int> shownTypes()
    {
        std::vector<int> types;
        for (auto* u : content().getShownUnits())
            types.push_back (u->getUnitType());
        return types;
    }

    juce::File writeFile (const juce::String& relative, const juce::String& text)
    {
        auto f = presets.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    // The ids, texts, enablement and ticks of a menu, sub-menus inline as "name>" then their items.
    static juce::StringArray describeMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            if (item.subMenu != nullptr)
            {
                lines.add (item.text + ">" + (item.subMenu->getNumItems() == 0 ? " (empty)" : ""));
                for (auto& sub : describeMenu (*item.subMenu))
                    lines.add ("  " + sub);
                continue;
            }
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                       + (item.isTicked ? " (ticked)" : ""));
        }
        return lines;
    }

    juce::File presets;
    static inline int counter = 0;
};
} // namespace vykgui
