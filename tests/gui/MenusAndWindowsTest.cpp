/*
 * Exercises the plug-in and preset menus, the message, notice and overwrite windows, and the hook
 * that offers MIDI learning on right clicks. Menus are flattened to text lines and compared whole,
 * so one test covers order, ids, ticks and nesting. The window tests put a recording editor and,
 * for call-outs, a recording panel around the real window, press something, and then read what was
 * recorded. Call-outs answer and close through the message loop, so those tests run it before they
 * check. Call-out tests also need the window factory installed for their duration, which a scope
 * object takes care of.
 */
#include "tests/gui/GuiTestHarness.h"
#include "tests/TestServices.h"
#include "gui/shell/MainMenuHandler.h"
#include "gui/base/MessageWindow.h"
#include "gui/base/EditorActions.h"
#include "gui/shell/MidiLearnClickHook.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Menu items as "id:text" (sub-menus as "text>" followed by their items indented,
// separators as "-", ticked items with a trailing "*").
void listItems (const juce::PopupMenu& menu, juce::StringArray& out, const juce::String& indent = {})
{
    // The walk is depth first: a sub-menu's heading is written, then its whole content, then the
    // next item. Separators are tested first, and a sub-menu line carries no id, tick or enabled
    // state, so a change to those on a parent item does not show in the comparison.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.add (indent + "-");
        else if (item.subMenu != nullptr)
        {
            out.add (indent + item.text + ">");
            listItems (*item.subMenu, out, indent + "  ");
        }
        else
            out.add (indent + juce::String (item.itemID) + ":" + item.text + (item.isTicked ? "*" : "")
                     + (item.isEnabled ? "" : " (off)"));
    }
}

juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    listItems (menu, out);
    return out;
}

// An editor that answers the handler like the plug-in's editor, recording the calls.
struct RecordingEditor : public juce::AudioProcessorEditor, public VykMainMenuHandler, public VykEditorActions
{
    // The size is set at once because the tests lay menus and call-outs out inside the editor's
    // bounds.
    explicit RecordingEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1000, 600); }
    void menuItemSelected (int id) override { selected.push_back (id); }
    void closeMessageWndw() override { ++closes; }
    std::vector<int> selected;
    int closes = 0;
};

// Stands in for the panel that asked the question. Answers are kept in order of arrival, so a
// doubled answer shows as a second entry and a dismissed window as an empty list.
struct ProbePanel : public VykMarquill2_GuiBase
{
    void calloutBoxButtonIsClicked (int b) override { answers.push_back (b); }
    std::vector<int> answers;
};

// Looks at the direct children of the given component and returns the first call-out, or null. The
// tests therefore rely on call-outs being children of the editor and not windows of their own on
// the desktop.
juce::CallOutBox* findCallOut (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            return box;
    return nullptr;
}

// Gives null for a null box, for a box without exactly one child and for content of another type.
// The result of findCallOut can thus be passed straight in, and one assertion on the content
// covers each of these failures.
template <class T>
T* contentOf (juce::CallOutBox* box)
{
    return box != nullptr && box->getNumChildComponents() == 1 ? dynamic_cast<T*> (box->getChildComponent (0)) : nullptr;
}

// The factory is shared by the whole process, so it is reset when the test's scope ends and later
// tests do not inherit it. The tests declare this object before the editor, which makes it outlive
// the editor and any call-out in it.
struct InstalledWindows
{
    InstalledWindows() { VykMessageWindow::installNoticeWindows(); }
    ~InstalledWindows() { VykNoticeWindowFactory::get() = {}; }
};

// A single press without drag at (5, 5) in the component, with no mouse button among its
// modifiers; clickWith below is the variant for code that looks at the button.
juce::MouseEvent clickOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 5.0f, 5.0f }, now, 1, false };
}
} // namespace

