/*
 * Keeps a control and a set of parameters in step in both directions. A parameter change arrives
 * in parameterValueChanged, is turned into a plain value, stored in that ID's atomic slot and
 * passed to setValue, at once on the message thread or later through handleAsyncUpdate. In the
 * other direction the slider's callback writes through setNewUnnormalisedValue, which leaves out
 * values that did not change. The suppress flag keeps a move made by setValue from being written
 * back.
 */
#include "gui/modulation/TwoValueSliderAttachment.h"
#include "plugin/ParameterMark.h"

MultiValueAttachedControlBase::MultiValueAttachedControlBase (juce::AudioProcessorValueTreeState& s,
                                                              juce::StringArray parameterIDs)
    : state (s), ids (std::move (parameterIDs))
{
    for (auto& id : ids)
    {
        // Each ID has its slot before the first listener is added, so other threads only look
        // entries up and never meet a map that is being extended.
        lastValues[id] = std::make_unique<std::atomic<float>> (0.0f);
        if (auto* p = state.getParameter (id))
            params.emplace_back (p, id);
    }
    for (auto& [p, id] : params)
        p->addListener (this);
}

void MultiValueAttachedControlBase::parameterValueChanged (int parameterIndex, float newValue)
{
    // The callback names the parameter only by index and gives a normalised value, so the ID is
    // searched for and the value converted to the parameter's own units.
    for (auto& [p, id] : params)
        if (p->getParameterIndex() == parameterIndex)
        {
            parameterChanged (id, p->convertFrom0to1 (newValue));
            return;
        }
}

MultiValueAttachedControlBase::~MultiValueAttachedControlBase()
{
    removeListener();
}

void MultiValueAttachedControlBase::removeListener()
{
    // The flag makes a second call harmless. A derived class calls this in its own destructor,
    // because setValue no longer has an implementation once the base destructor runs.
    if (! listening)
        return;
    listening = false;
    for (auto& [p, id] : params)
        p->removeListener (this);
}

void MultiValueAttachedControlBase::sendInitialUpdate()
{
    // Going through parameterChanged also fills the slots, so a later asynchronous replay of the
    // whole list passes real values instead of the starting 0. Derived constructors make this
    // call, as setValue cannot be reached from the base constructor.
    for (auto& id : ids)
        if (auto* v = state.getRawParameterValue (id))
            parameterChanged (id, v->load());
}

void MultiValueAttachedControlBase::parameterChanged (const juce::String& id, float newValue)
{
    auto it = lastValues.find (id);
    if (it == lastValues.end())
        return;
    // The value is stored before the update is triggered, so handleAsyncUpdate reads this value or
    // a newer one.
    it->second->store (newValue);
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        cancelPendingUpdate();
        setValue (id, newValue);
    }
    else
        triggerAsyncUpdate();
}

void MultiValueAttachedControlBase::handleAsyncUpdate()
{
    for (auto& id : ids)
        setValue (id, lastValues[id]->load());
}

void MultiValueAttachedControlBase::setNewUnnormalisedValue (const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    if (p == nullptr || ! std::isfinite (value))
        return;
    // The comparison is made on the normalised value: in a linear range of 20 to 220, a plain 70
    // becomes 0.25 and is sent only if the parameter does not already hold 0.25.
    const float normalised = p->convertTo0to1 (value);
    if (p->getValue() != normalised)
        p->setValueNotifyingHost (normalised);
}

void MultiValueAttachedControlBase::beginGesture (const juce::String& id)
{
    if (auto* p = state.getParameter (id))
        p->beginChangeGesture();
}

void MultiValueAttachedControlBase::endGesture (const juce::String& id)
{
    if (auto* p = state.getParameter (id))
        p->endChangeGesture();
}

//==============================================================================
class TwoValueSliderAttachment::Pimpl : public MultiValueAttachedControlBase,
                                        private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& s, const juce::String& minId, const juce::String& maxId, juce::Slider& sl)
        : MultiValueAttachedControlBase (s, { minId, maxId }), minID (minId), maxID (maxId), slider (sl)
    {
        auto* minP = state.getParameter (minID);
        auto* maxP = state.getParameter (maxID);
        if (minP != nullptr && maxP != nullptr)
        {
            const auto& minRange = minP->getNormalisableRange();
            auto range = maxP->getNormalisableRange();
            // The slider spans from the minimum parameter's start to the maximum parameter's end,
            // with the latter's interval and skew: 0..50 and 10..100 give 0..100. This precedes
            // the initial update because the slider limits values to its range, and the listener
            // is added last so that neither step writes to the parameters.
            slider.setNormalisableRange ({ (double) minRange.start, (double) range.end, (double) range.interval,
                                           (double) range.skew, false });
        }
        sendInitialUpdate();
        slider.addListener (this);
        // A right-click offers MIDI learn for the thumb it is nearer to.
        slider.getProperties().set (vyk::parameterIdProperty, minID);
        slider.getProperties().set (vyk::maxParameterIdProperty, maxID);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
        removeListener();
        // If a newer attachment with a different maximum ID has already taken over the slider, its
        // properties are left in place.
        if (slider.getProperties()[vyk::maxParameterIdProperty].toString() == maxID)
        {
            slider.getProperties().remove (vyk::parameterIdProperty);
            slider.getProperties().remove (vyk::maxParameterIdProperty);
        }
    }

    void setValue (const juce::String& id, float value) override
    {
        const juce::ScopedLock sl (lock);
        // The synchronous notification re-enters sliderValueChanged while the lock is held.
        // CriticalSection allows that on the same thread, and suppress makes the call return
        // early. The last argument lets one thumb push the other: with thumbs at 10 and 20, a
        // minimum of 30 moves both to 30 until the maximum's own value arrives.
        const juce::ScopedValueSetter<bool> svs (suppress, true);
        if (id == minID)
            slider.setMinValue (value, juce::sendNotificationSync, true);
        else if (id == maxID)
            slider.setMaxValue (value, juce::sendNotificationSync, true);
    }

private:
    void sliderValueChanged (juce::Slider*) override
    {
        const juce::ScopedLock sl (lock);
        if (suppress || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;
        // The callback does not tell which thumb moved, and one may have pushed the other, so both
        // values are offered.
        setNewUnnormalisedValue (minID, (float) slider.getMinValue());
        setNewUnnormalisedValue (maxID, (float) slider.getMaxValue());
    }

    void sliderDragStarted (juce::Slider*) override
    {
        // Either thumb can change both parameters, so both gestures are opened here and closed
        // together in sliderDragEnded.
        beginGesture (minID);
        beginGesture (maxID);
    }

    void sliderDragEnded (juce::Slider*) override
    {
        endGesture (minID);
        endGesture (maxID);
    }

    const juce::String minID, maxID;
    juce::Slider& slider;
    bool suppress = false;
    juce::CriticalSection lock;
};

TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& minId,
                                                    const juce::String& maxId, juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (s, minId, maxId, slider))
{
}

// Defined here because unique_ptr needs the complete Pimpl type to delete it.
TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;
