// The Hexa editor: bindings of its knobs, bars and boxes, its layout, the running-cell
// dot, the randomise button and dragging across the bar groups.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tools/HeadlessHost.h"
#include "gui/midifx/ScaleMapEditor.h"
#include <set>

using namespace vykseqtest;
using R = juce::Rectangle<int>;

namespace
{
struct HexaEditor : public SeqAreaFixture
{
    // Opens the editor on the desktop with the Hexa page shown.
    VykMarq2_HexaPanel& openHexa()
    {
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        hostSets ("seq_mode", 4.0f);
        return seq().hexaEditor();
    }

    // Index of the LED the dot sits on, or -1.
    static int dotCell (HexaSeq_HexaPanel& h)
    {
        for (int k = 0; k < h.ledRects.getNumRectangles(); ++k)
            if (h.indicator.getBounds() == h.ledRects.getRectangle (k).toNearestInt())
                return k;
        return -1;
    }

    static bool dotVisible (HexaSeq_HexaPanel& h)
    {
        return h.indicator.findColour (juce::Label::textColourId) == juce::Colour (0xfffff352);
    }
};

// Presses the randomise button with the given application-wide modifiers.
void pressR (VykRndRstButton& b, juce::ModifierKeys mods)
{
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    const juce::Point<float> at (2.0f, 2.0f);
    b.mouseDown (mouseAt (b, at, mods, at, false));
    juce::ModifierKeys::currentModifiers = saved;
}
} // namespace

TEST_F (HexaEditor, ControlsBindTheirParametersBothWays)
{
    auto& hexa = openHexa();
    for (int k = 0; k < 7; ++k)
    {
        const juce::String id = "hexa_pitch" + juce::String (k + 1);
        SCOPED_TRACE (id);
        auto& knob = hexa.hexagon.knobs[(size_t) k];
        hostSets (id, 5.0f);
        EXPECT_EQ (knob.knob.getValue(), 5.0);
        hostSets (id + "_modsrc1", 2.0f);
        hostSets (id + "_moddep2", -0.5f);
        EXPECT_EQ (knob.circle1.getModSrcVal(), 2.0);
        EXPECT_NEAR (knob.circle2.getModDepVal(), -0.5, 1e-6);
        knob.knob.setValue (9.0, juce::sendNotificationSync);
        EXPECT_EQ (value (id), 9.0f);
        EXPECT_EQ (knob.knob.getProperties()["Pitch"].toString(), "A");
    }
    struct Group
    {
        HexaSeq_MSlider* group;
        const char* base;
        int bars;
        int defaultOne;
    };
    const Group groups[] = { { &hexa.stepAction, "hexa_stepact", 5, 1 }, { &hexa.centerStepAction, "hexa_centerstepact", 7, 2 }, { &hexa.stepOctave, "hexa_stepoct", 5, 3 } };
    for (const auto& g : groups)
    {
        for (int k = 1; k <= g.bars; ++k)
        {
            const juce::String id = g.base + juce::String (k);
            SCOPED_TRACE (id);
            auto& bar = g.group->bars[(size_t) k - 1];
            EXPECT_EQ (bar.getValue(), k == g.defaultOne ? 1.0 : 0.0);
            hostSets (id, 0.25f);
            EXPECT_NEAR (bar.getValue(), 0.25, 1e-6);
            bar.setValue (0.75, juce::sendNotificationSync);
            EXPECT_NEAR (value (id), 0.75f, 1e-6);
            hostSets (id + "_moddep1", 0.5f);
            EXPECT_NEAR (g.group->barKnobs[(size_t) k - 1].getModDepVal(), 0.5, 1e-6);
        }
        // Bars beyond the count are neither shown nor bound.
        for (int k = g.bars; k < 7; ++k)
        {
            EXPECT_EQ (g.group->bars[(size_t) k].getParentComponent(), nullptr);
            EXPECT_EQ (g.group->barKnobs[(size_t) k].getParentComponent(), nullptr);
        }
    }
    const char* boxIds[] = { "hexa_trigprob", "hexa_slurprob", "hexa_accprob" };
    const double defaults[] = { 1.0, 0.0, 0.0 };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (boxIds[i]);
        auto& box = hexa.boxes[(size_t) i].numbBox;
        EXPECT_EQ (box.numbBox.getValue(), defaults[i]);
        hostSets (boxIds[i], 0.5f);
        EXPECT_NEAR (box.numbBox.getValue(), 0.5, 1e-6);
        hostSets (juce::String (boxIds[i]) + "_moddep2", 0.25f);
        EXPECT_NEAR (box.circle2.getModDepVal(), 0.25, 1e-6);
        EXPECT_EQ (box.numbBox.getName(), "----");
    }
    EXPECT_EQ (hexa.boxes[1].title.getText(), "Slur/Tie Prob");
}