TEST (PluginMenu, TextsIdsAndOrder)
{
    VykMainMenuHandler handler;
    // Resize ids rise by one for each 10 %, starting with 50 % at 100000019: 100 % is five steps
    // on, at 100000024, and 200 % fifteen steps on, at 100000034.
    const juce::StringArray expected {
        "100000003:Initialize All Param Values", "-",
        "100000006:Set Preset Folder Location", "100000007:Open Preset Folder", "-",
        "Resize>",
        "  100000019:50%", "  100000020:60%", "  100000021:70%", "  100000022:80%", "  100000023:90%",
        "  100000024:100%", "  100000025:110%", "  100000026:120%", "  100000027:130%", "  100000028:140%",
        "  100000029:150%", "  100000030:160%", "  100000031:170%", "  100000032:180%", "  100000033:190%",
        "  100000034:200%", "-",
        "100000014:Reset Window Size", "-",
        "100000008:Visit Vykora", "100000009:Go to Manual Page", "100000010:Bug Report", "-",
        "100000013:About"
    };
    EXPECT_EQ (itemsOf (handler.getMyPluginPopupMenu()), expected) << itemsOf (handler.getMyPluginPopupMenu()).joinIntoString (" | ");
}

TEST (PluginMenu, CommandsAndResizeResults)
{
    using C = VykMainMenuHandler::Command;
    struct Case
    {
        int id;
        C::Kind kind;
        int index;
    };
    // Preset ids and command ids share one number range. Positive numbers up to 99999999 are
    // presets, which pass their id on as the index, and the commands start at 100000001. The last
    // rows probe zero, a negative id, gaps between commands and both sides of the resize block
    // (100000018 and 100000035), which must all give no command.
    const Case cases[] = {
        { 100000001, C::save, 0 },
        { 100000002, C::saveAs, 0 },
        { 100000003, C::initialise, 0 },
        { 100000006, C::setPresetFolder, 0 },
        { 100000007, C::openPresetFolder, 0 },
        { 100000008, C::openWebPage, 0 },
        { 100000009, C::openWebPage, 1 },
        { 100000010, C::openWebPage, 2 },
        { 100000013, C::about, 0 },
        { 100000014, C::resetSize, 0 },
        { 100000019, C::resize, 0 },
        { 100000034, C::resize, 0 },
        { 1, C::loadPreset, 1 },
        { 99999999, C::loadPreset, 99999999 },
        { 0, C::none, 0 },
        { -5, C::none, 0 },
        { 100000004, C::none, 0 },
        { 100000011, C::none, 0 },
        { 100000018, C::none, 0 },
        { 100000035, C::none, 0 },
    };
    for (const auto& c : cases)
    {
        const auto cmd = VykMainMenuHandler::commandFor (c.id);
        EXPECT_EQ (cmd.kind, c.kind) << c.id;
        // The index is compared just for the kinds that use it; the zeros in the other rows of the
        // table are placeholders.
        if (c.kind == C::openWebPage || c.kind == C::loadPreset)
        {
            EXPECT_EQ (cmd.index, c.index) << c.id;
        }
    }

    struct Size
    {
        int id;
        juce::Point<int> shown, hidden;
        float scale;
    };
    // The width is 1140 times the scale and the taller height 650 times the scale, in whole
    // pixels: 1.3 gives 1482 by 844, not 845. The smaller height cannot be had by scaling the 100
    // % figure, since 2 x 451 is 902 while 903 is wanted here. A change to the arithmetic or to
    // the order of rounding shows up in these rows.
    const Size sizes[] = {
        { 100000019, { 570, 325 }, { 570, 225 }, 0.5f },
        { 100000024, { 1140, 650 }, { 1140, 451 }, 1.0f },
        { 100000027, { 1482, 844 }, { 1482, 587 }, 1.3f },
        { 100000034, { 2280, 1300 }, { 2280, 903 }, 2.0f },
    };
    for (const auto& s : sizes)
    {
        EXPECT_EQ (VykMainMenuHandler::sizeForResize (s.id, true), s.shown) << s.id;
        EXPECT_EQ (VykMainMenuHandler::sizeForResize (s.id, false), s.hidden) << s.id;
        EXPECT_NEAR (VykMainMenuHandler::commandFor (s.id).scale, s.scale, 1.0e-6f) << s.id;
    }

    const auto about = VykMainMenuHandler::getAboutText();
    EXPECT_TRUE (about.endsWith ("\n \nVST is a trademark of Steinberg Media Technologies GmbH"
                                 "\nAudio Units is a trademark of Apple Inc"));
    EXPECT_TRUE (about.startsWith ("VYK-Marquill2 free"));
}

