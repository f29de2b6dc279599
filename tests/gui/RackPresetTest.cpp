/*
 * Drives the rack's preset menu against a folder of preset files and checks both what is written
 * to disk and what comes back into the rack. The fixture's helpers point the setting at that
 * folder, answer the file chooser in advance and turn a file name into the menu id that loads it.
 * Those ids are positions in the list that building the menu fills, so the menu has to be built
 * before a file is picked. Further tests cover the lock, the stored scroll position and the notice
 * about a missing preset folder.
 */
#include "tests/gui/RackTestSupport.h"
#include "gui/base/MessageWindow.h"

using namespace vykgui;

struct RackPresets : RackFixture
{
    // Has to run before the menu is built, because the menu's preset list comes from this folder.
    void useFolder() { proc->settings().midiFxPresetFolders[PluginSettingState::rackPresetFolder] = presets.getFullPathName(); }

    // The chooser's answer is set before the command runs, as if the user had picked that name.
    // The name goes in as given; adding the extension is left to the rack.
    void saveAs (const juce::String& name)
    {
        vyktest::TestServices::current().nextChosenFile = presets.getChildFile (name);
        rack().midiFxMenuHandler (VykMidiFX_MainPanel::saveAsId);
    }

    // Building the menu refreshes presetFileList, so a file written a moment ago is found. Its
    // index added to firstPresetId is the id of its menu item. A failed assert leaves only this
    // helper: the calling test goes on with nothing loaded.
    void load (const juce::String& fileName)
    {
        rack().getMyMidiFxMenu();
        const int index = rack().presetFileList.indexOf (presets.getChildFile (fileName).getFullPathName());
        ASSERT_GE (index, 0) << fileName;
        rack().midiFxMenuHandler (VykMidiFX_MainPanel::firstPresetId + index);
    }
};

TEST_F (RackPresets, SaveWritesTheRackAndLoadBringsItBack)
{
    useFolder();
    rack().getMyMidiFxMenu();
    auto& c = content();
    c.deleteFxItem (0);
    c.scaler().minimizeButton.setToggleState (true, juce::sendNotificationSync);
    setParam ("fx_tp", 5.0f);
    saveAs ("My Rack");

    const auto file = presets.getChildFile ("My Rack.midifxrack");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MidiFxRack");
    // Reading the attributes by index pins the order in which they are written, not just their
    // presence.
    EXPECT_EQ (xml->getAttributeName (0), "midifx_order");
    EXPECT_EQ (xml->getAttributeName (1), "presetname");
    // A token is ten times the unit type plus one, with 1 added when minimised: transpose (type 1)
    // gives 20, the minimised scale (type 3) gives 41. The octave was deleted and has no token.
    EXPECT_EQ (xml->getStringAttribute ("midifx_order"), "MIDIFX:20 41");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "My Rack");
    // Only units in the rack are written, in rack order, so the deleted octave has no element
    // here.
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "MidiFX_Transpose");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "MidiFX_Scale");
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("minimized"), 1);
    EXPECT_TRUE (xml->getChildElement (0)->hasAttribute ("fx_harm_onoff"));
    EXPECT_EQ (rack().presetLink.targetPath(), file.getFullPathName());

    // Another rack, then the preset again.
    c.deleteAll();
    // deleteAll() brings back the default units, and the echo goes in front of them. With fx_tp at
    // -3 as well, both the order and the value checked below can only come from the file.
    c.addMidiFxItem (6, 0);
    setParam ("fx_tp", -3.0f);
    load ("My Rack.midifxrack");
    EXPECT_EQ (order(), "MIDIFX:20 41");
    EXPECT_EQ (param ("fx_tp"), 5.0f);

    // Extensions: appended unless already there, ignoring case.
    saveAs ("Two.MIDIFXRACK");
    saveAs ("Three.txt");
    EXPECT_TRUE (presets.getChildFile ("Two.MIDIFXRACK").existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("Three.txt.midifxrack").existsAsFile());
}

