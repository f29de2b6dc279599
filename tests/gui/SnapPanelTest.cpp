// The snapshot panel: choosing a snapshot by click and following the host, the copy by
// drag and drop with its confirmation, the MIDI-control switch and its note range.
#include "tests/gui/PerformanceTestSupport.h"
#include "gui/performance/SnapMainPanel.h"
#include "tools/HeadlessHost.h"

using namespace vyktest;
using R = juce::Rectangle<int>;

namespace
{
// Builds the panel outside the full editor, so that its buttons, drops and confirmation can be
// driven directly against the fixture's processor.
struct SnapPanel : PerformanceFixture
{
    // The panel as the sequencer area builds it, shown in a stand-in editor.
    VykMarq2_SnapMainPanel& build (TestEditor& editor)
    {
        panels.push_back (std::make_unique<VykMarq2_SnapMainPanel> (proc.chainerPosValue, proc.settings().midiMapTree));
        auto& panel = *panels.back();
        // The attachments link the controls to the parameters, so a panel returned by build()
        // already shows the processor's state.
        panel.setAttachments (proc.params().getValueTreeState());
        editor.addAndMakeVisible (panel);
        // The fixed size makes the pixel positions in the layout test exact.
        panel.setBounds (0, 200, 1140, 160);
        return panel;
    }

    // For tests that need no access to the editor, which is made here.
    VykMarq2_SnapMainPanel& build() { return build (makeEditor (proc)); }

    void TearDown() override
    {
        // The fixture's own teardown runs while the panels still exist; they are destroyed after
        // it.
        PerformanceFixture::TearDown();
        panels.clear();
    }

    static juce::DragAndDropTarget::SourceDetails drag (const juce::var& description, juce::Component* source)
    {
        // The position inside the target is arbitrary, as the tests vary only the description and
        // the source.
        return { description, source, { 5, 5 } };
    }

