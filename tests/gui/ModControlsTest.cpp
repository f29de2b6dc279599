// The shared modulatable controls bound to the processor's parameters: which IDs they
// bind, what a user change writes, what a host change shows, modulation-source drops
// and menus, and bad values.
#include "tests/gui/ControlTestSupport.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/base/ModNumberBox.h"
#include "gui/base/PairOfModKnobs.h"
#include "gui/base/DraggableItem.h"
#include "gui/base/MomentaryButton.h"
#include "gui/base/VykComboBox.h"
#include <limits>

using vyktest::hostSets;
using vyktest::plainValue;

namespace
{
// Drives modulatable knobs and number boxes against a real processor: a control is put in a test
// editor, attached with a base parameter ID, then changed from one side while the other is read.
// Host writes must show in the main value or in a slot's source or depth; drags, drops, menu
// results and setters must arrive in the parameters. A slot's source is a number: 0 for none, 1 to
// 4 for the Mod units, 5 to 12 for the macros. Layout arithmetic, the drag handle, the momentary
// button and the combo box are checked on their own.
struct ModControls : public ::testing::Test
{
    VykmarQuill2_freeAudioProcessor processor;
    juce::AudioProcessorValueTreeState& apvts = processor.params().getValueTreeState();
    // Declared after the processor, so it is destroyed first and does not outlive what it refers
    // to.
    std::unique_ptr<vyktest::TestEditor> editor = std::make_unique<vyktest::TestEditor> (processor);
};

// Builds the details a drop target receives. The source component matters as much as the text,
// because a circle refuses a handle that sits in another editor; the position (5, 5) is just a
// fixed point.
juce::DragAndDropTarget::SourceDetails dragFrom (juce::Component* source, const juce::String& description)
{
    return { description, source, { 5, 5 } };
}
} // namespace

TEST_F (ModControls, EachPartOfAControlBindsItsOwnParameter)
{
    VykModulatableKnob knob;
    VykModulatableNumbBox box ("----", true, 1);
    editor->addAndMakeVisible (knob);
    editor->addAndMakeVisible (box);
    knob.setBounds (0, 0, 80, 130);
    box.setBounds (100, 0, 90, 24);
    ASSERT_TRUE (knob.setAttachments (apvts, "seq_shuffle"));
    ASSERT_TRUE (box.setAttachments (apvts, "seq_velo"));

    // A host change of each ID reaches exactly the part that shows it; the number box
    // binds both slots although it shows one circle.
    struct Case
    {
        const char* id;
        float value;
        std::function<double()> shown;
    };
    // Within each control the five values all differ, so a part bound to a neighbouring parameter
    // would show the wrong number.
    const Case cases[] = {
        { "seq_shuffle", 0.8f, [&]
          { return knob.knob.getValue(); } },
        { "seq_shuffle_modsrc1", 3.0f, [&]
          { return knob.circle1.getModSrcVal(); } },
        { "seq_shuffle_moddep1", -0.4f, [&]
          { return knob.circle1.getModDepVal(); } },
        { "seq_shuffle_modsrc2", 7.0f, [&]
          { return knob.circle2.getModSrcVal(); } },
        { "seq_shuffle_moddep2", 0.6f, [&]
          { return knob.circle2.getModDepVal(); } },
        { "seq_velo", 0.3f, [&]
          { return box.numbBox.getValue(); } },
        { "seq_velo_modsrc1", 12.0f, [&]
          { return box.circle1.getModSrcVal(); } },
        { "seq_velo_moddep1", 0.25f, [&]
          { return box.circle1.getModDepVal(); } },
        { "seq_velo_modsrc2", 2.0f, [&]
          { return box.circle2.getModSrcVal(); } },
        { "seq_velo_moddep2", -1.0f, [&]
          { return box.circle2.getModDepVal(); } },
    };
    for (const auto& c : cases)
    {
        hostSets (apvts, c.id, c.value);
        EXPECT_NEAR (c.shown(), c.value, 1.0e-4) << c.id;
    }

    // Unknown IDs are reported, never silently accepted.
    VykModulatableKnob orphan;
    EXPECT_FALSE (orphan.setAttachments (apvts, "no_such_param"));
    EXPECT_FALSE (box.setAttachments (apvts, "seq_mode")); // a value without modulation slots
}

