#include "tests/gui/EditorTestSupport.h"
#include "gui/base/MessageWindow.h"

// The editor's menus and preset commands, end to end through the editor and its menu bar.
namespace
{
using namespace vykgui;

struct PresetWiring : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        static int counter = 0;
        folder = vyktest::TestServices::current().root.getChildFile ("wiring-" + juce::String (++counter));
        folder.createDirectory();
        makeProcessor().settings().presetLocationValue = folder.getFullPathName();
        open();
    }

    void TearDown() override
    {
        closeCallOuts();
        EditorFixture::TearDown();
    }

    float param (const char* id)
    {
        float v = -999.0f;
        proc->params().getValueFromValueTree (v, proc->params().paramProfile.indexOf (id));
        return v;
    }
    void set (const char* id, float v) { proc->params().setValueToValueTree (proc->params().paramProfile.indexOf (id), v); }

    juce::CallOutBox* findCallOut()
    {
        for (auto* c : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                return box;
        return nullptr;
    }
    template <class T>
    T* callOutContent()
    {
        auto* box = findCallOut();
        return box != nullptr && box->getNumChildComponents() == 1 ? dynamic_cast<T*> (box->getChildComponent (0)) : nullptr;
    }
    void closeCallOuts()
    {
        if (editor != nullptr)
            if (auto* box = findCallOut())
                box->dismiss();
        pumpMessages (50);
    }

    juce::String shownName()
    {
        pumpMessages (20); // the name reaches the button through a value listener
        return menuBar().preset.getButtonText();
    }

    // The preset menu's id of the item `name`, as a click on it picks it (0: not listed).
    int presetMenuId (const juce::String& name)
    {
        editor->openPresetMenu (&menuBar().preset);
        juce::PopupMenu::dismissAllActiveMenus();
        auto presetFolder = proc->settings().presetLocationValue.toString();
        auto current = proc->settings().presetFilePath;
        const auto menu = editor->getMyPresetPopupMenu (presetFolder, current);
        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            if (item.getItem().text == name)
                return item.getItem().itemID;
        return 0;
    }

    // Save on the menu bar, answered "Overwrite".
    void saveAndOverwrite()
    {
        menuBar().save.triggerClick();
        ASSERT_TRUE (vyktest::waitUntil ([&]
                                         { return callOutContent<VykOverWritePresetWndw>() != nullptr; }));
        callOutContent<VykOverWritePresetWndw>()->overwriteButton.triggerClick();
        pumpMessages (80);
    }

    static juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }

    juce::File folder;
};
} // namespace

TEST_F (PresetWiring, SaveButtonAsksThenSavesAsAndOverwrites)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& services = vyktest::TestServices::current();
    set ("seq_velo", 0.2f);

    // No current preset: "Overwrite" ends in the save-as chooser too.
    services.nextChosenFile = folder.getChildFile ("First");
    menuBar().save.triggerClick();
    pumpMessages (50);
    auto* question = callOutContent<VykOverWritePresetWndw>();
    ASSERT_NE (question, nullptr);
    question->overwriteButton.triggerClick();
    vyktest::waitUntil ([&]
                        { return findCallOut() == nullptr && folder.getChildFile ("First.zip").existsAsFile() && shownName() == ("First"); });
    EXPECT_EQ (findCallOut(), nullptr);
    EXPECT_TRUE (folder.getChildFile ("First.zip").existsAsFile());
    EXPECT_EQ (shownName(), "First");

    // With a current preset "Overwrite" writes it again...
    set ("seq_velo", 0.7f);
    menuBar().save.triggerClick();
    vyktest::waitUntil ([&]
                        { return (callOutContent<VykOverWritePresetWndw>()) != nullptr; });
    ASSERT_NE (callOutContent<VykOverWritePresetWndw>(), nullptr);
    callOutContent<VykOverWritePresetWndw>()->overwriteButton.triggerClick();
    pumpMessages (80);
    auto xml = VykPresetArchive::read (folder.getChildFile ("First.zip"));
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getDoubleAttribute ("seq_velo"), 0.7, 1.0e-6);

    // ... and "Save as new" asks for a name even then.
    services.nextChosenFile = folder.getChildFile ("Second.zip");
    menuBar().save.triggerClick();
    vyktest::waitUntil ([&]
                        { return (callOutContent<VykOverWritePresetWndw>()) != nullptr; });
    ASSERT_NE (callOutContent<VykOverWritePresetWndw>(), nullptr);
    callOutContent<VykOverWritePresetWndw>()->saveAsNewButton.triggerClick();
    vyktest::waitUntil ([&]
                        { return folder.getChildFile ("Second.zip").existsAsFile() && proc->settings().presetFilePath == folder.getChildFile ("Second.zip").getFullPathName() && shownName() == ("Second"); });
    EXPECT_TRUE (folder.getChildFile ("Second.zip").existsAsFile());
    EXPECT_EQ (proc->settings().presetFilePath, folder.getChildFile ("Second.zip").getFullPathName());
    EXPECT_EQ (shownName(), "Second");
}

