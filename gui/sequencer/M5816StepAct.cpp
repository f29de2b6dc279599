/*
 * Edits and draws the sub-steps of sixteen sequencer steps. Each unit keeps its state in a combo
 * box and seven toggle buttons that it does not add as children, so they serve as value holders
 * for the parameter attachments and the picture. A change to one of them starts a short timer,
 * whose callback lays out the boxes, renders them through stepShapes() and renderSteps() into an
 * image and repaints. A left press opens a call-out with visible copies of the controls, which
 * work on the same parameters or, without bound parameters, write back to the unit.
 */
#include "gui/sequencer/M5816StepAct.h"
#include "gui/sequencer/StepStrips.h"
#include "gui/lookandfeel/LookAndFeelBase.h"
#include "core/ChoiceNames.h"
#include "core/UnitParams.h"

namespace vykm5816
{
namespace
{
    // Indexed by item id minus one. The table is symmetric around "x1" at id 4: ids 2 and 6 both
    // give three boxes, and only caption() tells them apart.
    const int counts[] = { 4, 3, 2, 1, 2, 3, 4 };
    void addItems (juce::ComboBox& box) { box.addItemList (vykchoices::stepCounts(), 1); }

    // Colours of the hidden or shown switches from colour-table entry 5 of a colour set.
    void colourSwitch (juce::Button& b, juce::Colour c)
    {
        b.setColour (juce::TextButton::buttonOnColourId, c.brighter (1.3f));
        b.setColour (juce::TextButton::buttonColourId, c);
        b.setColour (juce::TextButton::textColourOffId, c.brighter (0.3f));
        b.setColour (juce::TextButton::textColourOnId, c.brighter (1.9f));
    }
} // namespace

// A combo box reports 0 when nothing is selected. That becomes item 1, so countFor (0) is
// counts[0] = 4 and the picture shows four boxes, not none.
int clampItem (int itemId) noexcept { return juce::isPositiveAndBelow (itemId - 1, 7) ? itemId : 1; }
int countFor (int itemId) noexcept { return counts[clampItem (itemId) - 1]; }

// With four boxes, connected = { true, false, true } and on = { true, false, false, true }, the
// first shape spans boxes 0 and 1 and is filled by on[0]; the second spans boxes 2 and 3 and is
// outlined because on[2] is off. on[1] and on[3] play no part.
std::vector<StepShape> stepShapes (const std::vector<juce::Rectangle<double>>& boxes,
                                   const std::array<bool, 4>& on, const std::array<bool, 3>& connected)
{
    std::vector<StepShape> shapes;
    const int n = (int) boxes.size();
    // A single box ignores its switch and is drawn filled even when on[0] is off. An empty list
    // gives no shapes, since the loop needs n > 1.
    if (n == 1)
        shapes.push_back ({ boxes[0], true });
    for (int k = 0; n > 1 && k < n;)
    {
        int last = k;
        // `last < 3` has to be tested before the lookup: connected has three entries, and the test
        // against n alone would read past them with more than four boxes.
        while (last + 1 < n && last < 3 && connected[(size_t) last])
            ++last;
        const auto& first = boxes[(size_t) k];
        const double right = boxes[(size_t) last].getRight();
        // The width reaches to the right edge of the last box in the run, which closes the gaps
        // between joined boxes.
        shapes.push_back ({ { first.getX(), first.getY(), right - first.getX(), first.getHeight() }, k < 4 && on[(size_t) k] });
        k = last + 1;
    }
    return shapes;
}

juce::Image renderSteps (int w, int h, juce::Colour background, const std::vector<StepShape>& shapes)
{
    // A component that is not laid out yet has size 0, while an image needs at least one pixel
    // each way, hence the lower limit of 1.
    juce::Image img (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    juce::Graphics g (img);
    g.fillAll (background);
    juce::Path onPath, offPath;
    for (const auto& s : shapes)
        (s.filled ? onPath : offPath).addRectangle (s.area.toFloat());
    g.setColour (background.brighter (1.1f));
    if (! offPath.isEmpty())
        g.strokePath (offPath, juce::PathStrokeType (1.0f));
    if (! onPath.isEmpty())
        g.fillPath (onPath);
    return img;
}
} // namespace vykm5816

//============================================================================== unit
M5816Seq_StepActUnit::M5816Seq_StepActUnit (int index)
    : stepIndex (index)
{
    countBox.setName ("StepCount");
    countBox.setEditableText (false);
    countBox.setJustificationType (juce::Justification::centredLeft);
    countBox.setScrollWheelEnabled (false);
    countBox.setOpaque (true);
    vykm5816::addItems (countBox);
    // Restarting a running timer begins its wait anew, so a burst of changes, such as
    // setAllStates() writing eight controls, ends in one redraw about 100 ms after the last of
    // them.
    countBox.onChange = [this]
    { startTimer (redrawTimer, redrawMs); };

    const auto c = themeColor (vykcolor::panelBackground);
    for (auto& b : subSwitches)
    {
        b.setButtonText ("onoff");
        b.setTooltip ("sets the sub step state");
    }
    for (auto& b : connectSwitches)
    {
        b.setButtonText ("connect");
        b.setTooltip ("connects this step to the next");
    }
    auto setUp = [this, c] (juce::TextButton& b)
    {
        b.setClickingTogglesState (true);
        b.setOpaque (true);
        vykm5816::colourSwitch (b, c);
        b.onStateChange = [this]
        { startTimer (redrawTimer, redrawMs); };
    };
    for (auto& b : subSwitches)
        setUp (b);
    for (auto& b : connectSwitches)
        setUp (b);
    setOpaque (true);
}

M5816Seq_StepActUnit::~M5816Seq_StepActUnit()
{
    // The popup can outlive the unit, because CallOutBox::dismiss() only posts a message. detach()
    // therefore runs first and cuts the popup's attachments and its pointer to this unit while the
    // unit is still whole.
    stopTimer (redrawTimer);
    if (popup != nullptr)
    {
        popup->detach();
        if (auto* box = popup->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
    buttonAttachments.clear();
    comboAttachment.reset();
}

bool M5816Seq_StepActUnit::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    const int step = stepIndex + 1;
    // The old attachments go before new ones are made, so no control is tied to two at once and a
    // repeated call can bind to another state object. boundParams is a plain pointer that the
    // popup reads later, so that object must outlive its use here.
    buttonAttachments.clear();
    comboAttachment.reset();
    boundParams = &apvts;
    bool ok = true;
    // The unit shows the count, which is never on screen itself: a right-click on the
    // unit offers the count's MIDI learn.
    if (const auto countId = vykparams::stepId (vykparams::rowOf<vykparams::M5816> (vykparams::M5816::scount), step);
        vykstep::hasParam (apvts, countId))
        comboAttachment.reset (new vyk::ComboBoxAttachment (apvts, countId, countBox, { this }));
    else
        ok = false;
    auto bind = [&] (juce::Button& b, const juce::String& id)
    {
        if (vykstep::hasParam (apvts, id))
            buttonAttachments.add (new vyk::ButtonAttachment (apvts, id, b));
        else
            ok = false;
    };
    // The switch parameters lie in one flat block, step after step: for stepIndex 2 and k = 1 the
    // index is subOnOff + 2 * numSubSteps + 1. The popup's constructor computes the same indices,
    // so a change of this order has to be made in both places. A missing ID turns the result
    // false, but the remaining controls are still bound.
    for (int k = 0; k < 4; ++k)
        bind (subSwitches[(size_t) k], vykparams::idOf<vykparams::M5816> (vykparams::M5816::subOnOff + (step - 1) * vykparams::M5816::numSubSteps + (int) k));
    for (int k = 0; k < 3; ++k)
        bind (connectSwitches[(size_t) k], vykparams::idOf<vykparams::M5816> (vykparams::M5816::subConnect + (step - 1) * vykparams::M5816::numConnections + (int) k));
    return ok;
}

void M5816Seq_StepActUnit::getAllStates (State& s) const
{
    auto on = [this] (int k)
    { return subSwitches[(size_t) k].getToggleState(); };
    auto con = [this] (int k)
    { return connectSwitches[(size_t) k].getToggleState(); };
    // The count is taken raw, so it is 0 when nothing is selected. setAllStates() clamps it, and
    // an empty count therefore arrives as item 1 after a shift.
    s = { countBox.getSelectedId(), { on (0), on (1), on (2), on (3) }, { con (0), con (1), con (2) } };
}

void M5816Seq_StepActUnit::setAllStates (const State& s)
{
    // Written at once (not asynchronously) so that a shift reaches the parameters in order.
    countBox.setSelectedId (vykm5816::clampItem (std::get<0> (s)), juce::sendNotificationSync);
    const auto& on = std::get<1> (s);
    const auto& con = std::get<2> (s);
    const bool ons[] = { std::get<0> (on), std::get<1> (on), std::get<2> (on), std::get<3> (on) };
    const bool cons[] = { std::get<0> (con), std::get<1> (con), std::get<2> (con) };
    for (size_t k = 0; k < 4; ++k)
        subSwitches[k].setToggleState (ons[k], juce::sendNotification);
    for (size_t k = 0; k < 3; ++k)
        connectSwitches[k].setToggleState (cons[k], juce::sendNotification);
    // The setters above may have started the 100 ms timer. Drawing here shows the new state
    // without that wait, and the later timer pass merely repeats it.
    calcGuiBaseStuff();
    repaint();
}

bool M5816Seq_StepActUnit::isConnectExist() const
{
    for (auto& b : connectSwitches)
        if (b.getToggleState())
            return true;
    return false;
}

juce::String M5816Seq_StepActUnit::caption() const
{
    const int id = countItem();
    // Ids 2, 4 and 6 read "Count /3", "Count x1" and "Count x3": the neutral count 4 is written as
    // a multiple.
    return "Count " + juce::String (id >= 4 ? "x" : "/") + juce::String (vykm5816::countFor (id));
}

void M5816Seq_StepActUnit::timerCallback (int id)
{
    if (id != redrawTimer)
        return;
    stopTimer (redrawTimer);
    calcGuiBaseStuff();
    repaint();
}

// Derives the geometry from the unit's size and then the picture from the count and the switches,
// so it has to run again after a change of size, count, switch or background colour. It does not
// repaint; that is left to the caller.
void M5816Seq_StepActUnit::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    outline.clear();
    outline.addRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2), 4.0f);
    const int w2 = juce::jmax (0, w - 2), h2 = juce::jmax (0, h - 2);
    // At a height of 52, h2 is 50 and the caption gets (int) 21.5 = 21 pixels from y = 1. The
    // picture takes the other 29 from y = 22.
    const int t = juce::jmin (h2, (int) (0.43f * (float) h2));
    captionArea = { 1, 1, w2, t };
    drawingArea = { 1.0, 1.0 + t, (double) w2, (double) (h2 - t) };
    popupWidth = juce::jmax (0, (int) (3.0f * (float) w));
    popupHeight = juce::jmax (0, (int) (2.8f * (float) h));

    const int n = vykm5816::countFor (countBox.getSelectedId());
    const double X = drawingArea.getX(), Y = drawingArea.getY(), Wd = drawingArea.getWidth(), Hd = drawingArea.getHeight();
    // The boxes share 70 % of the width, and a gap is a third of a box but at least 2 pixels. With
    // Wd = 90 and n = 3, bw is 21, the gap about 7 and the whole run about 77, so it starts 6.5
    // pixels in. With four boxes and Wd below 20 the minimum gap makes the run wider than the
    // area; paint() clips what sticks out.
    const double bw = Wd * 0.7 / n;
    const double gap = juce::jmax (2.0, bw * 0.3333);
    double x = X + (Wd - n * bw - (n - 1) * gap) * 0.5;
    boxes.clear();
    for (int k = 0; k < n; ++k)
    {
        boxes.push_back ({ x, Y, bw, Hd });
        x += bw + gap;
    }
    std::array<bool, 4> on;
    std::array<bool, 3> con;
    for (size_t k = 0; k < 4; ++k)
        on[k] = subSwitches[k].getToggleState();
    for (size_t k = 0; k < 3; ++k)
        con[k] = connectSwitches[k].getToggleState();
    // paint() reads boxImage under the same lock, so it draws either the old picture or the
    // finished new one.
    const juce::ScopedLock sl (unitLock);
    boxImage = vykm5816::renderSteps (w, h, bgColor, vykm5816::stepShapes (boxes, on, con));
}

