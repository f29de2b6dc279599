#pragma once

#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "support/RackOrder.h"
#include "support/WaitUntil.h"

// The processor test fixture: parameter access by ID, state blobs, and a processor
// prepared the way a host prepares it (rate, block size, play head, buffers sized once).
namespace vyktest
{
using Proc = VykmarQuill2_freeAudioProcessor;

// Index of a parameter ID; an unknown ID fails the calling test.
inline int paramIndex (Proc& p, const juce::String& id)
{
    const int index = p.params().paramProfile.indexOf (id);
    EXPECT_GE (index, 0) << "unknown parameter " << id;
    return index;
}

// Sets a parameter in its own range, as the editor and the state loader do.
inline void set (Proc& p, const juce::String& id, float value)
{
    const int index = paramIndex (p, id);
    if (index >= 0)
        p.params().setValueToValueTree (index, value);
}

// A parameter's value in its own range (-999 when the ID is unknown).
inline float param (Proc& p, const juce::String& id)
{
    float value = -999.0f;
    const int index = paramIndex (p, id);
    if (index >= 0)
        p.params().getValueFromValueTree (value, index);
    return value;
}

inline juce::MemoryBlock saveBlob (Proc& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

inline void loadBlob (Proc& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

// A processor prepared for `blockSize` at `sampleRate`, with a play head that plays from
// 0 at 120 bpm. block() runs one block at the head's position and moves it on while
// playing; the buffers are sized once, so a block call itself needs no allocation.
// With `prepareNow` false, set up the processor first and call prepare() (as a host
// that restores a session before it starts the audio).
struct ProcessorRig
{
    explicit ProcessorRig (double rate = 48000.0, int maxBlock = 512, bool prepareNow = true)
        : sampleRate (rate), blockSize (maxBlock)
    {
        audio.setSize (2, blockSize);
        midi.ensureSize (1 << 16);
        head.info.setBpm (bpm);
        head.info.setIsPlaying (playing);
        head.info.setPpqPosition (ppq);
        if (prepareNow)
            prepare();
    }

    void prepare()
    {
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        p.setPlayHead (&head);
    }

    ~ProcessorRig() { p.setPlayHead (nullptr); }

    void set (const juce::String& id, float value) { vyktest::set (p, id, value); }
    float param (const juce::String& id) { return vyktest::param (p, id); }

    // One block of n samples (the prepared size when n < 1) with whatever `midi` holds;
    // afterwards `midi` holds the block's output.
    juce::MidiBuffer& block (int n = 0)
    {
        n = n < 1 ? blockSize : juce::jmin (n, blockSize);
        head.info.setBpm (bpm);
        head.info.setIsPlaying (playing);
        head.info.setPpqPosition (ppq);
        audio.setSize (2, n, false, false, true);
        p.processBlock (audio, midi);
        if (playing)
            ppq += (double) n / sampleRate * bpm / 60.0;
        return midi;
    }

    Proc p;
    double sampleRate;
    int blockSize;
    double ppq = 0.0, bpm = 120.0;
    bool playing = true;
    vykhost::PlayHead head;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
} // namespace vyktest
