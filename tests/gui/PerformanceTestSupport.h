#pragma once

// Shared set-up of the performance panel tests: a processor, a stand-in editor that is
// the drag-and-drop container, and a panel shown in it.

#include "tests/gui/ControlTestSupport.h"
#include "tests/gui/GuiTestHarness.h"
#include "gui/base/ColorTheme.h"

namespace vyktest
{
struct PerformanceFixture : ::testing::Test
{
    using Proc = VykmarQuill2_freeAudioProcessor;

    void TearDown() override
    {
        for (auto& e : editors)
            e->removeAllChildren();
        editors.clear();
        vykgui::pumpMessages (10);
    }

    // A stand-in editor of the design size, on the given processor.
    TestEditor& makeEditor (Proc& p)
    {
        editors.push_back (std::make_unique<TestEditor> (p));
        return *editors.back();
    }

    juce::AudioProcessorValueTreeState& params() { return proc.params().getValueTreeState(); }
    float plain (const juce::String& id) { return plainValue (params(), id); }

    // Sets a parameter from "outside" (as the host does).
    void hostSet (const juce::String& id, float v) { hostSets (params(), id, v); }

    // Clicks a button as the mouse does (the click arrives through the message loop).
    static void click (juce::Button& b)
    {
        b.triggerClick();
        vykgui::pumpMessages (20);
    }

    juce::Colour theme (int k) const { return colours->getColor (k); }

    vykgui::ScopedDefaultLook look;
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colours;
    Proc proc;
    std::vector<std::unique_ptr<TestEditor>> editors;
};
} // namespace vyktest
