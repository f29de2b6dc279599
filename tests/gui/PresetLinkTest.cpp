#include "tests/gui/RackTestSupport.h"
#include "gui/base/MessageWindow.h"
#include "gui/modulation/ModPresetFiles.h"
#include "plugin/PresetArchive.h"
#include <map>

// Each preset panel's Save writes over the preset that panel holds and no other: the nine
// effect units, the rack, an envelope and a step-LFO editor, driven through their own menu
// handlers and the answer to their overwrite question, with every file of every preset
// folder compared byte for byte before and after.
namespace
{
using namespace vykgui;

// One panel with a preset menu, as the tests drive it.
struct Panel
{
    juce::String name;
    juce::String folderName, extension;
    int firstPresetId = 1006;
    std::function<void()> buildMenu; // lists the folder as the menu shows it
    std::function<const juce::StringArray&()> listed;
    std::function<void (int)> handle; // the menu's handler
    std::function<void()> edit; // an edit of the user's
    std::function<juce::String()> shown; // what the panel holds, as its file keeps it
    std::function<juce::String (const juce::XmlElement&)> kept; // the same, read from a file
    std::function<void()> ownInitialise; // the panel's own initialise, when it has one
    std::function<void()> show; // brings the panel into the editor, when it may be out of it
    std::function<juce::String()> presetName; // the preset name the panel shows, if it shows one
    bool inRack = false; // an effect unit or the rack: kept by the rack lock
};

struct PresetLinks : RackFixture
{
    void SetUp() override
    {
        RackFixture::SetUp();
        if (! hasDisplay())
            return;
        showAsAHostDoes (*editor);
        auto& s = proc->settings();
        // An instance that has played: the rack lock holds from the first load on (a
        // host's first restore replaces the rack whatever the lock says).
        s.isFirstRestore = false;
        s.presetLocationValue = folderOf ("whole").getFullPathName();
        for (int t = 0; t < PluginSettingState::numMidiFxPresetFolders; ++t)
            s.midiFxPresetFolders[t] = folderOf ("fx" + juce::String (t)).getFullPathName();
        s.mpePresetFolder = folderOf ("envelope").getFullPathName();
        s.stepLfoPresetFolder = folderOf ("steplfo").getFullPathName();
        mainPanel().seqArea->openModFloatWndw (0); // the modulation editors inside the editor
        pumpMessages (20);
        showAllUnits();
        makePanels();
    }

    void TearDown() override
    {
        closeQuestion();
        RackFixture::TearDown();
    }

    juce::File folderOf (const juce::String& name)
    {
        auto f = presets.getChildFile (name);
        f.createDirectory();
        return f;
    }

    void showAllUnits()
    {
        for (int t = 0; t < vykrack::numUnitTypes; ++t)
            content().addMidiFxItem (t, t);
        content().maximizeAllFxPanels();
    }

    VykMod2_MpePanel& envelope() { return mainPanel().seqArea->floatContent.unitPanels[0]->mpePanel; }
    VykMod_StepLfoPanel& stepLfo() { return mainPanel().seqArea->floatContent.unitPanels[0]->stepLfoPanel; }
    // A unit's modulator editors lie in the editor only while their tab is the one shown,
    // as a user picks it (which sets the unit's type).
    void showModTab (int tab) { mainPanel().seqArea->floatContent.unitPanels[0]->typeTabs.setCurrentTabIndex (tab); }

