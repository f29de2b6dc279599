/*
 * Draws one unit's tile and its level bar, both from cached images that paint only copies to the
 * screen. The images are rebuilt on a size change, and the bar's also on a level change, then
 * swapped in under a lock. The power button decides what the tile shows: applyPowerState sets the
 * visibility of the other controls and then tells the owner through onPowerChanged. Layout comes
 * first in a resize, because the tile image draws the frame path computed there.
 */
#include "gui/modulation/ModUnitPanel.h"
#include "gui/modulation/ModAttach.h"
#include "gui/base/SeqAreaActions.h"
#include <cmath>
#include "core/UnitParams.h"

ModSigDispCom::ModSigDispCom()
{
    setOpaque (true);
    setBufferedToImage (true);
}

void ModSigDispCom::setCurVal (float level)
{
    // NaN passes through jlimit and never equals curVal, so it would force a rebuild on each call.
    // Infinity also reads 0, not 1.
    if (! std::isfinite (level))
        level = 0.0f;
    level = juce::jlimit (0.0f, 1.0f, level);
    // Compared after limiting: 1.2 followed by 1.5 is 1.0 both times, and the second call draws
    // nothing.
    if (level == curVal)
        return;
    curVal = level;
    rebuildImage();
    repaint();
}

juce::Image ModSigDispCom::getBarImage() const
{
    // The returned Image shares its pixels with the cached one. That works because rebuildImage
    // puts a new image in place and never draws into the old one.
    const juce::ScopedLock sl (imageLock);
    return barImage;
}

void ModSigDispCom::rebuildImage()
{
    // At least one pixel each way, since the panel may have no size yet and an Image needs one.
    const int w = juce::jmax (getWidth(), 1), h = juce::jmax (getHeight(), 1);
    juce::Image image (juce::Image::RGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (bgColour);
        g.fillAll (barColour.darker (0.6f).withAlpha (0.1f));
        g.setColour (barColour.brighter (0.2f).withAlpha (0.7f));
        // The bar's width is the level times the component's width: 0.25 of 100 pixels fills 25.
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, curVal * (float) getWidth(), (float) h));
    }
    // Drawing is finished by now, so the lock is held only for the swap.
    const juce::ScopedLock sl (imageLock);
    barImage = image;
}

void ModSigDispCom::resized()
{
    rebuildImage();
}

void ModSigDispCom::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (imageLock);
    g.fillAll (bgColour);
    if (barImage.isValid())
        g.drawImage (barImage, getLocalBounds().toFloat());
}

//==============================================================================
VykMarq2_ModUnitPanel::VykMarq2_ModUnitPanel (int unitIndex)
    : unit (juce::jlimit (0, 3, unitIndex)),
      dragHandle ("Mod" + juce::String (unit + 1), colorTheme->getColor (vykcolor::modUnitColors + unit))
{
    const auto unitColour = fixedColor (vykcolor::modUnitColors + unit);
    // Both colours are drawn into the cached image, so they have to be set before the bar gets its
    // size. A later change would show only after the next rebuild.
    levelBar.barColour = unitColour;
    levelBar.bgColour = themeColor (vykcolor::panelBackground);

    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Modulation unit on/off");
    powerButton.setColour (juce::TextButton::buttonOnColourId, unitColour);
    powerButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    powerButton.setColour (juce::TextButton::textColourOffId, unitColour.darker (1.0f));
    powerButton.setColour (juce::TextButton::textColourOnId, unitColour.brighter (0.8f));

    openButton.setLookAndFeel (&openLook.get());
    openButton.setTooltip ("Opens the modulation signal generator control window.");
    openButton.setColour (juce::TextButton::buttonOnColourId, unitColour);
    openButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    openButton.setColour (juce::TextButton::textColourOffId, unitColour);
    openButton.setColour (juce::TextButton::textColourOnId, unitColour.darker (1.0f));
    // The sequencer area is looked up at the click, because the tile has no parent while it is
    // being built. Outside such an area the click does nothing.
    openButton.onClick = [this]
    {
        if (auto* area = VykSeqAreaActions::find (*this))
            area->openModFloatWndw (unit);
    };

    addAndMakeVisible (dragHandle);
    addAndMakeVisible (levelBar);
    addAndMakeVisible (powerButton);
    addAndMakeVisible (openButton);
    setOpaque (true);
}