// The question draws its buttons with the flat look, shows above the floating modulation
// window, and answers to the keyboard: Return as "Overwrite", Escape as nothing.
TEST_F (PresetWiring, QuestionLooksFlatShowsOnTopAndAnswersKeys)
{
    VYK_REQUIRE_DISPLAY();
    auto& services = vyktest::TestServices::current();
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& seq = *mainPanel().seqArea;
    seq.openModFloatWndw (0);
    pumpMessages (30);
    ASSERT_TRUE (seq.isModFloatWndwShown());

    struct Case
    {
        const char* name;
        int key;
        const char* written; // the file the answer writes, or nullptr
    };
    for (const auto& c : { Case { "Escape", juce::KeyPress::escapeKey, nullptr },
                           Case { "Return", juce::KeyPress::returnKey, "Keyed" } })
    {
        SCOPED_TRACE (c.name);
        services.nextChosenFile = folder.getChildFile ("Keyed");
        menuBar().save.triggerClick();
        vyktest::waitUntil ([&]
                            { return callOutContent<VykOverWritePresetWndw>() != nullptr; });
        auto* box = findCallOut();
        auto* question = callOutContent<VykOverWritePresetWndw>();
        ASSERT_NE (question, nullptr);

        // Above the modulation window, which stays on top of the panels.
        const auto& children = editor->getChildren();
        EXPECT_GT (children.indexOf (box), children.indexOf (&seq.floatWindow));
        EXPECT_TRUE (box->isAlwaysOnTop());

        // Flat buttons: 0x8c3d24 up to their corners (the default look frames and rounds them).
        const auto image = question->createComponentSnapshot (question->getLocalBounds(), true, 1.0f);
        for (auto* button : { &question->overwriteButton, &question->saveAsNewButton })
        {
            const auto r = button->getBounds();
            EXPECT_TRUE (pixelNear (image, r.getX(), r.getY(), juce::Colour (0xff8c3d24), 3));
            EXPECT_TRUE (pixelNear (image, r.getRight() - 1, r.getBottom() - 1, juce::Colour (0xff8c3d24), 3));
            EXPECT_TRUE (pixelNear (image, r.getX() + 2, r.getCentreY(), juce::Colour (0xff8c3d24), 3));
        }

        // Keys go to the question, not to its buttons. Whether its window has the focus
        // is the window manager's choice on a shared display, so the key is handed over.
        EXPECT_TRUE (question->getWantsKeyboardFocus());
        EXPECT_FALSE (question->overwriteButton.getWantsKeyboardFocus());
        EXPECT_TRUE (question->keyPressed (juce::KeyPress (c.key)));
        EXPECT_TRUE (vyktest::waitUntil ([&]
                                         { return findCallOut() == nullptr; }));
        EXPECT_EQ (folder.getChildFile ("Keyed.zip").existsAsFile(), c.written != nullptr);
    }
    seq.closeModFloatWndw();
}