    void makePanels()
    {
        for (int t = 0; t < vykrack::numUnitTypes; ++t)
        {
            Panel p;
            auto* unit = &content().unitPanel (t);
            p.name = "unit " + juce::String (t);
            p.folderName = "fx" + juce::String (t);
            p.extension = unit->presetExtension;
            p.buildMenu = [unit]
            { unit->getMyMenu(); };
            p.listed = [unit]() -> const juce::StringArray&
            { return unit->presetFileList; };
            p.handle = [unit] (int id)
            { unit->menuHandler (id); };
            p.edit = [unit]
            { unit->powerButton.setToggleState (! unit->powerButton.getToggleState(), juce::sendNotificationSync); };
            p.shown = [unit]
            { return juce::String (unit->powerButton.getToggleState() ? 1 : 0); };
            p.kept = [] (const juce::XmlElement& x)
            { return juce::String (x.getIntAttribute ("fx_harm_onoff", -1)); };
            p.ownInitialise = [unit]
            { unit->menuHandler (VykMidiFxPanelBase::initializeId); };
            if (t == 3) // the scale unit's title
                p.presetName = [unit]
                { return unit->titleLabel.getText(); };
            p.inRack = true;
            panels.push_back (p);
        }

        Panel rackPanel;
        rackPanel.name = "rack";
        rackPanel.folderName = "fx" + juce::String (PluginSettingState::rackPresetFolder);
        rackPanel.extension = ".midifxrack";
        rackPanel.firstPresetId = VykMidiFX_MainPanel::firstPresetId;
        rackPanel.buildMenu = [this]
        { rack().getMyMidiFxMenu(); };
        rackPanel.listed = [this]() -> const juce::StringArray&
        { return rack().presetFileList; };
        rackPanel.handle = [this] (int id)
        { rack().midiFxMenuHandler (id); };
        rackPanel.edit = [this]
        { content().minimizeAllFxPanels(); };
        rackPanel.shown = [this]
        { return order(); };
        rackPanel.kept = [] (const juce::XmlElement& x)
        { return x.getStringAttribute ("midifx_order", "(none)"); };
        rackPanel.ownInitialise = [this]
        { rack().midiFxMenuHandler (VykMidiFX_MainPanel::initializeId); };
        rackPanel.inRack = true;
        panels.push_back (rackPanel);

        Panel env;
        env.name = "envelope";
        env.folderName = "envelope";
        env.extension = ".vykmpe";
        env.buildMenu = [this]
        { envelope().getMyPresetMenu(); };
        env.listed = [this]() -> const juce::StringArray&
        { return envelope().presetFiles; };
        env.handle = [this] (int id)
        { envelope().presetMenuHandler (id); };
        env.edit = [this]
        {
            // A paste is an edit: one point more than the envelope has.
            auto& services = vyktest::TestServices::current();
            juce::XmlElement clip ("mpe1");
            for (int k = 0; k <= envelope().field().getNumPoints(); ++k)
            {
                auto* point = clip.createNewChildElement ("poinst" + juce::String (k + 1));
                point->setAttribute ("xfactor", 0.1 * k);
                point->setAttribute ("yfactor", 0.5);
                point->setAttribute ("breakflag", 1);
            }
            services.clipboard = clip.toString();
            envelope().presetMenuHandler (vykmodpresets::pasteId);
        };
        env.shown = [this]
        { return juce::String (envelope().field().getNumPoints()); };
        env.kept = [] (const juce::XmlElement& x)
        { return juce::String (x.getNumChildElements()); };
        env.ownInitialise = [this]
        { envelope().buttonClicked (&envelope().actionButtons[1]); }; // "C": clear
        env.show = [this]
        { showModTab (3); };
        env.presetName = [this]
        { return envelope().presetPanel.nameButton.getButtonText(); };
        panels.push_back (env);

        Panel lfo;
        lfo.name = "step LFO";
        lfo.folderName = "steplfo";
        lfo.extension = ".vykrillo3";
        lfo.buildMenu = [this]
        { stepLfo().getMyPresetMenu(); };
        lfo.listed = [this]() -> const juce::StringArray&
        { return stepLfo().presetPaths; };
        lfo.handle = [this] (int id)
        { stepLfo().presetMenuHandler (id); };
        lfo.edit = [this]
        {
            auto& start = stepLfo().controlPanel.startSlider;
            start.setValue (juce::jlimit (0.0, 15.0, start.getValue() + 4.0), juce::sendNotificationSync);
        };
        lfo.shown = [this]
        { return juce::String (stepLfo().controlPanel.startSlider.getValue()); };
        lfo.show = [this]
        { showModTab (2); };
        lfo.kept = [] (const juce::XmlElement& x)
        {
            auto* strip = x.getChildElement (4);
            return strip != nullptr ? juce::String (strip->getDoubleAttribute ("start", -1.0)) : juce::String ("(none)");
        };
        panels.push_back (lfo);
    }

