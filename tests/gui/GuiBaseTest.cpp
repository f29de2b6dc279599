/*
 * Tests the base class of the plug-in's panels: the text for notes and pitches, starting colours,
 * knob set-up, numbered timers and the call-out windows it opens. The note tests set the host type
 * in TestServices, and most window tests put recorders into VykNoticeWindowFactory, so texts and
 * colours can be checked without the real windows. Both are shared state, which is why guard
 * objects change it and undo the change at the end of their scope. A call-out opens only for a
 * panel that sits inside an editor, so DummyEditor stands above the panel where one is expected.
 */
#include "tests/gui/GuiTestHarness.h"
#include "support/EmptyProcessor.h"
#include "tests/TestServices.h"
#include "support/WaitUntil.h"
#include "gui/base/GuiBase.h"
#include "gui/base/EditorActions.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using HT = juce::PluginHostType;

class HostTypeGuard
{
public:
    // The initialiser list runs before the body, so previous holds the old host type by the time
    // the new one is written.
    explicit HostTypeGuard (HT::HostType t) : previous (vyktest::TestServices::current().hostType)
    {
        vyktest::TestServices::current().hostType = t;
    }
    // Runs on early returns from a failed ASSERT too, so a changed host type does not reach the
    // next test.
    ~HostTypeGuard() { vyktest::TestServices::current().hostType = previous; }

private:
    HT::HostType previous;
};

struct NoteCase
{
    HT::HostType host;
    int note;
    // A negative octave has its minus sign in front of the letter: "-C2" is the C of octave -2.
    const char* text;
};

// A panel that records the base's hooks.
struct ProbePanel : public VykMarquill2_GuiBase
{
    void updateCompColor() override { ++colourUpdates; }
    void calloutBoxButtonIsClicked (int b) override { answers.push_back (b); }
    // A count instead of a flag, so a test can tell one update from several.
    int colourUpdates = 0;
    std::vector<int> answers;
};

// A panel inside the main panel, whose scale maps every pitch class.
struct ScaledParent : public juce::Component, public VykScaledPitchSource
{
    // Shifts a pitch up by two semitones within the octave: 0 becomes 2 and 10 becomes 0. Negative
    // values pass unchanged, because they stand for "no pitch" and must still be shown as "--".
    int getScaledPitchVal (int pitch) const override { return pitch < 0 ? pitch : (pitch + 2) % 12; }
};

// The smallest plug-in and editor, so that panels find an editor ancestor.

struct DummyEditor : public juce::AudioProcessorEditor, public VykEditorActions
{
    // The window tests derive their expected sizes from this 1000 by 600, so a change here changes
    // their numbers as well.
    explicit DummyEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1000, 600); }
};

// Installs window factories that record what they were asked to build.
struct FactoryGuard
{
    FactoryGuard()
    {
        // The lambdas capture this, so the guard has to outlive any call through the factory. The
        // destructor takes them out again.
        auto& f = VykNoticeWindowFactory::get();
        f.makeOverwriteWindow = [this] (VykMarquill2_GuiBase& owner, const juce::String& text, juce::Colour bg,
                                        juce::Colour fg, juce::Colour button, juce::Colour buttonOn,
                                        juce::Colour textOff, juce::Colour textOn)
        {
            overwriteOwner = &owner;
            texts.add (text);
            // Keeps the colours of the latest call in parameter order, which the tests rely on
            // when they index them. The texts pile up instead, so a second window would show as an
            // extra entry.
            colours = { bg, fg, button, buttonOn, textOff, textOn };
            return std::make_unique<juce::Component>();
        };
        f.makeMessageWindow = [this] (const juce::String& text, juce::Colour box, juce::Colour fg, juce::Colour c3,
                                      juce::Colour c4, juce::Colour c5, juce::Colour c6)
        {
            texts.add (text);
            colours = { box, fg, c3, c4, c5, c6 };
            return std::make_unique<juce::Component>();
        };
    }
    // Empties the factory instead of putting back earlier makers, so guards must not be nested.
    // Tests without a guard then find no makers.
    ~FactoryGuard() { VykNoticeWindowFactory::get() = {}; }