TEST_F (RackPresets, EmptyRackAndBadFiles)
{
    useFolder();
    rack().getMyMidiFxMenu();
    auto& c = content();
    for (int t : { 1, 0, 3 })
        c.deleteFxItem (t);
    saveAs ("Empty");
    auto xml = juce::XmlDocument::parse (presets.getChildFile ("Empty.midifxrack"));
    ASSERT_NE (xml, nullptr);
    // The fallback "x" tells an attribute that is present but empty from one that is absent.
    EXPECT_EQ (xml->getStringAttribute ("midifx_order", "x"), "");
    EXPECT_EQ (xml->getNumChildElements(), 0);

    // Puts the three default units back, so that loading the empty preset has something to remove.
    c.deleteAll();
    load ("Empty.midifxrack");
    EXPECT_TRUE (shownTypes().empty());
    EXPECT_EQ (c.getAddSlots().size(), 1);

    // Another root name loads alike; unknown children are ignored; non-finite values are
    // not taken; a unit's state loads even when the order does not name it.
    setParam ("fx_oct", 1.0f);
    // The order reads as follows: 40 is the scale (3), the second 40 is a repeat and is dropped,
    // 99999 counts as the last type (8), and 20 is the transpose (1). The octave has an element
    // but no token, so its value loads although it is not shown.
    writeFile ("Odd.midifxrack", "<Whatever midifx_order=\"MIDIFX:40 40 99999 20\">"
                                 "<MidiFX_Octave fx_oct=\"-2\"/><Strange a=\"1\"/>"
                                 "<MidiFX_Transpose fx_tp=\"nan\" fx_harm_onoff=\"inf\"/></Whatever>");
    // A value other than the default, so that finding 4 after the load shows the stored "nan" was
    // skipped.
    setParam ("fx_tp", 4.0f);
    load ("Odd.midifxrack");
    EXPECT_EQ (shownTypes(), (std::vector<int> { 3, 8, 1 }));
    EXPECT_EQ (param ("fx_oct"), -2.0f);
    EXPECT_EQ (param ("fx_tp"), 4.0f); // "nan" is not taken (and transpose was not there to reset)
    EXPECT_EQ (param ("fx_tp_onoff"), 1.0f);

    // This text is not XML at all, so parsing fails before there is any order to apply.
    writeFile ("Broken.midifxrack", "midifx_order = MIDIFX:10");
    load ("Broken.midifxrack"); // refused: neither the rack nor the file Save writes changes
    EXPECT_EQ (shownTypes(), (std::vector<int> { 3, 8, 1 }));
    EXPECT_TRUE (rack().presetLink.targetPath().endsWith ("Odd.midifxrack"));

    // A file listed but gone since.
    rack().getMyMidiFxMenu();
    // The index is taken while the file still exists and the handler is called directly. load()
    // would build the menu again and no longer find the file in the list.
    const int odd = rack().presetFileList.indexOf (presets.getChildFile ("Odd.midifxrack").getFullPathName());
    ASSERT_GE (odd, 0);
    presets.getChildFile ("Odd.midifxrack").deleteFile();
    rack().midiFxMenuHandler (VykMidiFX_MainPanel::firstPresetId + odd);
    EXPECT_EQ (shownTypes(), (std::vector<int> { 3, 8, 1 }));
}

TEST_F (RackPresets, MenuLayoutAndTicks)
{
    proc->settings().midiFxPresetFolders[PluginSettingState::rackPresetFolder] = "";
    EXPECT_FALSE (describeMenu (rack().getMyMidiFxMenu()).contains ("Preset>"));

    useFolder();
    writeFile ("a.midifxrack", "<MidiFxRack/>");
    writeFile ("b.midifxrack", "<MidiFxRack/>");
    writeFile ("Sub/c.midifxrack", "<MidiFxRack/>");
    writeFile ("Sub/Deep/d.midifxrack", "<MidiFxRack/>");
    rack().presetLink.follow (presets.getChildFile ("Sub/c.midifxrack"), rack());
    // Deep is listed beside Sub, not inside it, and both come before the top folder's own files.
    // The ids run on across folders in listing order: c 1007, d 1008, a 1009, b 1010. The fixed
    // commands keep the ids below those.
    const juce::StringArray expected { "Preset>", "  Sub>", "    1007 c (ticked)", "  Deep>", "    1008 d", "  1009 a",
                                       "  1010 b", "1000 Save", "1001 Save as...", "1002 Open Preset Folder",
                                       "1003 Set Preset Folder", "1005 Minimize All FX Panels",
                                       "1006 Maximize All FX Panels", "1004 Initialize" };
    EXPECT_EQ (describeMenu (rack().getMyMidiFxMenu()), expected);

    rack().midiFxMenuHandler (VykMidiFX_MainPanel::minimizeAllId);
    EXPECT_EQ (order(), "MIDIFX:21 11 41");
    rack().midiFxMenuHandler (VykMidiFX_MainPanel::maximizeAllId);
    EXPECT_EQ (order(), "MIDIFX:20 10 40");
}

