/*
 * Drives the frame shared by the MIDI effect panels, mostly through the octave unit and once
 * through the scale unit: layout, power, preset menu, preset files and folder commands. Parameters
 * are set or files written first, then the panel's handlers are called directly and the
 * parameters, the rack order and the files are read back. getMyMenu does more than build a menu:
 * it refills presetFileList, whose indexes the load commands use, so it has to run after files
 * change. File choosers are answered in advance through nextChosenFile.
 */
#include "tests/gui/RackTestSupport.h"

using namespace vykgui;
using R = juce::Rectangle<int>;

struct UnitPanel : RackFixture
{
    // The index picks the unit type whose folder is set; the tests use 0 for the octave unit and 3
    // for the scale unit.
    void useFolder (int type) { proc->settings().midiFxPresetFolders[type] = presets.getFullPathName(); }
};

TEST_F (UnitPanel, FrameLayoutExpandedAndMinimised)
{
    auto& oct = content().octave();
    oct.setBounds (0, 0, 120, 186);
    // The title strip is 24 wide, a 20 pixel button with 2 on either side, which leaves 120 - 24 =
    // 96 for the content.
    EXPECT_EQ (oct.contentArea, R (24, 0, 96, 186));
    EXPECT_EQ (oct.powerButton.getBounds(), R (2, 4, 20, 20));
    EXPECT_EQ (oct.minimizeButton.getBounds(), R (2, 30, 20, 20));
    // The menu button hangs from the bottom edge: 186 - 4 - 20 = 162. Minimised, with 24 pixel
    // buttons, the same margin gives 158.
    EXPECT_EQ (oct.menuButton.getBounds(), R (2, 162, 20, 20));
    EXPECT_EQ (oct.knob.getBounds(), R (34, 22, 76, 110));
    const auto knobBounds = oct.knob.getBounds();

    auto image = oct.createComponentSnapshot (oct.getLocalBounds());
    // Column 23 is the last one of the strip and 27 lies just inside the content area, so the
    // samples sit on both sides of the edge at 24.
    EXPECT_TRUE (pixelNear (image, 23, 100, oct.fixedColor (vykcolor::fxTitleBar))); // title strip, beside the title
    EXPECT_TRUE (pixelNear (image, 27, 100, oct.fixedColor (vykcolor::fxPanelBackground))); // body, outside the plate
    EXPECT_TRUE (pixelNear (image, 40, 150, oct.fixedColor (vykcolor::fxInnerBackground))); // plate

    // Minimised: the strip is the whole panel and the knob keeps its bounds.
    oct.minimizeButton.setToggleState (true, juce::dontSendNotification);
    // The toggle above sent no notification, so the test sets the minimised size itself: 24 + 2 *
    // 2 = 28 wide.
    oct.setBounds (0, 0, 28, 186);
    EXPECT_EQ (oct.powerButton.getBounds(), R (2, 4, 24, 24));
    EXPECT_EQ (oct.menuButton.getBounds(), R (2, 158, 24, 24));
    EXPECT_EQ (oct.knob.getBounds(), knobBounds);
    EXPECT_TRUE (oct.platePath.isEmpty());

    // Drop marker along the top edge.
    oct.minimizeButton.setToggleState (false, juce::dontSendNotification);
    oct.setBounds (0, 0, 120, 186);
    // Sets the flag directly in place of a real drag; only the painting is under test.
    oct.dragOver = true;
    image = oct.createComponentSnapshot (oct.getLocalBounds());
    EXPECT_TRUE (pixelNear (image, 60, 1, juce::Colour (0xffe4dd43).brighter (0.1f), 40));
}

TEST_F (UnitPanel, PowerAndInitialiseOfTheOctaveUnit)
{
    auto& oct = content().octave();
    setParam ("fx_oct", -2.0f);
    setParam ("fx_oct_modsrc1", 3.0f);
    setParam ("fx_oct_moddep1", 0.25f);
    EXPECT_EQ (oct.valueLabel.getText().getIntValue(), -2);

    setParam ("fx_oct_onoff", 0.0f);
    EXPECT_FALSE (oct.knob.isEnabled());
    EXPECT_FALSE (oct.valueLabel.isVisible());
    // Sent synchronously, so the parameter has already changed when the next line reads it.
    oct.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (param ("fx_oct_onoff"), 1.0f);
    EXPECT_TRUE (oct.knob.isEnabled());
    EXPECT_TRUE (oct.valueLabel.isVisible());

    // Minimised on purpose, so that initialize() has something to undo besides the parameters.
    oct.minimizeButton.setToggleState (true, juce::sendNotificationSync);
    oct.initialize();
    EXPECT_FALSE (oct.isMinimised());
    EXPECT_EQ (param ("fx_oct"), 0.0f);
    EXPECT_EQ (param ("fx_oct_modsrc1"), 0.0f);
    EXPECT_EQ (param ("fx_oct_moddep1"), 0.0f);
    // The middle entry stands for the octave unit. It reads 10 while expanded and 11 when a preset
    // loads it minimised.
    EXPECT_EQ (order(), "MIDIFX:20 10 40");
}