    // The call-out box shown on the editor, if any.
    static juce::CallOutBox* callOut (juce::Component& editor)
    {
        // Looks at direct children only, which is enough because the box is placed on the editor
        // itself.
        for (auto* c : editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                return box;
        return nullptr;
    }

    // Returns null both when no box is open and when the box holds something else, so it can be
    // polled until the window appears.
    static SnapButtonBase::VykConfirmWndw* confirmation (juce::Component& editor)
    {
        auto* box = callOut (editor);
        if (box == nullptr)
            return nullptr;
        for (auto* c : box->getChildren())
            if (auto* w = dynamic_cast<SnapButtonBase::VykConfirmWndw*> (c))
                return w;
        return nullptr;
    }

    // Writes a recognisable velocity into snapshot `snap` through the parameters.
    void writeVelocity (int snap, float velo)
    {
        // The snapshot has to be chosen first, because the velocity is written into the one
        // currently chosen. It also stays chosen afterwards, so the last call decides which
        // snapshot a test starts with.
        hostSet ("snapshot_snap", (float) snap);
        hostSet ("seq_velo", velo);
    }

    // Held through pointers, so the references given out by build() stay valid when a second panel
    // makes the vector grow.
    std::vector<std::unique_ptr<VykMarq2_SnapMainPanel>> panels;
};
} // namespace

TEST_F (SnapPanel, LayoutAndColours)
{
    auto& panel = build();
    EXPECT_EQ (panel.chainer.getBounds(), R (412, 5, 726, 150));
    EXPECT_EQ (panel.snapButtons.getBounds(), R (1, 72, 399, 80));
    EXPECT_EQ (panel.titleLabel.getBounds(), R (16, 4, 192, 54));
    EXPECT_EQ (panel.midiCtrlToggle.getBounds(), R (227, 4, 54, 54));
    EXPECT_EQ (panel.noteRangeLabel.getBounds(), R (289, 4, 96, 54));

    // The 12 buttons touch each other, centred in the row.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (panel.snapButtons.getButton (i)->getBounds(), R (7 + 32 * i, 1, 32, 78)) << i;

    EXPECT_EQ (panel.titleLabel.getText(), "Pattern Snapshot");
    EXPECT_EQ (panel.snapButtons.getButton (11)->getButtonText(), "12");
    EXPECT_EQ (panel.snapButtons.getHiddenSlider().getName(), "Snapshot");
    // The slider carries the selection but has no parent, so it takes up no place in the row.
    EXPECT_EQ (panel.snapButtons.getHiddenSlider().getParentComponent(), nullptr);

    // The parameter counts from 0, so the value 2 selects the button with the text 3.
    hostSet ("snapshot_snap", 2.0f);
    vykgui::pumpMessages (150);
    auto image = vykgui::renderAndSave (panel, 1140, 160, "snap_panel");
    EXPECT_TRUE (vykgui::pixelNear (image, 0, 0, theme (vykcolor::panelBackground)));
    EXPECT_TRUE (vykgui::pixelNear (image, 200, 66, theme (vykcolor::panelBackground))); // between the row and the buttons
    // Button 3 is on (filled in the on colour); its neighbours show the panel colour inside.
    const int y = 72 + 1 + 10;
    // The row starts at x = 1, the first button 7 further on, and two buttons take 64. Another 4
    // pixels gives x = 76, inside button 3, which covers 72 to 104.
    EXPECT_TRUE (vykgui::pixelNear (image, 1 + 7 + 64 + 4, y, juce::Colour (0xffdddddd)));
    // One button width further, at x = 108, lies the inside of button 4, which is off.
    EXPECT_TRUE (vykgui::pixelNear (image, 1 + 7 + 96 + 4, y, theme (vykcolor::panelBackground)));
    // The chainer's panel colour beside its controls.
    EXPECT_TRUE (vykgui::pixelNear (image, 412 + 724, 5 + 60, theme (vykcolor::panelBackground)));
    // Draws the panel at a lower height for viewing; nothing is compared here.
    vykgui::renderAndSave (panel, 1140, 110, "snap_panel_tab_size");
}

TEST_F (SnapPanel, ClickChoosesTheSnapshotAndTheControlsShowIt)
{
    // The different velocities make the switch visible in "seq_velo". The second call leaves
    // snapshot 1 chosen, so the click on button 7 is a real change.
    writeVelocity (6, 0.9f);
    writeVelocity (0, 0.3f);
    auto& panel = build();
    // Created after the setup, so the recorder does not pick up the writes made above.
    ParamRecorder recorder (proc);
    const int snapIndex = paramIndex (proc, "snapshot_snap");

    click (*panel.snapButtons.getButton (6)); // the button with the text 7
    EXPECT_FLOAT_EQ (plain ("snapshot_snap"), 6.0f);
    EXPECT_EQ (panel.snapButtons.getSelectedIndex(), 6);
    EXPECT_FLOAT_EQ (plain ("seq_velo"), 0.9f); // the switch pushed snapshot 7's values
    EXPECT_TRUE (recorder.changed.contains (snapIndex));

    // Emptied so that the checks below see the second click alone. The button must stay on,
    // although a toggle button could switch itself off.
    recorder.clear();
    click (*panel.snapButtons.getButton (6)); // already selected: nothing is sent
    EXPECT_TRUE (panel.snapButtons.getButton (6)->getToggleState());
    EXPECT_TRUE (recorder.changed.isEmpty());
    EXPECT_TRUE (recorder.begun.isEmpty());
}

TEST_F (SnapPanel, FollowsTheHostWithoutEcho)
{
    auto& panel = build();
    ParamRecorder recorder (proc);
    // Comes from the host's side, so the panel may follow but must not answer with a change of its
    // own.
    hostSet ("snapshot_snap", 9.0f);
    EXPECT_FALSE (panel.snapButtons.getButton (9)->getToggleState()); // follows on the next tick
    vyktest::waitUntil ([&]
                        { return panel.snapButtons.getButton (9)->getToggleState() && ! (panel.snapButtons.getButton (0)->getToggleState()) && panel.snapButtons.getSelectedIndex() == 9 && recorder.begun.isEmpty(); });
    EXPECT_TRUE (panel.snapButtons.getButton (9)->getToggleState());
    EXPECT_FALSE (panel.snapButtons.getButton (0)->getToggleState());
    EXPECT_EQ (panel.snapButtons.getSelectedIndex(), 9);
    EXPECT_TRUE (recorder.begun.isEmpty()); // no gesture: nothing sent back
    EXPECT_FLOAT_EQ (plain ("snapshot_snap"), 9.0f);
}

TEST_F (SnapPanel, AttachingShowsTheCurrentSnapshot)
{
    // Set before the panel exists, so no change arrives later. The selection must be read while
    // attaching, which is why the checks need no wait.
    hostSet ("snapshot_snap", 4.0f);
    auto& panel = build();
    EXPECT_TRUE (panel.snapButtons.getButton (4)->getToggleState());
    EXPECT_EQ (panel.snapButtons.getSelectedIndex(), 4);
}

TEST_F (SnapPanel, DragInterestAndHighlight)
{
    auto& panel = build();
    // getSnapButton() counts from 0 while the drag text counts from 1, so index 2 belongs to
    // "snap3".
    auto* three = panel.snapButtons.getSnapButton (2);
    auto* seven = panel.snapButtons.getSnapButton (6);

    EXPECT_TRUE (seven->isInterestedInDragSource (drag ("snap3", three)));
    EXPECT_FALSE (three->isInterestedInDragSource (drag ("snap3", three))); // onto itself
    // Covers both ends just outside 1..12, a suffix that is no number, a foreign prefix, and
    // values that are not text.
    for (const juce::var& bad : { juce::var ("snap0"), juce::var ("snap13"), juce::var ("snapx"), juce::var ("midifx3"),
                                  juce::var (3), juce::var() })
        EXPECT_FALSE (seven->isInterestedInDragSource (drag (bad, three))) << bad.toString();

    // Only snapshot buttons are sources.
    EXPECT_FALSE (seven->isInterestedInDragSource (drag ("snap3", &panel.titleLabel)));
    EXPECT_FALSE (seven->isInterestedInDragSource (drag ("snap3", nullptr)));

    // A disabled button must refuse even a drag that it accepted above.
    seven->setEnabled (false);
    EXPECT_FALSE (seven->isInterestedInDragSource (drag ("snap3", three)));
    seven->setEnabled (true);

    // The highlight is the button's "over" state. Entering sets it, leaving clears it, and a
    // description the button does not accept must not set it.
    seven->itemDragEnter (drag ("snap3", three));
    EXPECT_EQ (seven->getState(), juce::Button::buttonOver);
    seven->itemDragExit (drag ("snap3", three));
    EXPECT_EQ (seven->getState(), juce::Button::buttonNormal);
    seven->itemDragEnter (drag ("other", three));
    EXPECT_EQ (seven->getState(), juce::Button::buttonNormal);
}

TEST_F (SnapPanel, DropsFromAnotherEditorAreRefused)
{
    // Both editors show the same processor, so the refusal must come from the buttons belonging to
    // different editors.
    auto& editorA = makeEditor (proc);
    auto& editorB = makeEditor (proc);
    auto& a = build (editorA);
    auto& b = build (editorB);
    auto* source = a.snapButtons.getSnapButton (2);
    auto* target = b.snapButtons.getSnapButton (6);
    EXPECT_FALSE (target->isInterestedInDragSource (drag ("snap3", source)));
    // The drop is delivered although the target declined interest, so itemDropped() has to make
    // the check itself.
    target->itemDropped (drag ("snap3", source));
    vyktest::waitUntil ([&]
                        { return callOut (editorB) == nullptr && callOut (editorA) == nullptr; });
    EXPECT_EQ (callOut (editorB), nullptr);
    EXPECT_EQ (callOut (editorA), nullptr);
}

TEST_F (SnapPanel, CopyConfirmationAndItsAnswers)
{
    // Source and target get clearly different values, and snapshot 1 is chosen last, so neither of
    // them is the one shown during the copy.
    writeVelocity (2, 0.9f);
    writeVelocity (6, 0.2f);
    hostSet ("snapshot_snap", 0.0f);
    auto& editor = makeEditor (proc);
    vykgui::showAsAHostDoes (editor);
    auto& panel = build (editor);
    auto* three = panel.snapButtons.getSnapButton (2);
    auto* seven = panel.snapButtons.getSnapButton (6);

    // Cancel copies nothing.
    seven->itemDragEnter (drag ("snap3", three));
    seven->itemDropped (drag ("snap3", three));
    EXPECT_EQ (seven->getState(), juce::Button::buttonNormal); // the highlight ends with the drop
    vyktest::waitUntil ([&]
                        { return confirmation (editor) != nullptr; });
    auto* window = confirmation (editor);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->message, "Copy Snapshot from 3 into 7 ?");
    // The size follows the width 1140 and is cut to whole pixels: 0.23 * 1140 = 262.2 gives 262,
    // and 0.11 * 1140 = 125.4 gives 125.
    EXPECT_EQ (window->getWidth(), (int) (0.23 * 1140));
    EXPECT_EQ (window->getHeight(), (int) (0.11 * 1140));
    EXPECT_EQ (callOut (editor)->findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xffd35c37));
    EXPECT_EQ (window->okButton.getBounds(), window->buttonBounds[0]);
    EXPECT_EQ (window->cancelButton.getBounds(), window->buttonBounds[1]);
    EXPECT_LT (window->okButton.getRight(), window->cancelButton.getX());

    auto image = vykgui::renderAndSave (*window, window->getWidth(), window->getHeight(), "snap_copy_confirmation");
    EXPECT_TRUE (vykgui::pixelNear (image, 2, 2, juce::Colour (0xffd35c37)));
    EXPECT_TRUE (vykgui::pixelNear (image, window->okButton.getX() + 3, window->okButton.getY() + 3,
                                    juce::Colour (0xffd35c37).darker (0.5f), 8));

    click (window->cancelButton);
    // Waits for the box to close, with the target's value still unchanged. The value is read from
    // the sequencer data because snapshot 7 is not shown in the controls.
    vyktest::waitUntil ([&]
                        { return callOut (editor) == nullptr && std::abs (proc.seqCtrlData.units[6].velo.value.load() - 0.2f) < 1.0e-5f; });
    EXPECT_EQ (callOut (editor), nullptr);
    EXPECT_FLOAT_EQ (proc.seqCtrlData.units[6].velo.value.load(), 0.2f);

    // OK copies 3 onto 7.
    seven->itemDropped (drag ("snap3", three));
    vyktest::waitUntil ([&]
                        { return confirmation (editor) != nullptr; });
    // Each drop opens a new window, so the pointer from the cancelled one must not be used again.
    window = confirmation (editor);
    ASSERT_NE (window, nullptr);
    click (window->okButton);
    vyktest::waitUntil ([&]
                        { return callOut (editor) == nullptr && std::abs (proc.seqCtrlData.units[6].velo.value.load() - 0.9f) < 1.0e-5f && std::abs (plain ("seq_velo") - proc.seqCtrlData.units[0].velo.value.load()) < 1.0e-5f; });
    EXPECT_EQ (callOut (editor), nullptr);
    EXPECT_FLOAT_EQ (proc.seqCtrlData.units[6].velo.value.load(), 0.9f);
    // The controls belong to snapshot 1, so a copy between two other snapshots must leave them
    // alone.
    EXPECT_FLOAT_EQ (plain ("seq_velo"), proc.seqCtrlData.units[0].velo.value.load()); // snapshot 1 still shown
}

