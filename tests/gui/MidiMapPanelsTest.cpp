// The MIDI note map: the overview tab and the "Midi Input Map" editor window with its
// keyboard picture and three choosers writing the map.
#include "tests/gui/EditorTestSupport.h"
#include "gui/performance/MidiMapMainPanel.h"
#include "gui/performance/MidiMapWindow.h"
#include "tools/HeadlessHost.h"

using namespace vykgui;
using R = juce::Rectangle<int>;

namespace
{
struct MidiMap : EditorFixture
{
    ScopedDefaultLook look; // the embedded typefaces also for panels shown without an editor

    juce::ValueTree& map() { return proc->settings().midiMapTree; }

    VykTevrin2_MidiMapPanel& mapPanel()
    {
        return *dynamic_cast<VykTevrin2_MidiMapPanel*> (editor->getMidiMapWindow().getContentComponent());
    }

    // The map editor as shown in a window opened on an editor of the design size.
    VykTevrin2_MidiMapPanel& openWindow()
    {
        open().setSize (1140, 650);
        editor->openMidiMapWndw();
        pumpMessages (30);
        return mapPanel();
    }

    juce::Colour bg { VykTevrin2_MidiMapPanel::backgroundArgb };
};
} // namespace

TEST_F (MidiMap, OverviewTextsFollowTheMapOnce)
{
    makeProcessor();
    VykMarq2_MidiMapMainPanel panel (map());
    panel.setSize (1140, 160);
    for (auto key : { "midimap_tp", "midimap_snap", "midimap_trig" })
        map().setProperty (key, 0, nullptr);
    pumpMessages (30);
    map().setProperty ("midimap_tp", 60, nullptr);
    map().setProperty ("midimap_snap", 36, nullptr);
    map().setProperty ("midimap_trig", 48, nullptr);
    const int builds = panel.getImageBuildCount();
    vyktest::waitUntil ([&]
                        { return panel.getImageBuildCount() == (builds + 1) && panel.getColumnText (0) == ("C3 to C5") && panel.getColumnTitle (1) == ("Midi Snapshot") && panel.getColumnText (1) == ("C1 to B1") && panel.getColumnTitle (2) == ("Midi Trigger") && panel.getColumnText (2) == ("C2"); });
    EXPECT_EQ (panel.getImageBuildCount(), builds + 1); // three changes, one redraw
    EXPECT_EQ (panel.getColumnTitle (0), "Midi Transpose");
    EXPECT_EQ (panel.getColumnText (0), "C3 to C5");
    EXPECT_EQ (panel.getColumnTitle (1), "Midi Snapshot");
    EXPECT_EQ (panel.getColumnText (1), "C1 to B1");
    EXPECT_EQ (panel.getColumnTitle (2), "Midi Trigger");
    EXPECT_EQ (panel.getColumnText (2), "C2");

    map().setProperty ("midimap_tp", 128, nullptr);
    map().removeProperty ("midimap_trig", nullptr);
    map().setProperty ("midimap_snap", "7x", nullptr);
    pumpMessages (30);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (panel.getColumnText (i), "--------") << i;
    renderAndSave (panel, 1140, 110, "midi_map_overview_unassigned");
}

TEST_F (MidiMap, OverviewLayoutAndPicture)
{
    makeProcessor();
    VykMarq2_MidiMapMainPanel panel (map());
    auto image = renderAndSave (panel, 1140, 160, "midi_map_overview");
    // m 4, inner 1138 x 152: description 290 wide, button slot 169, image from x 1 + 290 + 169 + 33.
    EXPECT_EQ (panel.descriptionLabel.getBounds(), R (1, 4, 290, 152));
    EXPECT_EQ (panel.editorButton.getBounds(), R (291, 4, 169, 152).reduced (16, 41));
    EXPECT_EQ (panel.imageArea, R (493, 0, 646, 160));
    EXPECT_EQ (panel.editorButton.getButtonText(), "Map Editor");
    EXPECT_EQ (panel.descriptionLabel.getText(),
               "Control the MidiFX Transpose,\nMidi Trigger, and Snapshot\nselection with midi note inputs.");

    const auto bgColour = juce::SharedResourcePointer<VykMarquill2_ColorTheme>()->getColor (vykcolor::panelBackground);
    EXPECT_TRUE (pixelNear (image, 470, 2, bgColour));
    // The rounded field: the panel colour with the light blue at alpha 0.115 over it.
    const auto field = bgColour.overlaidWith (juce::Colour (0xffbbdbf3).brighter (0.3f).withAlpha (0.115f));
    EXPECT_TRUE (pixelNear (image, 493 + 320, 4 + 3, field, 4));
    EXPECT_TRUE (pixelNear (image, 493 + 320, 1, bgColour));

    // A panel of a few pixels still builds its image.
    panel.setSize (2, 1);
    EXPECT_TRUE (panel.overviewImage.isValid());
    EXPECT_EQ (panel.overviewImage.getWidth(), 1);
}