TEST_F (ModControls, DraggingAPartWritesOnlyItsParameterInsideAGesture)
{
    VykModulatableKnob knob;
    editor->addAndMakeVisible (knob);
    knob.setBounds (0, 0, 80, 130);
    ASSERT_TRUE (knob.setAttachments (apvts, "seq_gate"));
    // Slot 1 gets a source before its depth circle is dragged; KnobValueOperations shows that an
    // empty slot can refuse a new depth.
    hostSets (apvts, "seq_gate_modsrc1", 2.0f);

    struct Case
    {
        juce::Slider* slider;
        const char* id;
    };
    const Case cases[] = { { &knob.knob, "seq_gate" }, { &knob.circle1.depthKnob, "seq_gate_moddep1" } };
    for (const auto& c : cases)
    {
        // A new recorder for each case, so its lists hold this drag alone. Comparing whole lists
        // also proves that no sibling parameter was touched and that the change came with its
        // matching begin and end.
        vyktest::ParamRecorder recorder (processor);
        const float before = plainValue (apvts, c.id);
        vyktest::dragBy (*c.slider, 0.0f, -40.0f);
        const int index = vyktest::paramIndex (processor, c.id);
        EXPECT_NE (plainValue (apvts, c.id), before) << c.id;
        EXPECT_EQ (recorder.changed, juce::Array<int> ({ index })) << c.id;
        EXPECT_EQ (recorder.begun, juce::Array<int> ({ index })) << c.id;
        EXPECT_EQ (recorder.ended, juce::Array<int> ({ index })) << c.id;
    }
}

