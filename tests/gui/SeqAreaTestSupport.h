#pragma once

// An open editor with its sequencer area, and short ways to set and read parameters
// as a host does and to click buttons as a user does.

#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/ControlTestSupport.h"

namespace vykseqtest
{
using namespace vykgui;

struct SeqAreaFixture : public EditorFixture
{
    VykMarq2_SeqModeMainPanel& seq() { return *mainPanel().seqArea; }
    juce::AudioProcessorValueTreeState& params() { return proc->params().getValueTreeState(); }

    void hostSets (const juce::String& id, float v) { vyktest::hostSets (params(), id, v); }
    float value (const juce::String& id) { return vyktest::plainValue (params(), id); }

    // What the audio thread reports when the host starts or stops, published as the
    // processor's poll does.
    void setTransport (bool running)
    {
        proc->mainEngine->transportRunning.store (running);
        proc->mainEngine->publishDisplayValues();
    }

    // A user's click: the button's own click route, then the message loop.
    static void click (juce::Button& b, int ms = 30)
    {
        b.triggerClick();
        pumpMessages (ms);
    }
};

// A mouse event on `c` at `at` with the given modifiers.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                                 juce::Point<float> downAt, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, downAt, now, 1, dragged);
}
} // namespace vykseqtest