    VykMarquill2_GuiBase* overwriteOwner = nullptr;
    juce::StringArray texts;
    std::vector<juce::Colour> colours;
};

juce::CallOutBox* findCallOut (juce::Component& parent)
{
    // Looks at direct children only, so a box counts as found when it was added to this very
    // component and not deeper down.
    for (auto* c : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            return box;
    return nullptr;
}

void closeCallOut (juce::Component& parent)
{
    // dismiss works asynchronously: the box is still a child when the call returns. The wait below
    // lets messages run until it has gone; without a box there is nothing to dismiss.
    if (auto* box = findCallOut (parent))
        box->dismiss();
    vyktest::waitUntil ([&parent]
                        { return findCallOut (parent) == nullptr; });
}
} // namespace

TEST (GuiBaseNotes, NoteNamesFollowTheHostsOctaveNumbering)
{
    // The number in each name is note / 12 less an offset that depends on the host. For note 60
    // that is 5 less 2, 1 or 0, giving C3, C4 or C5. The remainder picks the letter: 127 is 10 *
    // 12 + 7, so G, and 10 - 2 = 8.
    const NoteCase cases[] = {
        { HT::UnknownHost, 60, "C3" },
        { HT::UnknownHost, 0, "-C2" },
        { HT::UnknownHost, 127, "G8" },
        { HT::UnknownHost, 23, "-B1" },
        { HT::UnknownHost, 24, "C0" },
        { HT::UnknownHost, 35, "B0" },
        { HT::UnknownHost, 13, "-C#1" },
        { HT::AbletonLiveGeneric, 61, "C#3" },
        { HT::BitwigStudio, 60, "C3" },
        { HT::AvidProTools, 60, "C4" },
        { HT::CakewalkSonar8, 60, "C4" },
        { HT::CakewalkSonarGeneric, 60, "C4" },
        { HT::CakewalkByBandlab, 60, "C4" },
        { HT::Reaper, 60, "C4" },
        { HT::Reaper, 0, "-C1" },
        { HT::Reaper, 11, "-B1" },
        { HT::Reaper, 12, "C0" },
        { HT::FruityLoops, 60, "C5" },
        { HT::FruityLoops, 0, "C0" },
        { HT::FruityLoops, 127, "G10" },
    };
    // One panel serves all hosts, so getNoteStr has to look up the host type at each call and not
    // keep it from construction.
    ProbePanel panel;
    for (const auto& c : cases)
    {
        HostTypeGuard guard (c.host);
        EXPECT_EQ (panel.getNoteStr (c.note), juce::String (c.text)) << "host " << (int) c.host << " note " << c.note;
    }
}

TEST (GuiBaseNotes, NegativeNotesStayWithinTheNameTable)
{
    ProbePanel panel;
    HostTypeGuard guard (HT::UnknownHost);
    // In C++ the remainder of a negative number is negative or zero, so a plain note % 12 could
    // index before the table. The last value is the lowest int whose magnitude still fits an int.
    // Just a non-empty result is required, not a certain name.
    for (int note : { -1, -12, -13, std::numeric_limits<int>::min() + 1 })
        EXPECT_FALSE (panel.getNoteStr (note).isEmpty()) << note;
}

TEST (GuiBaseNotes, PitchDisplayOutsideTheMainPanel)
{
    ProbePanel panel;
    // Fractions are cut towards zero, so -0.5 still counts as 0 and shows "C", while 1.9 shows
    // "C#". Large values wrap by octave: 300 is 25 * 12. The values at 1e20 and NaN do not fit an
    // int, and converting them directly would be undefined behaviour.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "C" },
        { -0.5, "C" },
        { -1.0, "--" },
        { 1.9, "C#" },
        { 11.0, "B" },
        { 12.0, "C" },
        { 300.0, "C" },
        { 1.0e20, "C" },
        { -1.0e20, "--" },
        { std::nan (""), "--" },
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ (panel.getPitchDisp (v), juce::String (text)) << v;
}