    juce::File fileIn (const Panel& p, const juce::String& name) { return folderOf (p.folderName).getChildFile (name + p.extension); }

    // Picks `file` from the panel's own menu; false when it is not listed.
    bool pick (const Panel& p, const juce::File& file)
    {
        if (p.show)
            p.show();
        p.buildMenu();
        const int index = p.listed().indexOf (file.getFullPathName());
        if (index < 0)
            return false;
        p.handle (p.firstPresetId + index);
        return true;
    }

    // "Save as..." from the panel's menu, the chooser answered with `name`.
    void saveAs (const Panel& p, const juce::String& name)
    {
        if (p.show)
            p.show();
        p.buildMenu();
        vyktest::TestServices::current().nextChosenFile = folderOf (p.folderName).getChildFile (name);
        p.handle (vykfxpresets::saveAsId);
    }

    juce::CallOutBox* findCallOut()
    {
        for (auto* c : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                return box;
        return nullptr;
    }
    VykOverWritePresetWndw* question()
    {
        auto* box = findCallOut();
        return box != nullptr && box->getNumChildComponents() == 1 ? dynamic_cast<VykOverWritePresetWndw*> (box->getChildComponent (0)) : nullptr;
    }
    void closeQuestion()
    {
        if (editor != nullptr)
            if (auto* box = findCallOut())
                box->dismiss();
        pumpMessages (20);
    }

    struct SaveOutcome
    {
        bool askedToOverwrite = false, askedForName = false;
        juce::String overwriteTip; // the tooltip of the question's first button
    };

    // The panel's Save: its menu's "Save", and the question, when it comes, answered with
    // its first button ("Overwrite" or "OK"). A name, when asked for, is not given.
    SaveOutcome save (const Panel& p)
    {
        auto& services = vyktest::TestServices::current();
        services.nextChosenFile = juce::File();
        const int choosers = services.chooserStarts.size();
        if (p.show)
            p.show();
        p.buildMenu();
        p.handle (vykfxpresets::saveId);
        SaveOutcome outcome;
        pumpMessages (5);
        if (auto* q = question())
        {
            outcome.askedToOverwrite = true;
            outcome.overwriteTip = q->overwriteButton.getTooltip();
            q->overwriteButton.triggerClick();
            vyktest::waitUntil ([this]
                                { return findCallOut() == nullptr; });
        }
        outcome.askedForName = services.chooserStarts.size() > choosers;
        return outcome;
    }

    // Every file below the preset folders with its bytes.
    std::map<juce::String, juce::MemoryBlock> allFiles()
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, "*"))
            f.loadFileAsData (files[f.getFullPathName()]);
        return files;
    }

    // The files that differ between two listings (added, removed or changed).
    static juce::StringArray changed (const std::map<juce::String, juce::MemoryBlock>& before,
                                      const std::map<juce::String, juce::MemoryBlock>& after)
    {
        juce::StringArray names;
        for (const auto& [path, bytes] : after)
            if (auto it = before.find (path); it == before.end() || it->second != bytes)
                names.add (juce::File (path).getFileName());
        for (const auto& [path, bytes] : before)
            if (after.count (path) == 0)
                names.add (juce::File (path).getFileName() + " (gone)");
        return names;
    }

    // The whole-state preset W from the preset menu.
    void loadWholePresetFromMenu (const juce::String& name)
    {
        auto folder = proc->settings().presetLocationValue.toString();
        auto current = proc->settings().presetFilePath;
        const auto menu = editor->getMyPresetPopupMenu (folder, current);
        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            if (item.getItem().text == name)
            {
                editor->menuItemSelected (item.getItem().itemID);
                return;
            }
        FAIL() << name << " is not in the preset menu";
    }

    std::vector<Panel> panels;
};
} // namespace

