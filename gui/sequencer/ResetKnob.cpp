/*
 * Lets the user type a reset count instead of turning the knob. The outer component takes the
 * mouse events and passes hover, drag and release on to the inner knob, but uses a plain press to
 * open the entry window. Return in that window runs applyEntry(), which parses the text and sets
 * the inner knob's value, then closes the call-out. The window reaches the knob through a safe
 * pointer, so it can outlive it.
 */
#include "gui/sequencer/ResetKnob.h"
#include "gui/base/SeqAreaActions.h"
#include "gui/lookandfeel/LookDrawing.h"
#include <cmath>

ResetKnob::ResetKnob()
{
    // Events then land on this component, whose handlers forward them with coordinates relative to
    // the knob.
    knob.setInterceptsMouseClicks (false, false);
    setTooltip ("Set the clock reset count, after this count the sequencer re-start from the start step");
}

ResetKnob::~ResetKnob() = default;

double ResetKnob::parseCount (const juce::String& text)
{
    // Text after the number is ignored: "12abc" gives 12, "abc" gives 0, "-5" gives 0 and "2000"
    // gives 1024. A fraction is kept.
    const double v = text.trim().getDoubleValue();
    // A NaN would pass through jlimit unchanged, because comparisons with it are false.
    if (std::isnan (v))
        return 0.0;
    return juce::jlimit (0.0, maxCount, v);
}

juce::String ResetKnob::valueText (double v)
{
    if (! std::isfinite (v) || v == 0.0)
        return "----";
    // Limited before the cast, as converting a double outside int's range is undefined. The
    // fraction is dropped, so 12.7 shows "12" and 0.4 shows "0", not the dashes.
    return juce::String ((int) juce::jlimit (-maxCount, maxCount, v));
}

void ResetKnob::mouseEnter (const juce::MouseEvent& e)
{
    if (knobBounds.contains (e.getPosition()))
    {
        knob.mouseEnter (e.getEventRelativeTo (&knob));
        knob.repaint();
    }
}

void ResetKnob::mouseExit (const juce::MouseEvent& e)
{
    // Passed on without a bounds test, unlike the enter, so a hover state is cleared wherever the
    // pointer leaves.
    knob.mouseExit (e.getEventRelativeTo (&knob));
    knob.repaint();
}

void ResetKnob::mouseMove (const juce::MouseEvent& e)
{
    knob.mouseMove (e.getEventRelativeTo (&knob));
}

void ResetKnob::mouseDown (const juce::MouseEvent& e)
{
    // Ctrl and right presses are left out, and a plain press is not forwarded to the knob.
    if (knobBounds.contains (e.getPosition()) && ! e.mods.isCtrlDown() && ! e.mods.isRightButtonDown())
        openResetCountWndw();
}

void ResetKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isCtrlDown() && ! e.mods.isRightButtonDown())
        knob.mouseDrag (e.getEventRelativeTo (&knob));
}

void ResetKnob::mouseUp (const juce::MouseEvent& e)
{
    knob.mouseUp (e.getEventRelativeTo (&knob));
}

juce::CallOutBox* ResetKnob::openResetCountWndw()
{
    auto* area = VykSeqAreaActions::find (*this);
    auto* editor = findEditor();
    // The area gives the window its size and the editor becomes the call-out's parent, so both are
    // needed.
    if (area == nullptr || editor == nullptr)
        return nullptr;
    auto window = std::make_unique<VykResetCountWndw> ("Enter the reset count (0~1024)", themeColor (vykcolor::panelBackground),
                                                       juce::Colour (0xffdddddd), *this);
    const int P = area->getAreaHeight();
    // An area height of 600 gives a window of 210 x 108. Sized before the move below, after which
    // window is empty.
    window->setSize ((int) ((float) P * 0.35f), (int) ((float) P * 0.18f));
    // Inside the editor, so that it closes with it.
    auto& box = launchCallOut (std::move (window), *this, *editor);
    box.setColour (juce::BubbleComponent::backgroundColourId, fixedColor (vykcolor::panelBackground));
    return &box;
}

//==============================================================================
VykResetCountWndw::VykResetCountWndw (const juce::String& msg, juce::Colour background, juce::Colour text,
                                      ResetKnob& knobOwner)
    : message (msg), backgroundColour (background), textColour (text), owner (&knobOwner)
{
    addAndMakeVisible (textEditor);
    textEditor.setMultiLine (false);
    textEditor.setColour (juce::TextEditor::textColourId, text);
    textEditor.setColour (juce::TextEditor::backgroundColourId, background.brighter (0.1f));
    textEditor.setColour (juce::TextEditor::outlineColourId, background.brighter (0.15f));
    textEditor.onReturnKey = [this]
    { applyEntry(); };
    setOpaque (true);
}

VykResetCountWndw::~VykResetCountWndw() = default;

void VykResetCountWndw::applyEntry()
{
    const auto text = textEditor.getText();
    // Text without a number is not empty, so "abc" sets 0. The notification is synchronous:
    // listeners have run before the call-out is told to close.
    if (text.isNotEmpty() && owner != nullptr)
        owner->knob.setValue (ResetKnob::parseCount (text), juce::sendNotificationSync);
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void VykResetCountWndw::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setFont (vyklook::font ("SemiBold", (float) messageArea.getHeight() * 0.85f));
    g.setColour (textColour.withAlpha (0.8f));
    g.drawFittedText (message, messageArea, juce::Justification::centred, 1, 0.5f);
}

// Splits the area inside the margins into a message line and, below it, the narrower editor. At
// 200 x 100 the margins are 6 and 11, leaving 188 x 78; the message gets 188 x 24 at (6, 11) and
// the editor 114 x 34 at (43, 49). The jmin and jmax limits keep sizes from going negative in a
// tiny window.
void VykResetCountWndw::resized()
{
    const int w = getWidth(), h = getHeight();
    const int lx = (int) ((float) w * 0.03f), ty = (int) ((float) h * 0.11f);
    const int W = juce::jmax (0, w - 2 * lx), Hi = juce::jmax (0, h - 2 * ty);
    const int t = juce::jmin (Hi, (int) ((float) Hi * 0.38f));
    messageArea = { lx, ty, W, t - (int) ((float) t * 0.2f) };
    const int r = Hi - t;
    const int e = juce::jmin (r, (int) ((float) r * 0.95f));
    const int drop = juce::jmin (e, (int) ((float) e * 0.15f));
    const int f = e - drop;
    const int ex = (int) ((float) W * 0.2f), ey = (int) ((float) f * 0.09f);
    editorArea = { lx + ex, ty + t + drop + ey, juce::jmax (0, W - 2 * ex), juce::jmax (0, f - 2 * ey) };
    textEditor.setBounds (editorArea);
}