TEST (GuiBaseNotes, PitchDisplayInsideTheMainPanelFollowsTheScale)
{
    ScaledParent mainPanel;
    juce::Component middle;
    ProbePanel panel;
    // The extra component in between makes sure that the scale is found through all ancestors and
    // not just the direct parent.
    mainPanel.addChildComponent (middle);
    middle.addChildComponent (panel);
    EXPECT_EQ (panel.getPitchDisp (0.0), "D");
    EXPECT_EQ (panel.getPitchDisp (10.0), "C");
    EXPECT_EQ (panel.getPitchDisp (-3.0), "--");
}

TEST (GuiBase, StartsWithTheDocumentedColoursAndSharesTheTables)
{
    ProbePanel a, b;
    EXPECT_EQ (a.baseColor.getARGB(), 0xffffffffu);
    EXPECT_EQ (a.bgColor.getARGB(), 0xff202020u);
    EXPECT_EQ (a.accentColor.getARGB(), 0xff0068b7u);
    EXPECT_EQ (a.colorSet, 0);
    EXPECT_EQ (a.unitIndex, 0);
    // Comparing addresses shows that both panels use one table, not two equal copies.
    EXPECT_EQ (&a.colorTheme.get(), &b.colorTheme.get());
    EXPECT_EQ (&a.fxUnitShared.get(), &b.fxUnitShared.get());

    // The colour set belongs to the panel: themeColor follows it to set 1, while fixedColor keeps
    // returning the colour it has whatever the set.
    a.colorSet = 1;
    EXPECT_EQ (a.themeColor (vykcolor::rowBackground).getARGB(), 0xff30353cu);
    EXPECT_EQ (a.fixedColor (vykcolor::rowBackground).getARGB(), 0xffdcdcdcu);
}

TEST (GuiBase, SetBaseColorStoresAndUpdatesChildren)
{
    ProbePanel panel;
    juce::Colour c (0xff123456);
    panel.setBaseColor (c);
    EXPECT_EQ (panel.baseColor, c);
    EXPECT_EQ (panel.colourUpdates, 1);
}

TEST (GuiBase, MakePanelKnobSetsUpARotaryKnob)
{
    ProbePanel panel;
    VykCLAF_Base look;
    juce::Slider knob;
    panel.makePanelKnob (knob, look, "Gate", "Gate length", true, &panel);

    EXPECT_EQ (knob.getParentComponent(), &panel);
    EXPECT_TRUE (knob.isVisible());
    EXPECT_EQ (knob.getName(), "Gate");
    EXPECT_EQ (knob.getTooltip(), "Gate length");
    EXPECT_EQ (&knob.getLookAndFeel(), &look);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    const auto rotary = knob.getRotaryParameters();
    // The angles run clockwise from the top: 216 degrees is at the lower left and 504, or 144
    // after a full turn, at the lower right. The knob sweeps 288 degrees and leaves a gap at the
    // bottom.
    EXPECT_NEAR (rotary.startAngleRadians, juce::MathConstants<float>::pi * 1.2f, 1e-5);
    EXPECT_NEAR (rotary.endAngleRadians, juce::MathConstants<float>::pi * 2.8f, 1e-5);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    // An interval of 0 means the knob has no steps.
    EXPECT_EQ (knob.getInterval(), 0.0);
    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffddddddu);
    // A component does not own its look, so the knob lets go of it while both still exist.
    knob.setLookAndFeel (nullptr);
}

TEST (GuiBase, NumberedTimersReachTheHook)
{
    struct TimedPanel : public VykMarquill2_GuiBase
    {
        // Stopping the timer from its own callback lets each id fire once. The set makes the order
        // of arrival irrelevant.
        void timerCallback (int id) override
        {
            ids.insert (id);
            stopTimer (id);
        }
        std::set<int> ids;
    } panel;
    panel.startTimer (3, 5);
    panel.startTimer (7, 5);
    vyktest::waitUntil ([&panel]
                        { return panel.ids.size() >= 2; });
    EXPECT_EQ (panel.ids, (std::set<int> { 3, 7 }));
}

TEST (GuiBaseWindows, OutsideAnEditorNothingOpens)
{
    FactoryGuard factories;
    juce::Component parent;
    ProbePanel panel;
    parent.addAndMakeVisible (panel);
    panel.openOverWritePresetWndw (panel);
    panel.openPresetFolderNotFoundWndw (panel);
    // Gives a box that might open asynchronously the chance to appear before the checks, which
    // would otherwise pass too early.
    vykgui::pumpMessages();
    EXPECT_TRUE (factories.texts.isEmpty());
    EXPECT_EQ (findCallOut (parent), nullptr);
}

