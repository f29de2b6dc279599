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
// input source is a mouse, and only while the pointer moves in the bar's window: any
// mouse event there starts the poll, which stops once the pointer and the text have
// stayed the same for about a second. Message thread only.
class TooltipComponent : public juce::Label,
                         public juce::Timer
{
public:
    static constexpr int pollIntervalMs = 123, restingTicksBeforeStop = 8;

    explicit TooltipComponent (const TooltipProvider* provider = nullptr);
    ~TooltipComponent() override;

    void timerCallback() override;
    // Replaces the text source (nullptr: the components' own tooltips only).
    void setProvider (const TooltipProvider* p) noexcept { provider = p; }

    // The provider's text for `c` when it has one; otherwise c's own tooltip unless a
    // modal component blocks c; otherwise empty.
    virtual juce::String getTipFor (juce::Component* c);

    // The pointer moved (or a button or wheel acted) in the window: polls again.
    void pointerActivity();
    void parentHierarchyChanged() override;

private:
    // Hears every mouse event in the window the bar is in.
    struct WindowMouseWatcher : public juce::MouseListener
    {
        explicit WindowMouseWatcher (TooltipComponent& o) : owner (o) {}
        void mouseMove (const juce::MouseEvent&) override { owner.pointerActivity(); }
        void mouseEnter (const juce::MouseEvent&) override { owner.pointerActivity(); }
        void mouseExit (const juce::MouseEvent&) override { owner.pointerActivity(); }
        void mouseDown (const juce::MouseEvent&) override { owner.pointerActivity(); }
        void mouseDrag (const juce::MouseEvent&) override { owner.pointerActivity(); }
        void mouseUp (const juce::MouseEvent&) override { owner.pointerActivity(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { owner.pointerActivity(); }
        TooltipComponent& owner;
    };

    void watchWindow (juce::Component* window);

    const TooltipProvider* provider;
    WindowMouseWatcher watcher { *this };
    juce::Component::SafePointer<juce::Component> watchedWindow;
    juce::Point<float> lastPointer;
    int restingTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
