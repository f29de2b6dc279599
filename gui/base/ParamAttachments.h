#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "plugin/ParameterMark.h"
#include <atomic>

// The value-tree attachments of the editor's sliders, buttons and combo boxes. Besides binding the
// control they mark it with its parameter ID as a component property (the looks draw
// from component names, which therefore stay captions); a right-click reads the mark to
// offer MIDI learn for that parameter. Message thread only.
namespace vyk
{
inline juce::int64 nextAttachmentMark() noexcept
{
    static std::atomic<juce::int64> counter { 0 };
    return ++counter;
}

template <typename Base, typename Control>
class MarkingAttachment : public Base
{
public:
    // `shownBy`: the components that show a control which is never on screen itself (a
    // slider behind a row of buttons); they carry the mark too (and so their children).
    MarkingAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, Control& c,
                       std::initializer_list<juce::Component*> shownBy = {})
        : Base (state, parameterID, c)
    {
        marked.add (&c);
        for (auto* s : shownBy)
            if (s != nullptr)
                marked.add (s);
        for (auto& m : marked)
        {
            auto& properties = m->getProperties();
            properties.set (vyk::parameterIdProperty, parameterID);
            properties.set (markProperty, mark);
        }
    }

    ~MarkingAttachment()
    {
        // A control bound anew keeps the newer attachment's mark.
        for (auto& m : marked)
            if (auto* c = m.getComponent(); c != nullptr && c->getProperties()[markProperty] == juce::var (mark))
            {
                c->getProperties().remove (vyk::parameterIdProperty);
                c->getProperties().remove (markProperty);
            }
    }

private:
    static inline const juce::Identifier markProperty { "parameterAttachment" };
    juce::Array<juce::Component::SafePointer<juce::Component>> marked;
    const juce::int64 mark = nextAttachmentMark();

    JUCE_DECLARE_NON_COPYABLE (MarkingAttachment)
};

using SliderAttachment = MarkingAttachment<juce::AudioProcessorValueTreeState::SliderAttachment, juce::Slider>;
using ButtonAttachment = MarkingAttachment<juce::AudioProcessorValueTreeState::ButtonAttachment, juce::Button>;
using ComboBoxAttachment = MarkingAttachment<juce::AudioProcessorValueTreeState::ComboBoxAttachment, juce::ComboBox>;
} // namespace vyk
