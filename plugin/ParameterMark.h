#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The parameter a control is bound to, as a component property set where the control is
// bound (component names stay captions: the looks draw from them).
namespace vyk
{
inline const juce::Identifier parameterIdProperty { "parameterId" };
// A two-value slider carries its maximum's parameter here (its minimum's as above).
inline const juce::Identifier maxParameterIdProperty { "maxParameterId" };

// Set on a component whose right-click does something of its own (an "R" button
// initialises its row): it stands for no parameter, whatever its parent is bound to.
inline const juce::Identifier ownRightClickProperty { "ownRightClick" };

// The parameter the component, or else its parent, is bound to; empty when neither is.
inline juce::String boundParameterId (const juce::Component* c)
{
    if (c != nullptr && c->getProperties().contains (ownRightClickProperty))
        return {};
    for (int level = 0; c != nullptr && level < 2; ++level, c = c->getParentComponent())
    {
        const auto id = c->getProperties()[parameterIdProperty].toString();
        if (id.isNotEmpty())
            return id;
    }
    return {};
}

// The parameter a press at `at` (in c's coordinates) concerns: on a two-value slider the
// one of the nearer thumb, else as boundParameterId.
inline juce::String boundParameterIdAt (const juce::Component* c, juce::Point<int> at)
{
    if (auto* slider = dynamic_cast<const juce::Slider*> (c); slider != nullptr && slider->isTwoValue())
    {
        const auto maxId = slider->getProperties()[maxParameterIdProperty].toString();
        if (maxId.isNotEmpty())
        {
            const float pos = (float) (slider->isHorizontal() ? at.x : at.y);
            const float toMin = std::abs (slider->getPositionOfValue (slider->getMinValue()) - pos);
            const float toMax = std::abs (slider->getPositionOfValue (slider->getMaxValue()) - pos);
            const bool maxSide = slider->isHorizontal() ? pos > slider->getPositionOfValue (slider->getMaxValue())
                                                        : pos < slider->getPositionOfValue (slider->getMaxValue());
            if (maxSide || toMax < toMin)
                return maxId;
        }
    }
    return boundParameterId (c);
}
} // namespace vyk
