// MIDI learn as a user meets it in the open editor: a right-click on a control of any
// area offers the learn pop-up for the control's own parameter, "Midi Learn" marks the
// control until a controller arrives, and the assigned controller then moves the
// control and is named in the tooltip bar.

#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/ControlTestSupport.h"
#include "gui/shell/MidiLearnClickHook.h"
#include "gui/base/ModNumberBox.h"
#include "gui/sequencer/HiddenSliderSelector.h"
#include "gui/sequencer/RndRstButton.h"
#include "gui/sequencer/M5816Panel.h"
#include "tests/gui/WindowPointer.h"

namespace
{
using namespace vykgui;

enum class Kind
{
    knob,
    box,
    button,
    bar
};

const char* nameOf (Kind k)
{
    switch (k)
    {
        case Kind::knob:
            return "knob";
        case Kind::box:
            return "box";
        case Kind::button:
            return "button";
        case Kind::bar:
            return "bar";
    }
    return "";
}

bool isKind (juce::Component& c, Kind k)
{
    auto* slider = dynamic_cast<juce::Slider*> (&c);
    switch (k)
    {
        case Kind::button:
            return dynamic_cast<juce::Button*> (&c) != nullptr;
        case Kind::box:
            return dynamic_cast<VykNumbBoxSlider*> (&c) != nullptr;
        case Kind::knob:
            return slider != nullptr && slider->isRotary() && dynamic_cast<VykNumbBoxSlider*> (&c) == nullptr;
        case Kind::bar:
            return slider != nullptr && ! slider->isRotary() && ! slider->isTwoValue();
    }
    return false;
}

bool isMenuShown()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && c->getName() == "menu")
            return true;
    return false;
}

// Presses the shown menu item with this text; false when there is none.
bool pressMenuItem (const juce::String& text)
{
    bool pressed = false;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (pressed)
                return;
            if (auto* h = child->getAccessibilityHandler(); h != nullptr && h->getTitle() == text)
                if (auto& press = h->getActions(); press.contains (juce::AccessibilityActionType::press))
                {
                    pressed = press.invoke (juce::AccessibilityActionType::press);
                    return;
                }
            find (*child);
        }
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0 && ! pressed;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && c->getName() == "menu")
            find (*c);
    return pressed;
}

// Runs the message loop until `done` holds, for at most three seconds (a loaded machine
// delays timers).
bool waitFor (const std::function<bool()>& done)
{
    for (int i = 0; i < 300 && ! done(); ++i)
        pumpMessages (10);
    return done();
}

struct MidiLearnEditor : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        proc->prepareToPlay (48000.0, 256);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (50);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (20);
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorFixture::TearDown();
    }

    VykMarq2_SeqModeMainPanel& seq() { return *mainPanel().seqArea; }
    VykMidiLearnClickHook& hook() { return *editor->getMidiLearnHook(); }

    // The first shown control of `kind` inside `root` bound to a learnable parameter that
    // a right-click at its centre reaches (directly or through the panel that takes its
    // clicks). Its parameter ID goes to `id`.
    juce::Component* findControl (juce::Component& root, Kind kind, juce::String& id, juce::Point<int>& at)
    {
        juce::Component* found = nullptr;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (found != nullptr)
                    return;
                const auto bound = vyk::boundParameterId (child);
                if (child->getProperties().contains (vyk::parameterIdProperty) && child->isShowing()
                    && isKind (*child, kind) && proc->settings().learnableIds().contains (bound) && child->getWidth() > 2
                    && child->getHeight() > 2)
                {
                    const auto centre = editor->getLocalPoint (child, child->getLocalBounds().getCentre());
                    if (auto* hit = editor->getComponentAt (centre))
                        if (VykMidiLearnClickHook::findTarget (pressAt (*hit, hit->getLocalPoint (editor.get(), centre))) == child)
                        {
                            found = child;
                            id = bound;
                            at = centre;
                            return;
                        }
                }
                walk (*child);
            }
        };
        walk (root);
        return found;
    }

    static juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, 1, false);
    }

    // A right-click as the framework delivers it: the component under the pointer gets it
    // first, then the window's mouse listeners (the learn hook); the pointer arrives first.
    // The message loop does not run here: a pop-up is read before anything (another test's
    // window taking the focus on a shared display) could close it.
    void rightClickAt (juce::Point<int> inEditor)
    {
        auto* hit = editor->getComponentAt (inEditor);
        ASSERT_NE (hit, nullptr);
        const auto local = hit->getLocalPoint (editor.get(), inEditor);
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        hook().mouseMove (pressAt (*hit, local));
        const auto down = pressAt (*hit, local, right);
        hit->mouseDown (down);
        hook().mouseDown (down);
        hit->mouseUp (pressAt (*hit, local));
    }

    float normalised (const juce::String& id) { return proc->params().getValueTreeState().getParameter (id)->getValue(); }

    // The controller value 0..127 in one block, as a host passes it in.
    void sendController (int cc, int value)
    {
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), 10);
        proc->processBlock (audio, midi);
        // The message thread takes the controller and applies it in one go.
        waitFor ([this]
                 { return ! proc->settings().ccMap.hasPending(); });
    }
};

