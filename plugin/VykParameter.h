#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "core/ParamText.h"

#ifndef VYK_PATCHED_VALUE_TREE_STATE
#error "juce_audio_processors must come from the patched header folder in the build tree"
#endif

// A host parameter whose description (ID, names, range, default, value text) is made once
// per process and shared by every instance; an instance keeps only the value. The
// framework's float parameter copies its range (three std::functions), two text functions
// and its strings into each of the plug-in's 2,449 parameters in every instance, about 390
// bytes each; this keeps what a host sees of it the same:
// - the value is stored in the parameter's range and snapped as it is set; the first value
//   is the default as declared;
// - the default the host reads is the declared default in 0..1, not snapped;
// - the number of steps follows the range's interval; a parameter of whole numbers one
//   step apart (a choice, a switch, a count) says it is discrete, so that hosts offer its
//   steps (a VST3 host its step count, the LV2 description its values as scale points
//   with their texts), where the framework's float parameter says it is continuous;
// - the text is the parameter's own value text, or the number with as many decimals as the
//   interval has (cut to the length the host asks for); a text read back is read in the
//   units that text shows, or as a choice's name (vykparamtext::valueForText), and a text
//   that is neither leaves the value as it is.
// Its two listeners (the plug-in's router and the value tree state's adapter) are told of
// each value as it is set, from two pointers instead of the listener list every
// parameter of the framework allocates.
class VykParameter final : public juce::RangedAudioParameter,
                           public juce::AudioProcessorValueTreeState::ValueSetListenerSlot
{
public:
    struct Description
    {
        // The range is the table's own, which outlives every parameter: it is not copied.
        Description (const juce::String& id, const juce::String& name, const juce::String& label,
                     const juce::NormalisableRange<float>& range, float defaultValue, bool automatable,
                     vykparamtext::TextFunction text);
        // With the texts of a parameter ID: its value text or paired text, and its choice names.
        Description (const juce::String& id, const juce::String& name, const juce::String& label,
                     const juce::NormalisableRange<float>& range, float defaultValue, bool automatable,
                     const vykparamtext::Texts& texts, const juce::StringArray* choiceNames);
        Description (const juce::String&, const juce::String&, const juce::String&, juce::NormalisableRange<float>&&,
                     float, bool, vykparamtext::TextFunction) = delete;

        juce::String name;
        const juce::NormalisableRange<float>& range;
        float defaultValue;
        float defaultNormalised; // the default in 0..1, unsnapped
        vykparamtext::TextFunction text; // nullptr: a choice's name or the value as a number
        vykparamtext::PairedTextFunction paired = nullptr; // the text, where it depends on `pairedWith`
        juce::String pairedWith; // the ID of the parameter whose value the paired text reads
        const juce::StringArray* choiceNames = nullptr; // the name shown for each whole value
        int numDecimalPlaces; // for a value shown as a number
        bool wholeSteps; // whole numbers a step apart (choices, switches, counts): discrete
        int nameLength; // in characters
        juce::String shortName; // the name cut to shortNameLength characters
        // What the framework's parameter is built from, made here once: the ID, and the
        // label and whether it can be automated.
        juce::ParameterID parameterID;
        juce::AudioProcessorParameterWithIDAttributes attributes;
    };

    // The name length a VST3 host asks for as the short title.
    static constexpr int shortNameLength = 8;

    explicit VykParameter (const Description&);

    // Every instance makes thousands: they come from a pool of blocks of their size.
    static void* operator new (size_t size);
    static void operator delete (void* p, size_t size) noexcept;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return description.range; }

    float getValue() const override { return convertTo0to1 (value.load (std::memory_order_relaxed)); }
    // Stores the value, then tells the first listener and then the adapter, with the value
    // as given (setValueNotifyingHost tells the listener list and the host after).
    void setValue (float newValue) override;
    float getDefaultValue() const override { return description.defaultNormalised; }
    bool isDiscrete() const override { return description.wholeSteps; }
    // The name cut to `maximumStringLength` characters, as the framework cuts it; the whole
    // name and the short title a VST3 host asks for are the description's, not cut again.
    juce::String getName (int maximumStringLength) const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    // The parameter whose value a paired text reads (set once, after every parameter is
    // made); while it is not set, a paired text reads as with that parameter off.
    void setPairedParameter (const VykParameter* other) { pairedParameter = other; }
    const juce::String& pairedWith() const { return description.pairedWith; }

    // Told of each value before the value tree state's adapter; nullptr for none.
    std::atomic<juce::AudioProcessorParameter::Listener*> firstListener { nullptr };

private:
    const Description& description;
    std::atomic<float> value;
    const VykParameter* pairedParameter = nullptr;

    float pairedValue() const;

public:
    // The first listener's own: the value (in the range) it last passed on, so that it
    // passes an unchanged one on no more (beside the value, where the object had room).
    std::atomic<float> lastPassedOn { 0.0f };
};
