#include "tests/gui/RackTestSupport.h"
#include "gui/modulation/ModPresetFiles.h"
#include "gui/modulation/MpeEditor.h"
#include "gui/modulation/StepLfoEditor.h"
#include "gui/base/MessageWindow.h"
#include "support/SpecialFiles.h"
#include "gui/base/PresetFiles.h"
#include "plugin/PresetArchive.h"

// The preset dialogs of every kind of preset (whole state, effect unit, rack, envelope,
// step LFO): where they start on a fresh install, and the desktop's own file dialog,
// which belongs to the editor that opened it.
namespace
{
using namespace vykgui;

// Installs `services` for the fixture's whole life (before the processor reads its settings).
template <class Services>
struct WithServices
{
    WithServices() : previous (&VykPlatformServices::get()) { VykPlatformServices::setInstance (&services); }
    ~WithServices() { VykPlatformServices::setInstance (previous); }
    Services services;
    VykPlatformServices* previous;
};

// One kind of preset, driven through its own panel's menu.
struct Kind
{
    const char* name;
    const char* defaultFolder; // below the preset root
    std::function<void()> list; // builds the preset menu
    std::function<void()> saveAs;
    std::function<void()> chooseFolder;
    std::function<juce::StringArray()> listed; // the files the menu lists, rebuilt
    std::function<void (const juce::File&)> load; // as the menu loads a listed file (whole state: dropped)
    juce::int64 maxBytes; // the largest file a load of this kind reads
};

template <class Services>
struct PresetDialogsFixture : WithServices<Services>, RackFixture
{
    void SetUp() override
    {
        RackFixture::SetUp();
        addModulationPanels();
    }

    // A new editor with the envelope and step-LFO panels in it.
    void reopen()
    {
        open();
        addModulationPanels();
    }

    void addModulationPanels()
    {
        envelope = std::make_unique<VykMod2_MpePanel> (proc->mpeData[0], 0);
        stepLfo = std::make_unique<VykMod_StepLfoPanel> (proc->stepLfoData[0], 0);
        for (juce::Component* panel : { (juce::Component*) envelope.get(), (juce::Component*) stepLfo.get() })
        {
            editor->addChildComponent (*panel);
            panel->setSize (800, 400);
        }
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        envelope.reset();
        stepLfo.reset();
        RackFixture::TearDown();
    }

    std::vector<Kind> kinds()
    {
        auto& e = *editor;
        auto& oct = content().octave();
        auto& r = rack();
        auto& env = *envelope;
        auto& slfo = *stepLfo;
        return {
            { "whole state", "VYK-Marquill2_free", [&e, this]
              { e.openPresetMenu (&menuBar().preset); },
              [&e]
              { e.menuItemSelected (VykMainMenuHandler::saveAsId); },
              [&e]
              { e.menuItemSelected (VykMainMenuHandler::setPresetFolderId); },
              [&e, this]
              {
                  auto folder = proc->settings().presetLocationValue.toString();
                  juce::String current;
                  e.getMyPresetPopupMenu (folder, current);
                  return e.presetList.getFiles();
              },
              [&e] (const juce::File& f)
              { e.filesDropped ({ f.getFullPathName() }, 10, 10); },
              VykPresetArchive::maxArchiveBytes },
            { "effect unit", "VYK-MidiFX/Octave", [&oct]
              { oct.getMyMenu(); },
              [&oct]
              { oct.menuHandler (VykMidiFxPanelBase::saveAsId); },
              [&oct]
              { oct.menuHandler (VykMidiFxPanelBase::setFolderId); },
              [&oct]
              {
                  oct.getMyMenu();
                  return oct.presetFileList;
              },
              [&oct] (const juce::File& f)
              {
                  oct.presetFileList = { f.getFullPathName() };
                  oct.presetLoadHandler (0);
              },
              vykpresetfiles::maxPresetFileBytes },
            { "rack", "VYK-MidiFX/Rack", [&r]
              { r.getMyMidiFxMenu(); },
              [&r]
              { r.midiFxMenuHandler (VykMidiFX_MainPanel::saveAsId); },
              [&r]
              { r.midiFxMenuHandler (VykMidiFX_MainPanel::setFolderId); },
              [&r]
              {
                  r.getMyMidiFxMenu();
                  return r.presetFileList;
              },
              [&r] (const juce::File& f)
              {
                  r.presetFileList = { f.getFullPathName() };
                  r.presetLoadHandler (0);
              },
              vykpresetfiles::maxPresetFileBytes },
            { "envelope", "VYK-Brask2", [&env]
              { env.getMyPresetMenu(); },
              [&env]
              { env.presetMenuHandler (vykmodpresets::saveAsId); },
              [&env]
              { env.presetMenuHandler (vykmodpresets::setFolderId); },
              [&env]
              {
                  env.getMyPresetMenu();
                  return env.presetFiles;
              },
              [&env] (const juce::File& f)
              {
                  env.presetFiles = { f.getFullPathName() };
                  env.presetLoadHandler (0);
              },
              vykmodpresets::maxPresetTextChars },
            { "step LFO", "VYK-Rillo3", [&slfo]
              { slfo.getMyPresetMenu(); },
              [&slfo]
              { slfo.presetMenuHandler (vykmodpresets::saveAsId); },
              [&slfo]
              { slfo.presetMenuHandler (vykmodpresets::setFolderId); },
              [&slfo]
              {
                  slfo.getMyPresetMenu();
                  return slfo.presetPaths;
              },
              [&slfo] (const juce::File& f)
              {
                  slfo.presetPaths = { f.getFullPathName() };
                  slfo.presetLoadHandler (0);
              },
              vykmodpresets::maxPresetTextChars },
        };
    }

