#include "gui/lookandfeel/LabelLooks.h"
#include "core/ParamText.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/VectorIcons.h"

using juce::Colour;
using juce::Label;
using vyklook::font;
using vyklook::fontPt;

namespace
{
Colour LB (const Label& l) { return l.findColour (Label::backgroundColourId); }
Colour LT (const Label& l) { return l.findColour (Label::textColourId); }

float heightOf (const Label& l) { return (float) l.getHeight(); }

juce::String typefaceProperty (const juce::Component& c)
{
    const auto* v = c.getProperties().getVarPointer ("fontface");
    return v != nullptr ? v->toString() : juce::String ("Medium");
}

// Fill with LB, then the text in `colour` with the label's justification.
void drawPlain (juce::Graphics& g, const Label& l, const juce::Font& font, Colour colour,
                juce::Justification j, const juce::String& text)
{
    g.fillAll (LB (l));
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, l.getLocalBounds(), j, 1, 0.5f);
}
} // namespace

//============================================================================== caption labels
void VykCLAF_CaptionLabelBase::drawLabel (juce::Graphics& g, Label& l)
{
    drawPlain (g, l, captionFont (l), LT (l), l.getJustificationType(), l.getText());
}

juce::Font VykCLAF_FxUnitLabel::captionFont (const Label& l) const { return juce::Font (heightOf (l) * 0.8f); }
juce::Font VykCLAF_NumbLabel::captionFont (const Label& l) const { return font ("SemiBold", heightOf (l) * 0.62f); }
juce::Font VykCLAF_TwoLinesLabel::captionFont (const Label& l) const { return font ("SemiBold", heightOf (l) * 0.49f); }
juce::Font VykCLAF_ButtonModLabel::captionFont (const Label& l) const { return font ("SemiBold", heightOf (l) * 0.83f); }
juce::Font VykCLAF_SecLabel3::captionFont (const Label& l) const { return font ("SemiBold", heightOf (l) * 0.8f); }
juce::Font VykCLAF_StepLabel::captionFont (const Label& l) const { return font ("SemiBold", heightOf (l) * 0.95f); }
juce::Font VykCLAF_ParamLabel::captionFont (const Label& l) const { return font ("SemiBold", heightOf (l) * 0.95f); }
juce::Font VykCLAF_MacroButtonLabel::captionFont (const Label& l) const { return fontPt ("SemiBold", heightOf (l) * 0.7f); }
juce::Font VykCLAF_SnapButtonLabel::captionFont (const Label& l) const { return fontPt ("Medium", heightOf (l) * 0.7f); }
juce::Font VykCLAF_MidiTrigLabel::captionFont (const Label& l) const { return fontPt ("Regular", heightOf (l) * 0.85f); }

juce::Font VykCLAF_SecLabel4::captionFont (const Label& l) const
{
    return font (typefaceProperty (l), (float) vyklook::readNumber (l, "fontsize", 0.8f) * heightOf (l));
}

//============================================================================== own drawing
void VykCLAF_SliderLabel::drawLabel (juce::Graphics& g, Label& l)
{
    drawPlain (g, l, font ("SemiBold", heightOf (l) * 1.05f), LT (l).withAlpha (l.isEnabled() ? 1.0f : 0.35f),
               juce::Justification::centred, l.getText());
}

void VykCLAF_SeqPitchLabel::drawLabel (juce::Graphics& g, Label& l)
{
    g.fillAll (LB (l));
    g.setColour (LT (l).withAlpha (0.3f));
    g.drawRect (l.getLocalBounds(), 1);
    g.setColour (LT (l));
    g.setFont (font ("SemiBold", heightOf (l) * 0.95f));
    g.drawFittedText (l.getText(), l.getLocalBounds(), l.getJustificationType(), 1, 0.5f);
}

void VykCLAF_EuclidModRangeLabel::drawLabel (juce::Graphics& g, Label& l)
{
    drawPlain (g, l, fontPt ("SemiBold", heightOf (l) * 0.78f), LT (l), juce::Justification::centredLeft,
               "Mod Range");
}

juce::String VykCLAF_OctLabel::readout (const juce::String& labelText, const juce::String& suffix)
{
    double v = labelText.getDoubleValue();
    if (! std::isfinite (v))
        v = 0.0;
    juce::String text;
    if (v > 0.0)
        text << "+";
    // Whole numbers without decimals ("2", "-12"); others as the framework writes them.
    if (v == std::floor (v) && std::abs (v) < 1.0e9)
        text << juce::String ((juce::int64) v);
    else
        text << juce::String (v);
    return text + suffix;
}

