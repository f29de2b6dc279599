#include "engines/modulation/MpeData.h"
#include <cstring>

namespace
{
const char* const base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int base64Chars = (MpeData<float>::tableBytes * 8 + 5) / 6; // 5462

float cleanValue (float v) noexcept { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; }
} // namespace

template <typename T>
MpeData<T>::MpeData()
{
    editTable.access ([] (juce::Array<float>& t)
                      { t.ensureStorageAllocated (tableSize); });
    stateTable.ensureStorageAllocated (tableSize);
}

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
    editTable.post ([this] (juce::Array<float>& t)
                    { t = stateTable; });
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
    // Check the shape before decoding so that a forged size prefix cannot make the
    // decoder allocate.
    const int dot = text.indexOfChar ('.');
    if (dot < 0 || text.substring (0, dot) != juce::String (tableBytes))
        return false;
    const auto payload = text.substring (dot + 1);
    if (payload.length() != base64Chars || ! payload.containsOnly (base64Alphabet))
        return false;

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text) || (int) block.getSize() != tableBytes)
        return false;

    float values[tableSize];
    for (int i = 0; i < tableSize; ++i)
    {
        juce::uint32 raw;
        std::memcpy (&raw, static_cast<const char*> (block.getData()) + (size_t) i * sizeof (float), sizeof (raw));
        raw = juce::ByteOrder::swapIfBigEndian (raw);
        std::memcpy (&values[i], &raw, sizeof (raw)); // storeTable reads non-finite values as 0
    }
    storeTable (values);
    return true;
}

template <typename T>
bool MpeData<T>::tryTakePendingTable (float* dest) noexcept
{
    bool complete = false;
    editTable.tryTake ([dest, &complete] (const juce::Array<float>& t)
                       {
        complete = t.size() == tableSize;
        if (complete)
            std::copy (t.begin(), t.end(), dest); });
    return complete;
}

template class MpeData<float>;