void M5816Seq_StepActUnit::resized()
{
    calcGuiBaseStuff();
}

void M5816Seq_StepActUnit::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (unitLock);
    g.fillAll (bgColor);
    g.setColour (bgColor.brighter (1.5f));
    g.setFont (juce::Font (VykCLAF_Base::getEmbeddedTypeface ("SemiBold")).withHeight (0.88f * (float) captionArea.getHeight()).boldened());
    g.drawFittedText (caption(), captionArea, juce::Justification::centredBottom, 1, 0.5f);
    // The picture is drawn in the unit's own coordinates, so it goes on unscaled.
    if (boxImage.isValid())
    {
        g.saveState();
        // The image covers the whole unit and is filled with the background colour, so without
        // this clip it would paint over the caption drawn above.
        g.reduceClipRegion (drawingArea.toNearestInt());
        g.drawImageAt (boxImage, 0, 0);
        g.restoreState();
    }
    // isMouseButtonDown() is also true for a right button; `pressed` is what limits the highlight
    // to a left press.
    if (pressed && isMouseButtonDown() && ! outline.isEmpty())
    {
        g.setColour (bgColor.brighter (1.8f).withAlpha (0.3f));
        g.fillPath (outline);
    }
}

void M5816Seq_StepActUnit::colorMapping()
{
    // The background is part of the rendered image, so bgColor has to be set before
    // calcGuiBaseStuff() draws it anew.
    bgColor = themeColor (vykcolor::rowBackground);
    calcGuiBaseStuff();
    repaint();
}

