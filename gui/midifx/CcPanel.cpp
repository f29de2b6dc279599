/*
 * Runs a MIDI effect panel with eight CC strips spread over two tabbed pages. setUnitIndex() gives
 * a strip its parameter ids, which setAttachments() uses to bind the controls and
 * updateStateFromVt() uses to read a preset, so the index has to be set first. Loading and
 * resetting write to menus and boxes with synchronous notification, so their listeners react
 * before the call returns. The page buttons switch the panel's tabs and mirror the page in a
 * slider, whose changes come back to the buttons through an async update.
 */
#include "gui/midifx/CcPanel.h"
#include "gui/midifx/FxPresetMenu.h"
#include "core/UnitParams.h"

//============================================================================== strip
CcCtrlUnit::CcCtrlUnit()
{
    addAndMakeVisible (knob);
    knob.setBgColor (fixedColor (vykcolor::fxInnerBackground));
    knob.knob.setColour (juce::Slider::thumbColourId, fixedColor (vykcolor::fxKnobThumb));
    knob.knob.setPopupDisplayEnabled (true, true, nullptr, 2000);
    knob.knob.setTooltip ("CC Ctrl: Sets the value to send assigned cc");
    knob.circle1.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.circle2.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));

    addAndMakeVisible (targetMenu);
    targetMenu.setName ("CC");
    targetMenu.setLookAndFeel (&menuLook.get());
    targetMenu.setEditableText (false);
    targetMenu.setJustificationType (juce::Justification::centredLeft);
    targetMenu.setScrollWheelEnabled (false);
    targetMenu.setOpaque (true);
    targetMenu.setColour (juce::ComboBox::backgroundColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.5f));
    targetMenu.setColour (juce::ComboBox::textColourId, fixedColor (vykcolor::fxPanelBackground).darker (0.5f));
    targetMenu.setColour (juce::ComboBox::outlineColourId, fixedColor (vykcolor::fxPanelBackground).brighter (0.9f));
    targetMenu.setTooltip ("Target CC: Sets the target CC number");
    fillTargetMenu (targetMenu);

    for (auto* s : { &rangeBox, &minBox })
    {
        addAndMakeVisible (s);
        s->setName (s == &rangeBox ? "Rng" : "Min");
        s->setLookAndFeel (&boxLook.get());
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Angles are radians clockwise from the top: 4.08407 is 234 degrees (lower left) and
        // 8.482301 is 486, that is 126 past a full turn (lower right), a sweep of 252 degrees.
        s->setRotaryParameters (4.08407f, 8.482301f, true);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        s->setPopupMenuEnabled (true);
        s->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        s->setOpaque (true);
        s->setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
        s->setColour (juce::Slider::textBoxTextColourId, fixedColor (vykcolor::fxPanelBackground).darker (0.6f));
        s->setColour (juce::Slider::textBoxOutlineColourId, fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
    }
    // An opaque component must cover its whole area, which the fillAll() in paint() does.
    setOpaque (true);
    setUnitIndex (0);
}

// Attachments go first, while the controls they listen to still exist. The looks are then
// detached, because a juce component must not keep pointing to a look that may be deleted before
// it.
CcCtrlUnit::~CcCtrlUnit()
{
    targetAttachment.reset();
    sliderAttachments.clear();
    targetMenu.setLookAndFeel (nullptr);
    rangeBox.setLookAndFeel (nullptr);
    minBox.setLookAndFeel (nullptr);
}

// Item ids are the CC number plus 2, since juce reserves id 0 for "nothing selected" and id 1 is
// the dashed entry. CC 74 sits in the submenu "CC 64 - 79" with id 76. Item indexes run one below
// the ids, from 0 for the dashes to 128 for CC 127.
void CcCtrlUnit::fillTargetMenu (juce::ComboBox& menu)
{
    menu.clear (juce::dontSendNotification);
    auto* root = menu.getRootMenu();
    root->addItem (1, "----------");
    for (int g = 0; g < 8; ++g)
    {
        juce::PopupMenu sub;
        for (int c = 16 * g; c < 16 * g + 16; ++c)
            sub.addItem (c + 2, "CC " + juce::String (c));
        root->addSubMenu ("CC " + juce::String (16 * g) + " - " + juce::String (16 * g + 15), sub);
    }
}

