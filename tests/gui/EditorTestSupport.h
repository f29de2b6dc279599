#pragma once

// A processor with its editor, for the editor shell's tests: the settings file is
// removed before and after, and the editor is opened the way a host opens it.

#include "tests/gui/GuiTestHarness.h"
#include "tests/TestServices.h"
#include "plugin/PluginProcessor.h"
#include "gui/shell/PluginEditor.h"
#include "gui/modulation/MpeEditor.h"

namespace vykgui
{
using Editor = VykmarQuill2_freeAudioProcessorEditor;
using Proc = VykmarQuill2_freeAudioProcessor;

inline juce::File settingsFile() { return PluginSettingState::getSettingsFile(); }

// Deletes an editor as a host closes it: the processor hears of it first.
struct ClosedAsByAHost
{
    void operator() (juce::AudioProcessorEditor* e) const
    {
        if (e == nullptr)
            return;
        e->processor.editorBeingDeleted (e);
        delete e;
    }
};

template <typename EditorType>
using HostedEditor = std::unique_ptr<EditorType, ClosedAsByAHost>;

// Writes a settings file with the given keys (the properties-file XML format).
inline void writeSettings (std::initializer_list<std::pair<const char*, juce::String>> values)
{
    settingsFile().getParentDirectory().createDirectory();
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [key, val] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", val);
    }
    root.writeTo (settingsFile());
}

// Appends `count` break points to an envelope editor's point tree without telling the
// editor (as a state load does); the editor shows them only once it reloads from the tree.
// Returns the number of points now in the tree.
inline int addPointsBehindTheEditor (VykMod2_MpePanel& envelope, int count)
{
    auto& tree = envelope.field().pointsTree;
    for (int k = 0; k < count; ++k)
    {
        juce::ValueTree point ("poinst" + juce::String (tree.getNumChildren() + 1));
        point.setProperty ("xfactor", 0.2 + 0.1 * k, nullptr);
        point.setProperty ("yfactor", 0.5, nullptr);
        point.setProperty ("breakflag", 1, nullptr);
        tree.appendChild (point, nullptr);
    }
    return tree.getNumChildren();
}

// Gives an envelope editor `count` extra points, shown and in the tree.
inline int showExtraPoints (VykMod2_MpePanel& envelope, int count)
{
    const int n = addPointsBehindTheEditor (envelope, count);
    envelope.presetChanged();
    return n;
}

// The texts of the items of the pop-up menus shown on the desktop (empty when none).
inline juce::StringArray shownMenuItems()
{
    juce::StringArray texts;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* h = child->getAccessibilityHandler(); h != nullptr && h->getTitle().isNotEmpty())
                texts.add (h->getTitle());
            collect (*child);
        }
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && c->getName() == "menu")
            collect (*c);
    return texts;
}

struct EditorFixture : ::testing::Test
{
    void SetUp() override { settingsFile().deleteFile(); }
    void TearDown() override
    {
        editor.reset();
        pumpMessages (10);
        proc.reset();
        settingsFile().deleteFile();
    }

    // A new processor (reading the settings file as it is now).
    Proc& makeProcessor()
    {
        editor.reset();
        proc = std::make_unique<Proc>();
        return *proc;
    }

    // Opens the editor as a host does (the processor is made when there is none).
    Editor& open()
    {
        if (proc == nullptr)
            makeProcessor();
        editor.reset();
        editor.reset (dynamic_cast<Editor*> (proc->createEditorIfNeeded()));
        return *editor;
    }

    void close() { editor.reset(); }

    VykMarquill2_MainPanel& mainPanel() { return *editor->getMainPanel(); }
    VykMarquill2_MenuPanel& menuBar() { return mainPanel().menuBar; }

    // Declared in this order so that the editor always goes before its processor.
    std::unique_ptr<Proc> proc;
    HostedEditor<Editor> editor;
};
} // namespace vykgui
