#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>

// Listens to a list of parameters and hands their plain values to setValue on the
// message thread; changes from other threads are collapsed into one asynchronous update
// with the latest value of each parameter. Unknown IDs are skipped. It listens to the
// parameter objects themselves, whose listener lists are safe against an audio thread
// that reports a change while the attachment comes or goes.
class MultiValueAttachedControlBase : private juce::AudioProcessorParameter::Listener,
                                      public juce::AsyncUpdater
{
public:
    MultiValueAttachedControlBase (juce::AudioProcessorValueTreeState&, juce::StringArray parameterIDs);
    ~MultiValueAttachedControlBase() override;

    // A change of one parameter, as a plain value, on the thread that made it.
    void parameterChanged (const juce::String& parameterID, float newValue);
    void handleAsyncUpdate() override;
    virtual void setValue (const juce::String& parameterID, float newValue) = 0;

    // Replays every known parameter's current value.
    void sendInitialUpdate();
    // Writes one parameter from a plain value, notifying the host, only if it changes.
    void setNewUnnormalisedValue (const juce::String& parameterID, float newUnnormalisedValue);
    void removeListener();
    void beginGesture (const juce::String& parameterID);
    void endGesture (const juce::String& parameterID);

protected:
    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray ids;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    // One atomic per ID: written on the thread that reports the change, read on the
    // message thread.
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> lastValues;
    std::vector<std::pair<juce::RangedAudioParameter*, juce::String>> params;
    bool listening = true;
};

// Keeps a two-thumb slider and a minimum and a maximum parameter in step, both ways.
// Dragging either thumb writes both parameters (each only when it changed) inside change
// gestures; right-button drags write nothing.
class TwoValueSliderAttachment
{
public:
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState&, const juce::String& minParameterID,
                              const juce::String& maxParameterID, juce::Slider&);
    ~TwoValueSliderAttachment();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};