TEST_F (ModControls, DroppedSourceSetsTheSlotAndColoursTheRing)
{
    VykModulatableKnob knob;
    DraggableItemBase mod3 ("Mod3", juce::Colours::green), macro8 ("Macro8", juce::Colours::red),
        stepShape ("Sin", juce::Colours::white);
    for (juce::Component* c : { (juce::Component*) &knob, (juce::Component*) &mod3, (juce::Component*) &macro8,
                                (juce::Component*) &stepShape })
        editor->addAndMakeVisible (c);
    knob.setBounds (0, 0, 80, 130);
    knob.knob.setName ("Gate");
    ASSERT_TRUE (knob.setAttachments (apvts, "seq_gate"));

    // Another editor instance offers the same handle: refused.
    vyktest::TestEditor otherEditor (processor);
    DraggableItemBase foreign ("Mod1", juce::Colours::blue);
    otherEditor.addAndMakeVisible (foreign);
    EXPECT_FALSE (knob.circle1.isInterestedInDragSource (dragFrom (&foreign, "Mod1")));
    // The drop is delivered although interest was refused, so itemDropped has to make the same
    // check itself and cannot rely on the container having asked first.
    knob.circle1.itemDropped (dragFrom (&foreign, "Mod1"));
    EXPECT_EQ (plainValue (apvts, "seq_gate_modsrc1"), 0.0f);

    // Unknown descriptions: no highlight, no change.
    for (auto* d : { "Sin", "Macro9", "mod1", "" })
    {
        // Descriptions are matched exactly: "Macro9" is one past the last macro, and "mod1"
        // differs from a valid name only in its case.
        EXPECT_FALSE (knob.circle1.isInterestedInDragSource (dragFrom (&stepShape, d))) << d;
        knob.circle1.itemDragEnter (dragFrom (&stepShape, d));
        EXPECT_EQ (knob.circle1.depthKnob.findColour (juce::Slider::backgroundColourId), knob.circle1.circleBgColor) << d;
        knob.circle1.itemDropped (dragFrom (&stepShape, d));
        EXPECT_EQ (plainValue (apvts, "seq_gate_modsrc1"), 0.0f) << d;
    }

    VykMarquill2_ColorTheme theme;
    ASSERT_TRUE (knob.circle1.isInterestedInDragSource (dragFrom (&mod3, "Mod3")));
    knob.circle1.itemDragEnter (dragFrom (&mod3, "Mod3"));
    // The Mod colours lie in a row from modCircleColors, so Mod3 is at + 2. While the drag hovers
    // the circle shows that colour brightened; the drop puts circleBgColor back.
    EXPECT_EQ (knob.circle1.depthKnob.findColour (juce::Slider::backgroundColourId), theme.getColor (vykcolor::modCircleColors + 2).brighter (0.3f));
    knob.circle1.itemDropped (dragFrom (&mod3, "Mod3"));
    EXPECT_EQ (plainValue (apvts, "seq_gate_modsrc1"), 3.0f);
    EXPECT_EQ (knob.circle1.depthKnob.findColour (juce::Slider::backgroundColourId), knob.circle1.circleBgColor);
    // The knob carries the ring colours in slider colour IDs it has to spare for this: the text
    // box highlight for slot 1 and the track for slot 2. Changing either ID on the knob would
    // recolour a ring.
    EXPECT_EQ (knob.knob.findColour (juce::Slider::textBoxHighlightColourId), theme.getColor (vykcolor::modCircleColors + 2));
    EXPECT_EQ (knob.circle1.depthKnob.getTextValueSuffix(), "3");

    knob.circle2.itemDropped (dragFrom (&macro8, "Macro8"));
    // Macros follow the four Mod units, so Macro8 is stored as 4 + 8 = 12, while the circle's
    // suffix shows the macro's own number, 8.
    EXPECT_EQ (plainValue (apvts, "seq_gate_modsrc2"), 12.0f);
    EXPECT_EQ (knob.knob.findColour (juce::Slider::trackColourId), theme.getColor (vykcolor::macroColor));
    EXPECT_EQ (knob.circle2.depthKnob.getTextValueSuffix(), "8");

    // With a depth the ring shows on the knob in the source's colour: value at twelve
    // o'clock, slot 1 ring clockwise from there at 0.9 R.
    hostSets (apvts, "seq_gate", 0.5f);
    hostSets (apvts, "seq_gate_moddep1", 0.5f);
    const double gain = (double) knob.knob.getProperties()["Mod1"];
    // The property holds the ring's extent as a share of the knob's sweep, taken here as 1.6 pi.
    // More than 0.3 rad makes sure that the pixel tested below, 0.15 rad past twelve o'clock, lies
    // well inside the ring.
    EXPECT_GT (gain * 1.6 * juce::MathConstants<double>::pi, 0.3);
    auto image = vykgui::renderAndSave (knob, 80, 130, "modknob-dropped-mod3");
    // Flat knob of 80 x 90 (its own height in a 130 high control): R = 36.1, centre
    // (40, 41.1); 0.15 rad past twelve o'clock.
    EXPECT_EQ (knob.knob.getHeight(), 90);
    // The ring radius is 0.9 * 36.1 = 32.5, so x = 40 + 32.5 * sin 0.15, about 44.9, and y = 41.1
    // - 32.5 * cos 0.15, about 9.0.
    EXPECT_TRUE (vykgui::pixelNear (image, 44, 9, theme.getColor (vykcolor::modCircleColors + 2), 6));
    // Counter-clockwise of the pointer there is no ring: the knob background shows.
    EXPECT_TRUE (vykgui::pixelNear (image, 35, 10, knob.knob.findColour (juce::Slider::backgroundColourId), 6));

    // A disabled circle accepts nothing.
    knob.setEnabled (false);
    EXPECT_FALSE (knob.circle1.isInterestedInDragSource (dragFrom (&mod3, "Mod3")));
}

TEST_F (ModControls, DraggingABipolarKnobStopsAtItsCentre)
{
    struct Case
    {
        const char* name;
        float dragUp;
        double expected;
    };
    // From 0.45, 250 pixels sweep the whole range: 12 pixels lead to 0.498.
    const Case cases[] = { { "Shuffle", 12.0f, 0.5 }, { "Shuffle", 9.0f, 0.486 }, { "Velo", 12.0f, 0.498 } };
    // 9 pixels add 9 / 250 = 0.036 and give 0.486, too far from the centre to be caught. 12 pixels
    // add 0.048 and give 0.498, which "Shuffle" pulls to 0.5 and "Velo" leaves alone.
    for (const auto& c : cases)
    {
        VykModulatableKnob knob;
        editor->addAndMakeVisible (knob);
        knob.setBounds (0, 0, 80, 130);
        ASSERT_TRUE (knob.setAttachments (apvts, "seq_shuffle"));
        // All cases use the same parameter and differ in the inner knob's name, so it is the name
        // that decides whether the centre catches. Renaming a knob can therefore change how it
        // drags.
        knob.knob.setName (c.name);
        // The parameter keeps what the previous case dragged it to, so every case has to set the
        // start value again.
        vyktest::hostSets (apvts, "seq_shuffle", 0.45f);
        vyktest::dragBy (knob.knob, 0.0f, -c.dragUp);
        EXPECT_NEAR (knob.knob.getValue(), c.expected, 1.0e-4) << c.name << " " << c.dragUp;
        EXPECT_NEAR (plainValue (apvts, "seq_shuffle"), c.expected, 1.0e-4) << c.name;
    }
}

