#pragma once

#include "gui/base/ColorTheme.h"
#include <juce_gui_basics/juce_gui_basics.h>

// Handle from which a modulation source is dragged onto a modulation circle. Its text
// is the drag description ("Mod1".."Mod4", "Macro1".."Macro8"); the drag runs in the
// nearest drag-and-drop container above the handle (the editor).
class DraggableItemBase : public juce::Component,
                          public juce::DragAndDropContainer,
                          public juce::SettableTooltipClient
{
public:
    DraggableItemBase (juce::String description, juce::Colour colour);

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;
    void resized() override;

    // The image dragged along: the handle as drawn, at 75 % of its opacity.
    juce::Image createDragImage();
    // Starts a drag unless there is no container or one is already running; true when started.
    bool startDrag (const juce::MouseInputSource*);

    // The handle's icon in a 100 x 100 box: four arrows pointing out from the centre.
    static juce::Path makeDragIcon();

    const juce::String description;
    juce::Colour itemColor { 0xff000000 };

protected:
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    juce::Path iconPath;
    juce::Rectangle<float> iconBounds;
};