struct Area
{
    const char* name;
    std::function<juce::Component&(MidiLearnEditor&)> open;
    std::vector<Kind> kinds;
};
} // namespace

TEST_F (MidiLearnEditor, RightClickOnAControlOfEveryAreaLearnsItsParameter)
{
    VYK_REQUIRE_DISPLAY();
    const Area areas[] = {
        { "Step16 editor", [] (MidiLearnEditor& t) -> juce::Component&
          { t.seq().showMode (3); return t.seq().step16Editor(); },
          { Kind::knob, Kind::button, Kind::bar } },
        { "Hexa editor", [] (MidiLearnEditor& t) -> juce::Component&
          { t.seq().showMode (4); return t.seq().hexaEditor(); },
          { Kind::knob, Kind::box, Kind::bar } },
        { "control strip", [] (MidiLearnEditor& t) -> juce::Component&
          { t.seq().showMode (0); return t.seq().ctrlPanel; },
          { Kind::knob } },
        { "clock panel", [] (MidiLearnEditor& t) -> juce::Component&
          { return t.seq().clockPanel; },
          { Kind::button } },
        { "modulation strip", [] (MidiLearnEditor& t) -> juce::Component&
          { t.seq().showBottomPage (0); return t.seq().modStrip; },
          { Kind::knob, Kind::button } },
        { "floating modulation window", [] (MidiLearnEditor& t) -> juce::Component&
          {
              if (! t.seq().isModFloatWndwShown())
                  t.seq().openModFloatWndw (0);
              return t.seq().floatWindow; },
          { Kind::knob, Kind::button } },
        { "snapshot panel", [] (MidiLearnEditor& t) -> juce::Component&
          { t.seq().closeModFloatWndw(); t.seq().showBottomPage (1); return t.seq().snapPanel; },
          { Kind::knob, Kind::button } },
        { "MIDI trigger panel", [] (MidiLearnEditor& t) -> juce::Component&
          { t.seq().showBottomPage (2); return t.seq().trigPanel; },
          { Kind::button } },
        { "effect rack", [] (MidiLearnEditor& t) -> juce::Component&
          { return t.mainPanel().rack; },
          { Kind::knob, Kind::button } },
    };

    int value = 100;
    for (const auto& area : areas)
        for (auto kind : area.kinds)
        {
            SCOPED_TRACE (juce::String (area.name) + ", " + nameOf (kind));
            auto& root = area.open (*this);
            juce::String id;
            juce::Point<int> at;
            juce::Component* control = nullptr;
            waitFor ([&]
                     { return (control = findControl (root, kind, id, at)) != nullptr; });
            ASSERT_NE (control, nullptr) << "no " << nameOf (kind) << " found";

            // The control shows its parameter: a host change moves it.
            const float before = normalised (id);
            auto* hostParam = proc->params().getValueTreeState().getParameter (id);
            hostParam->setValueNotifyingHost (before < 0.5f ? 1.0f : 0.0f);
            waitFor ([&]
                     {
                         if (auto* slider = dynamic_cast<juce::Slider*> (control))
                             return std::abs (slider->getValue() - hostParam->convertFrom0to1 (normalised (id))) <= 1.0e-3;
                         if (auto* button = dynamic_cast<juce::Button*> (control))
                             return button->getToggleState() == (normalised (id) >= 0.5f);
                         return true; });
            if (auto* slider = dynamic_cast<juce::Slider*> (control))
            {
                EXPECT_NEAR (slider->getValue(), proc->params().getValueTreeState().getParameter (id)->convertFrom0to1 (normalised (id)), 1.0e-3)
                    << id;
            }
            else if (auto* button = dynamic_cast<juce::Button*> (control))
            {
                EXPECT_EQ (button->getToggleState(), normalised (id) >= 0.5f) << id;
            }
            const float shown = normalised (id);

            rightClickAt (at);
            EXPECT_EQ (shownMenuItems(), (juce::StringArray { "Midi Learn", "Midi UnLearn", "Assigned CC: ---" })) << id;
            EXPECT_FLOAT_EQ (normalised (id), shown) << id << ": the right-click changed the value";

            ASSERT_TRUE (pressMenuItem ("Midi Learn")) << id;
            const auto& mark = hook().getLearnMark();
            EXPECT_TRUE (waitFor ([&]
                                  { return mark.isVisible(); }))
                << id;
            EXPECT_TRUE (proc->settings().isLearning);
            EXPECT_EQ (proc->settings().learnTargetId, id);
            EXPECT_TRUE (mark.getBounds().contains (editor->getLocalArea (control, control->getLocalBounds()))) << id;
            // Drawn over the control's window too (the floating modulation window is always
            // on top of the editor's other children).
            auto* holder = control;
            while (holder->getParentComponent() != editor.get())
                holder = holder->getParentComponent();
            EXPECT_GT (editor->getIndexOfChildComponent (&mark), editor->getIndexOfChildComponent (holder)) << id;
            EXPECT_EQ (hook().getTooltip (control), "Midi Learn: waiting for a MIDI controller");

            value = value == 100 ? 27 : 100;
            sendController (20, value);
            EXPECT_FALSE (proc->settings().isLearning);
            EXPECT_TRUE (waitFor ([&]
                                  { return ! mark.isVisible(); }))
                << id;
            EXPECT_EQ (proc->settings().getAssignedController (id), 20) << id;
            auto* param = proc->params().getValueTreeState().getParameter (id);
            EXPECT_NEAR (normalised (id), param->convertTo0to1 (param->convertFrom0to1 ((float) value / 127.0f)), 1.0e-3) << id;
            if (auto* slider = dynamic_cast<juce::Slider*> (control))
            {
                EXPECT_NEAR (slider->getValue(), param->convertFrom0to1 (normalised (id)), 1.0e-3) << id;
            }
            EXPECT_TRUE (hook().getTooltip (control).endsWith ("MIDI CC 20]") || hook().getTooltip (control) == "MIDI CC 20")
                << hook().getTooltip (control);

            // The pop-up names the controller now, and unlearns it.
            rightClickAt (at);
            EXPECT_TRUE (shownMenuItems().contains ("Assigned CC: 20")) << shownMenuItems().joinIntoString ("|");
            ASSERT_TRUE (pressMenuItem ("Midi UnLearn")) << id;
            EXPECT_TRUE (waitFor ([&]
                                  { return proc->settings().getAssignedController (id) < 0; }))
                << id;
            EXPECT_TRUE (hook().getTooltip (control).isEmpty());
        }
}

