/*
 * Edits the three messages of the MIDI control unit, with one strip each for "MW", "PB" and "AT".
 * A strip's name decides its parameter ids and whether it has a minimum, and the attachments,
 * reset and preset loading all follow from that name. The panel forwards these operations to its
 * strips, places them side by side and draws a frame around each one.
 */
#include "gui/midifx/MidiCtrlPanel.h"
#include "gui/midifx/FxPresetMenu.h"
#include "core/UnitParams.h"

//============================================================================== strip
MidiCtrlUnit::MidiCtrlUnit (const juce::String& n) : name (n)
{
    addAndMakeVisible (knob);
    knob.knob.setName (name);
    knob.setBgColor (fixedColor (vykcolor::fxInnerBackground));
    knob.circle1.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.circle2.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.knob.setColour (juce::Slider::thumbColourId, fixedColor (vykcolor::fxKnobThumb));
    knob.knob.setTooltip ("CC Ctrl: Sets the value to send assigned cc");
    // The value bubble shows while dragging and hovering, and goes 2000 ms after a hover. With no
    // parent given, it opens as its own desktop window.
    knob.knob.setPopupDisplayEnabled (true, true, nullptr, 2000);

    auto setUp = [this] (juce::Slider& s, const char* id)
    {
        addAndMakeVisible (s);
        s.setLookAndFeel (&boxLook.get());
        s.setName (id);
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // Angles are in radians clockwise from the top: 234 to 486 degrees, a sweep of 252. The
        // last argument stops a drag at the ends instead of letting it wrap round.
        s.setRotaryParameters (4.08407f, 8.482301f, true);
        s.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        s.setOpaque (true);
        s.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
        s.setColour (juce::Slider::textBoxTextColourId, fixedColor (vykcolor::fxPanelBackground).darker (0.6f));
        s.setColour (juce::Slider::textBoxOutlineColourId, fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
    };
    setUp (rangeSlider, "Rng");
    // For "PB" the minimum slider is neither styled nor added as a child, so it never shows. The
    // methods below repeat this test wherever they would use it.
    if (name != "PB")
        setUp (minSlider, "Min");
    setOpaque (true);
}

MidiCtrlUnit::~MidiCtrlUnit()
{
    // The attachments refer to the sliders, so they go while both sliders are still intact.
    attachments.clear();
    rangeSlider.setLookAndFeel (nullptr);
    minSlider.setLookAndFeel (nullptr);
}

juce::String MidiCtrlUnit::valueId() const
{
    using P = vykparams::MidiCtrl;
    if (name == "MW")
        return vykparams::idOf<P> (P::wheel);
    if (name == "PB")
        return vykparams::idOf<P> (P::bend);
    if (name == "AT")
        return vykparams::idOf<P> (P::pressure);
    // An empty id makes setAttachments and updateStateFromVt return without touching anything.
    return {};
}

void MidiCtrlUnit::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    const auto id = valueId();
    if (id.isEmpty())
        return;
    knob.setAttachments (state, id);
    // Dropping the old attachments first keeps a second call from tying a slider to two of them.
    attachments.clear();
    auto attach = [&] (juce::Slider& s, const juce::String& pid)
    {
        // A parameter the state does not have leaves its slider working but unattached.
        if (state.getParameter (pid) != nullptr)
            attachments.push_back (std::make_unique<vyk::SliderAttachment> (state, pid, s));
    };
    // The suffix is added straight to the value id, so "fx_midictrl_mw" gives "fx_midictrl_mwmax".
    attach (rangeSlider, id + "max");
    if (name != "PB")
        attach (minSlider, id + "min");
}

void MidiCtrlUnit::initialize()
{
    knob.initKnobUnit (0.0);
    // Full range from a minimum of 0. The synchronous notification lets listeners see the new
    // value before this returns.
    rangeSlider.setValue (1.0, juce::sendNotificationSync);
    if (name != "PB")
        minSlider.setValue (0.0, juce::sendNotificationSync);
}

void MidiCtrlUnit::updateStateFromVt (const juce::ValueTree& tree)
{
    const auto id = valueId();
    if (id.isEmpty())
        return;
    // One variable serves every read below. That works because each use is guarded by its own
    // readNumber call, so a missing key cannot pass on the previous number.
    double v = 0.0;
    if (vykfxpresets::readNumber (tree, id, v))
        knob.setKnobVal (0, (float) v);
    // Knob slot 0 is the value, and slots 1 and 2 are the modulation depths. Each slot's source
    // goes to the circle of the same number. A stored depth of 1.8 is set as 1.
    for (int slot = 1; slot <= 2; ++slot)
    {
        if (vykfxpresets::readNumber (tree, vykparams::sourceId (id, slot), v))
            (slot == 1 ? knob.circle1 : knob.circle2).setSrcVal (juce::jlimit (0.0, (double) FxModKnob::numSources, v));
        if (vykfxpresets::readNumber (tree, vykparams::depthId (id, slot), v))
            knob.setKnobVal (slot, (float) juce::jlimit (-1.0, 1.0, v));
    }
    if (vykfxpresets::readNumber (tree, id + "max", v))
        rangeSlider.setValue (v, juce::sendNotificationSync);
    if (name != "PB" && vykfxpresets::readNumber (tree, id + "min", v))
        minSlider.setValue (v, juce::sendNotificationSync);
}