TEST_F (SnapPanel, CopyOntoTheShownSnapshotUpdatesTheControls)
{
    // The order matters: the second call leaves snapshot 7 chosen, which makes the target of the
    // copy the one shown.
    writeVelocity (2, 0.9f);
    writeVelocity (6, 0.2f); // snapshot 7 stays shown
    auto& editor = makeEditor (proc);
    vykgui::showAsAHostDoes (editor);
    auto& panel = build (editor);
    auto* seven = panel.snapButtons.getSnapButton (6);
    seven->itemDropped (drag ("snap3", panel.snapButtons.getSnapButton (2)));
    vyktest::waitUntil ([&]
                        { return confirmation (editor) != nullptr; });
    auto* window = confirmation (editor);
    ASSERT_NE (window, nullptr);
    click (window->okButton);
    // The copy must also reach the parameters, as the controls would otherwise keep showing 0.2
    // for a snapshot that now holds 0.9.
    EXPECT_FLOAT_EQ (plain ("seq_velo"), 0.9f);
    EXPECT_FLOAT_EQ (plain ("snapshot_snap"), 6.0f);
}

TEST_F (SnapPanel, DropWithoutAnEditorOpensNothing)
{
    VykMarq2_SnapMainPanel panel (proc.chainerPosValue, proc.settings().midiMapTree);
    panel.setAttachments (proc.params().getValueTreeState());
    // Declared after the panel, so it is destroyed first and lets go of its child while that still
    // exists.
    juce::Component window; // no editor above
    window.addAndMakeVisible (panel);
    auto* seven = panel.snapButtons.getSnapButton (6);
    // The drag itself is valid, so the missing editor is the one reason for no confirmation to
    // open.
    seven->itemDropped (drag ("snap3", panel.snapButtons.getSnapButton (2)));
    vyktest::waitUntil ([&]
                        { return callOut (window) == nullptr && seven->getState() == juce::Button::buttonNormal; });
    EXPECT_EQ (callOut (window), nullptr);
    EXPECT_EQ (seven->getState(), juce::Button::buttonNormal);
}