TEST (PluginMenu, WebPagesOpenThroughThePlatformLayer)
{
    auto& services = vyktest::TestServices::current();
    // The service object is shared between tests, so pages recorded earlier are cleared before
    // counting.
    services.openedPages.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (VykMainMenuHandler::openWebPage (i));
    EXPECT_FALSE (VykMainMenuHandler::openWebPage (3));
    // Three, although four calls were made: the refused index 3 must not reach the service. This
    // is an assertion because the entries are indexed below.
    ASSERT_EQ (services.openedPages.size(), 3);
    for (const auto& page : services.openedPages)
        EXPECT_TRUE (page.startsWith ("https://")) << page;
    EXPECT_EQ (services.openedPages.size(), 3);
    EXPECT_NE (services.openedPages[0], services.openedPages[1]);
    EXPECT_NE (services.openedPages[1], services.openedPages[2]);
}

TEST (PresetMenu, FoldersFilesIdsAndTheCurrentPreset)
{
    const auto root = vyktest::TestServices::current().root.getChildFile ("menu-tree");
    // The names mix upper and lower case to show that sorting ignores it, one file is not a zip
    // and must be left out, and the folder C made below stays empty but is still listed.
    for (auto name : { "b/two.zip", "b/One.zip", "A/inner/deep.zip", "top.zip", "Alpha.zip", "skip.txt" })
    {
        root.getChildFile (name).getParentDirectory().createDirectory();
        root.getChildFile (name).replaceWithText ("x");
    }
    root.getChildFile ("C").createDirectory();

    VykMainMenuHandler handler;
    auto folder = root.getFullPathName();
    auto current = root.getChildFile ("b/two.zip").getFullPathName();
    // Ids are handed out in the order of the walk, folders before the files beside them: deep gets
    // 1, One 2, two 3, and the files of the root follow with 4 and 5. The tick sits on two because
    // its full path equals the current one.
    const juce::StringArray expected { "A>", "  inner>", "    1:deep", "b>", "  2:One", "  3:two*", "C>",
                                       "4:Alpha", "5:top" };
    EXPECT_EQ (itemsOf (handler.getMyPresetPopupMenu (folder, current)), expected)
        << itemsOf (handler.getMyPresetPopupMenu (folder, current)).joinIntoString (" | ");

    juce::String path = "unchanged";
    // Ids refer to the menu numbering above, so 4 is Alpha. With five presets, 6 is past the end:
    // the result is an empty File and the caller's path keeps its old value.
    EXPECT_EQ (handler.getFileForLoadingPreset (4, path), root.getChildFile ("Alpha.zip"));
    EXPECT_EQ (path, root.getChildFile ("Alpha.zip").getFullPathName());
    path = "unchanged";
    EXPECT_EQ (handler.getFileForLoadingPreset (6, path), juce::File());
    EXPECT_EQ (path, "unchanged");

    // The current preset is number 3, so forward gives 4 and back gives 2. From the last one,
    // number 5, forward wraps round to 1. A folder that does not exist gives 0, which commandFor
    // treats as no command.
    EXPECT_EQ (handler.presetSelectArrow (true, current, folder), 4);
    EXPECT_EQ (handler.presetSelectArrow (false, current, folder), 2);
    auto last = root.getChildFile ("top.zip").getFullPathName();
    EXPECT_EQ (handler.presetSelectArrow (true, last, folder), 1);

    auto missing = root.getChildFile ("nowhere").getFullPathName();
    juce::String none;
    EXPECT_TRUE (itemsOf (handler.getMyPresetPopupMenu (missing, none)).isEmpty());
    EXPECT_EQ (handler.presetSelectArrow (false, none, missing), 0);
}

