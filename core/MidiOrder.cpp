#include "core/MidiOrder.h"

namespace vykmidi
{
namespace
{
    constexpr size_t headerSize = sizeof (juce::int32) + sizeof (juce::uint16);
    static_assert (headerSize == 6, "noteOffsBeforeNoteOns() counts on the framework's 6-byte header");

    int timeAt (const juce::uint8* d) noexcept { return juce::readUnaligned<juce::int32> (d); }
    size_t sizeAt (const juce::uint8* d) noexcept
    {
        return headerSize + (size_t) juce::readUnaligned<juce::uint16> (d + sizeof (juce::int32));
    }
    bool isNoteOnAt (const juce::uint8* d) noexcept
    {
        const auto* m = d + headerSize;
        return sizeAt (d) >= headerSize + 3 && (m[0] & 0xf0) == 0x90 && m[2] != 0;
    }
    bool isNoteOffAt (const juce::uint8* d) noexcept
    {
        const auto* m = d + headerSize;
        return sizeAt (d) >= headerSize + 3 && ((m[0] & 0xf0) == 0x80 || ((m[0] & 0xf0) == 0x90 && m[2] == 0));
    }
} // namespace

int lastEventTime (const juce::MidiBuffer& b, int fallback) noexcept
{
    int t = fallback;
    for (const auto *d = b.data.begin(), *end = b.data.end(); d < end; d += sizeAt (d))
        t = timeAt (d);
    return t;
}

void appendShifted (juce::MidiBuffer& dst, const juce::MidiBuffer& src, int shift, int& lastTime, int from, int to)
{
    // Straight over the source's bytes: an event is copied with its header in one go, and
    // its time put right after.
    for (const auto *s = src.data.begin(), *end = src.data.end(); s < end; s += sizeAt (s))
    {
        const int time = timeAt (s);
        const auto size = sizeAt (s);
        if (time < from || time >= to || size <= headerSize)
            continue;
        const int t = time + shift;
        if (t < lastTime)
        {
            dst.addEvent (s + headerSize, (int) (size - headerSize), t);
            continue;
        }
        const int at = dst.data.size();
        dst.data.addArray (s, (int) size);
        juce::writeUnaligned<juce::int32> (dst.data.begin() + at, t);
        lastTime = t;
    }
}

bool appendInRoom (juce::MidiBuffer& dst, const juce::MidiBuffer& src, int time, int room) noexcept
{
    for (const auto *s = src.data.begin(), *end = src.data.end(); s < end; s += sizeAt (s))
    {
        const auto size = (int) sizeAt (s);
        if (dst.data.size() + size > room)
            return false;
        const int at = dst.data.size();
        dst.data.addArray (s, size);
        if (time >= 0)
            juce::writeUnaligned<juce::int32> (dst.data.begin() + at, time);
    }
    return true;
}

void reorderNoteOffs (juce::MidiBuffer& b, std::vector<juce::uint8>& scratch) noexcept
{
    auto* d = b.data.begin();
    auto* const end = b.data.end();
    // Most outputs hold no note-off after a note-on of its sample: one pass tells, reading
    // each event once.
    int time = 0;
    juce::uint8* firstOn = nullptr; // the first note-on of the sample at `time`
    for (; d < end; d += sizeAt (d))
    {
        if (firstOn != nullptr && timeAt (d) != time)
            firstOn = nullptr;
        if (firstOn == nullptr)
        {
            if (isNoteOnAt (d))
            {
                firstOn = d;
                time = timeAt (d);
            }
        }
        else if (isNoteOffAt (d))
        {
            break;
        }
    }
    if (d >= end)
        return;
    // From the sample that needs it on, group by group.
    d = firstOn;
    while (d < end)
    {
        // One sample's events: [d, groupEnd); whether a note-off follows a note-on there.
        const int t = timeAt (d);
        firstOn = nullptr;
        bool offAfterOn = false;
        auto* g = d;
        for (; g < end && timeAt (g) == t; g += sizeAt (g))
        {
            if (firstOn == nullptr && isNoteOnAt (g))
                firstOn = g;
            else if (firstOn != nullptr && isNoteOffAt (g))
                offAfterOn = true;
        }
        if (offAfterOn && (size_t) (g - firstOn) <= scratch.capacity())
        {
            const auto span = (size_t) (g - firstOn);
            // From the first note-on on: the note-offs, then the rest in their order.
            scratch.assign (firstOn, g);
            auto* w = firstOn;
            for (int pass = 0; pass < 2; ++pass)
                for (size_t k = 0; k < span; k += sizeAt (scratch.data() + k))
                {
                    const auto* e = scratch.data() + k;
                    if (isNoteOffAt (e) == (pass == 0))
                    {
                        std::memcpy (w, e, sizeAt (e));
                        w += sizeAt (e);
                    }
                }
        }
        d = g;
    }
}
} // namespace vykmidi
