/*
 * Draws the message and overwrite windows and installs them in the factory the panels use, which
 * has to happen before a panel can open either. A click closes the message window, while the
 * question sends a button number to its owner and then dismisses its call-out. Message layout and
 * font come from two static helpers shared by painting and by sizeShowingText, so a size found
 * there matches what is drawn.
 */
#include "gui/base/MessageWindow.h"
#include "gui/base/EditorActions.h"
#include "plugin/PlatformServices.h"

VykMessageWindow::VykMessageWindow (juce::String t, juce::Colour box, juce::Colour tc,
                                    juce::Colour c3, juce::Colour c4, juce::Colour c5, juce::Colour c6)
    : text (std::move (t)), boxColour (box), textColour (tc), extraColours { c3, c4, c5, c6 }
{
    // Opaque means nothing is drawn behind the window, so paint() must cover the whole area; its
    // black fill does.
    setOpaque (true);
}

void VykMessageWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (boxColour);
    g.fillRect (boxArea);
    g.setColour (textColour);
    // Never below the tooltip bar's text size (while a line still fits the text rectangle).
    const float points = juce::jmax ((float) textHeight * 0.16f, juce::jmin (minimumTextPoints, (float) textHeight));
    // The size is 16% of the text height, raised to the minimum but not above the text height
    // itself. A text height of 42 gives 6.72 points before that.
    g.setFont (textFont (points));
    g.drawFittedText (text, textArea, juce::Justification::centred, 10, 0.1f);
}

juce::Font VykMessageWindow::textFont (float points)
{
    return juce::Font ("SemiBold", 1.0f, juce::Font::bold).withPointHeight (points);
}

// Insets come from the height on all four sides. For 400 x 210 the box inset is 73, leaving 254 x
// 64; the text inset is 9, leaving 236 x 46; the text height is 46 - 4 = 42.
VykMessageWindow::Layout VykMessageWindow::layoutFor (juce::Rectangle<int> bounds)
{
    Layout l;
    l.box = bounds.reduced ((int) (bounds.getHeight() * 0.35));
    l.text = l.box.reduced ((int) (l.box.getHeight() * 0.15));
    l.textHeight = l.text.getHeight() - (int) (l.text.getHeight() * 0.1);
    return l;
}

void VykMessageWindow::resized()
{
    resize_guiBounds();
    const auto l = layoutFor (getLocalBounds());
    boxArea = l.box;
    textArea = l.text;
    textHeight = l.textHeight;
}

// Tries heights upwards one pixel at a time, keeping the proportions, and returns the first size
// where the text fits on one line at the minimum size. From 420 x 300 (ratio 1.4), height 310 is
// tried with width 434. An empty size, or no fit up to 4096, returns the size unchanged.
juce::Point<int> VykMessageWindow::sizeShowingText (const juce::String& text, juce::Point<int> size)
{
    if (size.x < 1 || size.y < 1)
        return size;
    const float lineWidth = std::ceil (textFont (minimumTextPoints).getStringWidthFloat (text));
    const double ratio = (double) size.x / (double) size.y;
    for (int h = size.y; h <= 4096; ++h)
    {
        const int w = juce::jmax (size.x, (int) std::lround (h * ratio));
        const auto l = layoutFor ({ w, h });
        if ((float) l.textHeight >= minimumTextPoints && (float) l.text.getWidth() >= lineWidth)
            return { w, h };
    }
    return size;
}

void VykMessageWindow::mouseDown (const juce::MouseEvent&)
{
    // Inside a call-out the click closes the call-out; the editor's own notice is
    // closed by the editor.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
    {
        // dismiss() only posts a message, so this window still exists when the handler returns.
        box->dismiss();
        return;
    }
    if (auto* editor = VykEditorActions::find (*this))
        editor->closeMessageWndw();
}

void VykMessageWindow::showPresetFolderNotFoundAlert (juce::Component& associated)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withMessage ("Preset folder not found")
                                      .withButton ("OK")
                                      .withAssociatedComponent (&associated),
                                  nullptr);
    // The box is a window of its own: it goes with the editor, which may close first.
    if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        VykDesktopServices::closeWithEditor (associated, *box);
}

void VykMessageWindow::installNoticeWindows()
{
    // The functions capture nothing, so they stay valid in the shared factory after an editor has
    // closed, and installing again is harmless.
    auto& factory = VykNoticeWindowFactory::get();
    factory.makeMessageWindow = [] (const juce::String& t, juce::Colour box, juce::Colour tc, juce::Colour c3,
                                    juce::Colour c4, juce::Colour c5, juce::Colour c6) -> std::unique_ptr<juce::Component>
    {
        return std::make_unique<VykMessageWindow> (t, box, tc, c3, c4, c5, c6);
    };
    factory.makeOverwriteWindow = [] (VykMarquill2_GuiBase& owner, const juce::String& t, juce::Colour bg,
                                      juce::Colour tc, juce::Colour b, juce::Colour bOn, juce::Colour tOff,
                                      juce::Colour tOn) -> std::unique_ptr<juce::Component>
    {
        return std::make_unique<VykOverWritePresetWndw> (owner, t, bg, tc, b, bOn, tOff, tOn);
    };
}

