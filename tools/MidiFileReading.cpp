#include "tools/MidiFileReading.h"

namespace vykhost
{
namespace
{
    using juce::uint8;

    struct Item
    {
        juce::int64 tick = 0;
        juce::MidiMessage message;
    };

    juce::uint32 bigEndian32 (const uint8* p)
    {
        return (juce::uint32) p[0] << 24 | (juce::uint32) p[1] << 16 | (juce::uint32) p[2] << 8 | p[3];
    }

    bool startsWith (const uint8* p, const char* tag)
    {
        return std::memcmp (p, tag, 4) == 0;
    }

    // The bytes of one chunk, read front to back; every read is checked against what is left.
    struct Cursor
    {
        const uint8* p;
        const uint8* end;

        size_t left() const { return (size_t) (end - p); }

        // A variable-length quantity of at most four bytes (at most 0x0fffffff).
        bool readVarLen (juce::uint32& value)
        {
            value = 0;
            for (int i = 0; i < 4 && p < end; ++i)
            {
                const auto b = *p++;
                value = (value << 7) | (b & 0x7fu);
                if ((b & 0x80) == 0)
                    return true;
            }
            return false;
        }
    };

    // The length of the message this status byte starts; 0 for a data byte and for bytes that
    // start no message a plug-in can be sent (undefined system bytes, a lone end of exclusive,
    // and system reset, whose byte a file uses for its meta events).
    int messageLength (uint8 status)
    {
        if (status < 0x80)
            return 0;
        if (status < 0xf0)
            return (status & 0xe0) == 0xc0 ? 2 : 3; // program change and channel pressure: one data byte
        switch (status)
        {
            case 0xf1:
            case 0xf3:
                return 2;
            case 0xf2:
                return 3;
            case 0xf6:
            case 0xf8:
            case 0xfa:
            case 0xfb:
            case 0xfc:
            case 0xfe:
                return 1;
            default:
                return 0;
        }
    }

    bool allDataBytes (const uint8* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            if (p[i] >= 0x80)
                return false;
        return true;
    }

    // An F7 escape that continues no system exclusive message: its bytes go out as they are,
    // so every complete message among them is an event at the escape's time. Pieces of
    // messages are left out.
    void readEscape (const uint8* bytes, size_t length, juce::int64 tick, std::vector<Item>& items)
    {
        for (size_t i = 0; i < length;)
        {
            if (bytes[i] == 0xf0)
            {
                auto j = i + 1;
                while (j < length && bytes[j] != 0xf7)
                    ++j;
                if (j == length)
                    return;
                items.push_back ({ tick, juce::MidiMessage (bytes + i, (int) (j + 1 - i)) });
                i = j + 1;
                continue;
            }
            const auto n = (size_t) messageLength (bytes[i]);
            if (n > 0 && i + n <= length && allDataBytes (bytes + i + 1, n - 1))
            {
                items.push_back ({ tick, juce::MidiMessage (bytes + i, (int) n) });
                i += n;
            }
            else
            {
                ++i;
            }
        }
    }

    // Reads the events of one track chunk onto the end of `items`, until the chunk ends or
    // its bytes stop making sense.
    void readTrack (Cursor c, std::vector<Item>& items)
    {
        juce::int64 tick = 0;
        uint8 runningStatus = 0;

        // A system exclusive message divided into packets: its bytes so far, and the place
        // kept for it at the time of its first packet.
        std::vector<uint8> divided;
        size_t dividedAt = 0;
        bool dividing = false;
        auto endDivided = [&]
        {
            if (! dividing)
                return;
            if (divided.back() != 0xf7)
                divided.push_back (0xf7); // cut short: ended where its packets stop
            items[dividedAt].message = juce::MidiMessage (divided.data(), (int) divided.size());
            dividing = false;
        };

        while (c.p < c.end)
        {
            juce::uint32 delta = 0;
            if (! c.readVarLen (delta) || c.p == c.end)
                break;
            tick += delta;
            const auto status = *c.p;

            if (status == 0xff) // meta event: type, length, data
            {
                const auto* start = c.p;
                c.p += 1;
                if (c.p == c.end)
                    break;
                c.p += 1;
                juce::uint32 length = 0;
                if (! c.readVarLen (length) || length > c.left())
                    break;
                c.p += length;
                items.push_back ({ tick, juce::MidiMessage (start, (int) (c.p - start)) });
            }
            else if (status == 0xf0 || status == 0xf7) // system exclusive packet or escape: length, bytes
            {
                c.p += 1;
                juce::uint32 length = 0;
                if (! c.readVarLen (length) || length > c.left())
                    break;
                const auto* bytes = c.p;
                c.p += length;
                const bool endsMessage = length > 0 && bytes[length - 1] == 0xf7;

                if (status == 0xf7 && ! dividing)
                {
                    readEscape (bytes, length, tick, items);
                }
                else if (status == 0xf7)
                {
                    divided.insert (divided.end(), bytes, bytes + length);
                    if (endsMessage)
                        endDivided();
                }
                else
                {
                    endDivided();
                    divided.assign (1, 0xf0);
                    divided.insert (divided.end(), bytes, bytes + length);
                    if (endsMessage)
                    {
                        items.push_back ({ tick, juce::MidiMessage (divided.data(), (int) divided.size()) });
                    }
                    else
                    {
                        dividing = true;
                        dividedAt = items.size();
                        items.push_back ({ tick, {} });
                    }
                }
            }
            else
            {
                auto s = status;
                if (s < 0x80)
                {
                    if (runningStatus == 0)
                        break; // data with no status
                    s = runningStatus;
                }
                else
                {
                    c.p += 1;
                    if (s < 0xf0)
                        runningStatus = s;
                }

                const auto length = (size_t) messageLength (s);
                if (length == 0)
                    continue; // a byte that starts no message
                if (c.left() < length - 1 || ! allDataBytes (c.p, length - 1))
                    break;
                const uint8 raw[3] = { s, length > 1 ? c.p[0] : uint8(), length > 2 ? c.p[1] : uint8() };
                c.p += length - 1;
                items.push_back ({ tick, juce::MidiMessage (raw, (int) length) });
            }
        }
        endDivided();
    }