TEST_F (HexaEditor, LabelsAndIcons)
{
    HexaSeq_MSlider step (5, 0), centre (7, 1), octave (5, 2);
    struct Case
    {
        HexaSeq_MSlider* g;
        const char* title;
        juce::StringArray texts;
        int icons;
    };
    const Case cases[] = { { &step, "Step Action", { ">", "<", "=", "?", "C" }, 5 },
                           { &centre, "Center Step Action", { "=", "1", "2", "3", "4", "5", "6" }, 1 },
                           { &octave, "Step Octave", { "-2", "-1", "0", "+1", "+2" }, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.g->title.getText(), c.title);
        int icons = 0;
        for (int k = 0; k < c.texts.size(); ++k)
        {
            EXPECT_EQ (c.g->labels[(size_t) k].getText(), c.texts[k]);
            icons += c.g->labels[(size_t) k].getProperties().contains ("SVG") ? 1 : 0;
        }
        EXPECT_EQ (icons, c.icons);
    }
    // The first icons of the centre group is its first label.
    EXPECT_TRUE (centre.labels[0].getProperties().contains ("SVG"));
}

TEST_F (HexaEditor, PageAndHexagonLayout)
{
    Proc p;
    VykMarq2_HexaPanel hexa (p.stepPosValue);
    hexa.setSize (932, 328);
    EXPECT_EQ (hexa.hexagon.getBounds(), R (604, 0, 328, 328));
    EXPECT_EQ (hexa.stepAction.getBounds(), R (8, 15, 166, 232));
    EXPECT_EQ (hexa.centerStepAction.getBounds(), R (186, 15, 230, 232));
    EXPECT_EQ (hexa.stepOctave.getBounds(), R (428, 15, 166, 232));
    EXPECT_EQ (hexa.boxes[0].getBounds(), R (109, 272, 96, 52));
    EXPECT_EQ (hexa.boxes[1].getBounds(), R (253, 272, 96, 52));
    EXPECT_EQ (hexa.boxes[2].getBounds(), R (397, 272, 96, 52));

    auto& h = hexa.hexagon;
    EXPECT_EQ (h.knobs[0].getBounds(), R (127, 127, 74, 74));
    EXPECT_EQ (h.knobs[1].getBounds(), R (127, 24, 74, 74));
    EXPECT_EQ (h.ledRects.getRectangle (0).toNearestInt(), R (155, 196, 19, 19));
    EXPECT_EQ (h.randomButton.getBounds(), R (298, 6, 24, 24));
    // The knob's circles sit at both ends of the strip under its knob.
    auto& k0 = h.knobs[0];
    EXPECT_LT (k0.circle1.getRight(), k0.getWidth() / 2);
    EXPECT_GT (k0.circle2.getX(), k0.getWidth() / 2);
    EXPECT_GE (k0.circle1.getY(), k0.knob.getBottom());

    // Narrower than high: the hexagon takes the whole width, the left side nothing.
    hexa.setSize (100, 300);
    EXPECT_EQ (hexa.hexagon.getBounds(), R (0, 0, 100, 300));
    EXPECT_EQ (hexa.stepAction.getWidth(), 0);
    EXPECT_EQ (hexa.boxes[2].getWidth(), 0);
    for (auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 600, 0 } })
    {
        hexa.setSize (size.x, size.y);
        EXPECT_EQ (h.figure.getWidth(), juce::jmax (1, h.getWidth()));
        EXPECT_EQ (h.randomButton.getWidth(), 10);
        for (auto& k : h.knobs)
            EXPECT_TRUE (k.getWidth() >= 0 && k.getHeight() >= 0);
    }
}

