/*
 * Sets up the sequencer's clock controls: speed knob, note type selector, host sync toggle, MIDI
 * channel menu and two command buttons. The constructor gives the controls their texts, looks and
 * colours; setAttachments() then ties them to parameters and reports whether all were found. The
 * clock knob carries a plain number, which clockText() turns into the name to display. Bounds are
 * worked out afresh from the panel's size at each resize. The destructor releases the bindings
 * before the looks.
 */
#include "gui/sequencer/ClockSetPanel.h"
#include "core/ChoiceNames.h"
#include <cmath>
#include "core/UnitParams.h"

namespace
{
const juce::StringArray clockTypeTexts = vykchoices::clockTypes();
}

//==============================================================================
ClockTypeButton::ClockTypeButton()
    : VykHiddenSliderSelector (clockTypeTexts, IndexFrom::property, Refresh::timer, "ClockType")
{
    setButtonLook (look);
    setButtonColours (themeColor (vykcolor::panelBackground), juce::Colour (0xffdddddd), juce::Colour (0xff909090), juce::Colour (0xff121212));
    fillColour = themeColor (vykcolor::panelBackground);
    const char* const tips[] = { "The clock becomes normal notes", "The clock becomes triplet notes",
                                 "The clock becomes dotted notes" };
    using E = juce::Button::ConnectedEdgeFlags;
    // Neighbouring buttons are joined at their shared sides and the outer sides stay free. The
    // tips and edges have three entries, so the list of clock types must not grow beyond three
    // without them.
    const int edges[] = { E::ConnectedOnRight, E::ConnectedOnLeft | E::ConnectedOnRight, E::ConnectedOnLeft };
    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setTooltip (tips[i]);
        buttons[i]->setConnectedEdges (edges[i]);
    }
}

void ClockTypeButton::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    const int v = juce::jmax (W, 2) - 2;
    // Three equal widths are cut to whole pixels and the remainder is split between the sides. At
    // 100 x 20, v = 98 and c = 32, so the buttons start at x 2, 34 and 66 with no gap and are 18
    // high.
    const int c = (int) ((float) v * 0.33f);
    const int x0 = (v - 3 * c) / 2 + 1;
    const int h = H <= 2 ? 0 : H - 2;
    // The list is filled by push_back, so without clearing it would grow by three at each resize.
    buttonBounds.clear();
    for (int i = 0; i < 3; ++i)
        buttonBounds.push_back ({ x0 + i * c, 1, c, h });
}

//==============================================================================
const juce::StringArray ClockSetPanel::clockNames = vykchoices::seqClocks();

juce::String ClockSetPanel::clockText (double value)
{
    // NaN and infinity have no usable integer value, so they show the first name instead of
    // reaching the cast below.
    if (! std::isfinite (value))
        return clockNames[0];
    // The range is applied before the cast, and the cast cuts off the fraction: 3.7 gives entry 3,
    // -1 gives 0 and 12 gives 9.
    const int i = (int) juce::jlimit (0.0, 9.0, value);
    return clockNames[i];
}

void ClockSetPanel::CommandButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    // The command goes out on the press, not on the release, because the listeners are told
    // synchronously. While the button is still on, another press sends nothing, so one command is
    // not repeated.
    if (isEnabled() && ! getToggleState())
        setToggleState (true, juce::sendNotificationSync);
}