TEST_F (RackPresets, LockVersusResetVersusInitialise)
{
    auto& c = content();
    EXPECT_FALSE (rack().lockButton.getToggleState());
    rack().lockButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ ((int) proc->params().midiFxTree["midifx_lock"], 1);

    c.deleteFxItem (1);
    setParam ("fx_oct", 2.0f);
    // Both calls have to respect the lock: reset() keeps the units and their order,
    // initializeAllParamValues() keeps the rack's parameter values, here fx_oct at 2.
    rack().reset(); // the plug-in menu's initialise: locked, kept
    proc->params().initializeAllParamValues();
    EXPECT_EQ (order(), "MIDIFX:10 40");
    EXPECT_EQ (param ("fx_oct"), 2.0f);

    rack().midiFxMenuHandler (VykMidiFX_MainPanel::initializeId); // the rack's own initialise ignores the lock
    EXPECT_EQ (order(), "MIDIFX:20 10 40");
    EXPECT_FALSE (rack().presetLink.isLinked());

    rack().lockButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ ((int) proc->params().midiFxTree["midifx_lock"], 0);
    c.deleteFxItem (1);
    rack().reset();
    EXPECT_EQ (order(), "MIDIFX:20 10 40");

    // The button shows a stored lock without writing it back.
    close();
    // Any non-zero value shows as locked. The 3 makes a write-back visible, since the button
    // itself stores 1 or 0. It is set while the editor is closed, so that opening has to read it.
    proc->params().midiFxTree.setProperty ("midifx_lock", 3, nullptr);
    open();
    EXPECT_TRUE (rack().lockButton.getToggleState());
    EXPECT_EQ ((int) proc->params().midiFxTree["midifx_lock"], 3);
}

TEST_F (RackPresets, LayoutAndViewPositionFraction)
{
    auto& r = rack();
    r.setSize (1140, 200);
    EXPECT_EQ (r.viewport.getBounds(), juce::Rectangle<int> (10, 4, 840, 192));
    EXPECT_EQ (r.menuButton.getBounds().getX(), r.lockButton.getX());
    EXPECT_LT (r.menuButton.getBottom(), r.lockButton.getY());
    EXPECT_GT (r.recorderPanel.getX(), r.lockButton.getRight());

    // Wide units make the strip scroll; the fraction is stored 300 ms after a move.
    for (int t : { 2, 4, 6, 7, 8 })
        content().addMidiFxItem (t, 0);
    // If the strip fitted into the viewport, the view position would stay at 0 and the checks
    // below would mean nothing.
    ASSERT_GT (content().getWidth(), r.viewport.getWidth());
    r.viewport.setViewPosition (content().getWidth() / 2, 0);
    // Read before any messages are pumped, so the delayed store cannot have happened yet. The
    // fraction is the view position over the whole strip width, not over the scrollable range,
    // which is why half the width gives 0.5.
    EXPECT_EQ ((double) proc->params().midiFxTree["viewposfactorx"], 0.0);
    vyktest::waitUntil ([&]
                        { return std::abs (((double) proc->params().midiFxTree["viewposfactorx"]) - 0.5) <= 0.01; });
    EXPECT_NEAR ((double) proc->params().midiFxTree["viewposfactorx"], 0.5, 0.01);

    // A narrower strip keeps the view at the same fraction.
    content().deleteFxItem (6);
    EXPECT_NEAR ((double) r.viewport.getViewPositionX() / content().getWidth(), 0.5, 0.02);

    // Closing within 300 ms of a move still stores it.
    r.viewport.setViewPosition (content().getWidth() / 4, 0);
    // No messages are pumped between the move and the close, so the pending fraction has to be
    // stored by the closing itself.
    close();
    EXPECT_NEAR ((double) proc->params().midiFxTree["viewposfactorx"], 0.25, 0.01);

    // NaN slips through ordinary clamping, because every comparison with it is false. The rack has
    // to open at its left end instead.
    proc->params().midiFxTree.setProperty ("viewposfactorx", std::numeric_limits<double>::quiet_NaN(), nullptr);
    open();
    EXPECT_EQ (rack().viewport.getViewPositionX(), 0);
}

