#pragma once

// Shared set-up of the control tests: a processor with its parameter tree, a stand-in
// editor that is the drag-and-drop container, and simulated mouse drags.

#include "tests/gui/GuiTestHarness.h"
#include "plugin/PluginProcessor.h"
#include "gui/base/EditorActions.h"

namespace vyktest
{
// Stands in for the plug-in editor: a processor editor that runs drag and drop and
// passes the panels' snapshot copies and settings to the plug-in's processor.
class TestEditor : public juce::AudioProcessorEditor,
                   public juce::DragAndDropContainer,
                   public VykEditorActions
{
public:
    explicit TestEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1140, 650); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    PluginSettingState* getSettings() override
    {
        auto* p = plugin();
        return p != nullptr ? &p->settings() : nullptr;
    }
    void copySnapshot (int from, int to) override
    {
        if (auto* p = plugin())
            p->processCopyAndPasteSnapshot (from, to);
    }

private:
    VykmarQuill2_freeAudioProcessor* plugin() const { return dynamic_cast<VykmarQuill2_freeAudioProcessor*> (&processor); }
};

// Records which parameters the host is told about and the gestures around them.
struct ParamRecorder : public juce::AudioProcessorListener
{
    explicit ParamRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ParamRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.addIfNotAlreadyThere (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.add (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.add (index); }
    void clear()
    {
        changed.clear();
        begun.clear();
        ended.clear();
    }

    juce::AudioProcessor& processor;
    juce::Array<int> changed, begun, ended;
};

inline int paramIndex (juce::AudioProcessor& p, const juce::String& id)
{
    for (auto* param : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
            if (withId->paramID == id)
                return param->getParameterIndex();
    return -1;
}

// Sets a parameter as a host would (normalised value).
inline void hostSets (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float plainValue)
{
    auto* p = apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

inline float plainValue (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    auto* p = apvts.getParameter (id);
    return p == nullptr ? -999.0f : p->convertFrom0to1 (p->getValue());
}

// A left-button drag on `c` from its centre by (dx, dy) pixels, then release.
inline void dragBy (juce::Component& c, float dx, float dy)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> start (c.getWidth() * 0.5f, c.getHeight() * 0.5f);
    auto event = [&] (juce::Point<float> at, bool dragged)
    {
        return juce::MouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                                 &c, now, start, now, 1, dragged);
    };
    c.mouseDown (event (start, false));
    c.mouseDrag (event (start + juce::Point<float> (dx * 0.5f, dy * 0.5f), true));
    c.mouseDrag (event (start + juce::Point<float> (dx, dy), true));
    c.mouseUp (event (start + juce::Point<float> (dx, dy), true));
}
} // namespace vyktest