//==============================================================================
VykOverWritePresetWndw::VykOverWritePresetWndw (VykMarquill2_GuiBase& o, juce::String t, juce::Colour bg,
                                                juce::Colour tc, juce::Colour b, juce::Colour bOn,
                                                juce::Colour tOff, juce::Colour tOn)
    : text (std::move (t)), background (bg), textColour (tc), buttonColour (b), buttonOnColour (bOn), buttonTextOff (tOff), buttonTextOn (tOn), owner (&o)
{
    // Numbers follow the order of the list: overwrite is 0, save as new is 1.
    // openOverWritePresetWndw relies on the same child order when it changes captions.
    int number = 0;
    for (auto* button : { &overwriteButton, &saveAsNewButton })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&buttonLook.get());
        button->setWantsKeyboardFocus (false); // Return and Escape go to the question
        button->setOpaque (true);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        button->setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        button->setColour (juce::TextButton::textColourOffId, buttonTextOff);
        button->setColour (juce::TextButton::textColourOnId, buttonTextOn);
        // Without a command manager no command is sent; the button merely carries its number. The
        // click is handled by onClick.
        button->setCommandToTrigger (nullptr, number, false);
        // The number is captured by value because it is incremented below and goes out of scope
        // with the constructor.
        button->onClick = [this, number]
        { answer (number); };
        ++number;
    }
    setWantsKeyboardFocus (true);
}

VykOverWritePresetWndw::~VykOverWritePresetWndw()
{
    // Detached while buttons and look both still exist, so no button refers to a look that is
    // already destroyed.
    for (auto* button : { &overwriteButton, &saveAsNewButton })
        button->setLookAndFeel (nullptr);
}

bool VykOverWritePresetWndw::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        answer (0);
        return true;
    }
    // Escape closes the question without calling the owner, unlike the second button, which sends
    // 1.
    if (key == juce::KeyPress::escapeKey)
    {
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
        return true;
    }
    return false;
}

// The owner is called while the call-out is still open, and its handler may delete this window.
// After that call no member may be used until self has been checked.
void VykOverWritePresetWndw::answer (int button)
{
    // The owner may be gone when the call-out outlives it.
    juce::Component::SafePointer<VykOverWritePresetWndw> self (this);
    if (auto* o = owner.getComponent())
        o->calloutBoxButtonIsClicked (button);
    if (self != nullptr)
        if (auto* box = self->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
}

void VykOverWritePresetWndw::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (textColour);
    g.setFont (juce::Font ("SemiBold", (float) textHeight * 0.91f, juce::Font::bold));
    g.drawFittedText (text, textArea, juce::Justification::centred, 1, 0.1f);
}

void VykOverWritePresetWndw::calcGuiBaseStuff()
{
    layoutBounds = getLocalBounds();
    const int x = layoutBounds.getX(), y = layoutBounds.getY();
    const int w = layoutBounds.getWidth(), h = layoutBounds.getHeight();

    // For 205 x 110: the inset is 16 and the text is 173 x 17 at y 23, so the band starts at 41
    // and is 69 high. Reduced by 20 and 17 it leaves 165 x 35; each button is 71 wide, at x 20 and
    // x 114. The limits at 0 keep tiny windows from giving negative sizes.
    const int inset = (int) (h * 0.15);
    textArea = { x + inset, y + (int) (h * 0.21), juce::jmax (0, w - 2 * inset), (int) (h * 0.155) };
    textHeight = textArea.getHeight();

    const int bandTop = textArea.getBottom() + 1;
    juce::Rectangle<int> band (x, bandTop, w, juce::jmax (0, y + h - bandTop));
    const auto inner = band.reduced ((int) (w * 0.1), (int) (band.getHeight() * 0.26));
    const int bw = (int) (inner.getWidth() * 0.435);
    overwriteArea = inner.withWidth (bw);
    saveAsNewArea = inner.withX (inner.getRight() - bw).withWidth (bw);
}

void VykOverWritePresetWndw::resized()
{
    // Must come first: the buttons take their bounds from the rectangles it computes, and paint()
    // reads its text area.
    calcGuiBaseStuff();
    overwriteButton.setBounds (overwriteArea);
    saveAsNewButton.setBounds (saveAsNewArea);
}
