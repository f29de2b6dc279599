#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// Standard MIDI File bytes for tests, put together chunk by chunk, so that a test can hold
// exactly the (broken, odd or huge) file it is about.
namespace vyktest
{
using Bytes = std::vector<juce::uint8>;

inline void append (Bytes& to, const Bytes& bytes)
{
    to.insert (to.end(), bytes.begin(), bytes.end());
}

inline Bytes bigEndian32 (juce::uint32 v)
{
    return { (juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8) v };
}

// A variable-length quantity as a file holds it (at most 0x0fffffff).
inline Bytes varLen (juce::uint32 v)
{
    Bytes b { (juce::uint8) (v & 0x7f) };
    while ((v >>= 7) != 0)
        b.insert (b.begin(), (juce::uint8) ((v & 0x7f) | 0x80));
    return b;
}

// A chunk: its tag, its length (the body's unless `declaredLength` says another) and body.
inline Bytes chunk (const char* tag, const Bytes& body, juce::int64 declaredLength = -1)
{
    Bytes b (tag, tag + 4);
    append (b, bigEndian32 ((juce::uint32) (declaredLength >= 0 ? declaredLength : (juce::int64) body.size())));
    append (b, body);
    return b;
}

// A file of a header (format 1, `division`) and the track bodies, each as a track chunk.
inline Bytes smf (const std::vector<Bytes>& tracks, juce::uint16 division = 256)
{
    const auto n = (juce::uint16) tracks.size();
    auto b = chunk ("MThd", { 0, 1, (juce::uint8) (n >> 8), (juce::uint8) n, (juce::uint8) (division >> 8), (juce::uint8) division });
    for (const auto& t : tracks)
        append (b, chunk ("MTrk", t));
    return b;
}

inline juce::File writeTempFile (const Bytes& bytes, const char* suffix = ".mid")
{
    const auto file = juce::File::createTempFile (suffix);
    juce::FileOutputStream out (file);
    if (! out.openedOk() || (! bytes.empty() && ! out.write (bytes.data(), bytes.size())))
        return {};
    out.flush();
    return out.getStatus().wasOk() ? file : juce::File();
}
} // namespace vyktest
