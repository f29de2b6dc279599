#pragma once

// A processor with its editor, for the editor shell's tests: the settings file is
// removed before and after, and the editor is opened the way a host opens it.

#include "tests/gui/GuiTestHarness.h"
#include "tests/TestServices.h"
#include "plugin/PluginProcessor.h"
#include "gui/shell/PluginEditor.h"

namespace vykgui
{
using Editor = VykmarQuill2_freeAudioProcessorEditor;
using Proc = VykmarQuill2_freeAudioProcessor;

inline juce::File settingsFile() { return PluginSettingState::getSettingsFile(); }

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
    std::unique_ptr<Editor> editor;
};
}