    // The data of a meta event of this type, when the message is one.
    bool metaData (const juce::MidiMessage& m, int type, const uint8*& data, int& length)
    {
        const auto* raw = m.getRawData();
        const auto size = m.getRawDataSize();
        if (size < 3 || raw[0] != 0xff || raw[1] != type)
            return false;
        Cursor c { raw + 2, raw + size };
        juce::uint32 declared = 0;
        if (! c.readVarLen (declared))
            return false;
        data = c.p;
        length = (int) juce::jmin ((size_t) declared, c.left());
        return true;
    }

    // A time beyond any render: an exact time that would not fit is held here.
    constexpr juce::int64 farAway = juce::int64 (1) << 62;

    juce::int64 heldToFarAway (__int128 v) noexcept
    {
        return v < (__int128) farAway ? (juce::int64) v : farAway;
    }

    // When each item comes (the items in tick order): in seconds, summed piece by piece
    // between the tempo and time signature events in the order the framework's own reader
    // sums them, so that both time a file alike to the last bit; and exactly, as a count of
    // parts of a second. Returns the parts in a second.
    struct Timing
    {
        double seconds = 0.0;
        juce::int64 count = 0;
    };
    juce::int64 timeItems (const std::vector<Item>& items, short timeFormat, std::vector<Timing>& times)
    {
        times.resize (items.size());
        if (timeFormat < 0)
        {
            // Frames a second times ticks a frame: a tick is a part of a second.
            const auto ticksPerSecond = (juce::int64) (-(timeFormat >> 8)) * (timeFormat & 0xff);
            for (size_t i = 0; i < items.size(); ++i)
                times[i] = { (double) items[i].tick / (double) ticksPerSecond, items[i].tick };
            return ticksPerSecond;
        }

        // A tick lasts the microseconds of its quarter note over the ticks of a quarter note.
        const juce::int64 ticksPerQuarter = timeFormat & 0x7fff;
        const double tickLength = 1.0 / (double) ticksPerQuarter;
        juce::int64 micros = 500000; // 120 BPM until a tempo event says otherwise
        double secondsPerTick = 0.5 * tickLength;
        juce::int64 lastTick = 0;
        double seconds = 0.0;
        __int128 count = 0;

        auto isChange = [] (const juce::MidiMessage& m)
        {
            const auto* raw = m.getRawData();
            return m.getRawDataSize() >= 3 && raw[0] == 0xff && (raw[1] == 0x51 || raw[1] == 0x58);
        };
        auto applyTempo = [&] (const juce::MidiMessage& m)
        {
            const uint8* d = nullptr;
            int length = 0;
            if (metaData (m, 0x51, d, length) && length >= 3)
            {
                micros = ((juce::int64) d[0] << 16) | ((juce::int64) d[1] << 8) | d[2];
                secondsPerTick = tickLength * ((double) micros / 1000000.0);
            }
        };

        // Items in tick order, a tick at a time: a change of tempo at a tick times what follows it.
        for (size_t first = 0; first < items.size();)
        {
            const auto tick = items[first].tick;
            auto last = first;
            bool changes = false;
            for (; last < items.size() && items[last].tick == tick; ++last)
                changes = changes || isChange (items[last].message);

            const auto at = seconds + ((double) tick - (double) lastTick) * secondsPerTick;
            const auto exact = count + (__int128) (tick - lastTick) * micros;
            if (changes)
            {
                seconds = at;
                count = exact;
                lastTick = tick;
                for (auto i = first; i < last; ++i)
                    applyTempo (items[i].message);
            }
            for (; first < last; ++first)
                times[first] = { at, heldToFarAway (exact) };
        }
        return ticksPerQuarter * 1000000;
    }