    std::unique_ptr<VykMod2_MpePanel> envelope;
    std::unique_ptr<VykMod_StepLfoPanel> stepLfo;
};

// A user who types "First" into the save dialog and presses Save: the file lands in the
// folder the dialog starts in (nothing is saved when that folder does not exist, as the
// dialog would then start in its parent).
struct TypesANameWhereTheDialogStarts : vyktest::TestServices
{
    void chooseFile (juce::Component&, const juce::String&, const juce::File& initial, const juce::String&, bool save,
                     bool, std::function<void (const juce::File&)> callback) override
    {
        if (callback && save)
            callback (initial.isDirectory() ? initial.getChildFile ("First") : juce::File());
    }
};

// The desktop's file dialog and its questions, as users see them; everything else as in
// the other tests.
struct DesktopDialogs : vyktest::TestServices
{
    void chooseFile (juce::Component& owner, const juce::String& title, const juce::File& initial,
                     const juce::String& patterns, bool save, bool folder,
                     std::function<void (const juce::File&)> callback) override
    {
        desktop.chooseFile (owner, title, initial, patterns, save, folder, std::move (callback));
    }
    void confirmOverwrite (juce::Component& owner, const juce::File& file, std::function<void (bool)> answer) override
    {
        desktop.confirmOverwrite (owner, file, std::move (answer));
    }
    VykDesktopServices desktop;
};

// The windows of one class on the desktop (file dialogs, message boxes).
template <class Window>
std::vector<Window*> onTheDesktop()
{
    std::vector<Window*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<Window*> (desktop.getComponent (i)))
            found.push_back (w);
    return found;
}

std::vector<juce::FileChooserDialogBox*> dialogsOnTheDesktop() { return onTheDesktop<juce::FileChooserDialogBox>(); }

using FreshInstall = PresetDialogsFixture<TypesANameWhereTheDialogStarts>;
using DesktopPresetDialogs = PresetDialogsFixture<DesktopDialogs>;
} // namespace

// On a fresh install no preset folder exists: listing creates the default folder, and the
// first "Save as..." starts in it, writes into it and is listed at once.
TEST_F (FreshInstall, FirstSaveOfEveryKindLandsInItsDefaultFolderAndIsListed)
{
    VYK_REQUIRE_DISPLAY();
    const auto root = VykPlatformServices::get().getPresetRoot();
    ASSERT_FALSE (root.exists());
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        const auto folder = root.getChildFile (kind.defaultFolder);
        kind.list();
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (folder.isDirectory());
        folder.deleteRecursively(); // saving alone creates it too

        kind.saveAs();
        pumpMessages (20);
        const auto files = kind.listed();
        ASSERT_EQ (files.size(), 1);
        EXPECT_TRUE (juce::File (files[0]).isAChildOf (folder)) << files[0];
        EXPECT_EQ (juce::File (files[0]).getFileNameWithoutExtension(), "First");
    }

    // A folder the user chose is never created.
    const auto gone = root.getChildFile ("chosen-then-removed");
    proc->settings().mpePresetFolder = gone.getFullPathName();
    envelope->getMyPresetMenu();
    EXPECT_FALSE (gone.exists());
}