TEST_F (MidiMap, MapEditorButtonOpensTheWindow)
{
    auto& e = open();
    VykMarq2_MidiMapMainPanel panel (map());
    e.addAndMakeVisible (panel);
    panel.setBounds (0, 400, 1140, 160);
    ASSERT_EQ (e.getMidiMapWindow().getParentComponent(), nullptr);
    panel.editorButton.triggerClick();
    vyktest::waitUntil ([&]
                        { return e.getMidiMapWindow().getParentComponent() == (&e); });
    EXPECT_EQ (e.getMidiMapWindow().getParentComponent(), &e);
    e.getMidiMapWindow().closeButtonPressed();
    EXPECT_EQ (e.getMidiMapWindow().getParentComponent(), nullptr);
    e.removeChildComponent (&panel);
}

TEST_F (MidiMap, ChoosersShowTheMapAndWriteIt)
{
    makeProcessor();
    map().setProperty ("midimap_tp", 72, nullptr);
    map().setProperty ("midimap_snap", 24, nullptr);
    map().setProperty ("midimap_trig", 50, nullptr);
    auto& panel = openWindow();

    struct Case
    {
        const char* name;
        int items;
        int selected;
    };
    const Case cases[] = { { "Midi Transp", 10, 73 }, { "Midi Snapshot", 122, 25 }, { "Midi Trig", 129, 51 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (panel.choosers[i].getName(), cases[i].name);
        EXPECT_EQ (panel.choosers[i].getNumItems(), cases[i].items);
        EXPECT_EQ (panel.choosers[i].getSelectedId(), cases[i].selected);
        EXPECT_EQ (panel.choosers[i].getItemText (cases[i].items - 1), "----");
        EXPECT_EQ (panel.choosers[i].getItemId (cases[i].items - 1), 129);
    }
    EXPECT_EQ (panel.labels[0].getText(), "Midi Transpose (Uses 25 keys)");
    EXPECT_EQ (panel.labels[1].getText(), "Snapshot Change (Uses 12 keys)");
    EXPECT_EQ (panel.labels[2].getText(), "Midi Trigger(Uses 1 key)");
    EXPECT_EQ (panel.choosers[0].getItemText (0), "-C2");
    EXPECT_EQ (panel.choosers[0].getItemText (5), "C3");
    EXPECT_EQ ((int) map()["midimap_tp"], 72); // the asynchronous echo writes what was there

    panel.choosers[1].setSelectedId (129, juce::sendNotificationSync); // "----"
    EXPECT_EQ ((int) map()["midimap_snap"], 128);
    EXPECT_EQ (proc->snapChainerData.snapKeyBase.load(), 128);
    panel.choosers[2].setSelectedId (61, juce::sendNotificationSync);
    EXPECT_EQ ((int) map()["midimap_trig"], 60);
    EXPECT_EQ (proc->midiTrigData.trigNote.load(), 60);

    // Nothing chosen (a cleared box) leaves the map alone.
    panel.choosers[0].setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ ((int) map()["midimap_tp"], 72);
    panel.MapMenuIsChanged (nullptr);
}

TEST_F (MidiMap, ValuesWithoutAnItemLeaveTheChooserEmpty)
{
    makeProcessor();
    map().setProperty ("midimap_tp", 61, nullptr); // not a C
    map().setProperty ("midimap_snap", 121, nullptr); // above the snapshot items
    map().setProperty ("midimap_trig", "garbage", nullptr);
    auto& panel = openWindow();
    EXPECT_EQ (panel.choosers[0].getSelectedId(), 0);
    EXPECT_EQ (panel.choosers[0].getText(), "");
    EXPECT_EQ (panel.choosers[0].getTextWhenNothingSelected(), "----");
    EXPECT_EQ (panel.choosers[1].getSelectedId(), 0);
    EXPECT_EQ (panel.choosers[2].getSelectedId(), 49); // unreadable: the default 48
    vyktest::waitUntil ([&]
                        { return ((int) map()["midimap_tp"]) == 61; });
    EXPECT_EQ ((int) map()["midimap_tp"], 61); // nothing written back for an empty chooser

    // The bracket is drawn from key 61 all the same.
    renderAndSave (panel, panel.getWidth(), panel.getHeight(), "midi_map_window_61");
    const auto k = panel.keyboard.getBounds().toFloat();
    EXPECT_FLOAT_EQ (panel.transposeBracket.getX(), k.getX() + panel.keyboard.getKeyStartPosition (61) + 2.0f);
}

TEST_F (MidiMap, KeyboardPictureBracketsAndColours)
{
    makeProcessor();
    map().setProperty ("midimap_tp", 60, nullptr);
    map().setProperty ("midimap_snap", 36, nullptr);
    map().setProperty ("midimap_trig", 48, nullptr);
    auto& panel = openWindow();
    ASSERT_GT (panel.getWidth(), 900);
    auto image = renderAndSave (panel, panel.getWidth(), panel.getHeight(), "midi_map_window");

    const auto k = panel.keyboard.getBounds();
    const float kw = panel.keyboard.getKeyWidth();
    EXPECT_NEAR (k.getWidth(), 75.0f * kw + 1.0f, 1.0f);
    EXPECT_NEAR (k.getCentreX(), panel.getWidth() / 2, 1);
    bool self = true, children = true;
    panel.keyboard.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children); // clicking the picture does nothing

    EXPECT_TRUE (pixelNear (image, 2, panel.getHeight() - 2, bg));
    // A white key (low on C3, below the black keys' reach they share: black keys are full length,
    // so take the middle of E3, which has no black key on its right half).
    const int e3 = k.getX() + (int) (panel.keyboard.getKeyStartPosition (64) + 0.8f * kw);
    EXPECT_TRUE (pixelNear (image, e3, k.getCentreY(), juce::Colour (0xffdddddd)));
    const int cs3 = k.getX() + (int) (panel.keyboard.getKeyStartPosition (61) + 0.5f * panel.keyboard.getBlackNoteWidth());
    EXPECT_TRUE (pixelNear (image, cs3, k.getCentreY(), juce::Colour (0xff040404).brighter())); // the key's lit face

    // The transpose bracket spans 25 keys from C3; its bottom line is drawn in the line colour.
    const auto tp = panel.transposeBracket;
    EXPECT_FLOAT_EQ (tp.getX(), k.getX() + panel.keyboard.getKeyStartPosition (60) + 2.0f);
    EXPECT_FLOAT_EQ (tp.getWidth(), panel.keyboard.getKeyStartPosition (25) - 4.0f);
    EXPECT_FLOAT_EQ (tp.getY(), k.getBottom() + 3.0f);
    EXPECT_GT (countPixels (image, R ((int) tp.getX() + 2, (int) tp.getBottom() - 1, (int) tp.getWidth() - 4, 3),
                            bg.brighter (0.5f), 40),
               (int) tp.getWidth() / 2);
    EXPECT_FLOAT_EQ (panel.snapshotBracket.getX(), k.getX() + panel.keyboard.getKeyStartPosition (36) + 1.0f);

    // The lower area is split from the keyboard part by a dark line.
    EXPECT_TRUE (pixelNear (image, 5, panel.lowerArea.getY(), bg.darker (0.8f)));
    // Caption and chooser colours.
    EXPECT_TRUE (pixelNear (image, panel.labels[0].getX() + 2, panel.labels[0].getY() + 2, bg.darker (0.3f)));
}