TEST_F (MidiLearnEditor, RightClicksThatAlreadyMeanSomethingKeepTheirMeaning)
{
    VYK_REQUIRE_DISPLAY();
    // A modulation circle's right-click chooses its source; an "R" button's initialises.
    seq().showMode (3);
    pumpMessages (60);
    juce::Component* circle = nullptr;
    juce::Button* randomise = nullptr;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (child->isShowing() && child->getWidth() > 4 && child->getHeight() > 4)
            {
                if (circle == nullptr && child->getProperties()[vyk::parameterIdProperty].toString().contains ("_moddep"))
                    circle = child;
                // The row's "R", not a step's action button of that text (its row offers learning).
                if (auto* b = dynamic_cast<VykRndRstButton*> (child); randomise == nullptr && b != nullptr)
                    randomise = b;
            }
            walk (*child);
        }
    };
    walk (seq());
    ASSERT_NE (circle, nullptr);
    ASSERT_NE (randomise, nullptr);
    for (auto* c : { circle, static_cast<juce::Component*> (randomise) })
    {
        rightClickAt (editor->getLocalPoint (c, c->getLocalBounds().getCentre()));
        const auto items = shownMenuItems();
        EXPECT_FALSE (items.contains ("Midi Learn")) << items.joinIntoString ("|");
        EXPECT_EQ (isMenuShown(), c == circle); // only the circle's source menu
        EXPECT_FALSE (hook().getLearnMark().isVisible());
        juce::PopupMenu::dismissAllActiveMenus();
        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                box->dismiss();
        pumpMessages (60);
    }
}