// For every panel and every way a state can arrive: preset A is loaded from the panel's
// menu and edited, then the state arrives, then the panel's Save. A load that replaced the
// panel's settings from elsewhere leaves it no Save target: Save asks for a name and no
// file changes. Otherwise Save asks "Overwrite", names A, and writes the edited settings
// into A and nothing else; so does it after a refused file was picked from the menu (which
// changed nothing). The rack lock keeps the effect units and the rack, and their preset,
// through a whole-state load and initialising.
TEST_F (PresetLinks, SaveWritesOnlyThePresetThePanelHolds)
{
    VYK_REQUIRE_DISPLAY();
    auto& services = vyktest::TestServices::current();

    // A whole-state preset W and a host state, both with all nine units in the rack; a rack
    // preset R with them too; a whole-state file that is refused.
    services.nextChosenFile = folderOf ("whole").getChildFile ("W");
    editor->menuItemSelected (VykMainMenuHandler::saveAsId);
    const auto wholePreset = folderOf ("whole").getChildFile ("W.zip");
    ASSERT_TRUE (wholePreset.existsAsFile());
    juce::MemoryBlock hostState;
    proc->getStateInformation (hostState);
    const auto foreignWhole = folderOf ("elsewhere").getChildFile ("Other.zip");
    ASSERT_TRUE (VykPresetArchive::write (foreignWhole, "Other.vykpreset", "<OTHERPLUGIN volume=\"1\"/>"));
    Panel& rackPanel = panels[vykrack::numUnitTypes];
    saveAs (rackPanel, "R");
    const auto rackPreset = fileIn (rackPanel, "R");
    ASSERT_TRUE (rackPreset.existsAsFile());

    // Preset A of each panel, saved with its own "Save as...", and two refused files
    // beside it: a damaged one and another program's.
    stepLfo().controlPanel.startSlider.setValue (3.0, juce::sendNotificationSync);
    for (auto& p : panels)
    {
        saveAs (p, "A");
        ASSERT_TRUE (fileIn (p, "A").existsAsFile()) << p.name;
        ASSERT_TRUE (fileIn (p, "B-damaged").replaceWithText ("<MidiFX fx_harm_onoff=\"0\" <poinst1"));
        juce::MemoryBlock png;
        png.append ("\x89PNG\r\n\x1a\n", 8);
        png.setSize (64, true);
        ASSERT_TRUE (fileIn (p, "C-foreign").replaceWithData (png.getData(), png.getSize()));
    }

    struct Arrival
    {
        const char* what;
        std::function<void (const Panel&)> arrive; // once, or for each panel when perPanel
        bool perPanel, locked; // whether the rack lock is on
        bool endsUnits, endsOthers; // whether it ends the effect units' and the rack's links, the others'
        bool unitsOnly = false; // only the effect units are looked at
        bool ownInitialiseOnly = false; // only the panels that have an initialise of their own
    };
    const auto wholeFromMenu = [this] (const Panel&)
    { loadWholePresetFromMenu ("W"); };
    const auto drop = [this, wholePreset] (const Panel&)
    { editor->filesDropped ({ wholePreset.getFullPathName() }, 20, 20); };
    const auto hostLoad = [this, &hostState] (const Panel&)
    { proc->setStateInformation (hostState.getData(), (int) hostState.getSize()); };
    const auto initialiseAll = [this] (const Panel&)
    { editor->menuItemSelected (VykMainMenuHandler::initialiseId); };
    const Arrival arrivals[] = {
        { "nothing", [] (const Panel&) {}, false, false, false, false },
        { "whole preset from the menu", wholeFromMenu, false, false, true, true },
        { "dropped whole preset", drop, false, false, true, true },
        { "host state", hostLoad, false, false, true, true },
        { "Initialize All Param Values", initialiseAll, false, false, true, true },
        { "rack preset", [this, &rackPanel, rackPreset] (const Panel&)
          { ASSERT_TRUE (pick (rackPanel, rackPreset)); },
          false, false, true, false, true },
        { "the panel's own initialise (clear for the envelope)", [] (const Panel& p)
          { if (p.ownInitialise) p.ownInitialise(); },
          true, false, true, true, false, true },
        { "refused whole preset dropped", [this, foreignWhole] (const Panel&)
          { editor->filesDropped ({ foreignWhole.getFullPathName() }, 20, 20); },
          false, false, false, false },
        { "refused files from the menu", [this] (const Panel& p)
          {
              for (auto* name : { "B-damaged", "C-foreign" })
                  ASSERT_TRUE (pick (p, fileIn (p, name))) << name;
          },
          true, false, false, false },
        { "whole preset from the menu, locked", wholeFromMenu, false, true, false, true },
        { "dropped whole preset, locked", drop, false, true, false, true },
        { "host state, locked", hostLoad, false, true, false, true },
        { "Initialize All Param Values, locked", initialiseAll, false, true, false, true },
    };

    for (const auto& arrival : arrivals)
    {
        SCOPED_TRACE (arrival.what);
        rack().lockButton.setToggleState (false, juce::sendNotificationSync);
        showAllUnits();
        // Preset A into every panel, the rack's first (its preset sets every unit), then
        // an edit in each.
        std::vector<Panel*> order { &rackPanel };
        for (auto& p : panels)
            if (&p != &rackPanel)
                order.push_back (&p);
        for (auto* p : order)
            ASSERT_TRUE (pick (*p, fileIn (*p, "A"))) << p->name;
        std::map<const Panel*, juce::String> held;
        for (auto* p : order)
        {
            p->edit();
            held[p] = p->shown();
        }
        rack().lockButton.setToggleState (arrival.locked, juce::sendNotificationSync);

        if (arrival.perPanel)
            for (auto* p : order)
                arrival.arrive (*p);
        else
            arrival.arrive (rackPanel);
        pumpMessages (60); // the panels hear of a state load a moment later

        for (auto& p : panels)
        {
            if ((arrival.unitsOnly && (! p.inRack || &p == &rackPanel)) || (arrival.ownInitialiseOnly && ! p.ownInitialise))
                continue;
            SCOPED_TRACE (p.name);
            const bool ends = p.inRack ? arrival.endsUnits : arrival.endsOthers;
            if (! ends)
            {
                EXPECT_EQ (p.shown(), held[&p]) << "the arrival changed the panel";
            }
            // A panel that shows a preset's name shows A's only while Save writes A.
            if (p.presetName)
            {
                EXPECT_TRUE (vyktest::waitUntil ([&]
                                                 { return (p.presetName() == "A") != ends; }))
                    << "shows " << p.presetName();
            }
            const auto a = fileIn (p, "A");
            const auto before = allFiles();
            const auto saved = save (p);
            const auto written = changed (before, allFiles());
            if (ends)
            {
                EXPECT_FALSE (saved.askedToOverwrite);
                EXPECT_TRUE (saved.askedForName);
                EXPECT_EQ (written, juce::StringArray()) << "written: " << written.joinIntoString (", ");
            }
            else
            {
                EXPECT_TRUE (saved.askedToOverwrite);
                EXPECT_FALSE (saved.askedForName);
                EXPECT_EQ (saved.overwriteTip, "Overwrites " + a.getFullPathName());
                EXPECT_EQ (written, juce::StringArray (a.getFileName()));
                auto xml = juce::XmlDocument::parse (a);
                ASSERT_NE (xml, nullptr);
                EXPECT_EQ (p.kept (*xml), held[&p]) << "A does not hold the edit";
            }
        }
    }
    rack().lockButton.setToggleState (false, juce::sendNotificationSync);

    // "Save as..." makes the file saved each panel's Save target: Save asks to overwrite it.
    for (auto& p : panels)
    {
        SCOPED_TRACE (p.name);
        showAllUnits();
        saveAs (p, "D");
        p.edit();
        const auto held = p.shown();
        const auto saved = save (p);
        EXPECT_TRUE (saved.askedToOverwrite);
        EXPECT_EQ (saved.overwriteTip, "Overwrites " + fileIn (p, "D").getFullPathName());
        auto xml = juce::XmlDocument::parse (fileIn (p, "D"));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (p.kept (*xml), held);
    }
}