void MidiCtrlUnit::calcGuiBaseStuff()
{
    const int w = getWidth(), h = getHeight();
    // For h = 210 the knob takes 127 and leaves 83. With t = 4 and g = 9 the range row spans 140
    // to 170 and the minimum row 179 to 210, so the rows end exactly at the bottom edge.
    const int kh = juce::jmin (h, (int) (0.605 * h));
    knob.setBounds (0, 0, w, kh);
    const int r = h - kh;
    const int g = juce::jmax ((int) (0.11 * r), 1);
    const int t = juce::jmin (r, (int) (0.05 * r));
    const int r2 = r - t;
    const int hf = juce::jmin (r2, (int) (0.5 * r2));
    const juce::Rectangle<int> a (0, kh + t + g, w, juce::jmax (hf - g, 0));
    const juce::Rectangle<int> b (0, a.getY() + hf, w, juce::jmax (r2 - hf - g, 0));
    auto inset = [] (juce::Rectangle<int> r1)
    {
        // One pixel is taken off each side, and the size stops at 0 for rows too small for that.
        return juce::Rectangle<int> (r1.getX() + 1, r1.getY() + 1, juce::jmax (0, r1.getWidth() - 2), juce::jmax (0, r1.getHeight() - 2));
    };
    rangeSlider.setBounds (inset (a));
    // "PB" gets these bounds too, but its slider is no child, so the row stays blank.
    minSlider.setBounds (inset (b));
}

void MidiCtrlUnit::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxInnerBackground));
}

//============================================================================== panel
VykMidiFX_MidiCtrl::VykMidiFX_MidiCtrl (MidiFxMidiCtrlData& d) : VykMidiFxPlatedPanel (d)
{
    presetExtension = ".midifxmidictrl";
    presetFolder = defaultPresetFolder (7);
    titleLabel.setText ("Midi Ctrl", juce::dontSendNotification);
    widthFactor = 0.25;
    for (auto& s : strips)
        addAndMakeVisible (s);
    setOpaque (true);
}

void VykMidiFX_MidiCtrl::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::MidiCtrl> (vykparams::MidiCtrl::onoff));
    for (auto& s : strips)
        s.setAttachments (state);
    // Brings the strips in line with the button's present state without waiting for a click.
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFX_MidiCtrl::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    for (auto& s : strips)
        s.initialize();
}

void VykMidiFX_MidiCtrl::onoffButtonStateChange (bool on)
{
    for (auto& s : strips)
        s.setEnabled (on);
}

void VykMidiFX_MidiCtrl::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    for (auto& s : strips)
        s.updateStateFromVt (tree);
}

void VykMidiFX_MidiCtrl::calcGuiBaseStuff()
{
    // Emptied first because the loop below appends to it; otherwise frames would pile up with each
    // layout, and old ones would remain when minimised.
    framePath.clear();
    if (isMinimised())
        return;
    const int x0 = contentArea.getX(), y0 = contentArea.getY(), W = contentArea.getWidth(), H = contentArea.getHeight();
    // The margin comes from the height of the whole panel, not of the content area, so it can use
    // up a low content area; the height below then stops at 0.
    const int m = (int) (0.085 * getHeight());
    const int sh = juce::jmax (H - 2 * m, 0), Wp = juce::jmax (W, 0);
    const int sw = (int) (0.265 * Wp), g = (int) (0.06 * Wp);
    // Centres three strips and two gaps. For W = 410 a strip is 108 wide and a gap 24, so the
    // strips start at 19, 151 and 283 and leave 19 free on the right.
    juce::Rectangle<int> r (x0 + (int) ((Wp - 2 * g - 3 * sw) * 0.5), y0 + m, juce::jmax (sw, 0), sh);
    for (auto& s : strips)
    {
        s.setBounds (r);
        const auto c = r.toFloat().getCentre();
        const float fw = 1.12f * (float) r.getWidth(), fh = 1.15f * (float) r.getHeight();
        // The frame shares the strip's centre and is 12 % wider: at width 108 it reaches about 6.5
        // pixels past each side, so neighbouring frames stay some 11 apart in a gap of 24.
        framePath.addRoundedRectangle (c.x - 0.5f * fw, c.y - 0.5f * fh, fw, fh, 2.0f);
        r = r.translated (g + r.getWidth(), 0);
    }
}
