#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class VykMarquill2_GuiBase;

// Runs one numbered timer of a panel only while the panel shows something that moves:
// while the panel is showing on screen (itself, every parent and its window visible),
// every value given to whileTrue() is true (the host's transport runs, the panel's
// modulation unit is on) and the panel's own condition holds. Whenever the panel starts
// showing, or what it shows stops moving while it is showing, the panel's timer
// callback runs once, so that what it shows is never stale. Message thread only.
class VykMotionTimer : private juce::ComponentMovementWatcher,
                       private juce::Value::Listener
{
public:
    VykMotionTimer (VykMarquill2_GuiBase& owner, int timerId, int intervalMs);
    ~VykMotionTimer() override;

    // Moves only while `v` (a value that shares its source, say the processor's
    // transport value or a parameter's) is true. Values given earlier still count.
    void whileTrue (const juce::Value& v);
    // Extra condition for moving; re-checked at every update().
    void setCondition (std::function<bool()> condition);
    // Starts or stops the timer as the state asks; call when the condition may have changed.
    void update();

    bool isTimerRunning() const;
    bool isMoving() const;

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }
    void valueChanged (juce::Value&) override { update(); }

    VykMarquill2_GuiBase& owner;
    const int timerId, intervalMs;
    std::vector<std::unique_ptr<juce::Value>> values;
    std::function<bool()> condition;
    bool wasShowing = false;

    JUCE_DECLARE_NON_COPYABLE (VykMotionTimer)
};