void M5816Seq_StepActUnit::mouseDown (const juce::MouseEvent& e)
{
    // A right button presses nothing: it asks for MIDI learn.
    pressed = ! e.mods.isPopupMenu();
    if (pressed)
        openPopup();
    repaint();
}

void M5816Seq_StepActUnit::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void M5816Seq_StepActUnit::openPopup()
{
    auto* editor = findEditor();
    // `popup` is a SafePointer and turns null when the window is deleted, which lets a later press
    // open a new one.
    if (popup != nullptr || editor == nullptr)
        return;
    auto window = std::make_unique<StepActPopupWndw> (colorSet, *this);
    window->setSize (popupWidth, popupHeight);
    // The pointer has to be taken before the move below, which gives up ownership of the window.
    // `popup` only observes it.
    popup = window.get();
    // Inside the editor: it closes with the editor, and its controls offer MIDI learn.
    launchCallOut (std::move (window), *this, *editor);
}

//============================================================================== step action editor
M5816Seq_StepActUnit::StepActPopupWndw::StepActPopupWndw (int colourSet, M5816Seq_StepActUnit& ownerUnit)
    : owner (&ownerUnit)
{
    colorSet = colourSet;
    const auto c5 = themeColor (vykcolor::panelBackground);
    const auto text = fixedColor (vykcolor::fxPanelBackground).brighter (1.3f);

    for (auto* l : { &titleLabel, &countLabel })
    {
        addAndMakeVisible (*l);
        l->setJustificationType (juce::Justification::centred);
        l->setLookAndFeel (&labelLook.get());
        l->setColour (juce::Label::backgroundColourId, c5);
        l->setOpaque (true);
    }
    titleLabel.setText ("Step Action Editor", juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, text.withAlpha (0.5f));
    countLabel.setText ("Step Count", juce::dontSendNotification);
    countLabel.setColour (juce::Label::textColourId, text);

    addAndMakeVisible (countBox);
    countBox.setPopupSizeSource (&ownerUnit);
    vykm5816::addItems (countBox);
    countBox.setLookAndFeel (&menuLook.get());
    countBox.setColour (juce::ComboBox::backgroundColourId, c5);
    countBox.setColour (juce::ComboBox::textColourId, text);
    countBox.setColour (juce::ComboBox::outlineColourId, fixedColor (vykcolor::fxPanelBackground).brighter (0.7f));

    for (auto& b : subSwitches)
    {
        b.setButtonText ("onoff");
        b.setTooltip ("sets the sub step state");
    }
    for (auto& b : connectSwitches)
    {
        b.setButtonText ("connect");
        b.setTooltip ("connects this step to the next");
    }
    std::vector<juce::TextButton*> switches;
    for (auto& b : subSwitches)
        switches.push_back (&b);
    for (auto& b : connectSwitches)
        switches.push_back (&b);
    for (auto* b : switches)
    {
        // Added without being shown: resized() makes visible just those switches that the current
        // count uses.
        addChildComponent (*b);
        b->setClickingTogglesState (true);
        b->setOpaque (true);
        b->setLookAndFeel (&switchLook.get());
        vykm5816::colourSwitch (*b, c5);
    }

    addAndMakeVisible (closeButton);
    closeButton.setLookAndFeel (&closeLook.get());
    closeButton.setColour (juce::TextButton::buttonOnColourId, c5.brighter (1.0f));
    closeButton.setColour (juce::TextButton::buttonColourId, c5);
    closeButton.setColour (juce::TextButton::textColourOffId, c5.brighter (1.0f));
    closeButton.setColour (juce::TextButton::textColourOnId, c5);
    closeButton.onClick = [this]
    {
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    };

    // Opens on the owner's step action: bound to the same parameters, or, for a unit that
    // is not bound, copying it and writing each edit back to it.
    if (auto* apvts = ownerUnit.boundParams)
    {
        const int step = ownerUnit.stepIndex + 1;
        if (apvts->getParameter (vykparams::stepId (vykparams::rowOf<vykparams::M5816> (vykparams::M5816::scount), step)) != nullptr)
            comboAttachment = std::make_unique<vyk::ComboBoxAttachment> (*apvts, vykparams::stepId (vykparams::rowOf<vykparams::M5816> (vykparams::M5816::scount), step), countBox);
        for (int k = 0; k < 4; ++k)
            if (const auto id = vykparams::idOf<vykparams::M5816> (vykparams::M5816::subOnOff + (step - 1) * vykparams::M5816::numSubSteps + (int) k); apvts->getParameter (id) != nullptr)
                buttonAttachments.add (new vyk::ButtonAttachment (*apvts, id, subSwitches[(size_t) k]));
        for (int k = 0; k < 3; ++k)
            if (const auto id = vykparams::idOf<vykparams::M5816> (vykparams::M5816::subConnect + (step - 1) * vykparams::M5816::numConnections + (int) k); apvts->getParameter (id) != nullptr)
                buttonAttachments.add (new vyk::ButtonAttachment (*apvts, id, connectSwitches[(size_t) k]));
    }
    else
    {
        countBox.setSelectedId (ownerUnit.countBox.getSelectedId(), juce::dontSendNotification);
        for (size_t k = 0; k < 4; ++k)
            subSwitches[k].setToggleState (ownerUnit.subSwitches[k].getToggleState(), juce::dontSendNotification);
        for (size_t k = 0; k < 3; ++k)
            connectSwitches[k].setToggleState (ownerUnit.connectSwitches[k].getToggleState(), juce::dontSendNotification);
    }
    // When the unit is bound, the callbacks below leave its controls alone, since those follow the
    // shared parameters through their own attachments. Only an unbound unit has each edit copied
    // into it.
    const bool mirror = ownerUnit.boundParams == nullptr;

    countBox.onChange = [this, mirror]
    {
        if (mirror && owner != nullptr)
            owner->countBox.setSelectedId (countBox.getSelectedId(), juce::sendNotificationSync);
        startTimer (0, 30);
    };
    // Uses onClick where the unit uses onStateChange: these buttons are on screen, and a state
    // change also fires when the mouse merely enters or leaves them.
    for (size_t k = 0; k < 4; ++k)
        subSwitches[k].onClick = [this, mirror, k]
        {
            if (mirror && owner != nullptr)
                owner->subSwitches[k].setToggleState (subSwitches[k].getToggleState(), juce::sendNotification);
            startTimer (0, 30);
        };
    for (size_t k = 0; k < 3; ++k)
        connectSwitches[k].onClick = [this, mirror, k]
        {
            if (mirror && owner != nullptr)
                owner->connectSwitches[k].setToggleState (connectSwitches[k].getToggleState(), juce::sendNotification);
            startTimer (0, 30);
        };

    setOpaque (true);
    setWantsKeyboardFocus (true);
    // Runs one more layout pass shortly after opening, in addition to the one that setSize()
    // causes.
    startTimer (0, 10);
}