TEST_F (MidiMap, TriggerMarkSideAndUnassignedFunctions)
{
    makeProcessor();
    map().setProperty ("midimap_trig", 63, nullptr);
    auto& panel = openWindow();
    panel.repaint();
    snapshot (panel, panel.getWidth(), panel.getHeight());
    const float x63 = panel.keyboard.getX() + panel.keyboard.getKeyStartPosition (63) + 0.5f * panel.keyboard.getKeyWidth();
    EXPECT_FLOAT_EQ (panel.triggerBracket.getX(), x63); // runs to the right

    map().setProperty ("midimap_trig", 64, nullptr);
    snapshot (panel, panel.getWidth(), panel.getHeight());
    const float x64 = panel.keyboard.getX() + panel.keyboard.getKeyStartPosition (64) + 0.5f * panel.keyboard.getKeyWidth();
    EXPECT_FLOAT_EQ (panel.triggerBracket.getRight(), x64); // runs to the left

    // A snapshot base of 120 draws past the last key.
    map().setProperty ("midimap_snap", 120, nullptr);
    snapshot (panel, panel.getWidth(), panel.getHeight());
    EXPECT_GT (panel.snapshotBracket.getRight(), (float) panel.keyboard.getRight());

    for (auto key : { "midimap_tp", "midimap_snap", "midimap_trig" })
        map().setProperty (key, 128, nullptr);
    auto image = renderAndSave (panel, panel.getWidth(), panel.getHeight(), "midi_map_window_unassigned");
    EXPECT_TRUE (panel.transposeBracket.isEmpty());
    EXPECT_TRUE (panel.snapshotBracket.isEmpty());
    EXPECT_TRUE (panel.triggerBracket.isEmpty());
    // Below the keyboard only background remains (no bracket lines).
    const auto k = panel.keyboard.getBounds();
    EXPECT_TRUE (areaIs (image, R (k.getX(), k.getBottom() + 2, k.getWidth(), (int) (0.4f * k.getHeight())), bg));
    EXPECT_FALSE (panel.warningBand.isEmpty());
}