TEST_F (PresetWiring, ArrowsMenuIdsDropAndInitialise)
{
    auto& services = vyktest::TestServices::current();
    for (auto [name, velo] : { std::pair<const char*, float> { "a", 0.1f }, { "b", 0.2f }, { "c", 0.3f } })
    {
        set ("seq_velo", velo);
        services.nextChosenFile = folder.getChildFile (name);
        editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    }
    ASSERT_EQ (proc->settings().presetFilePath, folder.getChildFile ("c.zip").getFullPathName());

    struct Step
    {
        int arrow;
        const char* current;
        float velo;
    };
    const Step steps[] = { { 1, "a", 0.1f }, { 1, "b", 0.2f }, { 0, "a", 0.1f }, { 0, "c", 0.3f } };
    // The saved presets carry the default envelope; the loads must replace these points.
    auto& envelope = mainPanel().seqArea->floatContent.unitPanels[3]->mpePanel;
    ASSERT_GT (showExtraPoints (envelope, 2), 1);
    for (const auto& s : steps)
    {
        (s.arrow != 0 ? menuBar().next : menuBar().prev).triggerClick();
        vyktest::waitUntil ([&]
                            { return proc->settings().presetFilePath == (folder.getChildFile (juce::String (s.current) + ".zip").getFullPathName()) && std::abs (param ("seq_velo") - s.velo) < 1.0e-5f && shownName() == s.current; });
        EXPECT_EQ (proc->settings().presetFilePath, folder.getChildFile (juce::String (s.current) + ".zip").getFullPathName());
        EXPECT_FLOAT_EQ (param ("seq_velo"), s.velo);
        EXPECT_EQ (shownName(), s.current);
    }
    vyktest::waitUntil ([&]
                        { return envelope.field().getNumPoints() == 1; });
    EXPECT_EQ (envelope.field().getNumPoints(), 1);

    // Menu ids load the listed preset.
    editor->menuItemSelected (2);
    EXPECT_FLOAT_EQ (param ("seq_velo"), 0.2f);
    EXPECT_EQ (proc->settings().presetFilePath, folder.getChildFile ("b.zip").getFullPathName());

    // A drop loads and becomes the current preset.
    editor->filesDropped ({ folder.getChildFile ("a.zip").getFullPathName() }, 5, 5);
    EXPECT_FLOAT_EQ (param ("seq_velo"), 0.1f);
    EXPECT_EQ (proc->settings().presetFilePath, folder.getChildFile ("a.zip").getFullPathName());

    // Initialise: defaults, "init*", no current preset; the panels are told.
    // (the rack's reset brings back its default units).
    mainPanel().rack.getContentPanel()->deleteFxItem (1);
    ASSERT_NE (proc->params().midiFxTree["midifx_order"].toString(), "MIDIFX:20 10 40");
    auto& cleared = mainPanel().seqArea->floatContent.unitPanels[2]->mpePanel;
    ASSERT_GT (showExtraPoints (cleared, 2), 1);
    editor->menuItemSelected (VykMainMenuHandler::initialiseId);
    EXPECT_FLOAT_EQ (param ("seq_velo"), proc->params().paramProfile.getDefVal (proc->params().paramProfile.indexOf ("seq_velo")));
    EXPECT_EQ (shownName(), "init*");
    EXPECT_TRUE (proc->settings().presetFilePath.isEmpty());
    EXPECT_EQ (proc->params().midiFxTree["midifx_order"].toString(), "MIDIFX:20 10 40");
    pumpMessages (300); // any notice still pending from the loads above has landed
    EXPECT_EQ (cleared.field().getNumPoints(), 1);
}