M5816Seq_StepActUnit::StepActPopupWndw::~StepActPopupWndw()
{
    stopTimer (0);
    detach();
    // setLookAndFeel() takes no ownership, and a shared look is deleted with its last holder, so
    // each control lets go of its look before the members are destroyed.
    for (auto* l : { &titleLabel, &countLabel })
        l->setLookAndFeel (nullptr);
    countBox.setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
    for (auto& b : subSwitches)
        b.setLookAndFeel (nullptr);
    for (auto& b : connectSwitches)
        b.setLookAndFeel (nullptr);
}

// Called by the unit's destructor as well as the window's own; the second call finds no
// attachments and a null owner and does nothing. The owner is redrawn before the pointer is
// cleared, and from then on the timer and the edit callbacks skip it.
void M5816Seq_StepActUnit::StepActPopupWndw::detach()
{
    comboAttachment.reset();
    buttonAttachments.clear();
    if (owner != nullptr && owner->isShowing())
    {
        owner->calcGuiBaseStuff();
        owner->repaint();
    }
    owner = nullptr;
}

void M5816Seq_StepActUnit::StepActPopupWndw::timerCallback (int id)
{
    if (id != 0)
        return;
    stopTimer (0);
    // A new count changes which switches are visible and where they sit, so the whole layout is
    // redone, not just the picture. The owner is then redrawn here without waiting for its own
    // slower timer.
    resized();
    if (owner != nullptr && owner->isShowing())
    {
        owner->calcGuiBaseStuff();
        owner->repaint();
    }
}

