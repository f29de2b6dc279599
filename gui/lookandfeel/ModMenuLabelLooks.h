#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/LfoWavePath.h"

// Combo-box and label looks of the modulation editors.

// Flat combo box with two small arrows and the editor's pop-up items.
class VykMod2_CLAF_FlatMenu : public VykCLAF_Base
{
public:
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    // The pop-up's items are at least a readable line high, however small the box.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    static constexpr int minimumItemHeight = 18;
};

// Text labels: the label's text in SemiBold at a fraction of its height, fitted with the
// label's justification. The section label adds a faint frame.
class VykMod2_CLAF_TextLabelBase : public VykCLAF_Base
{
public:
    explicit VykMod2_CLAF_TextLabelBase (float heightFactor, bool framed) : factor (heightFactor), withFrame (framed) {}
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    const float factor;
    const bool withFrame;
};

class VykMod2_CLAF_ParamLabel : public VykMod2_CLAF_TextLabelBase
{
public:
    VykMod2_CLAF_ParamLabel() : VykMod2_CLAF_TextLabelBase (1.05f, false) {}
};

class VykMod2_CLAF_DescriptLabel : public VykMod2_CLAF_TextLabelBase
{
public:
    VykMod2_CLAF_DescriptLabel() : VykMod2_CLAF_TextLabelBase (0.55f, false) {}
};

class VykMod2_CLAF_SectionLabel : public VykMod2_CLAF_TextLabelBase
{
public:
    VykMod2_CLAF_SectionLabel() : VykMod2_CLAF_TextLabelBase (0.7f, true) {}
};

// Running-step highlight: background and a 1-pixel frame in the text colour; no text.
class VykMod2_CLAF_StepLedLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Label that shows the LFO wave named by its text ("Tri", ...; any other text: "Sin").
class VykMod2_CLAF_WaveformLabel : public VykCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    juce::SharedResourcePointer<LfoWavePath> wavePaths;
};

// Compact combo box of the step-rate menus: a tag outline, centred text, no arrows.
class VykMod2_CLAF_StepLfoFlatMenu : public VykMod2_CLAF_FlatMenu
{
public:
    VykMod2_CLAF_StepLfoFlatMenu();
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    juce::Path tag;
};