// A listed preset that is refused (another program's archive, a damaged file) loads
// nothing and does not become the current preset: Save after it writes the preset that
// is loaded, and the refused file stays byte for byte as it was (it became the current
// preset before its load, and Save wrote the state over it). The arrows pass over it.
TEST_F (PresetWiring, ARefusedPresetIsNeverWrittenOver)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& services = vyktest::TestServices::current();
    for (auto [name, velo] : { std::pair<const char*, float> { "d-other", 0.4f }, { "b-good", 0.2f } })
    {
        set ("seq_velo", velo);
        services.nextChosenFile = folder.getChildFile (name);
        editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    }
    ASSERT_EQ (proc->settings().presetFilePath, folder.getChildFile ("b-good.zip").getFullPathName());
    const auto foreign = folder.getChildFile ("a-foreign.zip"), damaged = folder.getChildFile ("c-damaged.zip");
    ASSERT_TRUE (VykPresetArchive::write (foreign, "a-foreign.vykpreset", "<OTHERPLUGIN volume=\"1\"/>"));
    ASSERT_TRUE (damaged.replaceWithText ("PK\x03\x04 a damaged archive"));

    for (const auto& refused : { foreign, damaged })
    {
        SCOPED_TRACE (refused.getFileName());
        const auto before = bytesOf (refused);
        const int id = presetMenuId (refused.getFileNameWithoutExtension());
        ASSERT_GT (id, 0);
        editor->menuItemSelected (id);
        EXPECT_EQ (proc->settings().presetFilePath, folder.getChildFile ("b-good.zip").getFullPathName());
        EXPECT_EQ (shownName(), "b-good");

        // Save, "Overwrite": the preset that is loaded is written.
        set ("seq_velo", 0.7f);
        saveAndOverwrite();
        EXPECT_EQ (bytesOf (refused), before);
        auto saved = VykPresetArchive::read (folder.getChildFile ("b-good.zip"));
        ASSERT_NE (saved, nullptr);
        EXPECT_NEAR (saved->getDoubleAttribute ("seq_velo"), 0.7, 1.0e-6);
    }

    // Next from b-good passes over c-damaged to d-other, previous back over it to b-good.
    for (auto [arrow, name, velo] : { std::tuple { &menuBar().next, "d-other", 0.4f }, std::tuple { &menuBar().prev, "b-good", 0.7f } })
    {
        arrow->triggerClick();
        vyktest::waitUntil ([&, name = name]
                            { return shownName() == name; });
        EXPECT_EQ (proc->settings().presetFilePath, folder.getChildFile (juce::String (name) + ".zip").getFullPathName());
        EXPECT_FLOAT_EQ (param ("seq_velo"), velo);
    }
}

// Save on the menu bar writes the preset the editor shows and no other. Preset A is loaded
// from the menu and edited; then a preset file X is dropped on the editor (Save writes X's
// state into X), or the host loads a state made while A was loaded (Save asks for a name,
// and the chooser cancelled writes nothing). A's bytes stay as they were either way.
TEST_F (PresetWiring, SaveAfterADropOrAHostLoadWritesOnlyTheShownPreset)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& services = vyktest::TestServices::current();
    for (auto [name, velo] : { std::pair { "A", 0.1f }, { "X", 0.2f } })
    {
        set ("seq_velo", velo);
        services.nextChosenFile = folder.getChildFile (name);
        editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    }
    set ("seq_velo", 0.3f);
    proc->cancelTweakMark();
    proc->settings().presetNameValue = "A";
    juce::MemoryBlock hostState;
    proc->getStateInformation (hostState);
    const auto a = folder.getChildFile ("A.zip"), x = folder.getChildFile ("X.zip");

    struct Case
    {
        const char* what;
        std::function<void()> load;
        float velo; // seq_velo after the load
        const char* shown;
        bool asks; // Save asks for a name instead of writing X
    };
    const Case cases[] = {
        { "drop", [&]
          { editor->filesDropped ({ x.getFullPathName() }, 20, 20); },
          0.2f, "X", false },
        { "host state", [&]
          { proc->setStateInformation (hostState.getData(), (int) hostState.getSize()); },
          0.3f, "A", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int id = presetMenuId ("A");
        ASSERT_GT (id, 0);
        editor->menuItemSelected (id);
        ASSERT_EQ (proc->settings().presetFilePath, a.getFullPathName());
        set ("seq_velo", 0.9f);
        const auto aBefore = bytesOf (a), xBefore = bytesOf (x);

        c.load();
        ASSERT_TRUE (vyktest::waitUntil ([&]
                                         { return std::abs (param ("seq_velo") - c.velo) < 1.0e-5f && shownName() == c.shown; }));
        services.nextChosenFile = juce::File(); // a chooser, if asked, is cancelled
        const auto choosersBefore = services.chooserStarts.size();
        saveAndOverwrite();

        EXPECT_TRUE (bytesOf (a) == aBefore) << "A.zip was written";
        EXPECT_EQ (services.chooserStarts.size(), choosersBefore + (c.asks ? 1 : 0));
        if (c.asks)
        {
            EXPECT_TRUE (bytesOf (x) == xBefore) << "X.zip was written";
            EXPECT_TRUE (proc->settings().presetFilePath.isEmpty());
            EXPECT_EQ (shownName(), juce::String (c.shown));
        }
        else
        {
            auto saved = VykPresetArchive::read (x);
            ASSERT_NE (saved, nullptr);
            EXPECT_NEAR (saved->getDoubleAttribute ("seq_velo"), c.velo, 1.0e-6);
            EXPECT_EQ (saved->getStringAttribute ("presetName"), "X");
            EXPECT_EQ (shownName(), "X");
        }
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    }
}

