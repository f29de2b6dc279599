#pragma once

#include "core/DataModel.h"
#include "core/SnapshotTree.h"
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vykdata
{
// Fills the storage a unit is about to be built in. Plain stores there may be dropped:
// an object's bytes are indeterminate when its construction starts, so a compiler may
// take stores made just before as dead (GCC does), and a unit would be built over
// whatever the storage held. Stores through volatile are always made.
inline void fillStorage (void* storage, unsigned char fill, size_t size) noexcept
{
    auto* p = static_cast<volatile unsigned char*> (storage);
    for (size_t i = 0; i < size; ++i)
        p[i] = fill;
}

// The bytes of a freshly built unit, to tell a unit that still holds exactly a fresh
// unit's values (all but its `index`) without writing its properties out: same value
// bytes, same properties, so it matches the all-defaults tree. Bytes that construction
// leaves alone (padding) are not compared. A unit type whose tree depends on such bytes,
// or whose fresh tree does not match the defaults, is never matched and always written.
template <typename Unit>
class FreshUnitImage
{
public:
    explicit FreshUnitImage (const juce::ValueTree& defaults) : bytes (std::make_unique<unsigned char[]> (sizeof (Unit)))
    {
        static_assert (alignof (Unit) <= alignof (std::max_align_t));
        // Two units built over different fillings: the bytes where they differ are ones
        // their constructor leaves alone.
        auto other = std::make_unique<unsigned char[]> (sizeof (Unit));
        fillStorage (bytes.get(), 0x00, sizeof (Unit));
        fillStorage (other.get(), 0xff, sizeof (Unit));
        auto* unit = new (bytes.get()) Unit();
        auto* twin = new (other.get()) Unit();
        const auto indexFrom = (size_t) (reinterpret_cast<const unsigned char*> (&unit->index) - bytes.get());
        const auto indexTo = indexFrom + sizeof (unit->index);

        for (size_t i = 0; i < sizeof (Unit);)
        {
            const bool value = (i < indexFrom || i >= indexTo) && bytes[i] == other[i];
            size_t j = i + 1;
            while (j < sizeof (Unit) && ((j < indexFrom || j >= indexTo) && bytes[j] == other[j]) == value)
                ++j;
            if (value)
                ranges.emplace_back (i, j);
            i = j;
        }

        // Both must write the defaults: then nothing the tree holds lies in the bytes left out.
        juce::ValueTree written ("DefaultTree"), writtenByTwin ("DefaultTree");
        unit->getStateForVt (written);
        twin->getStateForVt (writtenByTwin);
        usable = treesEquivalent (defaults, written) && treesEquivalent (defaults, writtenByTwin);
        twin->~Unit();
        unit->~Unit(); // the bytes stay as they were left
    }

    // Another thread (the audio thread, setting parameters) may store into `u` while it is
    // compared, so its bytes are never read directly: the unit is read through its
    // atomics into `scratch` (`copyFrom`, every field but `index`), whose bytes are then
    // compared. `scratch` is any unit of the type, reused between calls.
    bool matches (const Unit& u, Unit& scratch) const
    {
        if (! usable)
            return false;
        scratch.copyFrom (u);
        const auto* p = reinterpret_cast<const unsigned char*> (&scratch);
        for (const auto& [from, to] : ranges)
            if (std::memcmp (p + from, bytes.get() + from, to - from) != 0)
                return false;
        return true;
    }

    bool matches (const Unit& u) const
    {
        if (! usable)
            return false;
        const auto scratch = std::make_unique<Unit>();
        return matches (u, *scratch);
    }

    bool isUsable() const noexcept { return usable; }

private:
    std::unique_ptr<unsigned char[]> bytes;
    std::vector<std::pair<size_t, size_t>> ranges; // [from, to) of the value bytes
    bool usable = false;
};

template <typename Model, typename Unit>
class SnapshotModel
{
public:
    static constexpr int numUnits = 12;

    explicit SnapshotModel (const juce::Identifier& treeType) : snapshotTree (treeType)
    {
        for (int i = 0; i < numUnits; ++i)
            units[(size_t) i].index = i;
        // Unit types whose constructor already sets every field to its default are not
        // set again.
        static const bool initChangesBuiltUnits = initChangesAFreshUnit();
        if (initChangesBuiltUnits)
            init();
        // The same for every model of this type: written once in the process and shared,
        // read-only, by all of them.
        static const juce::ValueTree sharedDefaults = []
        {
            juce::ValueTree t ("DefaultTree");
            const Unit fresh;
            fresh.getStateForVt (t);
            return t;
        }();
        defaultTree = sharedDefaults;
        static const FreshUnitImage<Unit> image (sharedDefaults);
        freshImage = &image;
        // A unit that holds a fresh unit's values is left as it is when a state has no
        // tree for it, once loading the defaults into a fresh unit is seen to keep it so.
        static const bool defaultsKeepFresh = []
        {
            if (! image.isUsable())
                return false;
            auto unit = std::make_unique<Unit>();
            unit->loadStateFromVt (sharedDefaults);
            return image.matches (*unit);
        }();
        loadingDefaultsKeepsFresh = defaultsKeepFresh;
    }

    // Whether init() changes any byte of a freshly built unit, built over storage filled
    // with zeros and with ones (so a field the constructor leaves alone but init() sets
    // is seen whatever it held). Units hold every value inline (no member owns memory
    // elsewhere), so their bytes are their whole state.
    static bool initChangesAFreshUnit()
    {
        static_assert (alignof (Unit) <= alignof (std::max_align_t));
        for (const int fill : { 0x00, 0xff })
        {
            auto storage = std::make_unique<unsigned char[]> (sizeof (Unit));
            auto built = std::make_unique<unsigned char[]> (sizeof (Unit));
            fillStorage (storage.get(), (unsigned char) fill, sizeof (Unit));
            auto* unit = new (storage.get()) Unit();
            std::memcpy (built.get(), storage.get(), sizeof (Unit));
            unit->init();
            const bool changed = std::memcmp (built.get(), storage.get(), sizeof (Unit)) != 0;
            unit->~Unit();
            if (changed)
                return true;
        }
        return false;
    }

    // Stores the value when the ID is one of this model's.
    template <typename Value>
    bool isContain (const juce::String& id, Value value, int snapshot)
    {
        const int pos = paramIDs.indexOf (id);
        if (pos < 0)
            return false;
        static_cast<Model*> (this)->setParamAt (pos, value, snapshot);
        return true;
    }

    template <typename Value>
    void setParamVal (const juce::String& id, Value value, int snapshot)
    {
        isContain (id, value, snapshot);
    }

    // The stored value of an ID in unit `snapshot`, as its host parameter shows it;
    // false for IDs that are not this model's or have no field.
    bool getParamVal (const juce::String& id, int snapshot, double& value) const
    {
        const int pos = paramIDs.indexOf (id);
        return pos >= 0 && static_cast<const Model*> (this)->getParamAt (pos, snapshot, value);
    }

    // Unit of a snapshot number, limited to 0..11.
    Unit& unit (int snapshot) noexcept { return units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)]; }
    const Unit& unit (int snapshot) const noexcept { return units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)]; }

    // All units back to the defaults a freshly built model has.
    void init()
    {
        for (auto& u : units)
            u.init();
    }

    void copyUnit (int from, int to)
    {
        if (juce::isPositiveAndBelow (from, numUnits) && juce::isPositiveAndBelow (to, numUnits))
            units[(size_t) to].copyFrom (units[(size_t) from]);
    }

    // Units that still hold a fresh unit's values are left out without being written.
    void updateSnapVt()
    {
        const auto scratch = std::make_unique<Unit>();
        writeUnits (snapshotTree, defaultTree, units, [this, &scratch] (int i)
                    { return freshImage->matches (units[(size_t) i], *scratch); });
    }

    // The same tree, every unit written out and compared with the defaults.
    void updateSnapVtUnitByUnit() { writeUnits (snapshotTree, defaultTree, units); }
    // Units the source has no tree for and that hold a fresh unit's values are not
    // loaded again: restoring them costs nothing.
    void loadSnapshotStateFromVt (juce::ValueTree source) { readUnits (source, defaultTree, units, holdsDefaults()); }

    std::function<bool (int)> holdsDefaults() const
    {
        if (! loadingDefaultsKeepsFresh)
            return {};
        return [this, scratch = std::make_shared<Unit>()] (int i)
        { return freshImage->matches (units[(size_t) i], *scratch); };
    }

    std::array<Unit, numUnits> units;
    ParamIdList paramIDs;
    juce::ValueTree snapshotTree;
    juce::ValueTree defaultTree; // never changed: models of one type share it
    const FreshUnitImage<Unit>* freshImage = nullptr; // shared like the defaults
    bool loadingDefaultsKeepsFresh = false;
};
} // namespace vykdata