// The arrows of the scale unit and of the envelope editor pass over refused files, as the
// whole-state arrows do: a refused file never becomes the Save target, and Save after an
// arrow writes the preset it loaded, which the panel names, and no other file.
TEST_F (PresetLinks, ArrowsPassOverRefusedFiles)
{
    VYK_REQUIRE_DISPLAY();
    auto& scale = content().scaler();
    struct ArrowPanel
    {
        const Panel& panel;
        juce::Button &prev, &next;
        std::function<juce::String()> shownName;
    };
    const ArrowPanel arrowPanels[] = {
        { panels[3], scale.prevButton, scale.nextButton, [&scale]
          { return scale.titleLabel.getText(); } },
        { panels[vykrack::numUnitTypes + 1], envelope().presetPanel.prevButton, envelope().presetPanel.nextButton, [this]
          { return envelope().presetPanel.nameButton.getButtonText(); } },
    };
    for (const auto& arrowPanel : arrowPanels)
    {
        const auto& p = arrowPanel.panel;
        SCOPED_TRACE (p.name);
        saveAs (p, "a-first");
        p.edit();
        saveAs (p, "d-last");
        ASSERT_TRUE (fileIn (p, "b-damaged").replaceWithText ("<mpe1><poinst1 xfactor="));
        ASSERT_TRUE (fileIn (p, "c-foreign").replaceWithText ("\x7f"
                                                              "ELF not a preset"));
        ASSERT_TRUE (pick (p, fileIn (p, "a-first")));
        pumpMessages (20);
        ASSERT_EQ (arrowPanel.shownName(), "a-first");

        struct Step
        {
            juce::Button& arrow;
            const char* loaded;
        };
        for (const auto& step : { Step { arrowPanel.next, "d-last" }, Step { arrowPanel.prev, "a-first" } })
        {
            step.arrow.triggerClick();
            ASSERT_TRUE (vyktest::waitUntil ([&]
                                             { return arrowPanel.shownName() == step.loaded; }));
            p.edit();
            const auto held = p.shown();
            const auto before = allFiles();
            const auto saved = save (p);
            const auto loaded = fileIn (p, step.loaded);
            EXPECT_TRUE (saved.askedToOverwrite);
            EXPECT_EQ (saved.overwriteTip, "Overwrites " + loaded.getFullPathName());
            EXPECT_EQ (changed (before, allFiles()), juce::StringArray (loaded.getFileName()));
            auto xml = juce::XmlDocument::parse (loaded);
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (p.kept (*xml), held);
        }
    }
}