TEST (PresetMenu, OpensOnlyWithAParentAndAFolder)
{
    VYK_REQUIRE_DISPLAY();
    VykmarQuill2_freeAudioProcessor processor;
    RecordingEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);

    juce::TextButton button;
    juce::String folder = vyktest::TestServices::current().root.getFullPathName(), empty, current;
    // The first call lacks a parent and the second a folder. One check serves both, because
    // dismissAllActiveMenus returns true if any menu was open.
    editor.openMyPresetMenu (editor.getLocalBounds(), &button, folder, current, nullptr);
    editor.openMyPresetMenu (editor.getLocalBounds(), &button, empty, current, &editor);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    editor.openMyPluginMenu (editor.getLocalBounds(), &button, nullptr);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // Opening shows the menu at once (asked before another program's window on the shared
    // display can take the focus and close it).
    editor.openMyPluginMenu (editor.getLocalBounds(), &button, &editor);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // The result of a dismissed menu arrives through the message loop, so the loop has to run
    // before an empty list proves anything.
    vykgui::pumpMessages (50);
    EXPECT_TRUE (editor.selected.empty()); // dismissed: nothing runs
}

TEST (MessageWindow, LayoutColoursAndClickClosesThroughTheEditor)
{
    vykgui::ScopedDefaultLook look;
    VykMessageWindow window ("Preset folder not found", juce::Colour (0xff414b64), juce::Colour (0xffccced4),
                             juce::Colours::red, juce::Colours::red, juce::Colours::red, juce::Colours::red);
    const auto image = vykgui::snapshot (window, 400, 300);
    // The box is centred in 400 x 300: (400 - 190) / 2 and (300 - 90) / 2 are both 105. The text
    // area is the box inset by 13 on each side, hence 118 and 190 - 26 = 164.
    EXPECT_EQ (window.getBoxArea(), juce::Rectangle<int> (105, 105, 190, 90));
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (118, 118, 164, 64));
    EXPECT_TRUE (window.isOpaque());
    EXPECT_TRUE (vykgui::areaIs (image, { 0, 0, 400, 100 }, juce::Colour (0xff000000)));
    EXPECT_TRUE (vykgui::areaIs (image, { 106, 106, 10, 10 }, juce::Colour (0xff414b64)));
    EXPECT_GT (vykgui::countPixels (image, window.getTextArea(), juce::Colour (0xffccced4), 40), 20);
    EXPECT_EQ (vykgui::countPixels (image, image.getBounds(), juce::Colours::red, 40), 0); // stored only

    VykmarQuill2_freeAudioProcessor processor;
    RecordingEditor editor (processor);
    juce::Component holder;
    // The window sits one level below the editor, so the click has to find the editor by going up
    // through the parents, not just by asking the direct one.
    editor.addAndMakeVisible (holder);
    holder.addAndMakeVisible (window);
    window.mouseDown (clickOn (window));
    EXPECT_EQ (editor.closes, 1);

    // Outside an editor a click does nothing.
    holder.removeChildComponent (&window);
    window.mouseDown (clickOn (window));
    EXPECT_EQ (editor.closes, 1);
}

