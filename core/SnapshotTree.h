#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>

// The snapshot-tree format shared by every data model with 12 snapshot units: a root
// "<Model>_Snapshot" with one child "snap1".."snap12" per unit that differs from the
// model's all-defaults tree, each child holding the unit's properties.
namespace vykdata
{
// Same type, same properties with numerically equal values, no children.
bool treesEquivalent (const juce::ValueTree& a, const juce::ValueTree& b);

// Rebuilds `root` from the units: `writeUnit (index, scratch)` sets every property of
// one unit on the scratch tree. Units for which `isKnownDefault (index)` says true are
// left out without being written: the caller knows they match the defaults.
void writeSnapshotTree (juce::ValueTree& root, const juce::ValueTree& defaultTree, int numUnits,
                        const std::function<void (int, juce::ValueTree&)>& writeUnit,
                        const std::function<bool (int)>& isKnownDefault = {});

// Loads every unit from the first "snap<n>" child of `source`, or from the defaults
// when there is none. A unit without a child for which `holdsDefaults (index)` says true
// is left as it is: the caller knows loading the defaults would not change it. An invalid
// source changes nothing.
void readSnapshotTree (const juce::ValueTree& source, const juce::ValueTree& defaultTree, int numUnits,
                       const std::function<void (int, const juce::ValueTree&)>& loadUnit,
                       const std::function<bool (int)>& holdsDefaults = {});

// The same for a model's array of units, each with getStateForVt / loadStateFromVt.
template <typename Units>
void writeUnits (juce::ValueTree& root, const juce::ValueTree& defaultTree, const Units& units,
                 const std::function<bool (int)>& isKnownDefault = {})
{
    writeSnapshotTree (
        root, defaultTree, (int) units.size(),
        [&units] (int i, juce::ValueTree& t)
        { units[(size_t) i].getStateForVt (t); },
        isKnownDefault);
}

template <typename Units>
void readUnits (const juce::ValueTree& source, const juce::ValueTree& defaultTree, Units& units,
                const std::function<bool (int)>& holdsDefaults = {})
{
    readSnapshotTree (
        source, defaultTree, (int) units.size(),
        [&units] (int i, const juce::ValueTree& t)
        { units[(size_t) i].loadStateFromVt (t); },
        holdsDefaults);
}

// The type of unit `index`'s child: "snap1" for unit 0.
juce::Identifier unitTreeType (int index);

// Finds the properties of a tree that is read in about the order it was written: each
// look-up starts where the last one ended, so reading a unit's hundreds of properties
// walks its list about once instead of once per property. It gives what the tree's own
// look-up gives (where a tree's layout does not allow this, or a name appears twice, it
// uses the tree's own look-up). A tree with more properties than ours ever have (one
// from outside, padded with others) is indexed by name once instead: walking its list
// for each of hundreds of names would take seconds. The tree must not change while the
// cursor is in use.
class PropertyCursor
{
public:
    explicit PropertyCursor (const juce::ValueTree& tree);

    const juce::var* find (const juce::Identifier& name) const noexcept;
    bool contains (const juce::Identifier& name) const noexcept { return find (name) != nullptr; }

private:
    static constexpr int maxNamesChecked = 1024; // larger trees are indexed by name

    const juce::ValueTree& tree;
    const juce::NamedValueSet::NamedValue* entries = nullptr; // the tree's own list, when found usable
    int count = 0;
    mutable int next = 0;
    // For a larger tree: each name's first property, by the name's pooled address.
    std::unordered_map<const void*, const juce::var*> byName;
};

// The property names a value with modulation slots is read under, made once by a reader
// that keeps them (making an identifier from text looks it up in the process's pool): the
// value, the source and depth of each of its first `numSlots` slots, and whether its slots
// are in use where the unit records that (`activeId`, none when empty).
struct SlotKeys
{
    SlotKeys() = default;
    explicit SlotKeys (const juce::String& id, const juce::String& activeId = {}, int numSlots = 2);

    juce::Identifier value, active;
    std::array<juce::Identifier, 2> source, depth;
};

// Property readers that go through the text form, so a tree made by the writer and one
// rebuilt from XML attributes read the same. A missing property, text that is not a
// finite number, or (for ranged reads) anything outside [lo, hi] falls back or clamps.
float readFloat (const juce::ValueTree& t, const juce::Identifier& name, float def);
float readFloatInRange (const juce::ValueTree& t, const juce::Identifier& name, float def, float lo, float hi);
int readInt (const juce::ValueTree& t, const juce::Identifier& name, int def, int lo, int hi);
bool readSwitch (const juce::ValueTree& t, const juce::Identifier& name);

// The same through a cursor.
float readFloat (const PropertyCursor& t, const juce::Identifier& name, float def);
float readFloatInRange (const PropertyCursor& t, const juce::Identifier& name, float def, float lo, float hi);
int readInt (const PropertyCursor& t, const juce::Identifier& name, int def, int lo, int hi);
bool readSwitch (const PropertyCursor& t, const juce::Identifier& name);

// The number juce::String::getDoubleValue reads from a zero-terminated UTF-8 text, to the
// bit, found faster for the plain decimals a state is made of.
double numberFromText (const char* utf8) noexcept;

// The number of a text that is one finite decimal number and nothing else (a sign, digits
// with at most one point, an exponent; no spaces, no "nan" or "inf"), read as
// numberFromText reads it; nothing for any other text. For numbers typed by a user,
// where "1-2" or "12.0.5" is a mistake rather than 1 or 12.
std::optional<double> wholeNumberFromText (const char* utf8) noexcept;
} // namespace vykdata
