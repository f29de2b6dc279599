#pragma once

#include "core/ZeroedChannels.h"

// Working memory of the modulation engines: lanes of samples that an engine writes and
// then reads within one call, nothing kept from one call to the next. The units of a
// handler render one after another, so all their engines share one scratch; an engine
// made on its own gets one of its own.
//
// Four float lanes, or two double lanes over the same memory. The samples the host's
// blocks reach are resident after prepare(), so the audio thread never first touches
// them. Message thread (prepare); the lanes are the audio thread's.
class VykMod_Scratch
{
public:
    static constexpr int laneBytes = 4 * (int) sizeof (float);

    // The samples a lane holds for a host's largest block: that block, at least 4096.
    static int capacityFor (int maximumBlockSize) noexcept { return juce::jmax (maximumBlockSize, 4096); }

    // Room for `sampleCount` samples a lane (kept when there is already as much), of which
    // the first `residentCount` are made resident. Throws std::bad_alloc when no memory
    // can be had.
    void prepare (int sampleCount, int residentCount)
    {
        if (sampleCount > capacity)
        {
            storage.allocate (numFloatLanes, sampleCount);
            capacity = sampleCount;
        }
        // A double lane's first n samples are the first 2n floats of its first float lane
        // (running on into the next one only past the whole capacity).
        const auto floats = (juce::int64) juce::jlimit (0, capacity, residentCount) * maxFloatsPerSample;
        storage.makeResident ((int) juce::jmin (floats, (juce::int64) capacity));
    }

    int getCapacity() const noexcept { return capacity; }

    // Lane `index` of samples of type U (float: 0..3, double: 0..1); nullptr before prepare().
    template <typename U>
    U* lane (int index) noexcept
    {
        static_assert (sizeof (U) % sizeof (float) == 0 && sizeof (U) <= (size_t) laneBytes);
        constexpr int floatsPerSample = (int) (sizeof (U) / sizeof (float));
        jassert (index >= 0 && (index + 1) * floatsPerSample <= numFloatLanes);
        if (capacity == 0)
            return nullptr;
        // The float lanes lie one after another, each at least `capacity` long: a wider
        // lane spans as many of them as its sample holds floats.
        return reinterpret_cast<U*> (storage.block().getChannelPointer ((size_t) (index * floatsPerSample)));
    }

private:
    static constexpr int numFloatLanes = laneBytes / (int) sizeof (float);
    static constexpr int maxFloatsPerSample = (int) (sizeof (double) / sizeof (float));
    vyk::ZeroedChannels storage;
    int capacity = 0;
};