TEST_F (UnitPanel, MenuListsSubFoldersSideBySideThenTheFolderItself)
{
    auto& oct = content().octave();
    proc->settings().midiFxPresetFolders[0] = "";
    EXPECT_FALSE (describeMenu (oct.getMyMenu()).contains ("Preset>"));

    useFolder (0);
    // A folder that is set but holds no presets still gets its entry, marked as empty, unlike the
    // unset folder above.
    EXPECT_EQ (describeMenu (oct.getMyMenu())[0], "Preset> (empty)");

    writeFile ("b.midifxoct", "<MidiFX_Octave/>");
    writeFile ("a.midifxoct", "<MidiFX_Octave/>");
    writeFile (".hidden.midifxoct", "<MidiFX_Octave/>");
    writeFile ("other.txt", "x");
    writeFile ("a/c.midifxoct", "<MidiFX_Octave/>");
    writeFile ("a/b/d.midifxoct", "<MidiFX_Octave/>");
    writeFile ("a/.e.midifxoct", "<MidiFX_Octave/>"); // hidden files count inside sub-folders
    writeFile (".hid/x.midifxoct", "<MidiFX_Octave/>");
    // Called to fill presetFileList, which the next line searches.
    oct.getMyMenu();
    oct.menuHandler (VykMidiFxPanelBase::firstPresetId + oct.presetFileList.indexOf (presets.getChildFile ("a/b/d.midifxoct").getFullPathName()));

    // Ids count on through the sub-folders before the folder's own files, starting at 1006, so d
    // at index 2 gets 1008 and is ticked once loaded. Folder b is listed beside a although it lies
    // inside it. At the top level the hidden file and the hidden folder are left out, as is
    // other.txt.
    const juce::StringArray expected { "Preset>", "  a>", "    1006 .e", "    1007 c", "  b>", "    1008 d (ticked)",
                                       "  1009 a", "  1010 b", "1000 Save", "1001 Save as...", "1002 Open Preset Folder",
                                       "1003 Set Preset Folder", "1004 Initialize", "1005 Delete This FX" };
    EXPECT_EQ (describeMenu (oct.getMyMenu()), expected);
    EXPECT_EQ (oct.presetFileList.size(), 5);
}