    // The items in tick order, read from the bytes of a file; a failure says why the bytes
    // are no MIDI file. `timeFormat` is the file's time division.
    juce::Result readItems (const juce::uint8* data, size_t size, std::vector<Item>& items, short& timeFormat)
    {
        const auto* const end = data + size;

        // The header chunk, at the start or, in a RIFF MIDI file, within its first words.
        const uint8* header = nullptr;
        if (size >= 4 && startsWith (data, "MThd"))
            header = data;
        else if (size >= 4 && startsWith (data, "RIFF"))
            for (size_t at = 4; at <= 32 && at + 4 <= size; at += 4)
                if (startsWith (data + at, "MThd"))
                {
                    header = data + at;
                    break;
                }
        if (header == nullptr || end - header < 14)
            return juce::Result::fail ("is not a Standard MIDI File");

        // Format and track count are not needed: every track chunk that is there is read.
        timeFormat = (short) (header[12] << 8 | header[13]);
        if (timeFormat == 0 || (timeFormat < 0 && (timeFormat & 0xff) == 0))
            return juce::Result::fail ("has a time division of zero");

        const auto* p = header + 8;
        p += juce::jmin ((size_t) juce::jmax (bigEndian32 (header + 4), (juce::uint32) 6), (size_t) (end - p));

        while (end - p >= 8)
        {
            const auto length = juce::jmin ((size_t) bigEndian32 (p + 4), (size_t) (end - p - 8));
            if (startsWith (p, "MTrk"))
                readTrack ({ p + 8, p + 8 + length }, items);
            p += 8 + length;
        }

        // Tracks merged into time order; events at one time keep the order they were read in.
        auto earlier = [] (const Item& a, const Item& b)
        { return a.tick < b.tick; };
        if (! std::is_sorted (items.begin(), items.end(), earlier))
            std::stable_sort (items.begin(), items.end(), earlier);
        return juce::Result::ok();
    }
} // namespace

namespace
{
    // Reads the bytes and hands on each event, in time order, timed in seconds (its time
    // stamp), with its exact time as `add (message, count, perSecond)`.
    template <typename Add>
    juce::Result readTimed (const juce::uint8* data, size_t size, Add&& add)
    {
        std::vector<Item> items;
        short timeFormat = 0;
        if (auto read = readItems (data, size, items, timeFormat); read.failed())
            return read;
        std::vector<Timing> times;
        const auto perSecond = timeItems (items, timeFormat, times);
        for (size_t i = 0; i < items.size(); ++i)
        {
            items[i].message.setTimeStamp (times[i].seconds);
            add (std::move (items[i].message), times[i].count, perSecond);
        }
        return juce::Result::ok();
    }
} // namespace

juce::Result parseMidiFile (const juce::uint8* data, size_t size, juce::MidiMessageSequence& out)
{
    out.clear();
    return readTimed (data, size, [&out] (juce::MidiMessage&& m, juce::int64, juce::int64)
                      { out.addEvent (std::move (m)); });
}

juce::Result parseMidiFile (const juce::uint8* data, size_t size, InputMidi& out)
{
    out.clear();
    return readTimed (data, size, [&out] (juce::MidiMessage&& m, juce::int64 count, juce::int64 perSecond)
                      { out.add (m, count, perSecond); });
}

InputMidi::InputMidi (const juce::MidiMessageSequence& timedInSeconds)
{
    events.reserve ((size_t) timedInSeconds.getNumEvents());
    for (const auto* e : timedInSeconds)
        events.push_back ({ e->message, 0, 0 });
}

void InputMidi::add (const juce::MidiMessage& message, juce::int64 count, juce::int64 perSecond)
{
    jassert (perSecond > 0 && count >= 0);
    events.push_back ({ message, juce::jmax ((juce::int64) 0, count), juce::jmax ((juce::int64) 1, perSecond) });
}

juce::int64 InputMidi::sampleOf (const Event& e, double sampleRate) noexcept
{
    if (e.perSecond <= 0)
    {
        const auto at = std::floor (e.message.getTimeStamp() * sampleRate);
        return std::isfinite (at) ? (juce::int64) juce::jlimit (0.0, (double) farAway, at) : farAway;
    }
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return farAway;
    // The rate as a whole number times a power of two, exactly: the count times it over the
    // parts of a second, in whole numbers.
    int exponent = 0;
    auto mantissa = (juce::int64) std::ldexp (std::frexp (sampleRate, &exponent), 53);
    exponent -= 53;
    while ((mantissa & 1) == 0)
    {
        mantissa >>= 1;
        ++exponent;
    }
    unsigned __int128 num = (unsigned __int128) e.count * (unsigned __int128) mantissa;
    unsigned __int128 den = (unsigned __int128) e.perSecond;
    if (exponent >= 0)
        num <<= exponent; // rates are below 2^20: a few bits at most
    else
        den <<= -exponent;
    return heldToFarAway ((__int128) juce::jmin (num / den, (unsigned __int128) farAway));
}
} // namespace vykhost
