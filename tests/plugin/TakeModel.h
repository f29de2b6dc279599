#pragma once

#include "tools/HeadlessHost.h"
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

// What the recorder's take of a render holds, worked out from the render alone (it shares
// no code with the plug-in): the output's events from the sample at which the take
// starts, each stamped with the quarter notes played since then (960 ticks to the quarter
// note), every sample at its own tempo; the take's window (note-ons until 0.9945 of its
// last bar; the first event from 0.9997 of it on ends the take and is not taken; the notes
// left open end 10 ticks before the take's end, at least 0.05 ticks after their note-on);
// a take the render leaves running ends where the played quarter notes have got to. And a
// reader of the take's file that keeps its events in the file's order.
namespace takemodel
{
struct Tempo
{
    juce::int64 from; // the first sample at this tempo
    double bpm;
};

struct Event
{
    double tick;
    std::vector<juce::uint8> bytes;
};

inline std::vector<juce::uint8> bytesOf (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

// The ticks (960 to the quarter note) played from sample `start` to sample `s`, the tempo
// of each sample the one of the last entry of `tempi` (in order of `from`) at or before it.
// A stretch at one tempo is worked out with one rounding where its tempo allows.
inline double ticksPlayed (juce::int64 start, juce::int64 s, const std::vector<Tempo>& tempi, double sampleRate)
{
    double t = 0.0;
    for (size_t i = 0; i < tempi.size(); ++i)
    {
        const juce::int64 from = std::max (start, tempi[i].from);
        const juce::int64 to = i + 1 < tempi.size() ? std::min (s, tempi[i + 1].from) : s;
        if (to > from)
            t += (double) (to - from) * (tempi[i].bpm * 16.0) / sampleRate;
    }
    return t;
}

// The take of a recorder armed before the render: the render's output events `out`, the
// take starting at sample `start` and the render ending at `end`, the take `bars` bars long
// (0: 128).
inline std::vector<Event> expectedTake (const std::vector<vykhost::Event>& out, juce::int64 start, juce::int64 end,
                                        const std::vector<Tempo>& tempi, double sampleRate, int bars)
{
    const double bar = 3840.0;
    // 0.9945 and 0.9997 of the last bar (0: 128 bars, the take until 127.9999), written so
    // that each is the double nearest it.
    const double noteOnEnd = bar * (bars == 0 ? 128 : bars) - 21.12;
    const double takeEnd = bars == 0 ? bar * 128 - 0.384 : bar * bars - 1.152;
    double startBpm = tempi.front().bpm;
    for (const auto& t : tempi)
        if (t.from <= start)
            startBpm = t.bpm;

    std::vector<Event> take;
    take.push_back ({ 0.0, bytesOf (juce::MidiMessage::tempoMetaEvent ((int) (60000.0 / startBpm * 1000.0))) });
    // In tick order; an event joins the events of its tick after them.
    auto add = [&take] (double tick, std::vector<juce::uint8> bytes)
    {
        auto at = take.end();
        while (at != take.begin() && (at - 1)->tick > tick)
            --at;
        take.insert (at, { tick, std::move (bytes) });
    };
    auto endOpenNotes = [&] (double atLeast)
    {
        int open[16][128] = {};
        double lastOn[16][128] = {};
        for (const auto& e : take)
        {
            const int status = e.bytes[0] & 0xf0, ch = e.bytes[0] & 0x0f;
            if (status == 0x90 && e.bytes[2] > 0)
            {
                ++open[ch][e.bytes[1]];
                lastOn[ch][e.bytes[1]] = e.tick;
            }
            else if ((status == 0x80 || status == 0x90) && open[ch][e.bytes[1]] > 0)
                --open[ch][e.bytes[1]];
        }
        for (int ch = 0; ch < 16; ++ch)
            for (int note = 0; note < 128; ++note)
                for (int k = open[ch][note]; k > 0; --k)
                    add (std::max (lastOn[ch][note] + 0.05, atLeast), { (juce::uint8) (0x80 | ch), (juce::uint8) note, 0 });
    };

    for (const auto& e : out)
    {
        if (e.sample < start || e.sample >= end)
            continue;
        const double t = ticksPlayed (start, e.sample, tempi, sampleRate);
        if (t >= takeEnd)
        {
            endOpenNotes (std::floor (takeEnd) - 10.0);
            return take;
        }
        if (e.message.isNoteOn() && t >= noteOnEnd)
            continue;
        add (t, bytesOf (e.message));
    }
    endOpenNotes (std::min (ticksPlayed (start, end, tempi, sampleRate), std::floor (takeEnd) - 10.0));
    return take;
}

// A take's file: its ticks to the quarter note and the events of its one track as written
// (the track's name and end included), or an error.
struct File
{
    int ticksPerQuarter = 0;
    std::vector<Event> events;
    std::string error;
};

inline File readFile (const juce::MemoryBlock& block)
{
    File f;
    const auto* b = static_cast<const juce::uint8*> (block.getData());
    const size_t n = block.getSize();
    auto be = [b] (size_t at, int bytes)
    {
        juce::uint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | b[at + (size_t) i];
        return v;
    };
    if (n < 22 || std::memcmp (b, "MThd", 4) != 0 || be (4, 4) != 6 || be (8, 2) != 1 || be (10, 2) != 1
        || std::memcmp (b + 14, "MTrk", 4) != 0 || 22 + (size_t) be (18, 4) != n)
    {
        f.error = "not a file of one track";
        return f;
    }
    f.ticksPerQuarter = (int) be (12, 2);
    size_t at = 22;
    double tick = 0.0;
    juce::uint8 running = 0;
    while (at < n)
    {
        juce::uint32 delta = 0;
        while (at < n && (b[at] & 0x80) != 0)
            delta = (delta << 7) | (b[at++] & 0x7f);
        if (at >= n)
            break;
        delta = (delta << 7) | b[at++];
        tick += delta;
        if (at >= n)
            break;
        Event e { tick, {} };
        if (b[at] == 0xff)
        {
            const size_t length = at + 2 < n ? b[at + 2] : 0;
            if (at + 3 + length > n)
                break;
            e.bytes.assign (b + at, b + at + 3 + length);
            at += 3 + length;
        }
        else
        {
            if ((b[at] & 0x80) != 0)
                running = b[at++];
            const size_t length = (running & 0xe0) == 0xc0 ? 1 : 2;
            if (at + length > n)
                break;
            e.bytes.push_back (running);
            e.bytes.insert (e.bytes.end(), b + at, b + at + length);
            at += length;
        }
        f.events.push_back (std::move (e));
    }
    if (at != n)
        f.error = "a track that ends inside an event";
    return f;
}

// A take file's events without its track name and end of track.
inline std::vector<Event> takenEvents (const File& file)
{
    std::vector<Event> taken;
    for (const auto& e : file.events)
        if (! (e.bytes.size() >= 2 && e.bytes[0] == 0xff && (e.bytes[1] == 0x03 || e.bytes[1] == 0x2f)))
            taken.push_back (e);
    return taken;
}

inline std::string eventText (const Event& e)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision (2) << e.tick << std::hex;
    for (auto v : e.bytes)
        s << " " << std::setw (2) << std::setfill ('0') << (int) v;
    return s.str();
}

// Compares a take's file with the model's take: the same events in the same order, each
// on the whole tick nearest the model's (the file's name event and end of track aside).
// Empty when they agree, else what differs first.
inline std::string compare (const std::vector<Event>& model, const File& file, const char* modelName = "model")
{
    if (! file.error.empty())
        return "the take's file: " + file.error;
    if (file.ticksPerQuarter != 960)
        return "the take's file has " + std::to_string (file.ticksPerQuarter) + " ticks to the quarter note";
    const auto taken = takenEvents (file);
    for (size_t i = 0; i < std::max (model.size(), taken.size()); ++i)
    {
        const bool same = i < model.size() && i < taken.size() && model[i].bytes == taken[i].bytes
                          && std::abs (taken[i].tick - model[i].tick) <= 0.5 + 1.0e-6;
        if (same)
            continue;
        std::ostringstream s;
        s << "the take holds " << taken.size() << " events, the " << modelName << " " << model.size() << "; first difference at event " << i << ":";
        for (size_t j = i > 2 ? i - 2 : 0; j < i + 4; ++j)
            s << "\n    " << j << "  " << modelName << ": " << std::left << std::setw (30) << (j < model.size() ? eventText (model[j]) : "-")
              << std::right << "  take: " << (j < taken.size() ? eventText (taken[j]) : "-");
        return s.str();
    }
    return {};
}

// Note-ons of the take's file without a note-off after them, and note-offs without a
// note-on before them.
inline int unpairedNotes (const File& file)
{
    int open[16][128] = {};
    int unpaired = 0;
    for (const auto& e : file.events)
    {
        if (e.bytes.size() < 3 || e.bytes[0] >= 0xf0)
            continue;
        const int status = e.bytes[0] & 0xf0, ch = e.bytes[0] & 0x0f;
        if (status == 0x90 && e.bytes[2] > 0)
            ++open[ch][e.bytes[1]];
        else if (status == 0x80 || status == 0x90)
        {
            if (open[ch][e.bytes[1]] > 0)
                --open[ch][e.bytes[1]];
            else
                ++unpaired;
        }
    }
    for (auto& row : open)
        for (int k : row)
            unpaired += k;
    return unpaired;
}
} // namespace takemodel