// Typing the name of an existing preset without its extension: every kind asks before
// replacing the file, which stays as it was until the answer is "Overwrite".
TEST_F (FreshInstall, SaveAsTheNameOfAnExistingPresetOfEveryKindAsksFirst)
{
    VYK_REQUIRE_DISPLAY();
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        services.answerOverwriteAtOnce = true;
        kind.list();
        juce::PopupMenu::dismissAllActiveMenus();
        kind.saveAs();
        pumpMessages (20);
        const auto files = kind.listed();
        ASSERT_EQ (files.size(), 1);
        const juce::File file (files[0]);
        ASSERT_EQ (file.getFileNameWithoutExtension(), "First");
        ASSERT_TRUE (file.replaceWithText ("the old preset"));

        services.answerOverwriteAtOnce = false;
        services.overwriteQuestions.clear();
        kind.saveAs();
        pumpMessages (20);
        ASSERT_EQ (services.overwriteQuestions, juce::StringArray (file.getFullPathName()));
        EXPECT_EQ (file.loadFileAsString(), "the old preset") << "replaced before the answer";
        ASSERT_TRUE (services.pendingOverwriteAnswer != nullptr);
        auto answer = std::move (services.pendingOverwriteAnswer);
        answer (true);
        pumpMessages (20);
        EXPECT_NE (file.loadFileAsString(), "the old preset") << "not replaced after Overwrite";
        EXPECT_EQ (kind.listed().size(), 1);
    }
    services.answerOverwriteAtOnce = true;
}

// Every preset dialog is the editor's: it opens over the editor, a second one replaces
// the first, and closing the editor closes it without an answer.
TEST_F (DesktopPresetDialogs, EveryDialogOpensOverTheEditorAndClosesWithIt)
{
    VYK_REQUIRE_DISPLAY();
    const size_t numKinds = kinds().size();
    for (size_t k = 0; k < numKinds; ++k)
    {
        for (bool folderDialog : { false, true })
        {
            if (editor == nullptr)
                reopen();
            const auto kind = kinds()[k];
            SCOPED_TRACE (juce::String (kind.name) + (folderDialog ? ", folder dialog" : ", save dialog"));
            editor->addToDesktop (0);
            editor->setTopLeftPosition (40, 30);
            editor->setVisible (true);
            pumpMessages (30);
            kind.list();
            juce::PopupMenu::dismissAllActiveMenus();
            auto folders = [this]
            {
                return juce::StringArray { proc->settings().presetLocationValue.toString(), proc->settings().midiFxPresetFolders[0],
                                           proc->settings().midiFxPresetFolders[PluginSettingState::rackPresetFolder], proc->settings().mpePresetFolder, proc->settings().stepLfoPresetFolder };
            };
            const auto foldersBefore = folders();

            (folderDialog ? kind.chooseFolder : kind.saveAs)();
            pumpMessages (30);
            auto dialogs = dialogsOnTheDesktop();
            ASSERT_EQ (dialogs.size(), 1u);
            EXPECT_TRUE (dialogs[0]->isShowing());
            EXPECT_EQ (VykDesktopServices::openDialogOf (*editor), dialogs[0]);
            EXPECT_EQ (dialogs[0]->getScreenBounds().getCentre(), editor->getScreenBounds().getCentre());

            // The next dialog of the same editor replaces this one.
            (folderDialog ? kind.saveAs : kind.chooseFolder)();
            pumpMessages (30);
            dialogs = dialogsOnTheDesktop();
            ASSERT_EQ (dialogs.size(), 1u);
            EXPECT_EQ (VykDesktopServices::openDialogOf (*editor), dialogs[0]);

            // Closed with the editor (whose panels go first): the dialog goes and answers nothing.
            envelope.reset();
            stepLfo.reset();
            close();
            pumpMessages (50);
            EXPECT_TRUE (dialogsOnTheDesktop().empty());
            EXPECT_EQ (folders(), foldersBefore);
        }
    }
}

// "Save" over the current envelope or step-LFO preset asks with "OK" and "Cancel":
// Cancel writes nothing (and asks for no new name), OK writes the file again.
TEST_F (FreshInstall, EnvelopeAndStepLfoSaveAskOkOrCancel)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    struct Case
    {
        const char* name;
        std::function<void (int)> menu;
        std::function<juce::String()> current;
    };
    const Case cases[] = {
        { "envelope", [this] (int id)
          { envelope->presetMenuHandler (id); },
          [this]
          { return envelope->presetLink.targetPath(); } },
        { "step LFO", [this] (int id)
          { stepLfo->presetMenuHandler (id); },
          [this]
          { return stepLfo->presetLink.targetPath(); } },
    };
    auto question = [this]() -> VykOverWritePresetWndw*
    {
        for (auto* c : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                return dynamic_cast<VykOverWritePresetWndw*> (box->getChildComponent (0));
        return nullptr;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.menu (vykmodpresets::saveAsId);
        const juce::File file (c.current());
        ASSERT_TRUE (file.existsAsFile());
        const auto folder = file.getParentDirectory();
        ASSERT_TRUE (file.replaceWithText ("old"));

        for (bool ok : { false, true })
        {
            c.menu (vykmodpresets::saveId);
            ASSERT_TRUE (vyktest::waitUntil ([&]
                                             { return question() != nullptr; }));
            auto* q = question();
            EXPECT_EQ (q->overwriteButton.getButtonText(), "OK");
            EXPECT_EQ (q->saveAsNewButton.getButtonText(), "Cancel");
            (ok ? q->overwriteButton : q->saveAsNewButton).triggerClick();
            EXPECT_TRUE (vyktest::waitUntil ([&]
                                             { return question() == nullptr; }));
            EXPECT_EQ (file.loadFileAsString() == "old", ! ok);
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
        }
    }
}