TEST_F (ModControls, SourceMenuItemsAndResults)
{
    const auto menu = FxModKnob::makeSourceMenu();
    const char* expected[] = { "Clear", "Mod Unit 1", "Mod Unit 2", "Mod Unit 3", "Mod Unit 4", "Macro 1", "Macro 2",
                               "Macro 3", "Macro 4", "Macro 5", "Macro 6", "Macro 7", "Macro 8" };
    int n = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++n)
    {
        const auto& item = it.getItem();
        // Stops before expected is read past its 13 entries; the count after the loop catches a
        // menu that is too short.
        ASSERT_LT (n, 13);
        // A pop-up menu returns 0 when dismissed, so item IDs start at 1 and the source is the ID
        // minus one: "Clear" is 1 and gives 0, "Macro 1" is 6 and gives 5, "Macro 8" is 13 and
        // gives 12.
        EXPECT_EQ (item.itemID, n + 1);
        EXPECT_EQ (item.text, expected[n]);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }
    EXPECT_EQ (n, 13);

    VykModulatableKnob knob;
    editor->addAndMakeVisible (knob);
    knob.setBounds (0, 0, 80, 130);
    ASSERT_TRUE (knob.setAttachments (apvts, "seq_acc"));
    VykMarquill2_ColorTheme theme;

    knob.circle2.applyMenuResult (6); // "Macro 1"
    EXPECT_EQ (plainValue (apvts, "seq_acc_modsrc2"), 5.0f);
    EXPECT_EQ (knob.circle2.depthKnob.getTextValueSuffix(), "1");
    EXPECT_EQ (knob.circle2.depthKnob.findColour (juce::Slider::trackColourId), theme.getColor (vykcolor::macroColor));

    // Gives "Clear" a depth to reset. Clearing has to take the source, the depth, the ring's
    // colour and its property together; a depth left behind would act at once on the next source
    // chosen.
    hostSets (apvts, "seq_acc_moddep2", 0.7f);
    knob.circle2.applyMenuResult (0); // dismissed
    EXPECT_EQ (plainValue (apvts, "seq_acc_modsrc2"), 5.0f);
    knob.circle2.applyMenuResult (1); // "Clear"
    EXPECT_EQ (plainValue (apvts, "seq_acc_modsrc2"), 0.0f);
    EXPECT_EQ (plainValue (apvts, "seq_acc_moddep2"), 0.0f);
    EXPECT_EQ (knob.knob.findColour (juce::Slider::trackColourId).getAlpha(), 0);
    EXPECT_EQ ((double) knob.knob.getProperties()["Mod2"], 0.0);
    // One past the last ID. Subtracting one without a range check would store source 13, which
    // does not exist.
    knob.circle2.applyMenuResult (14); // not an item
    EXPECT_EQ (plainValue (apvts, "seq_acc_modsrc2"), 0.0f);
}