// The step LFO's Save writes what its "Save as..." writes for the same rows and name, the
// "presetname" included; a file without one (written by an older Save) gets it back.
TEST_F (PresetLinks, StepLfoSaveWritesWhatSaveAsWrites)
{
    VYK_REQUIRE_DISPLAY();
    const auto& lfo = panels[vykrack::numUnitTypes + 2];
    stepLfo().stepPanel.stepBars[2].setValue (0.75, juce::sendNotificationSync);
    saveAs (lfo, "Rows");
    const auto file = fileIn (lfo, "Rows");
    juce::MemoryBlock savedAs, savedOver;
    ASSERT_TRUE (file.loadFileAsData (savedAs));
    EXPECT_TRUE (save (lfo).askedToOverwrite);
    ASSERT_TRUE (file.loadFileAsData (savedOver));
    EXPECT_TRUE (savedAs == savedOver) << file.loadFileAsString();

    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    xml->removeAttribute ("presetname");
    ASSERT_TRUE (xml->writeTo (file));
    ASSERT_TRUE (pick (lfo, file));
    lfo.edit();
    const auto held = lfo.shown();
    EXPECT_TRUE (save (lfo).askedToOverwrite);
    xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "Rows");
    EXPECT_EQ (lfo.kept (*xml), held);
    EXPECT_NEAR (xml->getChildElement (0)->getDoubleAttribute ("wf_step3"), 0.75, 1.0e-6);
}