TEST_F (SnapPanel, NoteRangeFollowsTheMapAndTheSwitch)
{
    auto& panel = build();
    struct Case
    {
        juce::var value;
        const char* text;
    };
    // The range covers twelve notes from the mapped one: 36 to 47 is C1 to B1. From 120 it would
    // reach 131, so it ends at the highest MIDI note 127, G8. Values outside 0..127 and text that
    // is no number give dashes.
    const Case cases[] = { { 36, "C1 to B1" }, { 120, "C8 to G8" }, { 0, "-C2 to -B2" }, { 128, "--------" }, { 129, "--------" }, { -3, "--------" }, { "x", "--------" } };
    for (const auto& c : cases)
    {
        proc.settings().midiMapTree.setProperty ("midimap_snap", c.value, nullptr);
        EXPECT_EQ (panel.noteRangeLabel.getText(), c.text) << c.value.toString();
    }
    // A map without the entry must read like an invalid one, not like note 0.
    proc.settings().midiMapTree.removeProperty ("midimap_snap", nullptr);
    EXPECT_EQ (panel.noteRangeLabel.getText(), "--------");

    // Hidden while MIDI control is off (the default), shown when the host turns it on.
    EXPECT_FALSE (panel.noteRangeLabel.isVisible());
    hostSet ("snapshot_snapmidi", 1.0f);
    vyktest::waitUntil ([&]
                        { return panel.midiCtrlToggle.getToggleState() && panel.noteRangeLabel.isVisible(); });
    EXPECT_TRUE (panel.midiCtrlToggle.getToggleState());
    EXPECT_TRUE (panel.noteRangeLabel.isVisible());
    // The click hides the label at once and writes 0 back to the parameter, so the switch works in
    // both directions.
    click (panel.midiCtrlToggle);
    EXPECT_FALSE (panel.noteRangeLabel.isVisible());
    EXPECT_FLOAT_EQ (plain ("snapshot_snapmidi"), 0.0f);
}

