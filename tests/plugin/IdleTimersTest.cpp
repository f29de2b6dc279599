// An idle instance keeps its message-thread timers stopped, and whatever the audio
// thread leaves for the message thread still arrives: the wake starts the poll timer.
#include <gtest/gtest.h>
#include <thread>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "tests/support/WaitUntil.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

void set (Proc& p, const juce::String& id, float v)
{
    p.params().setValueToValueTree (p.params().paramProfile.indexOf (id), v);
}

float param (Proc& p, const juce::String& id)
{
    float v = -999.0f;
    p.params().getValueFromValueTree (v, p.params().paramProfile.indexOf (id));
    return v;
}

// Runs `blocks` blocks on a thread of their own, as a host's audio thread would.
void playOnAudioThread (Proc& p, vykhost::PlayHead& head, int blocks, const juce::MidiBuffer& firstInput = {})
{
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b == 0)
                midi.addEvents (firstInput, 0, 512, 0);
            p.processBlock (buffer, midi);
            head.info.setPpqPosition (*head.info.getPpqPosition() + 512.0 / 48000.0 * 2.0);
        } });
    audio.join();
}
} // namespace

TEST (IdleTimers, PollTimerSleepsWhenIdleAndWakesForWhatTheAudioThreadLeaves)
{
    Proc p;
    set (p, "snapshot_snapmidi", 1.0f);
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    vykhost::PlayHead head;
    head.info.setBpm (120.0);
    head.info.setIsPlaying (false);
    head.info.setPpqPosition (0.0);
    p.setPlayHead (&head);

    vyktest::waitUntil ([&]
                        { return ! p.isPolling(); });
    EXPECT_FALSE (p.isPolling()) << "an idle instance keeps polling";

    // A snapshot key from the audio thread reaches the parameter.
    juce::MidiBuffer keys;
    keys.addEvent (juce::MidiMessage::noteOn (1, 36 + 5, (juce::uint8) 100), 0);
    playOnAudioThread (p, head, 1, keys);
    vyktest::waitUntil ([&]
                        { return param (p, "snapshot_snap") == 5.0f; });
    EXPECT_EQ (param (p, "snapshot_snap"), 5.0f);

    vyktest::waitUntil ([&]
                        { return ! p.isPolling(); });
    EXPECT_FALSE (p.isPolling());

    // Playing moves the running step; the message thread's value follows.
    head.info.setIsPlaying (true);
    playOnAudioThread (p, head, 40);
    vyktest::waitUntil ([&]
                        { return ((int) p.stepPosValue.getValue()) > 0; });
    EXPECT_GT ((int) p.stepPosValue.getValue(), 0);

    // Stopped again: the timer goes back to sleep.
    head.info.setIsPlaying (false);
    playOnAudioThread (p, head, 10);
    vyktest::waitUntil ([&]
                        { return ! p.isPolling(); });
    EXPECT_FALSE (p.isPolling());
    p.setPlayHead (nullptr);
}
