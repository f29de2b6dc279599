#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/lookandfeel/VectorIcons.h"

namespace
{
using TB = juce::TextButton;

juce::Path iconForText (const juce::String& text)
{
    if (text == "Sync")
        return vykicons::loadIcon (vykicons::svgMetronome);
    if (text == "Phi")
        return vykicons::loadIcon (vykicons::svgPhi);
    if (text == "Exp")
        return vykicons::loadIcon (vykicons::svgExp);
    if (text == "Sat")
        return vykicons::loadIcon (vykicons::svgSat);
    return {};
}

bool mouseOver (const juce::Button& b)
{
    return b.isMouseOver (false);
}

void frame (juce::Graphics& g, const juce::Component& c)
{
    g.drawRect (c.getLocalBounds(), 1);
}
}

//==============================================================================
void VykMod2_CLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                    bool down)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    auto base = b.findColour (b.getToggleState() ? TB::buttonOnColourId : TB::buttonColourId);
    if (b.hasKeyboardFocus (true))
        base = base.withMultipliedSaturation (1.3f);
    if (! b.isEnabled())
        base = base.withMultipliedAlpha (0.5f);
    if (down)
        base = base.contrasting (0.2f);
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    g.setColour (base);
    g.fillPath (face);
    if (over)
    {
        g.setColour (b.findColour (TB::buttonOnColourId).withAlpha (0.7f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
}

void VykMod2_CLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const auto t = b.findColour (TB::textColourOffId);
    g.setColour (b.getToggleState() ? b.findColour (TB::textColourOnId) : mouseOver (b) ? t.brighter (0.7f) : t);
    const int w = b.getWidth(), h = b.getHeight();
    auto icon = iconForText (b.getButtonText());
    if (! icon.isEmpty())
    {
        const int m = (int) (0.1 * h);
        vyklook::fillIcon (g, icon, { 0.0f, (float) m, (float) w, (float) juce::jmax (0, h - 2 * m) });
        return;
    }
    g.setFont (vyklook::font ("Bold", 0.6f * (float) h));
    vyklook::fittedText (g, b.getButtonText(), b.getLocalBounds(), 0.5f);
}

//==============================================================================
void VykMod2_CLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                     bool)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    if (over)
    {
        g.setColour (b.findColour (TB::buttonOnColourId));
        frame (g, b);
    }
}

void VykMod2_CLAF_PowerButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byToggle (b));
    vyklook::fillIcon (g, vykicons::loadIcon (vykicons::onoffSvgData), b.getLocalBounds().toFloat());
}

void VykMod2_CLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byPress (b, b.isDown()));
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    vyklook::fillIconStretched (g, vykicons::loadIcon (vykicons::menuSvgData), { 0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h });
}

//==============================================================================
namespace
{
// Caption of the push and preset buttons: arrows for "<" and ">", else fitted text.
void arrowOrText (juce::Graphics& g, juce::TextButton& b, float arrowInset, float textScale)
{
    const int w = b.getWidth(), h = b.getHeight();
    const int hA = juce::jmax (h, 2) - 2;
    const juce::Rectangle<int> area (2, 1, juce::jmax (0, w - 4), hA);
    const auto text = b.getButtonText();
    if (text == "<" || text == ">")
    {
        const int k = (int) (arrowInset * (float) hA);
        auto icon = vykicons::loadIcon (text == "<" ? vykicons::arrowLeftSvgData : vykicons::arrowRightSvgData);
        vyklook::fillIcon (g, icon, { 2.0f, (float) (1 + k), (float) juce::jmax (0, w - 4), (float) juce::jmax (0, hA - 2 * k) });
        return;
    }
    g.setFont (vyklook::fontPt (textScale > 0.0f ? "Bold" : "SemiBold", std::abs (textScale) * (float) hA));
    vyklook::fittedText (g, text, area, 0.3f);
}
}

void VykMod2_CLAF_FlatPushButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                        bool over, bool down)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    g.fillAll (b.findColour (TB::buttonOnColourId).withAlpha (down ? 1.0f : 0.0f));
    g.setColour (b.findColour (TB::buttonOnColourId).withAlpha (over ? 1.0f : 0.35f));
    frame (g, b);
}

void VykMod2_CLAF_FlatPushButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byPress (b, b.isDown()));
    arrowOrText (g, b, 0.15f, b.getButtonText() == "Preset" ? 0.7f : 0.85f);
}

void VykMod2_CLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                      bool down)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    const auto on = b.findColour (TB::buttonOnColourId);
    if (down || b.getToggleState())
    {
        g.setColour (on);
        g.fillPath (face);
    }
    else
    {
        g.setColour (on.withAlpha (0.7f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
    if (over)
    {
        g.setColour (on.withAlpha (0.3f));
        g.fillPath (face);
    }
}

void VykMod2_CLAF_PresetButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byPress (b, b.isDown() || b.getToggleState()));
    arrowOrText (g, b, 0.25f, -0.7f);
}

//==============================================================================
void VykCLAF_ModTypeButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                  bool)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    const auto on = b.findColour (TB::buttonOnColourId);
    g.setColour (on.withAlpha (0.5f));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    if (b.getToggleState() || b.isDown())
    {
        g.setColour (on.brighter (0.1f).withAlpha (faintFillWhenOff() ? 0.9f : 0.8f));
        g.fillPath (face);
    }
    else if (faintFillWhenOff())
    {
        g.setColour (on.darker (0.1f).withAlpha (0.1f));
        g.fillPath (face);
    }
    if (over)
    {
        g.setColour (on);
        g.strokePath (face, juce::PathStrokeType (1.8f));
    }
}

void VykCLAF_ModTypeButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::captionByState (b, mouseOver (b)));
    g.setFont (vyklook::font ("SemiBold", 0.8f * (float) b.getHeight()));
    vyklook::fittedText (g, b.getButtonText(), b.getLocalBounds(), 0.3f);
}
