#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// Host-parameter declarations. Each parameter's ID, display name, range and default are
// written once, in a unit's declaration (core/UnitParams.h): the list holds the unit's
// parameters in its data model's ID order. The host-parameter table and the data
// model's ID list are both built from it, and the model decodes list positions through
// the named offsets that stand beside the declaration.
namespace vykparams
{
struct Decl
{
    juce::String id, name;
    float start = 0.0f, end = 1.0f;
    bool whole = false;
    float def = 0.0f;
    juce::String row; // an entry of a per-step row: the row's ID (see stepId)
};

// The IDs built from another ID: modulation slot k (1 or 2) of a value, its source
// "<id>_modsrc<k>" and its depth "<id>_moddep<k>"; step n (from 1) of a per-step row
// "<row><n>".
juce::String sourceId (const juce::String& id, int k);
juce::String depthId (const juce::String& id, int k);
juce::String stepId (const juce::String& row, int n);
// Whether an ID names a modulation slot's source, its depth, or either.
bool isSourceId (const juce::String& id);
bool isDepthId (const juce::String& id);
bool isSlotId (const juce::String& id);

class DeclList
{
public:
    int size() const noexcept { return (int) entries.size(); }
    const Decl& operator[] (int i) const { return entries[(size_t) i]; }
    std::vector<Decl>::const_iterator begin() const noexcept { return entries.begin(); }
    std::vector<Decl>::const_iterator end() const noexcept { return entries.end(); }

    void add (const juce::String& id, const juce::String& name, float start, float end, bool whole, float def);
    // An entry of a per-step row: step n of `row`.
    void addStep (const juce::String& row, int n, const juce::String& name, float start, float end, bool whole, float def);

    // Source (0..12) and depth (-1..1) of modulation slot k: "<id>_modsrc<k>" named
    // "<stem> ModS<k>", "<id>_moddep<k>" named "<stem> ModD<k>".
    void addSource (const juce::String& id, const juce::String& stem, int k);
    void addDepth (const juce::String& id, const juce::String& stem, int k);
    // The sources of slots 1..numSlots, then their depths.
    void addSlots (const juce::String& id, const juce::String& stem, int numSlots);
    // A modulatable value: the value, then its two sources and two depths (the member
    // order of vykdata::ModValue::store).
    void addGroup (const juce::String& id, const juce::String& name, float start, float end, bool whole, float def,
                   const juce::String& stem = {});

    // Per-step values "<id>1".."<id><count>" named "<name>1"..; then, when numSlots > 0,
    // every step's sources (slot by slot within a step), then every step's depths.
    void addStepRow (const juce::String& id, const juce::String& name, int count, float start, float end,
                     bool whole, float def, int numSlots = 0);

    // Records whether the next entry lands on a named offset. A declaration calls it at
    // each offset its decoder uses; isConsistent() tells whether all of them held.
    void expect (int offset) noexcept;
    bool isConsistent() const noexcept { return consistent; }

private:
    std::vector<Decl> entries;
    bool consistent = true;
};

// A declaration built on first use and kept: `build` fills the list, which is to end
// with `count` entries.
template <typename Build>
const DeclList& declareOnce (int count, Build build)
{
    static const DeclList list = [&]
    {
        DeclList d;
        build (d);
        d.expect (count);
        return d;
    }();
    return list;
}
} // namespace vykparams