// The rack's "Preset folder not found" notice: in the rack's proportions (about three to one),
// as small as its text allows, and that text on one line at the smallest readable size,
// unsqueezed, inside the coloured box.
TEST_F (RackPresets, FolderNoticeKeepsTheRackProportionsAndReads)
{
    VYK_REQUIRE_DISPLAY();
    showAsAHostDoes (*editor);
    // The same aspect ratio at 1, 1.5 and about 0.7 times the size, so only the scale differs
    // between rounds.
    for (const auto& size : { juce::Point<int> (1140, 650), juce::Point<int> (1710, 975), juce::Point<int> (800, 456) })
    {
        editor->setSize (size.x, size.y);
        pumpMessages (20);
        rack().openPresetFolderNotFoundWndw();
        pumpMessages (20);
        juce::CallOutBox* box = nullptr;
        // Children are ordered from back to front, so the last match is the frontmost box.
        for (auto* c : editor->getChildren())
            if (auto* b = dynamic_cast<juce::CallOutBox*> (c))
                box = b;
        ASSERT_NE (box, nullptr) << size.x;
        auto* notice = box->getNumChildComponents() == 1 ? dynamic_cast<VykMessageWindow*> (box->getChildComponent (0)) : nullptr;
        ASSERT_NE (notice, nullptr) << size.x;

        const int w = notice->getWidth(), h = notice->getHeight();
        // The ratio is taken from the truncated sizes, not from an exact 3: a rack 185 high gives
        // 55 by 18, which is 3.06.
        const int partW = (int) (rack().getHeight() * 0.3), partH = (int) (rack().getHeight() * 0.1);
        EXPECT_NEAR ((double) w / h, (double) partW / partH, 0.05) << size.x;
        EXPECT_GE (h, partH) << size.x;
        EXPECT_LE (h, 90) << size.x; // no larger than the text needs
        EXPECT_LT (w, editor->getWidth() / 4) << size.x;

        // The text: at least 9 px of rows (a 13 pt line), all within the text area.
        const auto image = notice->createComponentSnapshot (notice->getLocalBounds(), true, 1.0f);
        const auto text = juce::Colour (0xffccced4);
        juce::Rectangle<int> inked;
        // Grows a rectangle around each pixel within 40 of the text colour. Hits at (10, 5) and
        // (12, 7), for example, give a 3 by 3 rectangle at (10, 5).
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (vykgui::countPixels (image, { x, y, 1, 1 }, text, 40) > 0)
                    inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });
        ASSERT_FALSE (inked.isEmpty()) << size.x;
        EXPECT_GE (inked.getHeight(), 9) << size.x;
        EXPECT_TRUE (notice->getBoxArea().contains (inked)) << size.x;
        // Unsqueezed: the line is as wide as the font makes it.
        const float lineWidth = juce::Font ("SemiBold", 1.0f, juce::Font::bold)
                                    .withPointHeight (VykMessageWindow::minimumTextPoints)
                                    .getStringWidthFloat ("Preset folder not found");
        // The ink is a little narrower than the measured line, which includes the space beside the
        // outer letters, and faint edge pixels are not counted. The factor 0.9 allows for that.
        EXPECT_GE ((float) inked.getWidth(), lineWidth * 0.9f) << size.x;

        // The box is dismissed through a posted message, so messages are pumped before the next
        // round looks for its own box.
        box->dismiss();
        pumpMessages (50);
    }
}