ClockSetPanel::ClockSetPanel()
{
    auto c = [this] (int k)
    { return colorTheme->getColor (k); };
    // A lightened theme colour shared by the label, the knob text, the toggle and the menu, so
    // that their texts match.
    const auto text = c (111).brighter (1.3f);

    addAndMakeVisible (clockLabel);
    clockLabel.setText ("Clock", juce::dontSendNotification);
    clockLabel.setLookAndFeel (&labelLook.get());
    clockLabel.setJustificationType (juce::Justification::centred);
    clockLabel.setColour (juce::Label::backgroundColourId, c (5));
    clockLabel.setColour (juce::Label::textColourId, text);
    clockLabel.setOpaque (true);

    addAndMakeVisible (clockSlider);
    clockSlider.setName ("Clock");
    clockSlider.setTooltip ("Sets the base clock speed");
    clockSlider.setLookAndFeel (&clockLook.get());
    clockSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    clockSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // JUCE measures these angles clockwise from the top, so the knob turns through 1.4 pi (252
    // degrees), evenly to both sides of 12 o'clock, and stops at the ends.
    clockSlider.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    clockSlider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    clockSlider.setColour (juce::Slider::backgroundColourId, c (5));
    clockSlider.setColour (juce::Slider::textBoxTextColourId, text);
    clockSlider.setColour (juce::Slider::textBoxOutlineColourId, c (111).brighter (0.1f));
    clockSlider.setOpaque (true);

    addAndMakeVisible (clockType);

    addAndMakeVisible (hostSync);
    hostSync.setButtonText ("Seq start pos sync to host song");
    hostSync.setTooltip ("If active, the start pos of the sequencer will sync to host song start pos.");
    hostSync.setLookAndFeel (&tickLook.get());
    hostSync.setColour (juce::TextButton::buttonColourId, c (5));
    hostSync.setColour (juce::ToggleButton::textColourId, text);
    hostSync.setColour (juce::ToggleButton::tickColourId, text);
    hostSync.setColour (juce::ToggleButton::tickDisabledColourId, c (111).brighter (0.5f));

    addAndMakeVisible (midiChannel);
    // Item ids start at 1 because a JUCE combo box uses 0 for "nothing selected". The items are
    // added here, before setAttachments(), so the attachment finds a filled menu when it selects
    // the current channel.
    midiChannel.addItemList (vykchoices::midiChannels(), 1);
    midiChannel.setLookAndFeel (&menuLook.get());
    midiChannel.setColour (juce::ComboBox::backgroundColourId, c (5));
    midiChannel.setColour (juce::ComboBox::textColourId, text);
    midiChannel.setColour (juce::ComboBox::outlineColourId, c (111).brighter (0.1f));
    midiChannel.setOpaque (true);

    struct Cmd
    {
        MomentaryButton& b;
        const char* text;
        const char* tip;
    };
    const Cmd cmds[] = { { restart, "Re-Start", "Forces the clock to re-start" },
                         { resync, "Re-Sync", "Forces the clock to re-sync to a host song position" } };
    // Both commands go through one loop, so they share look, colours and release behaviour and
    // differ only in text and tip.
    for (const auto& cmd : cmds)
    {
        addAndMakeVisible (cmd.b);
        cmd.b.setButtonText (cmd.text);
        cmd.b.setTooltip (cmd.tip);
        cmd.b.setLookAndFeel (&reLook.get());
        cmd.b.setColour (juce::TextButton::buttonColourId, c (6));
        cmd.b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        cmd.b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
        cmd.b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        cmd.b.setOpaque (true);
        cmd.b.releaseOnMouseUp = true;
    }
    setOpaque (true);
}

ClockSetPanel::~ClockSetPanel()
{
    // The attachments refer to the controls below and must be gone before those are taken apart.
    buttonAttachments.clear();
    channelAttachment.reset();
    clockAttachment.reset();
    // The casts give the list a single element type. clockType is left out because its look was
    // set in its own class.
    for (juce::Component* comp : { (juce::Component*) &clockLabel, (juce::Component*) &clockSlider,
                                   (juce::Component*) &hostSync, (juce::Component*) &midiChannel,
                                   (juce::Component*) &restart, (juce::Component*) &resync })
        comp->setLookAndFeel (nullptr);
}

bool ClockSetPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = clockType.setAttachment (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::clockType));

    // Released before the new one is built: make_unique runs before the assignment, so otherwise
    // the old and the new attachment would be tied to the knob together for a moment.
    clockAttachment.reset();
    if (apvts.getParameter (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::clock)) != nullptr)
        clockAttachment = std::make_unique<vyk::SliderAttachment> (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::clock), clockSlider);
    else
        ok = false;

    buttonAttachments.clear();
    // Binds a button only if the parameter exists; otherwise the button stays unbound and ok,
    // captured by reference, turns false. The steps after it still run.
    auto bindButton = [&] (const juce::String& id, juce::Button& b)
    {
        if (apvts.getParameter (id) != nullptr)
            buttonAttachments.add (new vyk::ButtonAttachment (apvts, id, b));
        else
            ok = false;
    };
    bindButton (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::hostSync), hostSync);

    channelAttachment.reset();
    if (apvts.getParameter (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::midiCh)) != nullptr)
        channelAttachment = std::make_unique<vyk::ComboBoxAttachment> (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::midiCh), midiChannel);
    else
        ok = false;

    bindButton (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::restart), restart);
    bindButton (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::resync), resync);

    // Set after the attachment is made, because JUCE's own slider attachments install a text
    // function when they are constructed, which would replace this one. A new function does not
    // refresh the text already shown, hence updateText().
    clockSlider.textFromValueFunction = [] (double v)
    { return clockText (v); };
    clockSlider.updateText();
    clockSlider.repaint();
    return ok;
}

