/*
 * Shows the playing step as a lit cell over pre-rendered, numbered cells. A resize rebuilds the
 * cells from baseList, then the background image, then the lit image, in that order because each
 * is made from the one before. A change of the shared step value redraws just the lit image from a
 * copy of the background, and paint puts that image on screen. imageLock guards the image members.
 */
#include "gui/sequencer/StepLedPanel.h"
#include "gui/lookandfeel/LookAndFeelBase.h"

VykStepLedPanel::VykStepLedPanel (const juce::Value& stepPos)
{
    // Referring to the source before registering keeps this call from notifying the panel while it
    // is still being constructed.
    stepValue.referTo (stepPos);
    stepValue.addListener (this);
}

VykStepLedPanel::~VykStepLedPanel()
{
    stepValue.removeListener (this);
}

void VykStepLedPanel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    if (&list != &baseList)
        baseList = list;
}

void VykStepLedPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    cells.clear();
    if (! baseList.isEmpty())
    {
        const int x0 = baseList.getRectangle (0).getX();
        const int w = baseList.getRectangle (0).getWidth();
        // Cells start at x = 0 whatever the list's origin, and leave the top two pixels free:
        // columns at x = 44 and 103 become cells at 0 and 59.
        for (int n = 0; n < baseList.getNumRectangles(); ++n)
            cells.addWithoutMerging ({ baseList.getRectangle (n).getX() - x0, 2, w, juce::jmax (0, getHeight() - 2) });
    }
    createBgImage (cells);
    createImage (clampStep (stepValue.toString().getIntValue()), cells);
}

void VykStepLedPanel::createBgImage (const juce::RectangleList<int>& c)
{
    juce::Image img (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    {
        juce::Graphics g (img);
        g.fillAll (bgColor);
        g.setColour (ledOffColour);
        for (int n : { 0, 4, 8, 12 })
            if (n < c.getNumRectangles())
                g.drawRect (c.getRectangle (n), 1);
        g.setColour (themeColor (vykcolor::stepIndicator));
        drawStepNumbers (g, c);
    }
    // The drawing above goes into a local image, so the lock is held only for the swap.
    const juce::ScopedLock sl (imageLock);
    bgImage = img;
}

void VykStepLedPanel::drawStepNumbers (juce::Graphics& g, const juce::RectangleList<int>& c)
{
    const float fh = c.isEmpty() ? 0.0f : 0.89f * (float) c.getRectangle (0).getHeight();
    g.setFont (juce::Font (VykCLAF_Base::getEmbeddedTypeface ("SemiBold")).withHeight (fh).boldened());
    for (int n = 0; n < juce::jmin (16, c.getNumRectangles()); ++n)
        g.drawFittedText (juce::String (n + 1), c.getRectangle (n), juce::Justification::centred, 1, 0.3f);
}

void VykStepLedPanel::createImage (int step, const juce::RectangleList<int>& c)
{
    const juce::ScopedLock sl (imageLock);
    // JUCE images share their pixels when assigned, so the highlight needs a real copy; otherwise
    // each played step would stay lit in the background. A step of -1 leaves the copy plain.
    auto img = bgImage.isValid() ? bgImage.createCopy() : juce::Image();
    if (img.isValid() && step >= 0 && step < c.getNumRectangles())
    {
        juce::Graphics g (img);
        g.setColour (accentColor.withAlpha (0.8f));
        g.fillRect (c.getRectangle (step));
    }
    litStep = step;
    ledImage = img;
}

void VykStepLedPanel::valueChanged (juce::Value&)
{
    if (! isShowing())
        return;
    // Drawn here rather than on a worker thread that the message thread would wait for.
    createImage (clampStep (stepValue.toString().getIntValue()), cells);
    repaint();
}

void VykStepLedPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    ledOffColour = themeColor (vykcolor::stepIndicator).darker (0.5f);
    valueChanged (stepValue);
}

void VykStepLedPanel::resized()
{
    calcGuiBaseStuff();
}

void VykStepLedPanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (imageLock);
    g.fillAll (bgColor);
    if (ledImage.isValid())
        g.drawImageAt (ledImage, 0, 0);
}