TEST_F (SnapPanel, CopiedSnapshotPlaysLikeItsSource)
{
    // Snapshot 3 gets its own melody; snapshot 7 keeps the default pattern.
    hostSet ("snapshot_snap", 2.0f);
    // Gives steps that differ from one another at first: 5, 10, 3, 8 and so on, as step 3 is 15
    // mod 12 = 3.
    for (int n = 1; n <= 16; ++n)
        hostSet ("seq_pitch" + juce::String (n), (float) ((n * 5) % 12));
    hostSet ("seq_pshift", 3.0f);
    // Leaves snapshot 3 again, so that nothing written later through the parameters changes its
    // melody.
    hostSet ("snapshot_snap", 0.0f);

    // Renders four seconds with the given snapshot and returns one line per MIDI event, made of
    // its sample position and raw bytes, so timing and content are compared together.
    auto play = [this] (int snap)
    {
        vykhost::Options o;
        o.lengthSeconds = 4.0;
        o.params = { { "snapshot_snap", (float) snap } };
        juce::StringArray lines;
        // From the second second on: the first step depends on what the previous render left sounding.
        for (const auto& e : vykhost::render (proc, o).events)
            if (e.sample >= 48000)
                lines.add (juce::String (e.sample) + " " + juce::String::toHexString (e.message.getRawData(), e.message.getRawDataSize()));
        return lines;
    };
    const auto three = play (2);
    // Two empty renders would be equal as well, so the source must produce events.
    ASSERT_FALSE (three.isEmpty());
    // The snapshots must sound different before the copy, or the equality at the end would prove
    // nothing.
    ASSERT_NE (play (6), three);

    auto& editor = makeEditor (proc);
    vykgui::showAsAHostDoes (editor);
    auto& panel = build (editor);
    panel.snapButtons.getSnapButton (6)->itemDropped (drag ("snap3", panel.snapButtons.getSnapButton (2)));
    vyktest::waitUntil ([&]
                        { return confirmation (editor) != nullptr; });
    auto* window = confirmation (editor);
    ASSERT_NE (window, nullptr);
    click (window->okButton);
    const auto seven = play (6);
    // Joined text is compared, so a failure prints the event lines themselves.
    EXPECT_EQ (seven.joinIntoString ("\n"), three.joinIntoString ("\n"));
}

