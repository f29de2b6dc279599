/*
 * Draws a four-arrow handle and starts a drag that carries its description text. resized prepares
 * the icon that paint fills, and mouseDrag calls startDrag, which takes a picture of the handle
 * and passes it to the parent container.
 */
#include "gui/base/DraggableItem.h"

DraggableItemBase::DraggableItemBase (juce::String desc, juce::Colour colour)
    : description (std::move (desc)), itemColor (colour)
{
    setTooltip ("Drag and drop this component to a small circle below parameter knob for creating a modulation assignment");
}

juce::Path DraggableItemBase::makeDragIcon()
{
    juce::Path p;
    // Centre cross with an arrow head at each end.
    p.addRectangle (44.0f, 18.0f, 12.0f, 64.0f);
    p.addRectangle (18.0f, 44.0f, 64.0f, 12.0f);
    p.addTriangle (50.0f, 0.0f, 34.0f, 20.0f, 66.0f, 20.0f);
    p.addTriangle (50.0f, 100.0f, 34.0f, 80.0f, 66.0f, 80.0f);
    p.addTriangle (0.0f, 50.0f, 20.0f, 34.0f, 20.0f, 66.0f);
    p.addTriangle (100.0f, 50.0f, 80.0f, 34.0f, 80.0f, 66.0f);
    // The two bars cross in the square from 44 to 56; an even-odd fill would leave a hole there.
    p.setUsingNonZeroWinding (true);
    return p;
}

void DraggableItemBase::resized()
{
    // Built anew each time, since scaleToFit changes the path itself and an empty size clears it.
    iconPath = makeDragIcon();
    const float m = getHeight() * 0.025f;
    iconBounds = getLocalBounds().toFloat().reduced (m);
    if (iconBounds.getWidth() > 0.0f && iconBounds.getHeight() > 0.0f)
        iconPath.scaleToFit (iconBounds.getX(), iconBounds.getY(), iconBounds.getWidth(), iconBounds.getHeight(), true);
    else
        iconPath.clear();
}

void DraggableItemBase::paint (juce::Graphics& g)
{
    if (isMouseOver (false))
    {
        g.setColour (itemColor.withAlpha (0.35f));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }
    g.setColour (itemColor.withAlpha (0.9f));
    g.fillPath (iconPath);
}

juce::Image DraggableItemBase::createDragImage()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};
    // Fading needs an alpha channel, which a snapshot need not have.
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    image.multiplyAllAlphas (0.75f);
    return image;
}

bool DraggableItemBase::startDrag (const juce::MouseInputSource* source)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // mouseDrag arrives repeatedly during one gesture, so a running drag must not be started
    // again.
    if (container == nullptr || container->isDragAndDropActive())
        return false;
    container->startDragging (description, this, juce::ScaledImage (createDragImage(), 1.0), true, nullptr, source);
    return container->isDragAndDropActive();
}

void DraggableItemBase::mouseDrag (const juce::MouseEvent& e)
{
    startDrag (&e.source);
}
