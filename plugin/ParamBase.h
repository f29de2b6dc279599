#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "core/ParamProfile.h"

// The value tree state below is the framework's with our change (framework/juce-7.0.5/),
// whose layout differs from the installed header's.
#ifndef VYK_PATCHED_VALUE_TREE_STATE
#error "juce_audio_processors must come from the patched header folder in the build tree"
#endif

// Owns the host parameter tree, the parameter table, the ID list and the state trees
// that are not parameters ("velocurve", "scale", "midifx", "uistate").
class VykValueTreeHandler
{
public:
    explicit VykValueTreeHandler (juce::AudioProcessor& processor);
    virtual ~VykValueTreeHandler() = default;

    virtual juce::AudioProcessorValueTreeState& getValueTreeState() = 0;

    // Value of the parameter at table index `index`, in its own range. Any thread.
    void getValueFromValueTree (float& value, int index) const;
    // Sets the parameter at table index `index` from a value in its own range; the value
    // is clamped and snapped, the host is notified and the listeners run before return.
    void setValueToValueTree (int index, float value);
    // The same, except that a value the parameter already has is not set again: nobody,
    // the host included, hears of it (a state load sets every parameter).
    void setChangedValueToValueTree (int index, float value);

    // The parameter at a table index, or nullptr for an index outside the table.
    juce::RangedAudioParameter* getParameterAt (int index) const;

    int getNumParams() const noexcept { return paramProfile.size(); }

    static const VykMidiFX_ParamProfile& sharedProfile();
    // The ID of the parameter at a table index (0 .. getNumParams() - 1), as an attribute
    // or property name.
    static const juce::Identifier& getParamIdentifier (int index);

    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState valueTreeState;
    // The parameter table, one for all instances (it never changes).
    const VykMidiFX_ParamProfile& paramProfile;
    bool paramStateReady = false;
    // The IDs in table order: the shared table's own list.
    const juce::StringArray& paramIDList;
    juce::ValueTree uiStateTree, midiFxTree, veloCurveTree, scaleTree;
    juce::Value midiFxOrderValue;
    juce::CriticalSection paramLock;
};

// The parameter layer: creates and listens to every host parameter, resets them,
// and serves the sequencer editors' randomise and initialise requests.
class VykParamBase : public VykValueTreeHandler,
                     public juce::MultiTimer,
                     private juce::AudioProcessorParameter::Listener,
                     public juce::ValueTree::Listener
{
public:
    explicit VykParamBase (juce::AudioProcessor& processor);
    ~VykParamBase() override;

    // A parameter's new value (in its own range) by its table index, on the thread that
    // set it.
    virtual void parameterChanged (int, float) {}

    juce::AudioProcessorValueTreeState& getValueTreeState() override { return valueTreeState; }

    virtual void initSnapshot() {}
    void timerCallback (int) override {}

    void makeMyParamState();
    void initializeAllParamValues();
    void undo();
    void redo();

    // Whether the rack's "Lock" is on ("midifx_lock" of the "midifx" tree).
    bool isRackLocked() const;
    // Parameters that a locked effect rack keeps through a reset or a later state load.
    virtual bool isKeptByRackLock (int index) const { return index >= coreFxFirstIndex && index <= coreFxLastIndex; }

    virtual void seqModeRndRst (int mode, int target, int action, bool flag);
    // The same with the editor's step locks: bit s set keeps step s + 1 of the row as it
    // is when the row is randomised (modes with per-step lock buttons; others ignore it).
    virtual void seqModeRndRst (int mode, int target, int action, bool flag, juce::uint32 lockedSteps);
    void hexaSeqRndRst (int mode, int action);
    virtual void rotateStepValues (int mode, int direction);

    juce::Random random;
    // The tag of the state's element.
    static constexpr const char* stateTag = "VYKMARQUILL2FREE";
    const juce::String stateTypeName { stateTag };

    // Any thread: a value for the parameter at table index `index` reaches its model
    // (lock-free, no allocation), unless it is the value last passed on. Every parameter
    // change comes through here on the thread that made it; the audio thread also calls
    // it for learned MIDI controllers, whose parameter and listeners, the host among them,
    // follow on the message thread (setValueAlreadyRouted).
    void routeToModel (int index, float normalisedValue) noexcept;
    // Message thread: sets the parameter and tells its listeners and the host, without
    // handing the value to the model again (the audio thread did, and may have moved on).
    void setValueAlreadyRouted (int index, float normalisedValue);

protected:
    static constexpr int seqMidiChIndex = 4;
    static constexpr int coreFxFirstIndex = 359, coreFxLastIndex = 378;
    static constexpr int hexaPitchFirst = 82, hexaPitchCount = 7, hexaPitchModFirst = 89;

private:
    // Each change is routed with the value it was made with. The value tree state's own
    // listeners are handed the parameter's value at the time they run instead, which is
    // another thread's when two threads set one parameter at once (a host edit while the
    // snapshot push writes the same parameter): the edit would then store the push's value.
    // Each parameter calls this as its value is set (VykParameter::firstListener), before
    // the value tree state and the host hear of it.
    void parameterValueChanged (int hostIndex, float normalisedValue) override;
    void parameterGestureChanged (int, bool) override {}

    // The host index of the table's first parameter; the others follow it in table order.
    int firstHostIndex = 0;
    // The thread running setValueAlreadyRouted, while it runs.
    std::atomic<juce::Thread::ThreadID> alreadyRoutedThread { nullptr };
};

// Small random helper used by the step-LFO editor.
class VykParamRandomizer
{
public:
    VykParamRandomizer();
    float getRndValue (float currentValue, float amount, float minValue, float maxValue);
    juce::Random random;
};