void M5816Seq_StepActUnit::StepActPopupWndw::resized()
{
    const int W = getWidth(), H = getHeight();
    const juce::Rectangle<int> header ((int) (0.1f * (float) W), (int) (0.08f * (float) H),
                                       juce::jmax (0, (int) (0.82f * (float) W)), juce::jmax (0, (int) (0.19f * (float) H)));
    const int a = header.getHeight();
    const int lw = juce::jmin (header.getWidth(), (int) (0.55f * (float) header.getWidth()));
    countLabel.setBounds (header.getX(), header.getY() + 1, lw, juce::jmax (0, a - 2));
    const int r = header.getWidth() - lw;
    const int pw = juce::jmin (r, (int) (0.85f * (float) r));
    const int px = header.getRight() - pw;
    // The close button's width is capped at the header height, and the count box gets its width
    // from what is left of `pw`.
    const int s = juce::jmin (pw, a);
    closeButton.setBounds (W - (int) (1.08f * (float) s), (int) (0.02f * (float) H), s, a);
    countBox.setBounds (px, header.getY(), juce::jmax (0, (int) (1.1f * (float) (pw - s))), a);

    const int T = countBox.getBottom() + (int) (0.1f * (float) H);
    const int L = (int) (0.1f * (float) W);
    const int Ws = juce::jmax (0, (int) (0.8f * (float) W));
    const int hs = juce::jmax (0, (int) (0.05f * (float) H));
    const int item = vykm5816::clampItem (countBox.getSelectedId());

    for (auto& b : subSwitches)
        b.setVisible (false);
    for (auto& b : connectSwitches)
        b.setVisible (false);
    boxes.clear();
    onFlags.clear();
    connectFlags.clear();

    // Item 4 is the single step: it shows no switches, and stepShapes() draws its one box filled
    // whatever the flag stored here says.
    if (item == 4)
    {
        const int inset = (int) (0.1f * (float) Ws);
        boxes.push_back ({ L + inset, T, juce::jmax (0, Ws - 2 * inset), hs });
        onFlags.push_back (subSwitches[0].getToggleState());
    }
    else
    {
        const int n = vykm5816::countFor (item);
        // With Ws = 200 and three boxes, e is 10 and bw 60, so the run fills the 200 pixels and
        // starts at L. With four, bw is 45 and the run 210, so it starts 5 pixels left of L,
        // inside the margin that L leaves.
        const int e = juce::jmax (1, (int) (0.05f * (float) Ws));
        const int bw = juce::jmax (0, (int) (0.9 * Ws / n));
        const int x1 = L + (int) ((Ws - (n - 1) * e - n * bw) * 0.5);
        const int Ts = T + hs + (int) (0.11f * (float) H);
        const int hb = juce::jmax (0, (int) (0.185f * (float) H));
        const int Tc = Ts + hb + (int) (0.06f * (float) H);
        const int hc = juce::jmax (0, (int) (0.8f * (float) hb));
        for (int k = 0; k < n; ++k)
        {
            const int x = x1 + k * (bw + e);
            boxes.push_back ({ x, T, bw, hs });
            auto& sw = subSwitches[(size_t) k];
            sw.setBounds (x, Ts, bw, hb);
            sw.setVisible (true);
            if (k < n - 1)
            {
                auto& con = connectSwitches[(size_t) k];
                // Shifted right by half a box, the switch straddles the gap between the two
                // sub-steps it joins. The last box has no successor and so gets none.
                con.setBounds (x + (int) (0.5f * (float) bw), Tc, bw, hc);
                con.setVisible (true);
                connectFlags.push_back (con.getToggleState());
            }
            onFlags.push_back (sw.getToggleState());
        }
    }

    // Drawn here on the message thread: the picture is small.
    std::vector<juce::Rectangle<double>> dboxes;
    for (auto& b : boxes)
        dboxes.push_back (b.toDouble());
    // Only the visible switches were collected, so the arrays start out as false for the sub-steps
    // and connections beyond the count.
    std::array<bool, 4> on {};
    std::array<bool, 3> con {};
    for (size_t k = 0; k < onFlags.size() && k < 4; ++k)
        on[k] = onFlags[k];
    for (size_t k = 0; k < connectFlags.size() && k < 3; ++k)
        con[k] = connectFlags[k];
    {
        const juce::ScopedLock sl (editorLock);
        boxImage = vykm5816::renderSteps (W, H, bgColor, vykm5816::stepShapes (dboxes, on, con));
    }
    repaint();
}