juce::String VykCLAF_OctLabel::shown (const juce::String& labelText) const
{
    const double v = labelText.getDoubleValue();
    return vykparamtext::octaveShift (std::isfinite (v) ? (float) v : 0.0f);
}

void VykCLAF_OctLabel::drawLabel (juce::Graphics& g, Label& l)
{
    drawPlain (g, l, font ("SemiBold", heightOf (l) * 0.62f), LT (l), l.getJustificationType(), shown (l.getText()));
}

void VykCLAF_MenuLabel::drawLabel (juce::Graphics& g, Label& l)
{
    const Colour plate (0xff616263);
    const auto r = l.getLocalBounds().toFloat();
    g.fillAll (LB (l));
    g.setColour (plate.darker (0.3f));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (LT (l));
    g.setFont (font ("Medium", heightOf (l) * 0.9f));
    g.drawFittedText (l.getText(), l.getLocalBounds(), l.getJustificationType(), 1, 0.5f);
    g.setColour (plate.darker (1.2f));
    g.drawRoundedRectangle (r, 3.0f, 1.2f);
}

void VykCLAF_TooltipLabel::drawLabel (juce::Graphics& g, Label& l)
{
    g.fillAll (LB (l));
    g.setFont (fontPt ("Medium", (float) l.proportionOfHeight (0.81f)));
    g.setColour (LT (l).withAlpha (0.7f));
    const int w = l.getWidth(), h = l.getHeight();
    const juce::Rectangle<int> area (1, 1, w > 2 ? w - 2 : 0, h >= 3 ? h - 2 : 0);
    if (! area.isEmpty())
        g.drawFittedText (l.getText(), area, l.getJustificationType(), 1, 0.1f);
}

juce::Font VykCLAF_TooltipLabel::getLabelFont (Label& l)
{
    return l.getFont();
}

void VykCLAF_InfoSvgLabel::drawLabel (juce::Graphics& g, Label& l)
{
    g.fillAll (LB (l));
    const juce::Rectangle<float> area (1.0f, 1.0f, juce::jmax (0.0f, l.getWidth() - 2.0f),
                                       juce::jmax (0.0f, l.getHeight() - 2.0f));
    if (area.isEmpty())
        return;
    g.setColour (LT (l).withAlpha (0.9f));
    g.fillPath (vykicons::fittedIcon (vykicons::loadIcon (vykicons::infoSvgData), area));
}

void VykCLAF_HexaStepLedLabel::drawLabel (juce::Graphics& g, Label& l)
{
    const float h = heightOf (l), w = (float) l.getWidth();
    g.setColour (LT (l));
    g.fillEllipse (0.15f * h, 0.15f * h, juce::jmax (0.0f, w - 0.3f * h), juce::jmax (0.0f, h - 0.3f * h));
}

void VykCLAF_HexaMsliderLabel::drawLabel (juce::Graphics& g, Label& l)
{
    const float h = heightOf (l), w = (float) l.getWidth();
    if (! l.getProperties().contains ("SVG"))
    {
        drawPlain (g, l, font ("SemiBold", h * 0.8f), LT (l), l.getJustificationType(), l.getText());
        return;
    }

    g.fillAll (LB (l));
    g.setColour (LT (l));
    const auto text = l.getText();
    juce::Path symbol;
    float k = 0.0f;
    if (text == ">")
    {
        symbol = vykicons::loadIcon (vykicons::svgRightArrow);
        k = 0.21f;
    }
    else if (text == "<")
    {
        symbol = vykicons::loadIcon (vykicons::svgLeftArrow);
        k = 0.21f;
    }
    else if (text == "=")
    {
        symbol = vykicons::loadIcon (vykicons::svgEqual);
        k = 0.25f;
    }
    else if (text == "?")
    {
        symbol = vykicons::loadIcon (vykicons::svgQuestion);
        k = 0.21f;
    }
    else if (text == "C")
    {
        symbol = vykicons::loadIcon (vykicons::svgCenter);
        k = 0.15f;
    }
    else
        return;

    const juce::Rectangle<float> area (0.15f * h, k * h, juce::jmax (0.0f, w - 0.3f * h), juce::jmax (0.0f, h - 2.0f * k * h));
    if (! area.isEmpty())
        g.fillPath (vykicons::fittedIcon (symbol, area));
}

void VykCLAF_MultilineLabel::drawLabel (juce::Graphics& g, Label& l)
{
    const float h = heightOf (l);
    g.fillAll (LB (l));
    g.setFont (font (typefaceProperty (l), (float) vyklook::readNumber (l, "fontsize", 0.9f) * h));
    g.setColour (LT (l));
    g.drawMultiLineText (l.getText(), 0, (int) (h * 0.31f), l.getWidth(), juce::Justification::left, 0.0f);
}
