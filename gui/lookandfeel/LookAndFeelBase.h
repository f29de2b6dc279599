#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of every look of the editor. It resolves every font through the embedded
// typefaces (no system font is ever used) and gives alert boxes, drag bubbles,
// call-out boxes, scrollbars, the lasso and document-window title bars their look.
// Looks are shared: hold one through juce::SharedResourcePointer<...>. Message thread only.
class VykCLAF_Base : public juce::LookAndFeel_V4
{
public:
    // Text of a slider's value bubble: dark on the bubble's light grey fill.
    static constexpr juce::uint32 bubbleTextColour = 0xff202020;

    VykCLAF_Base();

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    // "Regular" (and every unknown name) Asap Regular, "Medium", "SemiBold", "Bold"/"Black"
    // the Asap weights, "Logo" Mogra, "Numb" Chelsea Market. Exact, case-sensitive names.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawLasso (juce::Graphics&, juce::Component&) override;
    // SemiBold at the slider's "fontsize" property (default 0.29) times its height.
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

    // The embedded typeface of a name as listed above; the same object on every call.
    static juce::Typeface::Ptr getEmbeddedTypeface (const juce::String& typefaceName);
};

// Round title-bar button of the document windows: a coloured dot that shows its
// symbol while the mouse is over it.
class LookAndFeel_V4_DocumentWindowButton : public juce::Button
{
public:
    LookAndFeel_V4_DocumentWindowButton (const juce::String& name, juce::Colour colour,
                                         const juce::Path& normalShape, const juce::Path& toggledShape);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour getDotColour() const noexcept { return colour; }

private:
    const juce::Colour colour;
    const juce::Path normalShape, toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_V4_DocumentWindowButton)
};
