#pragma once

#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/TextButtonLooks.h"

// A notice in a coloured box over a panel or the editor; a click on it asks the editor
// to close its message window. The four trailing colours are kept, not drawn.
class VykMessageWindow : public VykMarquill2_GuiBase
{
public:
    VykMessageWindow (juce::String text, juce::Colour box, juce::Colour textColour,
                      juce::Colour c3, juce::Colour c4, juce::Colour c5, juce::Colour c6);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    const juce::String& getText() const noexcept { return text; }
    juce::Rectangle<int> getBoxArea() const noexcept { return boxArea; }
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }

    // Installs this window and the overwrite question as the panels' notice windows.
    static void installNoticeWindows();

    // The folder notice as an asynchronous warning alert with an "OK" button; it closes
    // with the editor `associated` lies in.
    static void showPresetFolderNotFoundAlert (juce::Component& associated);

    // The smallest point height of the text: the tooltip bar's text at the design size.
    static constexpr float minimumTextPoints = 13.0f;

    // `size`, grown in its own proportions until the window shows `text` on one line at
    // the smallest point height without squeezing it.
    static juce::Point<int> sizeShowingText (const juce::String& text, juce::Point<int> size);

private:
    struct Layout
    {
        juce::Rectangle<int> box, text;
        int textHeight = 0;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds);
    static juce::Font textFont (float points);

    juce::Rectangle<int> boxArea, textArea;
    int textHeight = 0;
    juce::String text;
    juce::Colour boxColour, textColour, extraColours[4];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMessageWindow)
};

// Asks whether an existing preset is to be overwritten: "Overwrite" answers 0 and
// "Save as new" answers 1 to the owner's calloutBoxButtonIsClicked, then the enclosing
// call-out closes. Return answers as the first button does; Escape, like closing the
// call-out otherwise, answers nothing.
class VykOverWritePresetWndw : public juce::Component
{
public:
    VykOverWritePresetWndw (VykMarquill2_GuiBase& owner, juce::String text, juce::Colour background,
                            juce::Colour textColour, juce::Colour button, juce::Colour buttonOn,
                            juce::Colour buttonTextOff, juce::Colour buttonTextOn);
    ~VykOverWritePresetWndw() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override;

    // Lays out the text and the two buttons for the current bounds.
    void calcGuiBaseStuff();

    juce::TextButton overwriteButton { "Overwrite" }, saveAsNewButton { "Save as new" };
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }

private:
    void answer (int button);

    juce::SharedResourcePointer<VykCLAF_FlatButton> buttonLook;
    juce::Rectangle<int> textArea;
    int textHeight = 0;
    juce::Rectangle<int> layoutBounds, overwriteArea, saveAsNewArea;
    juce::String text;
    juce::Colour background, textColour, buttonColour, buttonOnColour, buttonTextOff, buttonTextOn;
    juce::Component::SafePointer<VykMarquill2_GuiBase> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykOverWritePresetWndw)
};