namespace
{
// The first showing button inside `root` with this text that `accept` takes.
juce::Button* findButton (juce::Component& root, const juce::String& text,
                          const std::function<bool (juce::Button&)>& accept)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*> (child);
            b != nullptr && b->isShowing() && b->getButtonText() == text && accept (*b))
            return b;
        if (auto* deeper = findButton (*child, text, accept))
            return deeper;
    }
    return nullptr;
}

// The screen bounds of the pop-up menu on the desktop (empty when none is shown).
juce::Rectangle<int> shownMenuBounds()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && c->getName() == "menu")
            return c->getScreenBounds();
    return {};
}
} // namespace

TEST_F (MidiLearnEditor, ARightClickPressesNoButton)
{
    VYK_REQUIRE_DISPLAY();
    // Right-clicks through the window, as the windowing system delivers them: the button
    // gets the press and release first, the learn hook after.
    struct Case
    {
        const char* what;
        const char* text;
        std::function<bool (juce::Button&)> accept;
    };
    const auto any = [] (juce::Button&)
    { return true; };
    const Case cases[] = {
        { "mode page button", "DARK", any },
        { "direction button", "<", [] (juce::Button& b)
          { return dynamic_cast<VykHiddenSliderSelector*> (b.getParentComponent()) != nullptr; } },
        { "menu bar button", "Bottom", any },
    };
    seq().showMode (0);
    pumpMessages (60);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* button = findButton (*editor, c.text, c.accept);
        ASSERT_NE (button, nullptr);
        const auto stateBefore = proc->params().getValueTreeState().copyState().toXmlString();
        const bool toggleBefore = button->getToggleState();
        {
            WindowPointer pointer (*editor);
            const auto centre = button->getLocalBounds().toFloat().getCentre();
            pointer.press (*button, centre, juce::ModifierKeys::rightButtonModifier);
            EXPECT_NE (button->getState(), juce::Button::buttonDown);
            pointer.release();
        }
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (30);
        EXPECT_EQ (button->getToggleState(), toggleBefore);
        EXPECT_EQ (proc->params().getValueTreeState().copyState().toXmlString(), stateBefore);
    }
}

