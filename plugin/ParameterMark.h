#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The parameter a control is bound to, as a component property set where the control is
// bound (component names stay captions: the looks draw from them).
namespace vyk
{
inline const juce::Identifier parameterIdProperty { "parameterId" };

// The parameter the component, or else its parent, is bound to; empty when neither is.
inline juce::String boundParameterId (const juce::Component* c)
{
    for (int level = 0; c != nullptr && level < 2; ++level, c = c->getParentComponent())
    {
        const auto id = c->getProperties()[parameterIdProperty].toString();
        if (id.isNotEmpty())
            return id;
    }
    return {};
}
} // namespace vyk