TEST_F (ModControls, KnobValueOperations)
{
    VykModulatableKnob knob;
    editor->addAndMakeVisible (knob);
    knob.setBounds (0, 0, 80, 130);
    ASSERT_TRUE (knob.setAttachments (apvts, "seq_shuffle"));

    // Index 1 addresses the depth of slot 1. This is not the numbering of VykModValues, where
    // element 1 is the source of slot 1 and element 2 its depth.
    knob.setKnobVal (1, 0.7f); // slot 1 has no source: unchanged
    EXPECT_EQ (plainValue (apvts, "seq_shuffle_moddep1"), 0.0f);
    hostSets (apvts, "seq_shuffle_modsrc1", 3.0f);
    knob.setKnobVal (1, 0.7f);
    EXPECT_NEAR (plainValue (apvts, "seq_shuffle_moddep1"), 0.7f, 1.0e-5);
    knob.setKnobVal (5, 0.1f); // not a part: nothing

    // Slot 1 holds source 3 and depth 0.7 at this point, so the zeros read back show that
    // initKnobUnit clears both slots besides setting the main value.
    knob.initKnobUnit (0.25);
    VykModValues all;
    knob.getAllVal (all);
    EXPECT_EQ (all, VykModValues (0.25, 0.0, 0.0, 0.0, 0.0));

    // The depth of a slot without a source is stored, the circle shows no source.
    knob.setAllVals ({ 0.6, 0.0, 0.5, 4.0, -0.3 });
    knob.getAllVal (all);
    EXPECT_NEAR (std::get<0> (all), 0.6, 1.0e-6);
    EXPECT_EQ (std::get<1> (all), 0.0);
    EXPECT_NEAR (std::get<2> (all), 0.5, 1.0e-6);
    EXPECT_EQ (std::get<3> (all), 4.0);
    EXPECT_NEAR (std::get<4> (all), -0.3, 1.0e-6);
    EXPECT_EQ (knob.circle1.depthKnob.getTextValueSuffix(), "");
    EXPECT_EQ (knob.knob.findColour (juce::Slider::textBoxHighlightColourId).getAlpha(), 0);

    // A host change of a depth reaches the knob's ring property.
    hostSets (apvts, "seq_shuffle_moddep2", -1.0f);
    // Slot 2 still has source 4 from setAllVals, so its depth has a ring to act on; a negative
    // depth gives a negative property.
    EXPECT_LT ((double) knob.knob.getProperties()["Mod2"], -0.9);
}

TEST_F (ModControls, NumberBoxValueOperations)
{
    VykModulatableNumbBox box ("----", true, 2);
    editor->addAndMakeVisible (box);
    box.setBounds (0, 0, 120, 24);
    ASSERT_TRUE (box.setAttachments (apvts, "seq_velo"));

    // Index 1 is the depth of slot 1, as on the knob, but the number box accepts it without a
    // source where setKnobVal refuses.
    box.setValue (1, 0.4f); // stored without a source
    EXPECT_NEAR (plainValue (apvts, "seq_velo_moddep1"), 0.4f, 1.0e-5);
    EXPECT_EQ (box.circle1.depthKnob.getTextValueSuffix(), "");
    // Index 4 is the source of slot 2, so 9 selects Macro 5 (4 + 5).
    box.setValue (4, 9.0f);
    EXPECT_EQ (plainValue (apvts, "seq_velo_modsrc2"), 9.0f);
    box.setValue (7, 1.0f);

    auto* named = &box.numbBox.getLookAndFeel();
    // Number 2 keeps the present look and number 1 switches to minMaxBoxLook. Addresses are
    // compared, so a second instance of the same look would not pass.
    box.changeLnf (2);
    EXPECT_EQ (&box.numbBox.getLookAndFeel(), named);
    box.changeLnf (1);
    EXPECT_EQ (&box.numbBox.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&box.minMaxBoxLook.get()));

    box.initKnobUnit (0.75f);
    VykModValues all;
    box.getAllVal (all);
    // Depth 1 was 0.4 and source 2 was 9 before the reset, so both zeros come from initKnobUnit.
    EXPECT_EQ (all, VykModValues (0.75, 0.0, 0.0, 0.0, 0.0));
}

