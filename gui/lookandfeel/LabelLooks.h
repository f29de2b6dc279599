#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"

// Looks of the editor's labels. Each paints the whole label itself (no outline): by
// default the background colour (backgroundColourId = LB), then the text in the text
// colour (textColourId = LT) fitted into the bounds with the label's justification,
// one line, minimum horizontal scale 0.5. Panels steer them through the label's text,
// justification, colours and the properties "fontface", "fontsize" and "SVG".
// Shared: hold each through juce::SharedResourcePointer. Message thread only.

// Caption labels: the default drawing with a look-specific font.
class VykCLAF_CaptionLabelBase : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;

protected:
    virtual juce::Font captionFont (const juce::Label&) const = 0;
};

#define VYK_CAPTION_LABEL(className)                                \
    class className : public VykCLAF_CaptionLabelBase               \
    {                                                               \
    protected:                                                      \
        juce::Font captionFont (const juce::Label&) const override; \
    };

VYK_CAPTION_LABEL (VykCLAF_FxUnitLabel) // default typeface, plain, 0.8 h
VYK_CAPTION_LABEL (VykCLAF_NumbLabel) // SemiBold 0.62 h
VYK_CAPTION_LABEL (VykCLAF_TwoLinesLabel) // SemiBold 0.49 h
VYK_CAPTION_LABEL (VykCLAF_ButtonModLabel) // SemiBold 0.83 h
VYK_CAPTION_LABEL (VykCLAF_SecLabel3) // SemiBold 0.8 h
VYK_CAPTION_LABEL (VykCLAF_StepLabel) // SemiBold 0.95 h
VYK_CAPTION_LABEL (VykCLAF_ParamLabel) // SemiBold 0.95 h
VYK_CAPTION_LABEL (VykCLAF_MacroButtonLabel) // SemiBold, point height 0.7 h
VYK_CAPTION_LABEL (VykCLAF_SnapButtonLabel) // Medium, point height 0.7 h
VYK_CAPTION_LABEL (VykCLAF_MidiTrigLabel) // Regular, point height 0.85 h
VYK_CAPTION_LABEL (VykCLAF_SecLabel4) // "fontface" (Medium), "fontsize" (0.8) x h

#undef VYK_CAPTION_LABEL

// SemiBold 1.05 h, always centred, 35 % opacity when disabled.
class VykCLAF_SliderLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Framed pitch readout.
class VykCLAF_SeqPitchLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Always shows "Mod Range", left-aligned.
class VykCLAF_EuclidModRangeLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Signed number readout with a suffix: "+2 oct" (the octave shift's host text), "-12 st".
class VykCLAF_OctLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
    // The text shown for a label text: signed number plus the suffix.
    static juce::String readout (const juce::String& labelText, const juce::String& suffix);

protected:
    virtual juce::String shown (const juce::String& labelText) const;
};

class VykCLAF_TpLabel : public VykCLAF_OctLabel
{
protected:
    juce::String shown (const juce::String& labelText) const override { return readout (labelText, " st"); }
};

// Menu-bar plate: grey rounded plate with the text.
class VykCLAF_MenuLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Tooltip bar: the text at 70 % opacity, squeezed up to a tenth of its width.
class VykCLAF_TooltipLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
};

// The info symbol, no text.
class VykCLAF_InfoSvgLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// A dot in the text colour; no background, no text.
class VykCLAF_HexaStepLedLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Text, or with the property "SVG" a symbol chosen by the text (">", "<", "=", "?", "C").
class VykCLAF_HexaMsliderLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Several lines: "fontface" (Medium) at "fontsize" (0.9) x h, first baseline at 0.31 h.
class VykCLAF_MultilineLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