// Save writes the very archive that was loaded, by its own name: "p.ZIP" loaded from the
// menu is written as "p.ZIP", and "p.zip" beside it (another preset, listed too) stays as
// it was; no archive is added. The question names the file it writes over.
TEST_F (PresetWiring, SaveWritesTheArchiveLoadedByItsOwnName)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& services = vyktest::TestServices::current();
    const auto upper = folder.getChildFile ("p.ZIP"), lower = folder.getChildFile ("p.zip");
    set ("seq_velo", 0.1f);
    services.nextChosenFile = folder.getChildFile ("p");
    editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    ASSERT_TRUE (lower.moveFileTo (upper));
    set ("seq_velo", 0.2f);
    services.nextChosenFile = folder.getChildFile ("p");
    editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    ASSERT_TRUE (upper.existsAsFile() && lower.existsAsFile());

    presetMenuId ("p"); // lists the folder as the menu shows it
    const int id = editor->presetList.getFiles().indexOf (upper.getFullPathName()) + 1;
    ASSERT_GT (id, 0);
    editor->menuItemSelected (id);
    ASSERT_FLOAT_EQ (param ("seq_velo"), 0.1f);
    ASSERT_EQ (proc->settings().presetFilePath, upper.getFullPathName());

    set ("seq_velo", 0.7f);
    const auto lowerBefore = bytesOf (lower);
    menuBar().save.triggerClick();
    ASSERT_TRUE (vyktest::waitUntil ([&]
                                     { return callOutContent<VykOverWritePresetWndw>() != nullptr; }));
    EXPECT_EQ (callOutContent<VykOverWritePresetWndw>()->overwriteButton.getTooltip(), "Overwrites " + upper.getFullPathName());
    callOutContent<VykOverWritePresetWndw>()->overwriteButton.triggerClick();
    pumpMessages (80);

    auto saved = VykPresetArchive::read (upper);
    ASSERT_NE (saved, nullptr);
    EXPECT_NEAR (saved->getDoubleAttribute ("seq_velo"), 0.7, 1.0e-6);
    EXPECT_EQ (saved->getStringAttribute ("presetName"), "p");
    EXPECT_TRUE (bytesOf (lower) == lowerBefore) << "p.zip was written";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    EXPECT_EQ (shownName(), "p");
}

