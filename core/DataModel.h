#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>
#include "core/ParamDecl.h"

// Building blocks shared by every data model: modulatable values kept in atomics,
// the ordered parameter-ID list with its position lookup, and the store conversions.
namespace vykdata
{
// Store conversions of parameter values.
inline bool toSwitch (double v) noexcept { return v > 0.5; }
inline int toInt (double v) noexcept
{
    if (! std::isfinite (v))
        return 0;
    return (int) juce::jlimit (-2147483647.0, 2147483647.0, v); // truncation toward zero
}

// Positions a modulatable group takes in an ID list: the value, two sources, two depths.
constexpr int groupSize = 5;

// A modulation source as a value keeps it. Sources are numbered 0..12 (0 none), and the
// host, states and editors only give numbers in that range; a byte holds them. A number
// beyond a byte keeps its sign at the byte's end, where it stays no source that a
// reader could find (below 1, or above every modulation channel).
using SourceNumber = std::int8_t;
inline SourceNumber toSource (double v) noexcept
{
    return (SourceNumber) juce::jlimit (-128, 127, toInt (v));
}

// A value with two modulation slots. The depth is stored as given; readers shape it
// with the depth curve when they use it.
struct ModValue
{
    std::atomic<float> value { 0.0f };
    std::atomic<float> modDep[2] { { 0.0f }, { 0.0f } };
    std::atomic<SourceNumber> modSrc[2] { { 0 }, { 0 } };
    std::atomic<bool> modActiveState { false };

    explicit ModValue (float initial = 0.0f) noexcept : value (initial) {}

    bool slotActive (int k) const noexcept { return modSrc[k].load() >= 1 && modDep[k].load() != 0.0f; }
    void updateActive() noexcept { modActiveState.store (slotActive (0) || slotActive (1)); }

    // Stores into one entry of the group: 0 value, 1..2 sources, 3..4 depths.
    void store (int member, double v) noexcept
    {
        switch (member)
        {
            case 0:
                value.store ((float) v);
                return;
            case 1:
            case 2:
                modSrc[member - 1].store (toSource (v));
                break;
            case 3:
            case 4:
                modDep[member - 3].store ((float) v);
                break;
            default:
                return;
        }
        updateActive();
    }

    // Reads one entry of the group as a parameter value.
    double load (int member) const noexcept
    {
        switch (member)
        {
            case 0:
                return value.load();
            case 1:
            case 2:
                return (int) modSrc[member - 1].load();
            case 3:
            case 4:
                return modDep[member - 3].load();
            default:
                return 0.0;
        }
    }

    void reset (float def) noexcept
    {
        value.store (def);
        for (int k = 0; k < 2; ++k)
        {
            modDep[k].store (0.0f);
            modSrc[k].store (0);
        }
        modActiveState.store (false);
    }

    void copyFrom (const ModValue& o) noexcept
    {
        value.store (o.value.load());
        modActiveState.store (o.modActiveState.load());
        for (int k = 0; k < 2; ++k)
        {
            modDep[k].store (o.modDep[k].load());
            modSrc[k].store (o.modSrc[k].load());
        }
    }
};

// Models hold thousands of these, one set per snapshot.
static_assert (sizeof (ModValue) == 16);

// A value with a single modulation slot (per-step weights and per-step values).
struct OneSlotModValue
{
    std::atomic<float> value { 0.0f };
    std::atomic<float> modDep { 0.0f };
    std::atomic<SourceNumber> modSrc { 0 };
    std::atomic<bool> modActiveState { false };

    explicit OneSlotModValue (float initial = 0.0f) noexcept : value (initial) {}

    void updateActive() noexcept { modActiveState.store (modSrc.load() >= 1 && modDep.load() != 0.0f); }
    void storeValue (double v) noexcept { value.store ((float) v); }
    void storeSrc (double v) noexcept
    {
        modSrc.store (toSource (v));
        updateActive();
    }
    void storeDep (double v) noexcept
    {
        modDep.store ((float) v);
        updateActive();
    }
    // Stores into one entry of the value: 0 value, 1 source, 2 depth.
    void store (int member, double v) noexcept
    {
        switch (member)
        {
            case 0:
                storeValue (v);
                break;
            case 1:
                storeSrc (v);
                break;
            case 2:
                storeDep (v);
                break;
            default:
                break;
        }
    }
    void reset (float def) noexcept
    {
        value.store (def);
        modDep.store (0.0f);
        modSrc.store (0);
        modActiveState.store (false);
    }
    void copyFrom (const OneSlotModValue& o) noexcept
    {
        value.store (o.value.load());
        modDep.store (o.modDep.load());
        modSrc.store (o.modSrc.load());
        modActiveState.store (o.modActiveState.load());
    }
};

static_assert (sizeof (OneSlotModValue) == 12);

// The ordered parameter-ID list of a data model. Positions are part of the model's
// definition; the lookup is a hash map so routing stays cheap.
class ParamIdList
{
public:
    void clear() { data.reset(); }
    // The IDs of a declaration in its order: all of them, or the first `count`. Lists of
    // the same IDs are one list in the process, shared read-only by every model that
    // assigns them (every instance's models assign the same declarations).
    void assign (const vykparams::DeclList& list, int count = -1)
    {
        const int n = count < 0 ? list.size() : juce::jmin (count, list.size());
        data = sharedList (list, n);
    }
    void add (const juce::String& id)
    {
        auto own = std::make_shared<Data> (data != nullptr ? *data : Data());
        own->add (id);
        data = std::move (own);
    }
    int indexOf (const juce::String& id) const
    {
        if (data == nullptr)
            return -1;
        auto it = data->positions.find (id);
        return it == data->positions.end() ? -1 : it->second;
    }
    int size() const noexcept { return data != nullptr ? data->ids.size() : 0; }
    const juce::String& operator[] (int i) const { return data != nullptr ? data->ids.getReference (i) : empty(); }
    const juce::StringArray& strings() const noexcept { return data != nullptr ? data->ids : emptyList(); }

private:
    struct Data
    {
        juce::StringArray ids;
        std::unordered_map<juce::String, int> positions;

        void add (const juce::String& id)
        {
            positions.emplace (id, ids.size());
            ids.add (id);
        }
    };

    static std::shared_ptr<const Data> sharedList (const vykparams::DeclList& list, int n)
    {
        static std::mutex lock;
        static std::vector<std::shared_ptr<const Data>> lists;
        const std::lock_guard<std::mutex> held (lock);
        for (const auto& known : lists)
        {
            bool same = known->ids.size() == n;
            for (int i = 0; same && i < n; ++i)
                same = known->ids.getReference (i) == list[i].id;
            if (same)
                return known;
        }
        auto made = std::make_shared<Data>();
        for (int i = 0; i < n; ++i)
            made->add (list[i].id);
        lists.push_back (made);
        return made;
    }

    static const juce::String& empty()
    {
        static const juce::String s;
        return s;
    }
    static const juce::StringArray& emptyList()
    {
        static const juce::StringArray a;
        return a;
    }

    std::shared_ptr<const Data> data;
};
} // namespace vykdata