TEST (ModulatableKnobLayout, CircleRectangles)
{
    struct Case
    {
        int W, H, layout;
        bool noLabel;
        juce::Rectangle<int> knob;
        std::vector<juce::Rectangle<int>> circles;
    };
    // Layout 0 puts the circles side by side below the knob, layout 1 stacks them at its right. In
    // the tall strip two 28 pixel squares at x 1 and 31 end at 59, just inside the width of 60. An
    // empty list means that no circle is placed.
    const Case cases[] = {
        // Caption: kh = 67, a = 32, s = 23, no shrink; dx = 3.
        // The knob keeps its own height, the caption above the circles.
        { 60, 100, 0, false, { 0, 0, 60, 67 }, { { 3, 72, 23, 23 }, { 34, 72, 23, 23 } } },
        // Tall strip: the squares shrink to fit the width.
        { 60, 130, 0, false, { 0, 0, 60, 67 }, { { 1, 83, 28, 28 }, { 31, 83, 28, 28 } } },
        // Too short for the strip: no circles.
        { 60, 60, 0, false, { 0, 0, 60, 60 }, {} },
        { 60, 100, 0, true, { 0, 0, 60, 60 }, { { 1, 65, 28, 28 }, { 31, 65, 28, 28 } } },
        // Column at the right.
        { 100, 60, 1, false, { 0, 0, 68, 60 }, { { 73, 8, 25, 24 }, { 73, 32, 25, 24 } } },
        { 0, 0, 0, false, { 0, 0, 0, 0 }, {} },
        { 0, 0, 1, false, { 0, 0, 0, 0 }, {} },
    };
    for (const auto& c : cases)
    {
        juce::Rectangle<int> knob;
        std::vector<juce::Rectangle<int>> circles;
        // Called on the class with plain numbers, so the arithmetic is tested without building a
        // control; knob and circles are its results.
        VykModulatableKnob::computeLayout (c.W, c.H, c.layout, c.noLabel, false, knob, circles);
        EXPECT_EQ (knob, c.knob) << c.W << "x" << c.H << " layout " << c.layout;
        EXPECT_EQ (circles, c.circles) << c.W << "x" << c.H << " layout " << c.layout;
    }
}

TEST (ModulatableKnobLayout, NumberBoxAndPair)
{
    juce::Rectangle<int> box;
    std::vector<juce::Rectangle<int>> circles;
    VykModulatableNumbBox::computeLayout (100, 20, 1, box, circles);
    EXPECT_EQ (box, juce::Rectangle<int> (0, 0, 76, 20));
    EXPECT_EQ (circles, std::vector<juce::Rectangle<int>> ({ { 80, 1, 18, 18 } }));
    // The second circle takes its room from the box, which narrows from 76 to 62. The circles then
    // cover x 64 to 80 and 81 to 97.
    VykModulatableNumbBox::computeLayout (100, 20, 2, box, circles);
    EXPECT_EQ (box, juce::Rectangle<int> (0, 0, 62, 20));
    EXPECT_EQ (circles, std::vector<juce::Rectangle<int>> ({ { 64, 1, 16, 18 }, { 81, 1, 16, 18 } }));
    // The vector still holds two rectangles from the call before, so computeLayout has to replace
    // the list and not append to it. With no circles the box gets the full width.
    VykModulatableNumbBox::computeLayout (100, 20, 3, box, circles);
    EXPECT_EQ (box, juce::Rectangle<int> (0, 0, 100, 20));
    EXPECT_TRUE (circles.empty());

    VykPairOfModKnobs beside (true), stacked (false);
    beside.setBounds (0, 0, 60, 20);
    stacked.setBounds (0, 0, 20, 60);
    // Each circle gets half of the 60 pixels less one pixel on every side: 30 - 2 = 28 by 20 - 2 =
    // 18. The stacked pair has the same numbers with x and y exchanged.
    EXPECT_EQ (beside.circle1.getBounds(), juce::Rectangle<int> (1, 1, 28, 18));
    EXPECT_EQ (beside.circle2.getBounds(), juce::Rectangle<int> (31, 1, 28, 18));
    EXPECT_EQ (stacked.circle1.getBounds(), juce::Rectangle<int> (1, 1, 18, 28));
    EXPECT_EQ (stacked.circle2.getBounds(), juce::Rectangle<int> (1, 31, 18, 28));
}

