#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <bitset>

// The notes sounding at the plug-in's MIDI output, per channel, followed from the raw
// bytes of every block the plug-in sends. Audio thread only; never allocates.
class VykOutputNotes
{
public:
    void follow (const juce::MidiBuffer& sent) noexcept
    {
        for (const auto m : sent)
        {
            if (m.numBytes < 3)
                continue;
            const auto* d = m.data;
            auto& channel = sounding[(size_t) (d[0] & 0x0f)];
            const int status = d[0] & 0xf0, key = d[1] & 0x7f;
            if (status == 0x90)
                channel.set ((size_t) key, d[2] != 0);
            else if (status == 0x80)
                channel.reset ((size_t) key);
            else if (status == 0xb0 && (d[1] == 120 || d[1] == 123))   // all sound off, all notes off
                channel.reset();
        }
    }

    // A note-off at `samplePos` for each sounding note, on its own channel; then none sound.
    void endAll (juce::MidiBuffer& out, int samplePos) noexcept
    {
        for (size_t ch = 0; ch < sounding.size(); ++ch)
        {
            if (sounding[ch].none())
                continue;
            for (size_t key = 0; key < 128; ++key)
                if (sounding[ch].test (key))
                {
                    const juce::uint8 off[] = { (juce::uint8) (0x80 | ch), (juce::uint8) key, 0 };
                    out.addEvent (off, 3, samplePos);
                }
            sounding[ch].reset();
        }
    }

private:
    std::array<std::bitset<128>, 16> sounding;
};