// Named pipes and links to /dev/zero in a preset folder are no presets: no menu of any
// kind lists them, and loading one (a listed file replaced since, a dropped file) reads
// nothing and returns at once; so does a file far too large to be a preset, which no
// menu lists either (a file of the largest size a load of its kind reads is listed).
TEST_F (FreshInstall, NamedPipesAndDevicesInPresetFoldersAreNeitherListedNorRead)
{
    VYK_REQUIRE_DISPLAY();
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        kind.saveAs(); // "First" in the default folder, made now
        pumpMessages (20);
        auto files = kind.listed();
        ASSERT_EQ (files.size(), 1);
        const auto extension = juce::File (files[0]).getFileExtension();
        const auto folder = juce::File (files[0]).getParentDirectory();
        const auto sub = folder.getChildFile ("sub");
        ASSERT_TRUE (sub.createDirectory().wasOk());
        for (const auto& dir : { folder, sub })
        {
            ASSERT_TRUE (vyktest::makeNamedPipe (dir.getChildFile ("pipe" + extension)));
            ASSERT_TRUE (vyktest::makeLinkToZero (dir.getChildFile ("zero" + extension)));
        }
        ASSERT_TRUE (vyktest::makeSparseFile (folder.getChildFile ("huge" + extension), vyktest::twoHundredMegabytes));
        ASSERT_TRUE (vyktest::makeSparseFile (folder.getChildFile ("limit" + extension), kind.maxBytes));
        ASSERT_TRUE (vyktest::makeSparseFile (sub.getChildFile ("over" + extension), kind.maxBytes + 1));

        juce::StringArray names;
        for (const auto& f : kind.listed())
            names.add (juce::File (f).getRelativePathFrom (folder));
        EXPECT_EQ (names.joinIntoString (", "), "First" + extension + ", limit" + extension);

        for (const auto& file : { folder.getChildFile ("pipe" + extension), sub.getChildFile ("pipe" + extension),
                                  folder.getChildFile ("zero" + extension), folder.getChildFile ("huge" + extension) })
        {
            SCOPED_TRACE (file.getRelativePathFrom (folder));
            vyktest::PipeWatch watch (file, 3000);
            kind.load (file);
            EXPECT_FALSE (watch.hadToRelease()) << "the load waited on a named pipe";
        }
        sub.deleteRecursively();
    }
}

namespace
{
std::vector<juce::AlertWindow*> alertsOnTheDesktop() { return onTheDesktop<juce::AlertWindow>(); }

template <class Child>
Child* findChildOfClass (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Child*> (c))
            return found;
        if (auto* found = findChildOfClass<Child> (*c))
            return found;
    }
    return nullptr;
}

// In the open save dialog: names a file "Existing" and presses Save. The file named
// exists (the dialog asks), or, with `writtenExists`, only the files that saving under
// that name writes exist (the preset's "Save as" asks).
void chooseAnExistingFile (juce::Component& dialog, bool writtenExists = false)
{
    auto* browser = findChildOfClass<juce::FileBrowserComponent> (dialog);
    ASSERT_NE (browser, nullptr);
    if (writtenExists)
    {
        for (auto* extension : { ".zip", ".midifxoct", ".midifxrack", ".vykmpe", ".vykrillo3" })
            ASSERT_TRUE (browser->getRoot().getChildFile (juce::String ("Existing") + extension).replaceWithText ("old"));
    }
    else
        ASSERT_TRUE (browser->getRoot().getChildFile ("Existing").replaceWithText ("old"));
    browser->setFileName ("Existing");
    std::function<juce::Button*(juce::Component&)> saveButton = [&] (juce::Component& c) -> juce::Button*
    {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == browser->getActionVerb())
                return b;
            if (auto* b = saveButton (*child))
                return b;
        }
        return nullptr;
    };
    auto* save = saveButton (dialog);
    ASSERT_NE (save, nullptr);
    save->triggerClick();
}
} // namespace

