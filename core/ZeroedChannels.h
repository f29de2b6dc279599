#pragma once

#include <juce_dsp/juce_dsp.h>
#include <cstdlib>
#include <new>
#include <vector>
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/mman.h>
#endif

namespace vyk
{
// Sample storage for several channels that starts all zero and becomes resident only
// where it is written: the system maps zero pages for it instead of every sample being
// cleared up front, so a capacity far beyond the blocks a host sends costs no memory and
// no time. Message thread (allocate); the samples themselves are the audio thread's.
class ZeroedChannels
{
public:
    ZeroedChannels() = default;
    ~ZeroedChannels() { release(); }

    // Replaces the storage with `numChannels` zeroed channels of `numSamples` each.
    // Throws std::bad_alloc when no memory can be had.
    void allocate (int channelCount, int sampleCount)
    {
        release();
        if (channelCount <= 0 || sampleCount <= 0)
            return;
        // Each channel starts on a cache line.
        const size_t stride = ((size_t) sampleCount + 15) & ~(size_t) 15;
        bytes = stride * (size_t) channelCount * sizeof (float);
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        void* p = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED)
        {
            data = static_cast<float*> (p);
            mapped = true;
        }
#endif
        if (data == nullptr)
            data = static_cast<float*> (std::calloc (bytes / sizeof (float), sizeof (float)));
        if (data == nullptr)
        {
            bytes = 0;
            throw std::bad_alloc();
        }
        channels.resize ((size_t) channelCount);
        for (size_t c = 0; c < channels.size(); ++c)
            channels[c] = data + c * stride;
        numSamples = (size_t) sampleCount;
    }

    // Makes the first `sampleCount` samples of every channel resident, values kept: the
    // samples the host's blocks can reach are then never first touched on the audio thread
    // (a first touch is a page fault, the kernel finding memory for it). Message thread.
    void makeResident (int sampleCount) noexcept
    {
        const size_t count = juce::jmin ((size_t) juce::jmax (sampleCount, 0), numSamples);
        constexpr size_t samplesPerPage = 4096 / sizeof (float);
        for (auto* channel : channels)
            for (size_t i = 0; i < count; i += samplesPerPage)
            {
                auto* sample = reinterpret_cast<volatile float*> (channel + i);
                *sample = *sample;
            }
        for (auto* channel : channels)
            if (count > 0)
            {
                auto* last = reinterpret_cast<volatile float*> (channel + count - 1);
                *last = *last;
            }
    }

    juce::dsp::AudioBlock<float> block() noexcept
    {
        if (channels.empty())
            return {};
        return { channels.data(), channels.size(), numSamples };
    }

private:
    void release() noexcept
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        if (mapped)
            munmap (data, bytes);
        else
#endif
            std::free (data);
        data = nullptr;
        mapped = false;
        bytes = 0;
        numSamples = 0;
        channels.clear();
    }

    float* data = nullptr;
    size_t bytes = 0, numSamples = 0;
    bool mapped = false;
    std::vector<float*> channels;

    JUCE_DECLARE_NON_COPYABLE (ZeroedChannels)
};
} // namespace vyk