TEST_F (UnitPanel, OctavePresetSaveAndLoad)
{
    auto& oct = content().octave();
    auto& services = vyktest::TestServices::current();
    useFolder (0);
    oct.getMyMenu();

    setParam ("fx_oct", 1.0f);
    setParam ("fx_oct_modsrc2", 5.0f);
    setParam ("fx_oct_moddep2", -0.5f);
    // Chosen without an extension, so the save has to add .midifxoct.
    services.nextChosenFile = presets.getChildFile ("MyPreset");
    oct.menuHandler (VykMidiFxPanelBase::saveId); // no current preset: save as

    const auto file = presets.getChildFile ("MyPreset.midifxoct");
    ASSERT_TRUE (file.existsAsFile());
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MidiFX_Octave");
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    // Pins the attribute names and their order. The on/off state is stored as fx_harm_onoff even
    // for the octave unit, and loading a 0 there switches fx_oct_onoff off, so renaming it would
    // break presets already saved.
    EXPECT_EQ (names.joinIntoString (" "), "fx_oct fx_oct_modsrc1 fx_oct_moddep1 fx_oct_modsrc2 fx_oct_moddep2 "
                                           "fx_harm_onoff minimized presetname");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "MyPreset");
    EXPECT_EQ (xml->getIntAttribute ("fx_harm_onoff"), 1);
    EXPECT_EQ (xml->getDoubleAttribute ("fx_oct"), 1.0);
    EXPECT_EQ (oct.presetLink.targetPath(), file.getFullPathName()); // Save writes it from now on

    struct Name
    {
        const char* chosen;
        const char* written;
    };
    // An extension that matches in any case is kept as typed; a foreign one such as .txt stays in
    // the name and the right one is added behind it.
    for (auto n : { Name { "Up.MIDIFXOCT", "Up.MIDIFXOCT" }, Name { "Up.txt", "Up.txt.midifxoct" } })
    {
        services.nextChosenFile = presets.getChildFile (n.chosen);
        // saveAsId asks for a name although the link already points to MyPreset; saveId would
        // write to that file.
        oct.savePreset (VykMidiFxPanelBase::saveAsId);
        EXPECT_TRUE (presets.getChildFile (n.written).existsAsFile()) << n.written;
    }
    // A name kept as chosen, in whatever case its extension is, is listed like the others.
    oct.getMyMenu();
    for (auto written : { "Up.MIDIFXOCT", "Up.txt.midifxoct" })
        EXPECT_TRUE (oct.presetFileList.contains (presets.getChildFile (written).getFullPathName())) << written;

    // Loading brings back the value and both slots; a slot without source takes no depth.
    writeFile ("Load.midifxoct", "<MidiFX_Octave fx_oct=\"-1\" fx_oct_modsrc1=\"2\" fx_oct_moddep1=\"0.5\" "
                                 "fx_oct_modsrc2=\"0\" fx_oct_moddep2=\"0.7\" fx_harm_onoff=\"0\" minimized=\"1\"/>");
    oct.getMyMenu();
    const int index = oct.presetFileList.indexOf (presets.getChildFile ("Load.midifxoct").getFullPathName());
    // A missing file would give index -1, and 1006 - 1 is 1005, the id of the delete command.
    ASSERT_GE (index, 0);
    oct.menuHandler (VykMidiFxPanelBase::firstPresetId + index);
    EXPECT_EQ (param ("fx_oct"), -1.0f);
    EXPECT_EQ (param ("fx_oct_modsrc1"), 2.0f);
    EXPECT_FLOAT_EQ (param ("fx_oct_moddep1"), 0.5f);
    EXPECT_EQ (param ("fx_oct_modsrc2"), 0.0f);
    EXPECT_EQ (param ("fx_oct_onoff"), 0.0f);
    EXPECT_TRUE (oct.isMinimised());
    // The 11 shows that the minimised state from the file reached the rack order too.
    EXPECT_EQ (order(), "MIDIFX:20 11 40");
    EXPECT_EQ (oct.presetLink.targetPath(), presets.getChildFile ("Load.midifxoct").getFullPathName());

    // "Save" now overwrites the loaded file (after the question, answered "Overwrite").
    setParam ("fx_oct", 2.0f);
    oct.calloutBoxButtonIsClicked (0);
    EXPECT_EQ (juce::XmlDocument::parse (presets.getChildFile ("Load.midifxoct"))->getDoubleAttribute ("fx_oct"), 2.0);
}

TEST_F (UnitPanel, BadPresetFilesChangeOnlyWhatIsSound)
{
    auto& oct = content().octave();
    useFolder (0);
    setParam ("fx_oct", 1.0f);
    setParam ("fx_oct_modsrc1", 1.0f);
    setParam ("fx_oct_moddep1", 0.25f);
    // The digits in front fix the list order, so indexes 0 to 2 below match the names. 1e999
    // overflows to infinity, and the value in the nested element must not be taken for the unit's
    // own.
    writeFile ("1nan.midifxoct", "<MidiFX_Octave fx_oct=\"nan\" fx_oct_moddep1=\"inf\" fx_oct_modsrc1=\"1e999\">"
                                 "<Unknown fx_oct=\"2\"/></MidiFX_Octave>");
    writeFile ("2broken.midifxoct", "fx_oct = -2, not a document");
    writeFile ("3huge.midifxoct", "<MidiFX_Octave fx_oct=\"99\" fx_oct_modsrc1=\"400\" fx_oct_moddep1=\"-7\"/>");
    oct.getMyMenu();
    // Files are listed by name and not by content, so the one that is not XML counts as well.
    ASSERT_EQ (oct.presetFileList.size(), 3);

    // Takes an index into presetFileList and not a menu id. Values that are not finite leave the
    // parameters as set above.
    oct.presetLoadHandler (0);
    EXPECT_EQ (param ("fx_oct"), 1.0f);
    EXPECT_EQ (param ("fx_oct_modsrc1"), 1.0f);
    EXPECT_FLOAT_EQ (param ("fx_oct_moddep1"), 0.25f);

    EXPECT_FALSE (oct.presetLoadHandler (1)); // not XML: nothing changes, the file Save writes neither
    EXPECT_EQ (param ("fx_oct"), 1.0f);
    // The link stays on the last file that loaded, so Save cannot overwrite the unreadable one.
    EXPECT_TRUE (oct.presetLink.targetPath().endsWith ("1nan.midifxoct"));

    oct.presetLoadHandler (2); // out of range values are limited
    // The limits show here: 99 becomes 2, 400 becomes 12 and -7 becomes -1.
    EXPECT_EQ (param ("fx_oct"), 2.0f);
    EXPECT_EQ (param ("fx_oct_modsrc1"), 12.0f);
    EXPECT_EQ (param ("fx_oct_moddep1"), -1.0f);

    presets.getChildFile ("3huge.midifxoct").deleteFile();
    oct.presetLoadHandler (2); // vanished since the menu was built
    // The list has three entries, so 7 is past its end; like the vanished file, it must leave the
    // link alone.
    oct.presetLoadHandler (7);
    EXPECT_TRUE (oct.presetLink.targetPath().endsWith ("3huge.midifxoct"));
}

