// The performance panels in the sequencer area's bottom tabs of the real editor.
#include "tests/gui/EditorTestSupport.h"
#include "gui/shell/SeqModeMainPanel.h"

using namespace vykgui;

using PerformanceTabs = EditorFixture;

TEST_F (PerformanceTabs, TabsHoldThePanelsBoundToTheProcessor)
{
    auto& e = open();
    auto& seq = *mainPanel().seqArea;
    auto& tabs = seq.bottomTabs;
    const juce::StringArray names { "Snap", "Trig Mode", "Midi Map" };
    const juce::Component* panels[] = { &seq.snapPanel, &seq.trigPanel, &seq.midiMapPanel };
    for (int i = 0; i < names.size(); ++i)
    {
        const int tab = tabs.getTabNames().indexOf (names[i]);
        ASSERT_GE (tab, 0) << names[i];
        EXPECT_EQ (tabs.getTabContentComponent (tab), panels[i]) << names[i];
    }

    // The panels read the processor's own map, not a copy of it.
    proc->settings().midiMapTree.setProperty ("midimap_trig", 50, nullptr);
    EXPECT_EQ (seq.trigPanel.noteLabel.getText(), "D2");
    proc->settings().midiMapTree.setProperty ("midimap_snap", 24, nullptr);
    EXPECT_EQ (seq.snapPanel.noteRangeLabel.getText(), "C0 to B0");

    // Clicking snapshot 3 switches to it, and the sequencer's controls show its values.
    auto setParam = [this] (const char* id, float v)
    { proc->params().setValueToValueTree (proc->params().paramProfile.indexOf (id), v); };
    setParam ("snapshot_snap", 2.0f);
    setParam ("seq_velo", 0.9f);
    setParam ("snapshot_snap", 0.0f);
    pumpMessages (30);
    auto& velo = seq.ctrlPanel.acidPanel.velo.knob;
    EXPECT_NE (velo.getValue(), 0.9);
    seq.showBottomPage (1);
    seq.snapPanel.snapButtons.getButton (2)->triggerClick();
    pumpMessages (30);
    float snap = -1.0f;
    proc->params().getValueFromValueTree (snap, proc->params().paramProfile.indexOf ("snapshot_snap"));
    EXPECT_FLOAT_EQ (snap, 2.0f);
    EXPECT_NEAR (velo.getValue(), 0.9, 1.0e-6);

    // "Map Editor" opens the editor's map window.
    seq.showBottomPage (3);
    seq.midiMapPanel.editorButton.triggerClick();
    vyktest::waitUntil ([&]
                        { return e.getMidiMapWindow().getParentComponent() == (&e); });
    EXPECT_EQ (e.getMidiMapWindow().getParentComponent(), &e);
}
