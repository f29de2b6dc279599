#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"

// Framed combo box with up and down arrows in its right fifth.
class VykCLAF_SeqStepMenu : public VykCLAF_Base
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

protected:
    struct Arrows
    {
        float apexUp, baseUp, apexDown, baseDown, left, right; // fractions of the arrow area
        float alpha;
    };
    void drawArrows (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float> area, const Arrows&);
    float fontFactor = 0.58f;
};

// Frameless variant of the step menu (darker when disabled), used by the CC rows.
class VykCLAF_CcMenu : public VykCLAF_SeqStepMenu
{
public:
    VykCLAF_CcMenu() { fontFactor = 0.73f; }
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
};

// Tab bars: flat tabs with outline strips, a soft shadow behind the front tab.
class VykCLAF_TabbedComp : public VykCLAF_Base
{
public:
    int getTabButtonSpaceAroundImage() override { return 0; }
    int getTabButtonOverlap (int) override { return -1; }
    int getTabButtonBestWidth (juce::TabBarButton&, int depth) override;
    juce::Rectangle<int> getTabButtonExtraComponentBounds (const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                           juce::Component&) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool over, bool down) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    void createTabTextLayout (const juce::TabBarButton&, float length, float depth, juce::Colour, juce::TextLayout&);

    // Width of a tab for its text width (already including the extra component) and depth.
    static int bestWidthFor (float textWidth, int depth) noexcept;
};

// Tick box with a text beside it.
class VykCLAF_TickButton : public VykCLAF_Base
{
public:
    // How a caption sits in a w x h text area: one line when it fits with little squeeze,
    // else two lines split where they are most even, one font and squeeze for both.
    struct Caption
    {
        juce::StringArray lines;
        juce::Font font;
        float horizontalScale = 1.0f;
    };
    static constexpr float minCaptionScale = 0.75f;
    static Caption captionLayout (const juce::String& text, const juce::Font& font, int w, int h);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool over, bool down) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool over, bool down) override;
};