TEST (OverwriteWindow, LayoutColoursAndAnswers)
{
    VYK_REQUIRE_DISPLAY();
    InstalledWindows windows;
    VykmarQuill2_freeAudioProcessor processor;
    RecordingEditor editor (processor);
    vykgui::showAsAHostDoes (editor);
    ProbePanel panel;
    editor.addAndMakeVisible (panel);
    panel.setBounds (700, 10, 60, 20);

    struct Case
    {
        const char* button;
        std::vector<int> answers;
    };
    const Case cases[] = { { "Overwrite", { 0 } }, { "Save as new", { 1 } }, { nullptr, {} } };
    for (const auto& c : cases)
    {
        panel.answers.clear();
        panel.openOverWritePresetWndw (panel);
        auto* box = findCallOut (editor);
        auto* question = contentOf<VykOverWritePresetWndw> (box);
        ASSERT_NE (question, nullptr);
        ASSERT_EQ (question->getBounds().getWidth(), 190);
        EXPECT_EQ (question->getTextArea(), juce::Rectangle<int> (15, 21, 160, 15));
        // The buttons mirror each other in the 190 wide window: the left one starts at 19, and the
        // right one ends at 105 + 66 = 171, again 19 from the edge.
        EXPECT_EQ (question->overwriteButton.getBounds(), juce::Rectangle<int> (19, 53, 66, 31));
        EXPECT_EQ (question->saveAsNewButton.getBounds(), juce::Rectangle<int> (105, 53, 66, 31));
        EXPECT_EQ (question->overwriteButton.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff8c3d24u);
        EXPECT_EQ (question->saveAsNewButton.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffdd8165u);
        EXPECT_EQ (question->saveAsNewButton.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffddddddu);

        // The call-out is deleted once it is dismissed, so the raw pointer must not be used after
        // the wait. The guarded pointer turns null at that moment, which is also how closing is
        // detected.
        juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
        if (c.button == nullptr)
            box->dismiss(); // closed by a click elsewhere
        else if (juce::String (c.button) == "Overwrite")
            question->overwriteButton.triggerClick();
        else
            question->saveAsNewButton.triggerClick();
        // triggerClick posts its click, so nothing has happened yet at this point. In the
        // dismissed case the answers match from the start, and the wait then ends on the deletion
        // of the box.
        vyktest::waitUntil ([&]
                            { return panel.answers == c.answers && safeBox.getComponent() == nullptr; });
        EXPECT_EQ (panel.answers, c.answers) << (c.button ? c.button : "dismissed");
        EXPECT_EQ (safeBox.getComponent(), nullptr) << "the call-out closes";
    }
}

TEST (OverwriteWindow, AnswerAfterTheOwnerIsGoneOnlyCloses)
{
    VYK_REQUIRE_DISPLAY();
    InstalledWindows windows;
    VykmarQuill2_freeAudioProcessor processor;
    RecordingEditor editor (processor);
    vykgui::showAsAHostDoes (editor);
    auto panel = std::make_unique<ProbePanel>();
    editor.addAndMakeVisible (*panel);
    panel->openOverWritePresetWndw (*panel);
    auto* box = findCallOut (editor);
    auto* question = contentOf<VykOverWritePresetWndw> (box);
    ASSERT_NE (question, nullptr);
    // The call-out belongs to the editor, so it and its question stay open when the panel goes.
    // The click that follows then has no one to answer and must not touch the deleted panel.
    panel.reset();
    juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
    question->overwriteButton.triggerClick();
    vyktest::waitUntil ([&]
                        { return safeBox.getComponent() == nullptr; });
    EXPECT_EQ (safeBox.getComponent(), nullptr);
}