// Rebuilds the parameter ids for strip k, clamped to 0..7. The order in keys is relied on by index
// elsewhere: 0 value, 1 and 2 depths, 3 and 4 sources, 5 maximum, 6 minimum, 7 target. Existing
// attachments keep their old ids until setAttachments() runs again.
void CcCtrlUnit::setUnitIndex (int k)
{
    unitIndex = juce::jlimit (0, 7, k);
    const juce::String n (unitIndex + 1);
    knob.knob.setName (n);
    using P = vykparams::MidiCc;
    const int first = P::firstSlot + unitIndex * P::slotSize;
    const auto& v = vykparams::idOf<P> (first + P::value);
    keys = { v, vykparams::depthId (v, 1), vykparams::depthId (v, 2), vykparams::sourceId (v, 1), vykparams::sourceId (v, 2),
             vykparams::idOf<P> (first + P::maximum), vykparams::idOf<P> (first + P::minimum), vykparams::idOf<P> (first + P::target) };
}

void CcCtrlUnit::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    knob.setAttachments (state, keys[0]);
    sliderAttachments.clear();
    // The box named "Rng" is bound to the maximum parameter. A box whose parameter does not exist
    // in the state stays unattached.
    for (auto [box, key] : { std::pair { &rangeBox, keys[5] }, std::pair { &minBox, keys[6] } })
        if (state.getParameter (key) != nullptr)
            sliderAttachments.push_back (std::make_unique<vyk::SliderAttachment> (state, key, *box));
    // The old attachment is dropped before a new one is made, so two never drive the menu at once.
    targetAttachment.reset();
    if (state.getParameter (keys[7]) != nullptr)
        targetAttachment = std::make_unique<vyk::ComboBoxAttachment> (state, keys[7], targetMenu);
}

// Copies a preset into the controls; a value that readNumber() does not deliver leaves its control
// unchanged.
void CcCtrlUnit::updateStateFromVt (const juce::ValueTree& tree)
{
    double v = 0.0;
    if (vykfxpresets::readNumber (tree, keys[0], v))
        knob.setKnobVal (0, (float) v);
    for (int slot = 1; slot <= 2; ++slot)
    {
        // For slot 1 this reads source key 3 and depth key 1, for slot 2 source key 4 and depth
        // key 2. Sources are limited to 0..numSources and depths to -1..1.
        if (vykfxpresets::readNumber (tree, keys[2 + slot], v))
            (slot == 1 ? knob.circle1 : knob.circle2).setSrcVal (juce::jlimit (0.0, (double) FxModKnob::numSources, v));
        if (vykfxpresets::readNumber (tree, keys[slot], v))
            knob.setKnobVal (slot, (float) juce::jlimit (-1.0, 1.0, v));
    }
    if (vykfxpresets::readNumber (tree, keys[5], v))
        rangeBox.setValue (v, juce::sendNotificationSync);
    if (vykfxpresets::readNumber (tree, keys[6], v))
        minBox.setValue (v, juce::sendNotificationSync);
    // The preset holds an item index, not an id or a CC number: 75 selects CC 74. Values outside
    // the list are clamped to its first or last entry.
    if (vykfxpresets::readNumber (tree, keys[7], v))
        targetMenu.setSelectedItemIndex (juce::jlimit (0, targetMenu.getNumItems() - 1, (int) v), juce::sendNotificationSync);
}

void CcCtrlUnit::initialize()
{
    targetMenu.setSelectedId (1, juce::sendNotificationSync);
    knob.initKnobUnit (0.0);
    rangeBox.setValue (1.0, juce::sendNotificationSync);
    minBox.setValue (0.0, juce::sendNotificationSync);
}

// Stacks knob, target menu and the two boxes. For H = 150 the knob takes 85 rows and the menu 20
// from y = 86; the remaining r = 44 gives a gap of 3, so the boxes are 19 high at y = 109 and y =
// 131, ending exactly at 150.
void CcCtrlUnit::calcGuiBaseStuff()
{
    const int W = getWidth(), H = getHeight();
    const int h1 = (int) (0.57 * H);
    knob.setBounds (0, 0, W, h1);
    const int c = (int) (0.333333 * (H - h1));
    targetMenu.setBounds (0, h1 + 1, W, juce::jmax (0, c - 1));
    const int r = H - h1 - c;
    int g = (int) (0.09 * r);
    if (g < 2)
        g = 1;
    const int hr = (int) (0.5 * r);
    rangeBox.setBounds (0, h1 + c + g, W, juce::jmax (0, hr - g));
    minBox.setBounds (0, rangeBox.getY() + hr, W, juce::jmax (0, r - hr - g));
}

