/*
 * Turns scale map texts into twelve-entry tables and passes them to the audio thread. A property
 * change in scaleTree leads to setNewScaleWithString, which ignores a repeat of the last text,
 * parses a new one and posts the table; takePendingTable collects it.
 */
#include "engines/midifx/ScaleData.h"
#include "core/UnitParams.h"

using P = vykparams::Scale;

MidiFxScaleData::MidiFxScaleData (juce::ValueTree tree) : MidiFxDataModelBase ("MidiFX_Scale", P::declare()), scaleTree (tree)
{
    addGroup (P::root, root);
    // JUCE ties a listener to this very ValueTree object, not to the data it shares, so the member
    // must live as long as the listening does.
    scaleTree.addListener (this);
}

MidiFxScaleData::~MidiFxScaleData()
{
    scaleTree.removeListener (this);
}

void MidiFxScaleData::storeAt (int i, float value)
{
    if (! storeShared (i, value) && i == P::rootShift)
        rootShift.store (vykdata::toSwitch (value));
}

void MidiFxScaleData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    writeGroups();
    unitTree.setProperty (idAt (P::rootShift), rootShift.load(), nullptr);
    // The lock guards lastScaleString, which setNewScaleWithString changes under the same lock.
    const juce::ScopedLock sl (lock);
    unitTree.setProperty ("fx_scale_table", lastScaleString, nullptr);
}

MidiFxScaleData::Table MidiFxScaleData::identityTable() noexcept
{
    Table t {};
    for (int i = 0; i < tableSize; ++i)
        t[(size_t) i] = i;
    return t;
}

MidiFxScaleData::Table MidiFxScaleData::parseScaleString (const juce::String& text)
{
    // The six characters of the prefix are skipped unread; the rest is split at white
    // space, so a run of blanks is one separator. Only the first twelve words count.
    auto t = identityTable();
    const auto isBlank = [] (juce::juce_wchar c)
    { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto p = text.getCharPointer();
    for (int skipped = 0; skipped < 6 && ! p.isEmpty(); ++skipped)
        ++p;
    for (int k = 0; k < tableSize; ++k)
    {
        while (isBlank (*p))
            ++p;
        if (p.isEmpty())
            break;
        const auto wordStart = p;
        while (! p.isEmpty() && ! isBlank (*p))
            ++p;
        // "SCALE:0 -5 14" gives 0, -1 and 12, and entries 3 to 11 keep the identity they started
        // with.
        const int v = juce::jmin (vykfx::leadingInt (juce::String (wordStart, p)), 12);
        t[(size_t) k] = v < 0 ? -1 : v;
    }
    return t;
}

void MidiFxScaleData::setNewScaleWithString (const juce::String& text)
{
    {
        const juce::ScopedLock sl (lock);
        if (text == lastScaleString)
            return;
        // Stored even when empty: the engine keeps its map, but sending the former text again then
        // counts as new and is posted.
        lastScaleString = text;
    }
    if (text.isEmpty())
        return;
    const auto parsed = parseScaleString (text);
    scaleMap.post ([&parsed] (Table& t)
                   { t = parsed; });
}

void MidiFxScaleData::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    setNewScaleWithString (tree.getProperty (property).toString());
}

bool MidiFxScaleData::takePendingTable (Table& target) noexcept
{
    return scaleMap.tryTake ([&target] (const Table& t)
                             { target = t; });
}