TEST_F (ModControls, BadValuesFromHostOrStateAreShownSafely)
{
    VykModulatableKnob knob;
    VykModulatableNumbBox box ("Gate", true, 2);
    editor->addAndMakeVisible (knob);
    editor->addAndMakeVisible (box);
    knob.setBounds (0, 0, 80, 130);
    box.setBounds (0, 140, 100, 24);
    ASSERT_TRUE (knob.setAttachments (apvts, "seq_shuffle"));
    ASSERT_TRUE (box.setAttachments (apvts, "seq_gate"));

    // Covers values that are no number, both infinities, a finite value far beyond every range,
    // and an ordinary number that is merely below the range.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f, -5.0f };
    for (float v : bad)
    {
        knob.knob.setValue (v, juce::sendNotificationSync);
        knob.circle1.setValue (v);
        knob.circle1.setSrcVal (v);
        box.numbBox.setValue (v, juce::sendNotificationSync);
#if ! JUCE_DEBUG
        // A parameter set directly, as by a host wrapper that passed such a value on. The
        // framework's parameters assert on it in a debug build (our wrappers skip or limit
        // such values from a host), so only a release build sets them here.
        if (auto* p = apvts.getParameter ("seq_shuffle_moddep2"))
            p->setValueNotifyingHost (v);
#endif
        EXPECT_TRUE (std::isfinite (knob.knob.getValue())) << v;
        EXPECT_TRUE (std::isfinite (knob.circle1.getModDepVal())) << v;
        // A source has to end up as a whole number from 0 to 12. In C++ converting NaN or an
        // oversized float to int is undefined, so the value must be checked before the conversion
        // and not after it.
        EXPECT_GE (knob.circle1.getSourceIndex(), 0);
        EXPECT_LE (knob.circle1.getSourceIndex(), 12);
        EXPECT_TRUE (std::isfinite (box.numbBox.getValue())) << v;
        EXPECT_TRUE (std::isfinite ((double) knob.knob.getProperties()["Mod2"])) << v;
        // Drawing inside the loop runs the paint code with each value just set, and not only with
        // the last one.
        vykgui::snapshot (knob, 80, 130);
        vykgui::snapshot (box, 100, 24);
    }

    // Zero-size and tiny controls lay out and draw without failing.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (3, 200), juce::Point<int> (200, 3) })
    {
        knob.setSize (size.x, size.y);
        box.setSize (size.x, size.y);
        // A snapshot needs at least one pixel each way, so 0 x 0 goes through the layout alone.
        if (size.x > 0 && size.y > 0)
        {
            vykgui::snapshot (knob, size.x, size.y);
            vykgui::snapshot (box, size.x, size.y);
        }
    }
}