// The folder notice in its call-out at the design size: its text is at least as tall as
// the tooltip bar's (about 12 px there), and a click on it closes the call-out.
TEST (MessageWindow, FolderNoticeReadsAndClosesOnAClick)
{
    VYK_REQUIRE_DISPLAY();
    InstalledWindows windows;
    VykmarQuill2_freeAudioProcessor processor;
    RecordingEditor editor (processor);
    vykgui::showAsAHostDoes (editor);
    editor.setSize (1140, 650);
    ProbePanel panel;
    editor.addAndMakeVisible (panel);
    panel.setBounds (10, 10, 40, 20);
    panel.openPresetFolderNotFoundWndw (panel);
    auto* box = findCallOut (editor);
    auto* notice = contentOf<VykMessageWindow> (box);
    ASSERT_NE (notice, nullptr);

    const auto image = notice->createComponentSnapshot (notice->getLocalBounds(), true, 1.0f);
    const auto text = juce::Colour (0xffccced4); // colour-table entry 121
    // Rows are scanned downwards: top keeps the first row holding text-coloured pixels and bottom
    // is overwritten up to the last. Text in rows 40 to 49, for instance, gives a height of 10. If
    // no row matches, top stays -1 and the assertion stops the test before the height is judged.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        if (vykgui::countPixels (image, { 0, y, image.getWidth(), 1 }, text, 40) > 0)
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
    ASSERT_GE (top, 0);
    EXPECT_GE (bottom - top + 1, 9); // cap height and descenders of a 12 px line at least

    juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
    notice->mouseDown (clickOn (*notice));
    vykgui::pumpMessages (50);
    EXPECT_EQ (safeBox.getComponent(), nullptr);
    EXPECT_EQ (editor.closes, 0); // the editor's own notice is not the one closed
}

TEST (MessageWindow, FolderNoticeIsAMessageWindow)
{
    VYK_REQUIRE_DISPLAY();
    InstalledWindows windows;
    VykmarQuill2_freeAudioProcessor processor;
    RecordingEditor editor (processor);
    vykgui::showAsAHostDoes (editor);
    ProbePanel panel;
    editor.addAndMakeVisible (panel);
    panel.openPresetFolderNotFoundWndw (panel);
    auto* notice = contentOf<VykMessageWindow> (findCallOut (editor));
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "Preset folder not found");
    // Closing here and running the loop lets the call-out go while the panel and the editor still
    // exist.
    if (auto* box = findCallOut (editor))
        box->dismiss();
    vykgui::pumpMessages (50);
}

namespace
{
// Records what findLearnableId returns for the clicked component in place of opening a menu. An
// empty list means the hook did not ask; a list holding one empty string means it asked and found
// nothing to learn.
struct RecordingLearnHandler : public VykMidiLearnHandler
{
    void handleRightClick (const juce::MouseEvent& e, juce::Rectangle<int>) override
    {
        offered.add (findLearnableId (e.eventComponent));
    }
    juce::StringArray offered;
};

juce::MouseEvent clickWith (juce::Component& c, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 2.0f, 2.0f }, now, 1, false };
}
} // namespace

TEST (MidiLearnPopup, RightClicksOnNamedControlsOfferLearning)
{
    RecordingLearnHandler handler;
    juce::Component window, named;
    juce::Slider macro, plain, unnamed;
    macro.setName ("mod_macro1");
    named.setName ("mod1_lfo_rate");
    plain.setName ("knob");
    for (auto* c : { (juce::Component*) &macro, (juce::Component*) &named,
                     (juce::Component*) &plain })
        window.addAndMakeVisible (c);
    // This slider goes into the named component, not the window, so its id can only come from a
    // parent.
    named.addAndMakeVisible (unnamed);

    // Declared after the window and the handler it refers to, so it is destroyed before both.
    VykMidiLearnClickHook hook (window, handler);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier), left (juce::ModifierKeys::leftButtonModifier);
    struct Case
    {
        juce::Component* target;
        juce::ModifierKeys mods;
        const char* offered;
    };
    const Case cases[] = {
        { &macro, right, "mod_macro1" },
        { &unnamed, right, "mod1_lfo_rate" }, // through the parent's name
        { &macro, left, nullptr },
        { &plain, right, "" }, // asked, but nothing is learnable there
    };
    for (const auto& c : cases)
    {
        handler.offered.clear();
        hook.mouseDown (clickWith (*c.target, c.mods));
        // Null stands for no request at all and must be told apart from the empty string, so it is
        // tested before a StringArray is made from it.
        if (c.offered == nullptr)
            EXPECT_TRUE (handler.offered.isEmpty()) << c.target->getName();
        else
            EXPECT_EQ (handler.offered, juce::StringArray (c.offered)) << c.target->getName();
    }
}
