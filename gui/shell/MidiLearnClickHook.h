#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/shell/TooltipComponent.h"
#include "plugin/MidiLearnHandler.h"
#include "plugin/ParameterMark.h"

// MIDI learn for every control inside a window. A right-click on a control bound to a
// learnable parameter (by its parameter property, or a component named after the
// parameter) opens the learn pop-up; panels that take the clicks of their bars
// themselves are looked through to the bound control under the mouse. While a learn
// request waits, a mark is drawn around its control and the tooltip bar says so; over a
// control with an assigned controller the tooltip bar names the controller. A right
// button never presses a button of the window, pop-up or not.
// Message thread only.
class VykMidiLearnClickHook : public juce::MouseListener,
                              public TooltipProvider,
                              private juce::Timer
{
public:
    static constexpr int markPollMs = 100;

    VykMidiLearnClickHook (juce::Component& window, VykMidiLearnHandler& handler);
    ~VykMidiLearnClickHook() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip (juce::Component*) const override;

    // The control a right-click at the event's position concerns: the clicked one, or the
    // bound control under the mouse inside it.
    static juce::Component* findTarget (const juce::MouseEvent&);
    // The mark around the control that waits for a controller (hidden when none waits).
    const juce::Component& getLearnMark() const noexcept { return mark; }
    // Called when a learn request starts or ends being shown (the tooltip bar reads again).
    std::function<void()> onLearnStateChange;

private:
    struct LearnMark : public juce::Component
    {
        LearnMark();
        void paint (juce::Graphics&) override;
    };

    void timerCallback() override;
    void showMark (bool shouldShow);

    juce::Component::SafePointer<juce::Component> window, learnControl, hovered;
    // The parameter the pop-up of learnControl was for (a two-value slider has two).
    juce::String learnControlId;
    // The button a right button is down on: it is kept from going down.
    juce::Component::SafePointer<juce::Button> rightPressed;
    // The values of the bound slider under the pointer before a press: a right-click on
    // a bar moves it to the pointer, which the pop-up takes back.
    double hoveredValue = 0.0, hoveredMin = 0.0, hoveredMax = 0.0;
    VykMidiLearnHandler& handler;
    LearnMark mark;
    int idleTicks = 0;
};
