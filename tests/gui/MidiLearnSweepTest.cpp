// Every control of every page the editor can show, right-clicked through the window: a
// control bound to a learnable parameter opens the learn pop-up for that parameter (a
// two-value slider for the thumb nearer the pointer, a combo box without its list), and
// no right-click presses a button or changes a parameter. One editor per area; the pages
// are shown by setting state, the clicks go straight to the window's peer.

#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/WindowPointer.h"
#include "gui/shell/MidiLearnClickHook.h"
#include "gui/sequencer/RndRstButton.h"
#include "core/UnitParams.h"
#include <map>
#include <set>

namespace
{
using namespace vykgui;

// A right-click whose own meaning is documented and kept: a modulation slot chooses its
// source, an "R" button initialises its column.
bool keepsItsOwnRightClick (juce::Component& c)
{
    const auto bound = vyk::boundParameterId (&c);
    return bound.contains ("_modsrc") || bound.contains ("_moddep") || dynamic_cast<VykRndRstButton*> (&c) != nullptr;
}

bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr
           || dynamic_cast<juce::Button*> (&c) != nullptr;
}

struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// The parameters that moved, if only for a moment (a bar that a press moves and the
// learn pop-up moves back has still sent its host a value).
struct MoveRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int index, float) override { moved.insert (index); }
    void parameterGestureChanged (int, bool) override {}
    std::set<int> moved;
};