void CcCtrlUnit::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxInnerBackground));
}

//============================================================================== page
CcPageUnit::CcPageUnit()
{
    for (auto& s : strips)
        addAndMakeVisible (s);
    setOpaque (true);
}

void CcPageUnit::initialize()
{
    for (auto& s : strips)
        s.initialize();
}

// Centres four strips and three gaps inside a one-pixel margin. A width of 302 gives w = 300,
// strips of 68, gaps of 6 and a first x of 6, so the last strip ends at 296. The factor 4 must
// match the number of strips.
void CcPageUnit::calcGuiBaseStuff()
{
    const int w = juce::jmax (0, getWidth() - 2);
    const int sw = (int) (0.228 * w);
    int gp = (int) (0.021 * w);
    if (gp < 2)
        gp = 1;
    int x = (int) (0.5 * (w - 4 * sw - 3 * gp)) + 1;
    for (auto& s : strips)
    {
        s.setBounds (x, 1, sw, juce::jmax (0, getHeight() - 2));
        x += sw + gp;
    }
}

void CcPageUnit::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
}

//============================================================================== page buttons
CcPageButton::CcPageButton()
{
    pageSlider.setName ("CC Page");
    pageSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    pageSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The slider is not added as a child; it only carries the page number, counted from 0.
    pageSlider.setRange (0.0, 3.0, 1.0);
    pageSlider.addListener (this);
    for (int i = 0; i < 2; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setButtonText (pageNames[i]);
        b.setRadioGroupId (1000);
        b.setClickingTogglesState (true);
        b.setOpaque (true);
        b.setLookAndFeel (&look.get());
        b.setTooltip ("Page Button: Changes window panel page");
        b.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxPanelBackground));
        b.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::fxStepButtonOn));
        b.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxStepButtonOn).darker (0.2f));
        b.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::fxStepButton));
        // The buttons are laid out touching, and the connected edges tell the look which sides
        // meet.
        b.setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft);
        b.onClick = [this, &b]
        { buttonClicked (&b); };
    }
    // A fresh unit shows its first page.
    buttons[0].setToggleState (true, juce::dontSendNotification);
}

CcPageButton::~CcPageButton()
{
    cancelPendingUpdate();
    pageSlider.removeListener (this);
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void CcPageButton::buttonClicked (juce::Button* b)
{
    // In a radio group the button being switched off can report a click too, so only the one now
    // on is handled.
    if (b == nullptr || ! b->getToggleState())
        return;
    const int p = pageNames.indexOf (b->getButtonText());
    if (p >= 0 && p != currentPage)
    {
        // Stored before the slider is set, so the async update that follows finds the page already
        // current and does nothing.
        currentPage = p;
        pageSlider.setValue (p, juce::sendNotificationSync);
    }
    // Done even when the page did not change, so clicking the active button selects its tab again.
    // The panel is looked up at click time and may be absent.
    if (auto* cc = findParentComponentOfClass<VykMidiFX_CC>())
    {
        const int tab = juce::jlimit (0, 3, p);
        if (tab < cc->pages.getNumTabs())
            cc->pages.setCurrentTabIndex (tab, true);
    }
}

// Several changes in a row collapse into one later update, which reads the slider's value at that
// time.
void CcPageButton::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void CcPageButton::handleAsyncUpdate()
{
    const int p = (int) pageSlider.getValue();
    if (p != currentPage && (p == 0 || p == 1))
    {
        currentPage = p;
        // The radio group turns the other button off; without notification buttonClicked() is not
        // entered and the slider is not written again.
        buttons[(size_t) p].setToggleState (true, juce::dontSendNotification);
    }
}

void CcPageButton::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
}