TEST_F (MidiLearnEditor, TheLearnPopUpTakesAClickOfItsOwnAndTheBarForgetsAnExpiredRequest)
{
    VYK_REQUIRE_DISPLAY();
    seq().showMode (3);
    pumpMessages (60);
    juce::String id;
    juce::Point<int> at;
    auto* control = findControl (seq().step16Editor(), Kind::knob, id, at);
    ASSERT_NE (control, nullptr);

    // The right button held and let go where it went down: the pop-up opens beside the
    // pointer, not under it, so the release lands on no item.
    {
        WindowPointer pointer (*editor);
        pointer.press (*editor, at.toFloat(), juce::ModifierKeys::rightButtonModifier);
        const auto menu = shownMenuBounds();
        ASSERT_FALSE (menu.isEmpty());
        const auto pressed = editor->localPointToGlobal (at);
        EXPECT_FALSE (menu.contains (pressed)) << menu.toString() << " " << pressed.toString();
        EXPECT_TRUE (menu.expanded (40).contains (pressed)) << menu.toString() << " " << pressed.toString();
        pumpMessages (400);
        pointer.release();
        pumpMessages (100);
    }
    EXPECT_FALSE (proc->settings().isLearning);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (30);

    // A request that ends unanswered leaves the tooltip bar, pointer resting or not.
    auto& bar = mainPanel().bottomPanel.tooltipBar;
    const juce::String waiting ("Midi Learn: waiting for a MIDI controller");
    rightClickAt (at);
    ASSERT_TRUE (pressMenuItem ("Midi Learn"));
    ASSERT_TRUE (waitFor ([&]
                          { return bar.getText() == waiting; }));
    pumpMessages (TooltipComponent::pollIntervalMs * (TooltipComponent::restingTicksBeforeStop + 4));
    static_cast<juce::Timer&> (proc->settings()).timerCallback(); // the learn request expires
    EXPECT_TRUE (waitFor ([&]
                          { return bar.getText() != waiting; }))
        << bar.getText();
}

// An M5816 step's action unit shows its sub-step count, which is edited in the step
// action editor that a left press opens. A right-click, on the unit or on the editor's
// count box, offers the count's learning and presses nothing: no editor opens, no list
// drops down and the count stays.
TEST_F (MidiLearnEditor, StepCountUnitAndItsEditorOfferTheCountsLearning)
{
    VYK_REQUIRE_DISPLAY();
    seq().showMode (2);
    pumpMessages (60);
    auto& unit = *seq().m5816Editor().actionRow.units[4];
    ASSERT_TRUE (unit.isShowing());
    const juce::String countId ("m5816_scount5");
    const float count = normalised (countId);
    const juce::StringArray learnItems { "Midi Learn", "Midi UnLearn", "Assigned CC: ---" };

    auto rightClick = [this] (juce::Component& c)
    {
        proc->settings().learnTargetId.clear();
        WindowPointer pointer (*editor);
        pointer.press (c, c.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        const auto items = shownMenuItems();
        pointer.release();
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (30);
        return items;
    };

    EXPECT_EQ (rightClick (unit), learnItems);
    EXPECT_EQ (proc->settings().learnTargetId, countId);
    EXPECT_EQ (unit.popup, nullptr) << "a right-click opened the step action editor";

    // A left press opens the editor, in a call-out inside the editor window.
    {
        WindowPointer pointer (*editor);
        pointer.click (unit, unit.getLocalBounds().getCentre().toFloat());
    }
    ASSERT_TRUE (waitFor ([&]
                          { return unit.popup != nullptr && unit.popup->countBox.isShowing(); }));
    auto* box = unit.popup->findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), editor.get());

    EXPECT_EQ (rightClick (unit.popup->countBox), learnItems);
    EXPECT_EQ (proc->settings().learnTargetId, countId);
    EXPECT_FALSE (unit.popup != nullptr && unit.popup->countBox.isPopupActive());
    EXPECT_EQ (normalised (countId), count);
    box->dismiss();
    pumpMessages (30);
}