struct MidiLearnSweep : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        proc->prepareToPlay (48000.0, 256);
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        pumpMessages (50);
        for (auto* p : proc->getParameters())
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                parameterIds.add (ranged->paramID);
            p->addListener (&recorder);
        }
    }

    void TearDown() override
    {
        for (auto* p : proc->getParameters())
            p->removeListener (&recorder);
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (20);
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorFixture::TearDown();
    }

    VykMarq2_SeqModeMainPanel& seq() { return *mainPanel().seqArea; }

    std::vector<float> values() const
    {
        std::vector<float> v;
        v.reserve ((size_t) parameterIds.size());
        for (auto* p : proc->getParameters())
            v.push_back (p->getValue());
        return v;
    }

    // Where a press reaches `control` (in its own coordinates): the centre, else another
    // point of it that nothing covers; empty when all are covered.
    std::vector<juce::Point<int>> pointsOn (juce::Component& control)
    {
        if (auto* s = dynamic_cast<juce::Slider*> (&control); s != nullptr && s->isTwoValue())
        {
            // Just outside each thumb, away from the other.
            const auto at = [s] (double v, int away)
            {
                const auto p = juce::roundToInt (s->getPositionOfValue (v));
                return s->isHorizontal() ? juce::Point<int> (p + away, s->getHeight() / 2)
                                         : juce::Point<int> (s->getWidth() / 2, p - away);
            };
            return { at (s->getMinValue(), -3), at (s->getMaxValue(), 3) };
        }
        const auto r = control.getLocalBounds();
        for (auto fx : { 0.5f, 0.3f, 0.7f })
            for (auto fy : { 0.5f, 0.3f, 0.7f })
            {
                const juce::Point<int> p (r.getX() + juce::roundToInt ((float) r.getWidth() * fx),
                                          r.getY() + juce::roundToInt ((float) r.getHeight() * fy));
                if (reaches (control, p))
                    return { p };
            }
        return {};
    }

    // A press there goes to the control (or a part of it), or to a panel that hands its
    // right-clicks on to the control.
    bool reaches (juce::Component& control, juce::Point<int> p)
    {
        const auto inEditor = editor->getLocalPoint (&control, p);
        if (! editor->getLocalBounds().contains (inEditor))
            return false;
        auto* hit = editor->getComponentAt (inEditor);
        if (hit == nullptr)
            return false;
        if (hit == &control || control.isParentOf (hit))
            return true;
        const auto now = juce::Time::getCurrentTime();
        const auto local = hit->getLocalPoint (editor.get(), inEditor).toFloat();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, hit, hit, now, local, now, 1, false);
        return VykMidiLearnClickHook::findTarget (e) == &control;
    }

    // Brings a control inside a scrolled view into sight.
    static void scrollIntoView (juce::Component& control)
    {
        if (auto* view = control.findParentComponentOfClass<juce::Viewport>())
            if (auto* content = view->getViewedComponent())
            {
                const auto area = content->getLocalArea (&control, control.getLocalBounds());
                if (! view->getViewArea().contains (area))
                    view->setViewPosition (area.getX() - 4, area.getY() - 4);
            }
    }

    static void collect (juce::Component& c, std::vector<juce::Component::SafePointer<juce::Component>>& out)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isShowing() || child->getWidth() <= 2 || child->getHeight() <= 2)
                continue;
            if (isControl (*child) && ! keepsItsOwnRightClick (*child))
                out.emplace_back (child);
            collect (*child, out);
        }
    }

    // Right-clicks every control the editor shows now that no earlier page showed in the
    // same place.
    void rightClickEveryControl (const juce::String& page)
    {
        SCOPED_TRACE (page.toStdString());
        pumpMessages (60);
        std::vector<juce::Component::SafePointer<juce::Component>> controls;
        collect (*editor, controls);
        WindowPointer pointer (*editor);
        pointer.setSettleTime (0);
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        for (auto& safe : controls)
        {
            if (safe == nullptr || ! safe->isShowing())
                continue;
            auto& control = *safe;
            scrollIntoView (control);
            const auto where = std::make_pair (&control, editor->getLocalArea (&control, control.getLocalBounds()).toString());
            if (! seen.insert (where).second)
                continue;
            for (auto at : pointsOn (control))
            {
                const auto bound = vyk::boundParameterIdAt (&control, at);
                const auto what = bound.isNotEmpty() ? bound : control.getName() + " \"" + control.getComponentID() + "\"";
                const bool learnable = proc->settings().learnableIds().contains (bound);
                const auto before = values();
                auto* button = dynamic_cast<juce::Button*> (&control);
                const bool toggled = button != nullptr && button->getToggleState();
                ClickCounter counter;
                if (button != nullptr)
                    button->addListener (&counter);

                proc->settings().learnTargetId.clear();
                recorder.moved.clear();
                pointer.press (control, at.toFloat(), right);
                if (safe != nullptr && button != nullptr)
                {
                    EXPECT_NE (button->getState(), juce::Button::buttonDown) << what << ": held down by a right press";
                }
                pointer.release();
                const auto items = shownMenuItems();
                juce::PopupMenu::dismissAllActiveMenus();
                pumpMessages (1);
                if (safe != nullptr && button != nullptr)
                    button->removeListener (&counter);

                if (learnable)
                {
                    offered.insert (bound);
                    EXPECT_EQ (proc->settings().learnTargetId, bound) << "no pop-up for " << what;
                    EXPECT_EQ (items, (juce::StringArray { "Midi Learn", "Midi UnLearn", "Assigned CC: ---" })) << what;
                }
                else
                {
                    EXPECT_TRUE (proc->settings().learnTargetId.isEmpty()) << what << " offered " << proc->settings().learnTargetId;
                    EXPECT_FALSE (items.contains ("Midi Learn")) << what;
                }
                EXPECT_EQ (counter.clicks, 0) << what << ": pressed by a right-click";
                if (safe != nullptr && button != nullptr)
                {
                    EXPECT_EQ (button->getToggleState(), toggled) << what << ": toggled by a right-click";
                }
                for (int k : recorder.moved)
                {
                    ADD_FAILURE() << what << ": a right-click moved " << parameterIds[k];
                    proc->getParameters()[k]->setValueNotifyingHost (before[(size_t) k]);
                }
                if (safe == nullptr)
                    break;
            }
        }
        pumpMessages (20);
    }

    // The IDs of `wanted` that no control offered.
    juce::String neverOffered (const juce::StringArray& wanted) const
    {
        juce::StringArray missing;
        for (const auto& id : wanted)
            if (offered.count (id) == 0)
                missing.add (id);
        return missing.joinIntoString (" ");
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* p = proc->params().getValueTreeState().getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    juce::StringArray parameterIds;
    MoveRecorder recorder;
    std::set<std::pair<juce::Component*, juce::String>> seen;
    std::set<juce::String> offered;
};
} // namespace