// Two equal buttons, centred as a pair. A width of 212 gives w = 210 and buttons of 102 at x = 4
// and x = 106.
void CcPageButton::resize_guiBounds()
{
    VykMarquill2_GuiBase::resize_guiBounds();
    const int w = juce::jmax (0, getWidth() - 2), bw = (int) (0.49 * w);
    buttons[0].setBounds (1 + (int) (0.5 * (w - 2 * bw)), 1, bw, juce::jmax (0, getHeight() - 2));
    buttons[1].setBounds (buttons[0].getRight(), 1, bw, juce::jmax (0, getHeight() - 2));
}

//============================================================================== panel
VykMidiFX_CC::VykMidiFX_CC (MidiFxCcData& d) : data (d)
{
    titleLabel.setText ("CC", juce::dontSendNotification);
    presetExtension = ".midifxcc";
    presetFolder = defaultPresetFolder (8);
    widthFactor = 0.28;

    page1.pageIndex = 0;
    page2.pageIndex = 1;
    // Strips start with index 0 from their constructor, so this must run before setAttachments()
    // or they would share one set of ids.
    for (int k = 0; k < 8; ++k)
        strip (k).setUnitIndex (k);

    pages.setLookAndFeel (&tabLook.get());
    // The false flag leaves ownership of the pages with the panel, as they are its members. The
    // tab bar has depth 0, so pages are changed through pageSelector.
    pages.addTab ("Page 1", fixedColor (vykcolor::fxPanelBackground), &page1, false);
    pages.addTab ("Page 2", fixedColor (vykcolor::fxPanelBackground), &page2, false);
    pages.setOutline (0);
    pages.setTabBarDepth (0);
    addAndMakeVisible (pages);
    addAndMakeVisible (pageSelector);
    setOpaque (true);
}

VykMidiFX_CC::~VykMidiFX_CC()
{
    // Takes the member pages out of the tab component before either is destroyed.
    pages.clearTabs();
    pages.setLookAndFeel (nullptr);
}

void VykMidiFX_CC::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::MidiCc> (vykparams::MidiCc::onoff));
    for (int k = 0; k < 8; ++k)
        strip (k).setAttachments (state);
    // Called last, so the enabled state matches the power button even if attaching it triggered no
    // change.
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFX_CC::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    // With notification, so a move back from page 2 also runs buttonClicked() and switches the
    // tab; if page 1 is already on, nothing happens.
    pageSelector.buttons[0].setToggleState (true, juce::sendNotificationSync);
    page1.initialize();
    page2.initialize();
}

// Disabling a page also disables the strips inside it, as juce components count as disabled when a
// parent is. The power button is not touched, so the panel can be switched on again.
void VykMidiFX_CC::onoffButtonStateChange (bool on)
{
    pageSelector.setEnabled (on);
    page1.setEnabled (on);
    page2.setEnabled (on);
}

void VykMidiFX_CC::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    for (int k = 0; k < 8; ++k)
        strip (k).updateStateFromVt (tree);
}

void VykMidiFX_CC::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    paintGlobalStuff (g);
    dDFocusPaint (g);
}

void VykMidiFX_CC::resized()
{
    // The layout below reads contentArea as it stands after this call, so keep the order.
    resizeGlobalStuff();
    calcGuiBaseStuff();
}

// Places the page buttons above the pages; a minimised panel keeps its old bounds. A content area
// 210 high gives a = 26, buttons 22 high from y + 2 and pages 173 high from y + 27. The jmax calls
// keep sizes from going negative in very small areas.
void VykMidiFX_CC::calcGuiBaseStuff()
{
    pages.setTabBarDepth (0);
    if (isMinimised())
        return;
    const auto R = contentArea;
    const int t = (int) (0.12 * R.getHeight());
    const int a = t < R.getHeight() ? t + 1 : R.getHeight();
    const int mx = (int) (0.1 * R.getWidth());
    pageSelector.setBounds (R.getX() + mx, R.getY() + 2, juce::jmax (0, R.getWidth() - 2 * mx), juce::jmax (a, 4) - 4);
    const int b = juce::jmax (2, R.getHeight() - a) - 2;
    pages.setBounds (R.getX() + 2, R.getY() + a + 1, juce::jmax (0, R.getWidth() - 4), b - (int) (0.05 * b));
}
