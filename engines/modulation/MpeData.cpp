#include "engines/modulation/MpeData.h"
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
const char* const base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int base64Chars = (MpeData<float>::tableBytes * 8 + 5) / 6; // 5462

float cleanValue (float v) noexcept { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; }

// The framework's base-64 form of a table's bytes: six bits a character, from each
// byte's lowest bit up. Decoded in one pass (the framework's decoder sets each
// character's bits one by one); false when a character is outside the alphabet.
bool decodeTableBytes (const char* chars, unsigned char* bytes)
{
    static const auto values = []
    {
        std::array<signed char, 256> v;
        v.fill (-1);
        for (int i = 0; base64Alphabet[i] != 0; ++i)
            v[(size_t) (unsigned char) base64Alphabet[i]] = (signed char) i;
        return v;
    }();

    juce::uint32 bits = 0;
    int numBits = 0, numBytes = 0;
    for (int i = 0; i < base64Chars; ++i)
    {
        const int v = values[(size_t) (unsigned char) chars[i]];
        if (v < 0)
            return false;
        bits |= (juce::uint32) v << numBits;
        numBits += 6;
        if (numBits >= 8)
        {
            if (numBytes < MpeData<float>::tableBytes)
                bytes[numBytes++] = (unsigned char) (bits & 0xffu);
            bits >>= 8;
            numBits -= 8;
        }
    }
    return numBytes == MpeData<float>::tableBytes;
}
} // namespace

// The tables get their storage with the first table stored (the audio thread only copies
// out of them): a unit whose envelope is never drawn or loaded keeps none.
template <typename T>
MpeData<T>::MpeData() = default;

template <typename T>
void MpeData<T>::storeAt (int index, double v)
{
    switch (index)
    {
        case vykparams::Mpe::freeRate:
            freeRate.store ((float) v);
            rateChanged.store (true, std::memory_order_release);
            break;
        case vykparams::Mpe::syncedRate:
            syncedRate.store ((float) v);
            rateChanged.store (true, std::memory_order_release);
            break;
        case vykparams::Mpe::sync:
            sync.store (v > 0.5);
            rateChanged.store (true, std::memory_order_release);
            break;
        default:
            break;
    }
}

template <typename T>
void MpeData<T>::storeTable (const float* values) noexcept
{
    const juce::ScopedLock sl (lock);
    tableUpdating.store (true);
    stateTable.resize (tableSize);
    for (int i = 0; i < tableSize; ++i)
        stateTable.setUnchecked (i, cleanValue (values[i]));
    editTable.post ([this] (std::vector<float>& t)
                    {
        t.reserve (tableSize + 1);
        t.assign (stateTable.begin(), stateTable.end()); });
    tableUpdating.store (false);
}

template <typename T>
bool MpeData<T>::setNewTable (const float* values, int numValues)
{
    if (values == nullptr || numValues != tableSize)
        return false;
    storeTable (values);
    return true;
}

template <typename T>
juce::String MpeData<T>::getMpEnvTabelStateAsString() const
{
    float values[tableSize] = {};
    {
        const juce::ScopedLock sl (lock);
        const int n = juce::jmin (tableSize, stateTable.size());
        for (int i = 0; i < n; ++i)
        {
            const float v = stateTable.getUnchecked (i);
            values[i] = std::isfinite (v) ? v : 0.0f;
        }
    }
    juce::MemoryBlock block (tableBytes, true);
    for (int i = 0; i < tableSize; ++i)
    {
        juce::uint32 raw;
        std::memcpy (&raw, &values[i], sizeof (raw));
        raw = juce::ByteOrder::swapIfBigEndian (raw);
        block.copyFrom (&raw, (size_t) i * sizeof (float), sizeof (float));
    }
    return block.toBase64Encoding();
}

template <typename T>
bool MpeData<T>::setMpEnvTableStateFromString (const juce::String& text)
{
    // The byte count, a dot, then exactly the characters that many bytes take.
    const char* text8 = text.toRawUTF8();
    const auto* dot = std::strchr (text8, '.');
    // The count is compared byte for byte: the text may hold any bytes, which a
    // juce::String built from them as ASCII must not get.
    if (dot == nullptr || std::string_view (text8, (size_t) (dot - text8)) != std::to_string (tableBytes)
        || std::strlen (dot + 1) != (size_t) base64Chars)
        return false;

    std::array<unsigned char, (size_t) tableBytes> bytes;
    if (! decodeTableBytes (dot + 1, bytes.data()))
        return false;

    float values[tableSize];
    for (int i = 0; i < tableSize; ++i)
    {
        juce::uint32 raw;
        std::memcpy (&raw, bytes.data() + (size_t) i * sizeof (float), sizeof (raw));
        raw = juce::ByteOrder::swapIfBigEndian (raw);
        std::memcpy (&values[i], &raw, sizeof (raw)); // storeTable reads non-finite values as 0
    }
    storeTable (values);
    return true;
}

template <typename T>
bool MpeData<T>::tryTakePendingTable (std::vector<float>& played) noexcept
{
    bool complete = false;
    editTable.tryTake ([&played, &complete] (std::vector<float>& t)
                       {
        complete = t.size() == (size_t) tableSize && t.capacity() > (size_t) tableSize;
        if (complete)
        {
            t.swap (played);
            played.push_back (played.front());
        } });
    return complete;
}

template class MpeData<float>;
