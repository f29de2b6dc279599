/*
 * Lays out and colours two opaque labels, an icon field and a tooltip line, in a strip whose
 * proportions follow its height. The layout pass computes both rectangles before applying them,
 * and the colour pass sets the fill that painting uses.
 */
#include "gui/shell/BottomPanel.h"

VykMarquill2_BottomPanel::VykMarquill2_BottomPanel()
{
    setOpaque (true);

    infoLabel.setLookAndFeel (&infoLook.get());
    infoLabel.setEditable (false);
    infoLabel.setOpaque (true);
    addAndMakeVisible (infoLabel);

    tooltipBar.setLookAndFeel (&tooltipLook.get());
    tooltipBar.setJustificationType (juce::Justification::centredLeft);
    tooltipBar.setOpaque (true);
    addAndMakeVisible (tooltipBar);
}

VykMarquill2_BottomPanel::~VykMarquill2_BottomPanel()
{
    infoLabel.setLookAndFeel (nullptr);
    tooltipBar.setLookAndFeel (nullptr);
}

void VykMarquill2_BottomPanel::updateCompColor()
{
    background = fixedColor (vykcolor::windowFill);
    // The cast gives both pointers one type, which the braced list needs.
    for (auto* label : { &infoLabel, static_cast<juce::Label*> (&tooltipBar) })
    {
        label->setColour (juce::Label::backgroundColourId, background);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
    }
    repaint();
}

void VykMarquill2_BottomPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void VykMarquill2_BottomPanel::resized()
{
    resize_guiBounds();
    infoLabel.setBounds (infoBounds);
    tooltipBar.setBounds (tooltipBounds);
}

void VykMarquill2_BottomPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int x = guiBounds.getX(), y = guiBounds.getY(), w = guiBounds.getWidth(), h = guiBounds.getHeight();
    // Example: w = 1140 and h = 20 give m = 2 and s = 16, so the icon is a 16 px square and the
    // tooltip starts at 2 + 16 + 11 = 29, 775 wide.
    const int m = (int) ((float) h * 0.13f);
    const int s = juce::jmax (h - 2 * m, 0);
    infoBounds = { x + m, y + m, s, s };
    tooltipBounds = { x + m + s + (int) ((float) s * 0.7f), y + m, juce::jmax ((int) ((float) w * 0.68f), 0), s };
}