TEST_F (UnitPanel, ArrowsWrapAndTheScaleTitleFollowsItsPreset)
{
    auto& scale = content().scaler();
    useFolder (3);
    writeFile ("Dorian.midifxscale", "<MidiFX_Scale/>");
    writeFile ("Major.midifxscale", "<MidiFX_Scale/>");
    juce::String current, folder = presets.getFullPathName();

    // The flag chooses the direction: false steps back, true steps forward. With Dorian at 0 and
    // Major at 1, stepping back from no file gives Major.
    scale.presetSelectArrow (false, current, folder); // no current file: previous is the last
    EXPECT_EQ (scale.titleLabel.getText(), "Major");
    // The title is also kept in the parameter tree, not just in the label.
    EXPECT_EQ (proc->params().midiFxTree["midifx_scalelabel"].toString(), "Major");
    // The step starts from the path passed in, so the test takes the new one from the link after a
    // load.
    current = scale.presetLink.targetPath();
    scale.presetSelectArrow (true, current, folder); // after the last: the first
    EXPECT_EQ (scale.titleLabel.getText(), "Dorian");
    current = scale.presetLink.targetPath();
    scale.presetSelectArrow (false, current, folder);
    EXPECT_EQ (scale.titleLabel.getText(), "Major");
}

TEST_F (UnitPanel, FolderCommandsAndTheirFailures)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& oct = content().octave();
    auto& services = vyktest::TestServices::current();
    // Cleared so that the checks below see only folders opened by this test.
    services.openedFolders.clear();

    proc->settings().midiFxPresetFolders[0] = presets.getChildFile ("missing").getFullPathName();
    oct.getMyMenu();
    // A name is ready, so the missing folder is what stops the save, not a cancelled chooser.
    services.nextChosenFile = presets.getChildFile ("x");
    oct.menuHandler (VykMidiFxPanelBase::saveAsId); // folder missing: nothing is written
    oct.menuHandler (VykMidiFxPanelBase::openFolderId);
    EXPECT_TRUE (services.openedFolders.isEmpty());
    EXPECT_FALSE (presets.getChildFile ("x.midifxoct").exists());

    useFolder (0);
    oct.menuHandler (VykMidiFxPanelBase::openFolderId);
    // The list holds exactly one folder, so the attempt on the missing one added nothing.
    EXPECT_EQ (services.openedFolders, juce::StringArray (presets.getFullPathName()));

    const auto chosen = presets.getChildFile ("Elsewhere");
    chosen.createDirectory();
    services.nextChosenFile = chosen;
    oct.menuHandler (VykMidiFxPanelBase::setFolderId);
    EXPECT_EQ (proc->settings().midiFxPresetFolders[0], chosen.getFullPathName());
    // An empty File stands for a cancelled chooser, which must keep the folder set before.
    services.nextChosenFile = juce::File(); // cancelled
    oct.menuHandler (VykMidiFxPanelBase::setFolderId);
    EXPECT_EQ (proc->settings().midiFxPresetFolders[0], chosen.getFullPathName());

    // Kept last, since it takes the unit out of the rack: 20 10 40 becomes 20 40, and oct is not
    // used after it.
    oct.menuHandler (VykMidiFxPanelBase::deleteId);
    EXPECT_EQ (order(), "MIDIFX:20 40");
}