TEST (DraggableItem, DragImageIsThreeQuartersAsOpaque)
{
    for (auto colour : { juce::Colour (0xff0073a8), juce::Colour (0xffe74236) })
    {
        DraggableItemBase handle ("Mod1", colour);
        handle.setSize (30, 30);
        const auto drawn = handle.createComponentSnapshot (handle.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
        const auto dragged = handle.createDragImage();
        ASSERT_EQ (dragged.getBounds(), drawn.getBounds());
        int checked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
            {
                const int a = drawn.getPixelAt (x, y).getAlpha();
                // Alpha is stored in whole steps, hence the tolerance: a drawn alpha of 230 asks
                // for 172.5.
                EXPECT_NEAR (dragged.getPixelAt (x, y).getAlpha(), a * 0.75, 1.5) << x << "," << y;
                // Counts the nearly opaque pixels. Without this a blank picture would pass, since
                // three quarters of 0 is 0 as well.
                checked += a > 200 ? 1 : 0;
            }
        EXPECT_GT (checked, 20); // the icon is there, at 0.9 of full opacity
    }
    // A component that was never given a size is 0 x 0, so there is nothing to draw and the image
    // must be invalid.
    DraggableItemBase empty ("Mod1", juce::Colours::red);
    EXPECT_FALSE (empty.createDragImage().isValid());
}

TEST (DraggableItem, NoDragOutsideAnEditor)
{
    // A handle that is not inside a drag-and-drop container starts nothing.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    DraggableItemBase loose ("Mod2", juce::Colours::green);
    loose.setSize (30, 30);
    EXPECT_FALSE (loose.startDrag (&source));
}

TEST (MomentaryButton, ReleasesOnlyWhenAsked)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    for (bool release : { false, true })
    {
        MomentaryButton b (3);
        b.setClickingTogglesState (true);
        b.releaseOnMouseUp = release;
        int changes = 0;
        b.onStateChange = [&]
        { ++changes; };
        b.setSize (40, 20);
        const juce::MouseEvent e (source, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, &b, &b,
                                  juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
        b.mouseDown (e);
        EXPECT_FALSE (b.getToggleState()); // a press does nothing by itself
        // The on state is set by hand and without notification, so any change seen after mouseUp
        // was made by the release itself.
        b.setToggleState (true, juce::dontSendNotification);
        bool clicked = false;
        b.onClick = [&]
        { clicked = true; };
        b.mouseUp (e);
        // With releaseOnMouseUp the release switches the toggle off and calls onClick; without it
        // the toggle stays on and onClick stays silent.
        EXPECT_EQ (b.getToggleState(), ! release);
        EXPECT_EQ (clicked, release);
        EXPECT_EQ (b.buttonId, 3);
    }
}

TEST_F (ModControls, ComboPopupColumnsTicksAndEmptyList)
{
    struct Case
    {
        int items, columns;
    };
    // Up to 8 items take one column, 9 to 16 take two, and from 17 on the step goes straight to
    // four. An empty list still counts as one column.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 8, 1 }, { 9, 2 }, { 16, 2 }, { 17, 4 }, { 20, 4 }, { 128, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ (VykComboBox::minimumColumnsFor (c.items), c.columns) << c.items;

    VykComboBox combo ("Pick a note");
    EXPECT_EQ (combo.getTooltip(), "Pick a note");
    editor->addAndMakeVisible (combo);
    combo.setBounds (10, 10, 80, 20);
    const auto options = combo.popupOptions (1140, 20);
    // The second argument is the number of items, so 20 asks for the four columns of the table
    // above.
    EXPECT_EQ (options.getMinimumNumColumns(), 4);
    EXPECT_EQ (options.getMaximumNumColumns(), 16);
    EXPECT_EQ (options.getMinimumWidth(), 62);
    EXPECT_EQ (options.getStandardItemHeight(), 26);
    EXPECT_EQ (combo.popupOptions (100, 3).getStandardItemHeight(), 12);
    EXPECT_EQ (combo.popupOptions (100, 3).getMinimumWidth(), 20);

    // A pop-up menu is placed on a display: the rest needs one.
    VYK_REQUIRE_DISPLAY();

    // An empty combo offers one disabled "----".
    combo.showPopup();
    // showPopup adds the placeholder to the combo itself, with ID 1, which is why the count goes
    // from 0 to 1.
    EXPECT_EQ (combo.getNumItems(), 1);
    EXPECT_EQ (combo.getItemText (0), "----");
    EXPECT_FALSE (combo.isItemEnabled (1));
    juce::PopupMenu::dismissAllActiveMenus();
    vykgui::pumpMessages();

    VykComboBox notes;
    editor->addAndMakeVisible (notes);
    notes.setBounds (10, 40, 80, 20);
    for (int i = 1; i <= 20; ++i)
        notes.addItem ("Item " + juce::String (i), i);
    notes.setSelectedId (7, juce::dontSendNotification);
    notes.showPopup();
    // showPopup sets the ticks from the selected ID, so the root menu is read after it and must
    // have item 7 ticked and no other.
    for (juce::PopupMenu::MenuItemIterator it (*notes.getRootMenu(), true); it.next();)
        EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 7) << it.getItem().itemID;

    // A dismissed pop-up keeps the selection; a result selects the item.
    VykComboBox::comboBoxPopupMenuFinishedCallback (0, &notes);
    EXPECT_EQ (notes.getSelectedId(), 7);
    // The callback is called by hand in place of a choice on screen, with the item ID as the
    // result; 0, used before, is what a menu returns when dismissed.
    VykComboBox::comboBoxPopupMenuFinishedCallback (12, &notes);
    vyktest::waitUntil ([&]
                        { return notes.getSelectedId() == 12; });
    EXPECT_EQ (notes.getSelectedId(), 12);
    VykComboBox::comboBoxPopupMenuFinishedCallback (3, nullptr); // combo gone: nothing

    // A box on no screen opens no menu, and is not left waiting for one.
    VykComboBox loose;
    loose.addItem ("a", 1);
    loose.setSize (80, 20);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent click (source, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, &loose,
                                  &loose, juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    loose.mouseDown (click);
    loose.mouseUp (click);
    // JUCE marks a clicked combo box as active and opens its menu from a queued message. The
    // messages have to run before isPopupActive can tell whether that mark was taken back.
    vykgui::pumpMessages();
    EXPECT_FALSE (loose.isPopupActive());
    juce::PopupMenu::dismissAllActiveMenus();
    vykgui::pumpMessages();
}