TEST_F (MidiMap, ClosingTheWindowClosesAnOpenChooser)
{
    makeProcessor();
    auto& panel = openWindow();
    ASSERT_NE (editor->getMidiMapWindow().getParentComponent(), nullptr);
    // Opens as a click does. The pop-up itself may close at once when no window of the
    // test has the keyboard focus, so the window closes before it has been shown.
    panel.choosers[2].keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (panel.choosers[2].isPopupActive());
    editor->getMidiMapWindow().closeButtonPressed();
    vyktest::waitUntil ([&]
                        { return editor->getMidiMapWindow().getParentComponent() == nullptr && ! panel.choosers[2].isPopupActive() && (juce::ModalComponentManager::getInstance()->getNumModalComponents()) == 0 && ((int) map()["midimap_trig"]) == 48; });
    EXPECT_EQ (editor->getMidiMapWindow().getParentComponent(), nullptr);
    EXPECT_FALSE (panel.choosers[2].isPopupActive());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ ((int) map()["midimap_trig"], 48);

    // Choosing afterwards still writes the map; closing the editor with the window hidden is safe.
    panel.choosers[2].setSelectedId (40, juce::sendNotificationSync);
    EXPECT_EQ ((int) map()["midimap_trig"], 39);
    close();
}

TEST_F (MidiMap, ChosenSnapshotKeysActOnIncomingNotes)
{
    makeProcessor();
    auto& panel = openWindow();
    panel.choosers[1].setSelectedId (24 + 1, juce::sendNotificationSync); // C0 .. B0 choose the snapshot
    vykhost::setParameter (*proc, "snapshot_snapmidi", 1.0f);

    auto playNote = [this] (int note)
    {
        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        proc->processBlock (audio, midi);
        pumpMessages (100);
        float snap = -1.0f;
        proc->params().getValueFromValueTree (snap, proc->params().paramProfile.indexOf ("snapshot_snap"));
        return snap;
    };
    EXPECT_FLOAT_EQ (playNote (24 + 5), 5.0f);
    EXPECT_FLOAT_EQ (playNote (36 + 2), 5.0f); // the default keys no longer choose
    EXPECT_FLOAT_EQ (playNote (24 + 11), 11.0f);

    panel.choosers[1].setSelectedId (VykTevrin2_MidiMapPanel::unassignedId, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (playNote (24 + 3), 11.0f); // unassigned: no key chooses
}
