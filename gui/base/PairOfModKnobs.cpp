/*
 * Lays out two modulation circles over one flat background, in halves of the component chosen once
 * at construction. A resize first recomputes circleBounds in resize_guiBounds and then hands its
 * two entries to the circles, so that order must stay.
 */
#include "gui/base/PairOfModKnobs.h"

VykPairOfModKnobs::VykPairOfModKnobs (bool sbs) : sideBySide (sbs)
{
    for (auto* c : { &circle1, &circle2 })
    {
        addAndMakeVisible (c);
        c->setBgColor (themeColor (vykcolor::panelBackground));
    }
    // paint fills the whole area, which an opaque component has to do.
    setOpaque (true);
}

void VykPairOfModKnobs::setBgColor (juce::Colour c)
{
    background = c;
    circle1.setBgColor (c);
    circle2.setBgColor (c);
    repaint();
}

void VykPairOfModKnobs::setThumbColor (juce::Colour c)
{
    circle1.setOutlineColor (c);
    circle2.setOutlineColor (c);
}

void VykPairOfModKnobs::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void VykPairOfModKnobs::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    auto area = getLocalBounds();
    const int H = getHeight();
    // Runs again on each resize; without the clear, indices 0 and 1 would keep the first layout.
    circleBounds.clear();
    if (sideBySide)
    {
        const int p = (int) (H * 0.05);
        auto left = area.removeFromLeft (area.getWidth() / 2);
        circleBounds.push_back (left.reduced (p));
        circleBounds.push_back (area.reduced (p));
    }
    else
    {
        // The margin is 5% of one half's height, cut to whole pixels: H = 100 gives 2.
        const int p = (int) (H / 2 * 0.05);
        auto top = area.removeFromTop (area.getHeight() / 2);
        circleBounds.push_back (top.reduced (p));
        circleBounds.push_back (area.reduced (p));
    }
}

void VykPairOfModKnobs::resized()
{
    resize_guiBounds();
    circle1.setBounds (circleBounds[0]);
    circle2.setBounds (circleBounds[1]);
}