TEST_F (HexaEditor, DotFollowsTheRunningCell)
{
    VYK_REQUIRE_DISPLAY();
    // A page of its own with its own step value (the processor's is rewritten by the engine).
    juce::Value step (-1);
    VykMarq2_HexaPanel page (step);
    page.setSize (932, 328);
    page.addToDesktop (0);
    page.setVisible (true);
    auto& h = page.hexagon;
    ASSERT_TRUE (h.isShowing());
    EXPECT_FALSE (dotVisible (h)); // nothing before the first step

    struct Case
    {
        int step;
        int cell;
        bool visible;
    };
    const Case cases[] = { { 3, 3, true }, { -1, 3, false }, { 0, 0, true }, { 9, 6, true }, { -4, 0, true }, { 6, 6, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        step = c.step;
        vyktest::waitUntil ([&]
                            { return dotCell (h) == c.cell && dotVisible (h) == c.visible; }); // value listeners hear of changes on the message loop
        EXPECT_EQ (dotCell (h), c.cell);
        EXPECT_EQ (dotVisible (h), c.visible);
    }
    // While the page is not showing the dot keeps its place.
    page.setVisible (false);
    step = 2;
    pumpMessages (20);
    page.setVisible (true);
    EXPECT_EQ (dotCell (h), 6);
    step = 5;
    vyktest::waitUntil ([&]
                        { return dotCell (h) == 5; });
    EXPECT_EQ (dotCell (h), 5);
}

TEST_F (HexaEditor, DotFollowsThePlayingSequence)
{
    VYK_REQUIRE_DISPLAY();
    auto& h = openHexa().hexagon;
    struct Recorder : public juce::Value::Listener
    {
        void valueChanged (juce::Value& v) override { seen.insert ((int) v.getValue()); }
        std::set<int> seen;
    } recorder;
    juce::Value watched;
    watched.referTo (proc->stepPosValue);
    watched.addListener (&recorder);

    vykhost::Options o;
    o.lengthSeconds = 2.0;
    o.messageLoopMsPerBlock = 6;
    o.params = { { "seq_mode", 4.0f } };
    vykhost::render (*proc, o);
    pumpMessages (30);
    watched.removeListener (&recorder);

    EXPECT_GE (recorder.seen.size(), 2u);
    const int last = (int) proc->stepPosValue.getValue();
    ASSERT_TRUE (last >= 0 && last <= 6) << last;
    EXPECT_EQ (dotCell (h), last);
    EXPECT_TRUE (dotVisible (h));
}

TEST_F (HexaEditor, RandomiseAndInitialiseOnlyThePitches)
{
    auto& hexa = openHexa();
    auto& r = hexa.hexagon.randomButton;
    auto setAll = [this] (float pitch, float src)
    {
        for (int k = 1; k <= 7; ++k)
        {
            hostSets ("hexa_pitch" + juce::String (k), pitch);
            hostSets ("hexa_pitch" + juce::String (k) + "_modsrc1", src);
            hostSets ("hexa_pitch" + juce::String (k) + "_moddep1", src > 0 ? 0.5f : 0.0f);
        }
        hostSets ("hexa_accprob", 0.3f);
    };
    auto pitches = [this]
    {
        juce::Array<float> p;
        for (int k = 1; k <= 7; ++k)
            p.add (value ("hexa_pitch" + juce::String (k)));
        return p;
    };

    using M = juce::ModifierKeys;
    struct Case
    {
        int mods;
        bool initialises;
    };
    const Case cases[] = { { M::leftButtonModifier, false }, { M::leftButtonModifier | M::shiftModifier, false }, { M::rightButtonModifier, true }, { M::leftButtonModifier | M::ctrlModifier, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mods);
        setAll (12.0f, 3.0f);
        pressR (r, M (c.mods));
        for (int k = 1; k <= 7; ++k)
        {
            const juce::String id = "hexa_pitch" + juce::String (k);
            if (c.initialises)
            {
                EXPECT_EQ (value (id), 0.0f);
                EXPECT_EQ (value (id + "_modsrc1"), 0.0f);
                EXPECT_EQ (value (id + "_moddep1"), 0.0f);
            }
            else
            {
                EXPECT_TRUE (value (id) >= 0.0f && value (id) <= 11.0f) << value (id);
                EXPECT_EQ (value (id + "_modsrc1"), 3.0f);
            }
            // The knobs follow.
            EXPECT_EQ (hexa.hexagon.knobs[(size_t) k - 1].knob.getValue(), value (id));
        }
        EXPECT_NEAR (value ("hexa_accprob"), 0.3f, 1e-6); // other Hexa values stay
    }
    // Two randomisations in a row give new pitches.
    pressR (r, M (M::leftButtonModifier));
    const auto first = pitches();
    pressR (r, M (M::leftButtonModifier));
    EXPECT_NE (pitches(), first);

    // A button outside an editor page does nothing.
    HexaSeq_HexaPanel loose (proc->stepPosValue);
    setAll (4.0f, 0.0f);
    pressR (loose.randomButton, M (M::rightButtonModifier));
    EXPECT_EQ (value ("hexa_pitch1"), 4.0f);
}

TEST_F (HexaEditor, DraggingAcrossTheBars)
{
    makeProcessor();
    HexaSeq_MSlider group (5, 0);
    group.setAttachments (params());
    group.setSize (200, 300);
    ASSERT_EQ (group.columns.size(), 5u);
    EXPECT_EQ (group.columns[0], R (5, 31, 38, 187));
    EXPECT_EQ (group.columns[4], R (157, 31, 38, 187));
    for (int k = 1; k <= 5; ++k)
        hostSets ("hexa_stepact" + juce::String (k), 0.5f);

    const auto down = juce::Point<float> (24.0f, 31.0f);
    auto ev = [&] (float x, float y, bool dragged)
    { return mouseAt (group, { x, y }, juce::ModifierKeys::leftButtonModifier, down, dragged); };
    group.mouseDown (ev (24, 31, false)); // bar 1 at its top
    group.mouseDrag (ev (62, 31 + 93.5f, true)); // bar 2 at its middle
    group.mouseDrag (ev (100, 31 + 187, true)); // bar 3 at its bottom
    group.mouseDrag (ev (400, 31 + 46.75f, true)); // far right: the last bar, a quarter down
    group.mouseDrag (ev (400, -200, true)); // far above: 1
    group.mouseUp (ev (400, -200, true));
    EXPECT_NEAR (value ("hexa_stepact1"), 1.0f, 0.02f);
    EXPECT_NEAR (value ("hexa_stepact2"), 0.5f, 0.02f);
    EXPECT_NEAR (value ("hexa_stepact3"), 0.0f, 0.02f);
    EXPECT_NEAR (value ("hexa_stepact4"), 0.5f, 1e-6); // jumped over: unchanged
    EXPECT_NEAR (value ("hexa_stepact5"), 1.0f, 0.02f);
    EXPECT_EQ (group.currentBar, nullptr);

    // A press in the title band hits no bar; the drag after it edits the bar under the pointer.
    hostSets ("hexa_stepact2", 0.5f);
    group.mouseDown (ev (62, 10, false));
    EXPECT_NEAR (value ("hexa_stepact2"), 0.5f, 1e-6);
    group.mouseDrag (ev (62, 31 + 187 + 50, true)); // far below: 0
    group.mouseUp (ev (62, 31 + 187 + 50, true));
    EXPECT_NEAR (value ("hexa_stepact2"), 0.0f, 0.02f);
}

TEST_F (HexaEditor, NoteNamesFollowTheScale)
{
    auto& hexa = openHexa();
    auto& knob = hexa.hexagon.knobs[2].knob;
    hostSets ("hexa_pitch3", 12.0f);
    EXPECT_EQ (knob.getProperties()["Pitch"].toString(), "C");
    hostSets ("hexa_pitch3", 4.0f);
    EXPECT_EQ (knob.getProperties()["Pitch"].toString(), "E");
    // Pitch class 4 mapped to 5 by the rack's scale unit: every name changes without a
    // knob moving. The map goes in where a user's edit does: the map editor tells the
    // main panel again a moment after it opens, so a table handed to the main panel
    // directly would be replaced by the editor's own one on a slow machine.
    MapEditor* map = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* m = dynamic_cast<MapEditor*> (&c))
            map = m;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (mainPanel());
    ASSERT_NE (map, nullptr);
    map->loadScaleMapFromString ("SCALE:0 1 2 3 5 5 6 7 8 9 10 11");
    vyktest::waitUntil ([&]
                        { return (knob.getProperties()["Pitch"].toString()) == ("F") && value ("hexa_pitch3") == 4.0f; });
    EXPECT_EQ (knob.getProperties()["Pitch"].toString(), "F");
    EXPECT_EQ (value ("hexa_pitch3"), 4.0f);
}

TEST_F (HexaEditor, PageColours)
{
    ScopedDefaultLook scoped;
    auto& hexa = openHexa();
    juce::Value cellZero { juce::var (0) };
    hexa.hexagon.stepValue.referTo (cellZero); // the dot on cell 0, whatever the engine says
    hexa.hexagon.valueChanged (hexa.hexagon.stepValue);
    const auto image = renderAndSave (hexa, hexa.getWidth(), hexa.getHeight(), "hexa-page");
    const juce::Colour page (0xff30353c), ring (0xff52565c), yellow (0xfffff352);
    EXPECT_TRUE (areaIs (image, { 20, 255, 40, 5 }, page, 0)); // below the groups
    EXPECT_GT (countPixels (image, hexa.hexagon.getBounds(), ring, 12), 300); // cell and LED circles
    EXPECT_GT (countPixels (image, hexa.hexagon.getBounds(), yellow, 12), 20); // the dot on cell 0
    // The vertical divider, darker than the page.
    EXPECT_LT (image.getPixelAt (hexa.hexagon.getX() - 1, 150).getBrightness(), page.getBrightness());
}