TEST_F (PresetWiring, FolderCommandsWebPagesAndAbout)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& services = vyktest::TestServices::current();
    services.openedFolders.clear();
    services.openedPages.clear();

    editor->menuItemSelected (VykMainMenuHandler::openPresetFolderId);
    EXPECT_EQ (services.openedFolders, juce::StringArray (folder.getFullPathName()));
    EXPECT_EQ (findCallOut(), nullptr);

    // A missing folder is told at the Menu button.
    proc->settings().presetLocationValue = folder.getChildFile ("gone").getFullPathName();
    editor->menuItemSelected (VykMainMenuHandler::openPresetFolderId);
    auto* notice = callOutContent<VykMessageWindow>();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "Preset folder not found");
    EXPECT_EQ (services.openedFolders.size(), 1);
    closeCallOuts();

    // "Set Preset Folder Location" takes an existing folder only.
    services.nextChosenFile = folder.getChildFile ("chosen");
    editor->menuItemSelected (VykMainMenuHandler::setPresetFolderId);
    EXPECT_NE (proc->settings().presetLocationValue.toString(), folder.getChildFile ("chosen").getFullPathName());
    folder.getChildFile ("chosen").createDirectory();
    editor->menuItemSelected (VykMainMenuHandler::setPresetFolderId);
    EXPECT_EQ (proc->settings().presetLocationValue.toString(), folder.getChildFile ("chosen").getFullPathName());

    for (int id : { VykMainMenuHandler::visitWebId, VykMainMenuHandler::manualWebId, VykMainMenuHandler::bugReportWebId })
        editor->menuItemSelected (id);
    EXPECT_EQ (services.openedPages.size(), 3);

    editor->menuItemSelected (VykMainMenuHandler::aboutId);
    auto* about = dynamic_cast<VykMessageWindow*> (editor->getMessageOverlay());
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (about->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (about->getText().contains ("VST is a trademark"));
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (pixelNear (image, 2, 2, juce::Colour (0xff000000)));
    EXPECT_TRUE (pixelNear (image, editor->getWidth() / 2, (int) (editor->getHeight() * 0.36), juce::Colour (0xff202020)));

    // A click on it closes it.
    const auto now = juce::Time::getCurrentTime();
    about->mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, about, about, now, {}, now, 1, false });
    EXPECT_FALSE (about->isVisible());
}

TEST_F (PresetWiring, FailedSaveTellsAndChooserResultsAfterCloseDoNothing)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    // The current preset lies where nothing can be written.
    proc->settings().presetFilePath = "/proc/vyk-no-such-folder/p.zip";
    proc->settings().presetNameValue = "p";
    editor->savePreset (0);
    auto* notice = callOutContent<VykMessageWindow>();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "Preset folder not found");
    EXPECT_EQ (shownName(), "p");
    closeCallOuts();

    struct DeferredChooser : vyktest::TestServices
    {
        void chooseFile (juce::Component&, const juce::String&, const juce::File&, const juce::String&, bool, bool,
                         std::function<void (const juce::File&)> cb) override { pending = std::move (cb); }
        std::function<void (const juce::File&)> pending;
    } deferred;
    auto& previous = VykPlatformServices::get();
    VykPlatformServices::setInstance (&deferred);
    editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    close();
    ASSERT_TRUE (deferred.pending != nullptr);
    deferred.pending (folder.getChildFile ("Late"));
    VykPlatformServices::setInstance (&previous);
    EXPECT_FALSE (folder.getChildFile ("Late.zip").exists());
}

TEST_F (PresetWiring, PresetMenuOpensOnlyWithAFolder)
{
    VYK_REQUIRE_DISPLAY();
    editor->addToDesktop (0);
    editor->setVisible (true);

    proc->settings().presetLocationValue = juce::String();
    editor->openPresetMenu (&menuBar().preset);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    proc->settings().presetLocationValue = folder.getFullPathName();
    folder.getChildFile ("one.zip").replaceWithText ("x");
    // A menu closes itself when another program's window takes the focus (tests share the
    // display), so the menu is looked for from the moment the click is delivered, not
    // after a pause, and a click gets a few tries to show one.
    auto clickOpensMenu = [] (juce::Button& b)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            b.triggerClick();
            if (vyktest::waitUntil ([]
                                    { return juce::PopupMenu::dismissAllActiveMenus(); },
                                    2000))
                return true;
        }
        return false;
    };
    EXPECT_TRUE (clickOpensMenu (menuBar().preset));
    EXPECT_TRUE (clickOpensMenu (menuBar().menu));
    vyktest::waitUntil ([&]
                        { return (menuBar().menu.getState()) == juce::Button::buttonNormal; });
    EXPECT_EQ (menuBar().menu.getState(), juce::Button::buttonNormal);
}