TEST_F (MidiLearnSweep, SequencerPagesControlStripAndClock)
{
    VYK_REQUIRE_DISPLAY();
    for (int mode = 0; mode < VykMarq2_SeqModeMainPanel::numModes; ++mode)
    {
        seq().showMode (mode);
        rightClickEveryControl ("mode " + juce::String (mode));
    }
    using namespace vykparams;
    EXPECT_EQ (neverOffered ({ idOf<SeqCtrl> (SeqCtrl::midiCh), idOf<SeqCtrl> (SeqCtrl::restart),
                               idOf<SeqCtrl> (SeqCtrl::resync), idOf<SeqCtrl> (SeqCtrl::clockType) }),
               "");
}

TEST_F (MidiLearnSweep, SnapshotTriggerAndMidiMapPages)
{
    VYK_REQUIRE_DISPLAY();
    for (int page = 1; page < VykMarq2_SeqModeMainPanel::numBottomPages; ++page)
    {
        seq().showBottomPage (page);
        rightClickEveryControl ("bottom page " + juce::String (page));
    }
    using namespace vykparams;
    juce::StringArray family;
    for (int k = 0; k < SnapChainer::count; ++k)
        family.add (idOf<SnapChainer> (k));
    for (int k = 0; k < MidiTrig::count; ++k)
        family.add (idOf<MidiTrig> (k));
    EXPECT_EQ (neverOffered (family), "");
}

TEST_F (MidiLearnSweep, ModulationStripAndEveryUnitEditor)
{
    VYK_REQUIRE_DISPLAY();
    seq().showBottomPage (0);
    rightClickEveryControl ("modulation strip");
    using namespace vykparams;
    // Each unit as each type; the step LFO with either rate row, the sample-and-hold with
    // a source wave that shows its rate and phase and with noise, which hides them.
    for (int unit = 1; unit <= ModGlobal::numUnits; ++unit)
        for (int type = 0; type < 5; ++type)
            for (int variant = 0; variant < 2; ++variant)
            {
                setParameter ("mod_unit" + juce::String (unit) + "_type", (float) type);
                setParameter (idOf<StepLfo> (StepLfo::stepRateMode, unit), (float) variant);
                setParameter (idOf<Sah> (Sah::sourceWave, unit), variant == 0 ? 0.0f : 4.0f);
                if (! seq().isModFloatWndwShown() || seq().floatContent.getModUnitIndex() != unit - 1)
                    seq().openModFloatWndw (unit - 1);
                rightClickEveryControl ("unit " + juce::String (unit) + " type " + juce::String (type) + " variant "
                                        + juce::String (variant));
            }

    // The modulation families and the macros, which the learn list names first. A step's
    // shape has no control of its own: it is dropped from the palette onto the step's bar,
    // whose right-click offers the step's level.
    auto wanted = VykMidiLearnHandler().learnableIds();
    for (int unit = 1; unit <= ModGlobal::numUnits; ++unit)
        for (int step = 0; step < StepLfo::numSteps; ++step)
            wanted.removeString (idOf<StepLfo> (StepLfo::wave + step, unit));
    EXPECT_EQ (neverOffered (wanted), "");
}

TEST_F (MidiLearnSweep, EffectRackWithEveryUnit)
{
    VYK_REQUIRE_DISPLAY();
    proc->params().midiFxTree.setProperty ("midifx_order", "MIDIFX:10 20 30 40 50 60 70 80 90", nullptr);
    mainPanel().rack.presetChanged();
    rightClickEveryControl ("effect rack");
}