// The message boxes that an editor's dialogs and menus put on the desktop go with the
// editor, as its dialogs do: the save dialog's question whether to overwrite a file (of
// every kind of preset), and the notice that a preset folder was not found.
TEST_F (DesktopPresetDialogs, QuestionsAndNoticesCloseWithTheEditor)
{
    VYK_REQUIRE_DISPLAY();
    struct Case
    {
        juce::String name;
        std::function<void()> open;
        const char* title;
    };
    std::vector<Case> cases;
    for (size_t k = 0; k < kinds().size(); ++k)
        cases.push_back ({ juce::String (kinds()[k].name) + ": overwrite question", [this, k]
                           {
                               kinds()[k].saveAs();
                               pumpMessages (30);
                               auto dialogs = dialogsOnTheDesktop();
                               ASSERT_EQ (dialogs.size(), 1u);
                               chooseAnExistingFile (*dialogs[0]);
                           },
                           "File already exists" });
    cases.push_back ({ "envelope: folder notice", [this]
                       {
                           proc->settings().mpePresetFolder = {};
                           envelope->presetMenuHandler (vykmodpresets::openFolderId);
                       },
                       "" });
    cases.push_back ({ "step LFO: folder notice", [this]
                       {
                           proc->settings().stepLfoPresetFolder = {};
                           stepLfo->presetMenuHandler (vykmodpresets::openFolderId);
                       },
                       "" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (editor == nullptr)
            reopen();
        editor->addToDesktop (0);
        editor->setTopLeftPosition (40, 30);
        editor->setVisible (true);
        pumpMessages (30);
        c.open();
        pumpMessages (30);
        auto alerts = alertsOnTheDesktop();
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0]->getName(), c.title);

        envelope.reset();
        stepLfo.reset();
        close();
        pumpMessages (50);
        EXPECT_TRUE (alertsOnTheDesktop().empty()) << "a message box outlived the editor";
        EXPECT_TRUE (dialogsOnTheDesktop().empty());
        for (auto* left : alertsOnTheDesktop())
            delete left;
    }
}

// "Overwrite" in the question whether to replace the file a "Save as" writes, answered by
// Return or by a click, saves the preset and closes the question; none stays on the
// desktop (Cancel opens the save dialog again, which replaces it).
TEST_F (DesktopPresetDialogs, AnsweredOverwriteQuestionCloses)
{
    VYK_REQUIRE_DISPLAY();
    const size_t numKinds = kinds().size();
    for (size_t k = 0; k < numKinds; ++k)
        for (const bool byReturn : { true, false })
        {
            if (editor == nullptr)
                reopen();
            SCOPED_TRACE (juce::String (kinds()[k].name) + (byReturn ? ", Return" : ", click"));
            editor->addToDesktop (0);
            editor->setTopLeftPosition (40, 30);
            editor->setVisible (true);
            pumpMessages (30);
            kinds()[k].saveAs();
            pumpMessages (30);
            auto dialogs = dialogsOnTheDesktop();
            ASSERT_EQ (dialogs.size(), 1u);
            const auto folder = findChildOfClass<juce::FileBrowserComponent> (*dialogs[0])->getRoot();
            chooseAnExistingFile (*dialogs[0], true);
            vyktest::waitUntil ([]
                                { return ! alertsOnTheDesktop().empty(); });
            auto alerts = alertsOnTheDesktop();
            ASSERT_EQ (alerts.size(), 1u);
            auto* question = alerts[0];
            EXPECT_EQ (question->getName(), "File already exists");
            EXPECT_TRUE (question->isShowing());

            if (byReturn)
                EXPECT_TRUE (static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
            else
                for (auto* child : question->getChildren())
                    if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == "Overwrite")
                        b->triggerClick();
            vyktest::waitUntil ([]
                                { return alertsOnTheDesktop().empty(); });
            EXPECT_TRUE (alertsOnTheDesktop().empty()) << "the answered question stays on the desktop";
            EXPECT_TRUE (dialogsOnTheDesktop().empty());

            juce::StringArray replaced;
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "Existing.*"))
                if (f.loadFileAsString() != "old")
                    replaced.add (f.getFileName());
            EXPECT_EQ (replaced.size(), 1) << "saved: " << replaced.joinIntoString (", ");
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "Existing*"))
                f.deleteFile();

            envelope.reset();
            stepLfo.reset();
            close();
            pumpMessages (20);
        }
}
