#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Optional source of tooltip texts that overrides the components' own tooltips.
class TooltipProvider
{
public:
    virtual ~TooltipProvider() = default;
    // The text to show for `c`; an empty text means none.
    virtual juce::String getTooltip (juce::Component* c) const = 0;
};

// The tooltip bar: a label that, every 123 ms, shows the tooltip of the component under
// the mouse pointer (the editor shows no pop-up tooltips). Polls only when the main
// input source is a mouse. Message thread only.
class TooltipComponent : public juce::Label,
                         public juce::Timer
{
public:
    static constexpr int pollIntervalMs = 123;

    explicit TooltipComponent (const TooltipProvider* provider = nullptr);
    ~TooltipComponent() override;

    void timerCallback() override;
    // Replaces the text source (nullptr: the components' own tooltips only).
    void setProvider (const TooltipProvider* p) noexcept { provider = p; }

    // The provider's text for `c` when it has one; otherwise c's own tooltip unless a
    // modal component blocks c; otherwise empty.
    virtual juce::String getTipFor (juce::Component* c);

private:
    const TooltipProvider* provider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