void M5816Seq_StepActUnit::StepActPopupWndw::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (editorLock);
    g.fillAll (fixedColor (vykcolor::black));
    if (boxImage.isValid())
        g.drawImageAt (boxImage, 0, 0);
}

//============================================================================== row
M5816Seq_StepAct16Panel::M5816Seq_StepAct16Panel()
{
    for (int n = 0; n < 16; ++n)
    {
        units[(size_t) n] = std::make_unique<M5816Seq_StepActUnit> (n);
        addAndMakeVisible (*units[(size_t) n]);
    }
    setOpaque (true);
}

bool M5816Seq_StepAct16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    // The call stands left of `&&` on purpose: with `ok` first, one failed unit would keep all
    // later ones from being bound.
    for (auto& u : units)
        ok = u->setAttachments (apvts) && ok;
    return ok;
}

void M5816Seq_StepAct16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    // This only stores the columns. rowList and the units' bounds follow in resized(), so the list
    // has to be set before the row is laid out.
    if (&list != &baseList)
        baseList = list;
}

void M5816Seq_StepAct16Panel::stepShift (int direction)
{
    const juce::ScopedLock sl (rowLock);
    std::array<M5816Seq_StepActUnit::State, 16> states;
    // All sixteen states are copied out before the first one is written back; shifting in place
    // would overwrite a neighbour's state before it was read.
    for (size_t n = 0; n < 16; ++n)
        units[n]->getAllStates (states[n]);
    const auto moved = vykstep::rotated (states, direction);
    for (size_t n = 0; n < 16; ++n)
        units[n]->setAllStates (moved[n]);
}

void M5816Seq_StepAct16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    rowList = VykStepColumns::rowList (baseList, getHeight());
}

void M5816Seq_StepAct16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
    {
        const auto r = VykStepColumns::at (rowList, n);
        // One pixel is left free on either side, so adjoining columns show a 2 pixel strip of the
        // row's background between their units.
        units[(size_t) n]->setBounds (r.getX() + 1, r.getY(), juce::jmax (0, r.getWidth() - 2), r.getHeight());
    }
}

void M5816Seq_StepAct16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void M5816Seq_StepAct16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& u : units)
    {
        // Each unit takes over the row's colour set before its colorMapping() runs, which also
        // renders its picture again.
        u->colorSet = colorSet;
        u->colorMapping();
    }
    repaint();
}
