/*
 * Keeps a panel's timer in step with its visibility, a set of watched values and an optional
 * condition. Each of these leads to update(), which compares the wanted state with the timer's
 * actual one and acts on the difference.
 */
#include "gui/base/MotionTimer.h"
#include "gui/base/GuiBase.h"

VykMotionTimer::VykMotionTimer (VykMarquill2_GuiBase& o, int id, int ms)
    : juce::ComponentMovementWatcher (&o), owner (o), timerId (id), intervalMs (ms)
{
}

VykMotionTimer::~VykMotionTimer()
{
    for (auto& v : values)
        v->removeListener (this);
    owner.stopTimer (timerId);
}

void VykMotionTimer::whileTrue (const juce::Value& v)
{
    // The copy shares its source with v, and its own heap allocation keeps it in place with its
    // listener when the vector grows.
    values.push_back (std::make_unique<juce::Value> (v));
    values.back()->addListener (this);
    update();
}

void VykMotionTimer::setCondition (std::function<bool()> c)
{
    condition = std::move (c);
    update();
}

bool VykMotionTimer::isMoving() const
{
    for (auto& v : values)
        if (! (bool) v->getValue())
            return false;
    // With no values and no condition the panel counts as moving.
    return condition == nullptr || condition();
}

bool VykMotionTimer::isTimerRunning() const
{
    return owner.isTimerRunning (timerId);
}

void VykMotionTimer::update()
{
    const bool showing = owner.isShowing();
    const bool run = showing && isMoving();
    const bool running = owner.isTimerRunning (timerId);
    const bool startsShowing = showing && ! wasShowing;
    // Stored before the callback below, so an update() made from inside it does not count as
    // another start.
    wasShowing = showing;

    if (run && ! running)
        owner.startTimer (timerId, intervalMs);
    else if (! run && running)
        owner.stopTimer (timerId);

    // The values shown were not followed while hidden, or have just stopped moving:
    // show the current ones.
    if (showing && (startsShowing || run != running))
        owner.timerCallback (timerId);
}
