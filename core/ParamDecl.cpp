/*
 * Appends parameter declarations to a list in which an entry's position is the number of entries
 * added before it. The group and row helpers all end in add or addStep, so the order of calls
 * alone fixes the positions that decoders use, and moving a call shifts the entries after it. A
 * declaration calls expect just before adding the entry meant for a named offset.
 */
#include "core/ParamDecl.h"

namespace vykparams
{
void DeclList::add (const juce::String& id, const juce::String& name, float start, float end, bool whole, float def)
{
    entries.push_back ({ id, name, start, end, whole, def, {} });
}

juce::String sourceId (const juce::String& id, int k) { return id + "_modsrc" + juce::String (k); }
juce::String depthId (const juce::String& id, int k) { return id + "_moddep" + juce::String (k); }
juce::String stepId (const juce::String& row, int n) { return row + juce::String (n); }
// The mark is looked for anywhere in the ID, so an ID that contains it for another reason would
// count as a slot's.
bool isSourceId (const juce::String& id) { return id.contains ("_modsrc"); }
bool isDepthId (const juce::String& id) { return id.contains ("_moddep"); }
bool isSlotId (const juce::String& id) { return isSourceId (id) || isDepthId (id); }

void DeclList::addStep (const juce::String& row, int n, const juce::String& name, float start, float end, bool whole,
                        float def)
{
    entries.push_back ({ stepId (row, n), name, start, end, whole, def, row });
}

void DeclList::addSource (const juce::String& id, const juce::String& stem, int k)
{
    add (sourceId (id, k), stem + " ModS" + juce::String (k), 0.0f, 12.0f, true, 0.0f);
}

void DeclList::addDepth (const juce::String& id, const juce::String& stem, int k)
{
    add (depthId (id, k), stem + " ModD" + juce::String (k), -1.0f, 1.0f, false, 0.0f);
}

void DeclList::addSlots (const juce::String& id, const juce::String& stem, int numSlots)
{
    for (int k = 1; k <= numSlots; ++k)
        addSource (id, stem, k);
    for (int k = 1; k <= numSlots; ++k)
        addDepth (id, stem, k);
}

void DeclList::addGroup (const juce::String& id, const juce::String& name, float start, float end, bool whole,
                         float def, const juce::String& stem)
{
    add (id, name, start, end, whole, def);
    addSlots (id, stem.isEmpty() ? name : stem, 2);
}

// With count 16 and numSlots 2 the values take positions 0 to 15 of the row, the sources 16 to 47
// and the depths 48 to 79; source k of step n lies at 16 + (n - 1) * 2 + k - 1.
void DeclList::addStepRow (const juce::String& id, const juce::String& name, int count, float start, float end,
                           bool whole, float def, int numSlots)
{
    for (int n = 1; n <= count; ++n)
        addStep (id, n, name + juce::String (n), start, end, whole, def);
    for (int n = 1; n <= count; ++n)
        for (int k = 1; k <= numSlots; ++k)
            addSource (stepId (id, n), name + juce::String (n), k);
    for (int n = 1; n <= count; ++n)
        for (int k = 1; k <= numSlots; ++k)
            addDepth (stepId (id, n), name + juce::String (n), k);
}

// A failed check is kept: a later match does not set the flag back to true.
void DeclList::expect (int offset) noexcept
{
    // Not an assertion: a test checks every declaration, and one checks that a misplaced
    // offset is reported here.
    if (size() != offset)
        consistent = false;
}
} // namespace vykparams