TEST (GuiBaseWindows, OverwriteQuestionOpensOnTheEditor)
{
    VYK_REQUIRE_DISPLAY();
    FactoryGuard factories;
    vyktest::EmptyProcessor processor;
    {
        // The inner scope ends the editor before the processor it refers to and before the
        // recorders. The panel is declared after the editor, so it goes first.
        DummyEditor editor (processor);
        vykgui::showAsAHostDoes (editor);
        ProbePanel panel;
        editor.addAndMakeVisible (panel);
        panel.setBounds (100, 100, 200, 40);

        panel.openOverWritePresetWndw (panel);
        auto* box = findCallOut (editor);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (factories.overwriteOwner, &panel);
        EXPECT_EQ (factories.texts, juce::StringArray ("Overwrite existing file?"));
        // In the order of the maker's parameters: background, text, button, button when on, then
        // the text colours for off and on.
        const std::vector<juce::uint32> expected { 0xffd35c37, 0xffdddddd, 0xff8c3d24, 0xffdd8165, 0xffdddddd, 0xffdddddd };
        ASSERT_EQ (factories.colours.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (factories.colours[i].getARGB(), expected[i]) << "colour " << i;
        // The box reuses the first two colours, so its frame and arrow match the content inside.
        EXPECT_EQ (box->findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xffd35c37u);
        EXPECT_EQ (box->findColour (juce::BubbleComponent::outlineColourId).getARGB(), 0xffddddddu);
        ASSERT_EQ (box->getNumChildComponents(), 1);
        EXPECT_EQ (box->getChildComponent (0)->getWidth(), 190); // 19 % of the editor's width
        // The height is also taken from the editor's width: 10 % of 1000 is 100, while 10 % of the
        // height would be 60.
        EXPECT_EQ (box->getChildComponent (0)->getHeight(), 100); // 10 %
        closeCallOut (editor);
        EXPECT_EQ (findCallOut (editor), nullptr);
    }
}

TEST (GuiBaseWindows, FolderNoticeUsesTheMessageColours)
{
    VYK_REQUIRE_DISPLAY();
    FactoryGuard factories;
    vyktest::EmptyProcessor processor;
    DummyEditor editor (processor);
    vykgui::showAsAHostDoes (editor);
    ProbePanel panel;
    editor.addAndMakeVisible (panel);
    panel.setBounds (10, 10, 50, 20);

    panel.openPresetFolderNotFoundWndw (panel);
    auto* box = findCallOut (editor);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (factories.texts, juce::StringArray ("Preset folder not found"));
    ASSERT_EQ (factories.colours.size(), 6u);
    EXPECT_EQ (factories.colours[0].getARGB(), 0xff414b64u);
    EXPECT_EQ (factories.colours[1].getARGB(), 0xffccced4u);
    // The message window gets a box and a text colour that matter here; the other four are passed
    // as opaque black.
    for (size_t i = 2; i < 6; ++i)
        EXPECT_EQ (factories.colours[i].getARGB(), 0xff000000u);
    ASSERT_EQ (box->getNumChildComponents(), 1);
    EXPECT_EQ (box->getChildComponent (0)->getWidth(), 252); // 42 % of the editor's height
    // Unlike the overwrite question, both sides come from the editor's height of 600: 0.42 * 600 =
    // 252 and 0.30 * 600 = 180.
    EXPECT_EQ (box->getChildComponent (0)->getHeight(), 180); // 30 %: room for readable text
    closeCallOut (editor);
}

TEST (GuiBaseWindows, WithoutInstalledWindowsNothingOpens)
{
    vyktest::EmptyProcessor processor;
    DummyEditor editor (processor);
    ProbePanel panel;
    editor.addAndMakeVisible (panel);
    // The panel has an editor above it here, so the empty factory is what keeps the windows from
    // opening. Both calls must cope with makers that are not set.
    panel.openOverWritePresetWndw (panel);
    panel.openPresetFolderNotFoundWndw (panel);
    EXPECT_EQ (findCallOut (editor), nullptr);
}