void ClockSetPanel::paint (juce::Graphics& g)
{
    g.fillAll (colorTheme->getColor (vykcolor::panelBackground));
}

void ClockSetPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // The margin is at least one pixel. At 410 x 80, m = 1, w = 408 and h = 78, and E = 409 is the
    // right edge from which the right-aligned controls are placed.
    const int m = juce::jmax ((int) ((float) H * 0.01f), 1);
    const int w = W <= 2 ? 0 : W - 2;
    const int h = juce::jmax (H - 2 * m, 0);
    const int E = 1 + w;

    const int t = juce::jmin ((int) ((float) h * 0.53f), h);
    // Takes 12 percent off the top and bottom of a row. For the panel above, the top row of 41
    // becomes y 5, height 33, and the bottom row of 37 becomes y 46, height 29.
    auto inset = [] (int y, int height, int& outY, int& outH)
    {
        const int d = (int) ((float) height * 0.12f);
        outY = y + d;
        outH = juce::jmax (height - 2 * d, 0);
    };
    int topY, topH, botY, botH;
    inset (m, t, topY, topH);
    inset (m + t, h - t, botY, botH);

    // Top row, from the left.
    const int lw = juce::jmin ((int) ((float) W * 0.15f), w);
    clockLabel.setBounds (1, topY + 1, lw, topH <= 2 ? 0 : topH - 2);
    int x = 1 + lw;
    int r = w - lw;
    // From here each control takes a share of what the ones before it left, not of the whole
    // width. At 410 wide, lw = 61 leaves 347, so s = 128; with 12 cut from its left side the knob
    // sits at x 74, 116 wide.
    const int s = juce::jmin ((int) ((float) r * 0.37f), r);
    const int sCut = (int) ((float) s * 0.1f);
    clockSlider.setBounds (x + sCut, topY, s - sCut, topH);
    x += s;
    const int r2 = r - s;
    // 219 pixels are left, so c = 127 and the selector sits at x 202, 115 wide. As with the knob,
    // the cut on the left makes the space between neighbours.
    const int c = juce::jmin ((int) ((float) r2 * 0.58f), r2);
    const int cCut = (int) ((float) c * 0.1f);
    clockType.setBounds (x + cCut, topY, c - cCut, topH);
    const int r3 = r2 - c;
    const int mw = juce::jmin ((int) ((float) r3 * 0.9f), r3);
    const int mInset = (int) ((float) topH * 0.01f);
    // Placed from the right edge, so rounding leftovers end up between the selector and the menu:
    // mw = 82 puts it at x 327, ending at 409.
    midiChannel.setBounds (E - mw, topY + mInset, mw, juce::jmax (topH - 2 * mInset, 0));

    // Bottom row: the commands on the right, the host sync toggle on the left.
    const int b = juce::jmin ((int) ((float) w * 0.6f), w);
    hostSync.setBounds (1, botY, w - b, botH);
    // Two pixels separate the toggle from the commands; the minimum keeps q from going negative
    // when b is smaller than that.
    const int skip = juce::jmin (b, 2);
    const int q = b - skip;
    const int rw = juce::jmin ((int) ((float) q * 0.48f), q);
    restart.setBounds (E - b + skip, botY, rw, botH);
    // Re-Sync is as wide as Re-Start unless less is left, and is aligned to the right edge. With b
    // = 244, q = 242 and both are 116 wide, at x 167 and x 293; the 10 pixels over form the gap
    // between them.
    const int sw = juce::jmin (q - rw, rw);
    resync.setBounds (E - sw, botY, sw, botH);
}