VykMarq2_ModUnitPanel::~VykMarq2_ModUnitPanel()
{
    // Ends the binding while the button still exists.
    powerAttachment.reset();
    powerButton.setLookAndFeel (nullptr);
    openButton.setLookAndFeel (nullptr);
}

bool VykMarq2_ModUnitPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    bool ok = true;
    powerAttachment.reset();
    powerAttachment = vykmod::attach<vyk::ButtonAttachment> (
        state, vykparams::idOf<vykparams::ModGlobal> (vykparams::ModGlobal::onoff + unit), powerButton, ok);
    powerButton.onClick = [this]
    { applyPowerState(); };
    // onClick is assigned after the attachment, so the state taken over while binding has not
    // passed through applyPowerState yet.
    applyPowerState();
    return ok;
}

void VykMarq2_ModUnitPanel::applyPowerState()
{
    const bool on = powerButton.getToggleState();
    levelBar.setVisible (on);
    dragHandle.setVisible (on);
    openButton.setVisible (on);
    // Called last, when the toggle state and the visibilities already agree.
    if (onPowerChanged != nullptr)
        onPowerChanged();
}

void VykMarq2_ModUnitPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();

    framePath.clear();
    framePath.addRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    // The upper part holds power switch and bar, the lower part the two wide controls. Example for
    // 100 x 50: t = 30, s = 20, m = 2, so powerRect is 16 x 16 at (3, 3).
    const int t = juce::jmin (h, (int) (h * 0.6));
    const int s = h - t;
    const int m = (int) (s * 0.1);
    powerRect = { 1 + m, 1 + m, juce::jmax (s - 2 * m, 0), juce::jmax (s - 2 * m, 0) };

    const int a = juce::jmin (s, w);
    const int dx = (int) ((w - a) * 0.1), dy = (int) (s * 0.12);
    juce::Rectangle<int> bar (a + dx, dy, juce::jmax (w - a - 2 * dx, 0), juce::jmax (s - 2 * dy, 0));
    // Cutting 39 % off the top leaves a flatter bar at the lower edge of its row. In the 100 x 50
    // example, 64 x 16 at (28, 2) becomes 64 x 10 at (28, 8).
    bar.removeFromTop (juce::jmin (bar.getHeight(), (int) (bar.getHeight() * 0.39)));
    levelRect = bar;

    // Same example: b = 3, h3 = 24, c = 3, so both controls are 38 x 18 at y = 26, the open button
    // at x = 6 and the drag handle at x = 56.
    const int b = juce::jmax ((int) (t * 0.13), 1);
    const int h3 = juce::jmax (t - 2 * b, 0);
    const int c = juce::jmax ((int) (h3 * 0.15), 1);
    const int W = juce::jmax (w, 0);
    const int half = juce::jmin (W, (int) (W * 0.5));
    const int top = s + b + c, bh = juce::jmax (h3 - 2 * c, 0);
    openRect = { 2 * c, top, juce::jmax (half - 4 * c, 0), bh };
    dragRect = { half + 2 * c, top, juce::jmax (W - half - 4 * c, 0), bh };
    // Has to follow the new framePath, which is drawn into the image.
    rebuildTileImage();
}

void VykMarq2_ModUnitPanel::rebuildTileImage()
{
    const auto unitColour = fixedColor (vykcolor::modUnitColors + unit);
    juce::Image image (juce::Image::RGB, juce::jmax (getWidth(), 1), juce::jmax (getHeight(), 1), true);
    {
        juce::Graphics g (image);
        g.fillAll (themeColor (vykcolor::panelBackground));
        g.setColour (unitColour.darker (0.6f).withAlpha (0.1f));
        g.fillPath (framePath);
        g.setColour (unitColour.brighter (0.35f).withAlpha (0.6f));
        g.strokePath (framePath, juce::PathStrokeType (1.0f));
    }
    const juce::ScopedLock sl (imageLock);
    tileImage = image;
}

void VykMarq2_ModUnitPanel::resized()
{
    resize_guiBounds();
    powerButton.setBounds (powerRect);
    levelBar.setBounds (levelRect);
    openButton.setBounds (openRect);
    dragHandle.setBounds (dragRect);
}

void VykMarq2_ModUnitPanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (imageLock);
    g.fillAll (themeColor (vykcolor::panelBackground));
    if (tileImage.isValid())
        g.drawImage (tileImage, getLocalBounds().toFloat());
}