TEST_F (SnapPanel, AnswerAfterThePanelIsGoneCopiesNothing)
{
    writeVelocity (2, 0.9f);
    writeVelocity (6, 0.2f);
    auto& editor = makeEditor (proc);
    vykgui::showAsAHostDoes (editor);
    auto& panel = build (editor);
    panel.snapButtons.getSnapButton (6)->itemDropped (drag ("snap3", panel.snapButtons.getSnapButton (2)));
    vyktest::waitUntil ([&]
                        { return confirmation (editor) != nullptr; });
    auto* window = confirmation (editor);
    ASSERT_NE (window, nullptr);

    // The call-out box is a child of the editor and not of the panel, so the window stays open
    // when the panel goes.
    editor.removeChildComponent (&panel);
    panels.clear();
    // The answer is given directly to the window after the button that opened it was destroyed. It
    // must notice that the button is gone, close the box and leave the target at 0.2.
    window->okClicked();
    vyktest::waitUntil ([&]
                        { return callOut (editor) == nullptr && std::abs (proc.seqCtrlData.units[6].velo.value.load() - 0.2f) < 1.0e-5f; });
    EXPECT_EQ (callOut (editor), nullptr);
    EXPECT_FLOAT_EQ (proc.seqCtrlData.units[6].velo.value.load(), 0.2f);
}
