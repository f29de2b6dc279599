/*
 * Holds what the effect units share: reading modulation, moving notes, and storing settings by
 * list position. A setting arrives by ID or position, passes through the model's storeAt(), and is
 * then counted as a change, which tells engines to drop what they had worked out. For a preset the
 * way is reversed, from the atomic fields into the unit tree and then into a copy.
 */
#include "engines/midifx/MidiFxBase.h"

int vykfx::leadingInt (juce::StringRef token) noexcept
{
    auto p = token.text;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }
    int v = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Further digits are skipped once the value has six, so 12345678 gives 123456.
        if (v < 100000)
            v = v * 10 + (int) (*p - '0');
        ++p;
    }
    return negative ? -v : v;
}

//==============================================================================
VykMidiFxProcBase::VykMidiFxProcBase() : depthCurve (Scurve<float>::acquire()) {}

float VykMidiFxProcBase::getModSig (const juce::dsp::AudioBlock<float>& block, int src1, float dep1,
                                    int src2, float dep2, int pos) const noexcept
{
    const int numChannels = (int) block.getNumChannels();
    const int len = (int) block.getNumSamples();

    auto slot = [&] (int src, float dep) -> float
    {
        // Sources count from 1 and channels from 0. The length check also keeps the maximum scan
        // below from reading an empty channel, and depth 0 must not reach depthGain(), where it
        // marks a free entry.
        if (src < 1 || src > numChannels || dep == 0.0f || len <= 0 || ! std::isfinite (dep))
            return 0.0f;
        const float* ch = block.getChannelPointer ((size_t) (src - 1));
        const float v = modPeaks != nullptr ? (pos >= 0 ? modPeaks->value (block, src - 1, juce::jmin (pos, len - 1))
                                                        : modPeaks->peak (block, src - 1))
                                            : (pos >= 0 ? ch[juce::jmin (pos, len - 1)] : *std::max_element (ch, ch + len));
        return v * depthGain (dep);
    };

    const float sum = slot (src1, dep1) + slot (src2, dep2);
    constexpr float limit = 0.999999f;
    // Slots of 0.8 and 0.7 add up to 1.5 and return 0.999999.
    return std::isfinite (sum) ? juce::jlimit (-limit, limit, sum) : 0.0f;
}

float VykMidiFxProcBase::depthGain (float depth) const noexcept
{
    // A unit reads the same few depths block after block; a depth keeps its place.
    juce::uint32 bits;
    std::memcpy (&bits, &depth, sizeof (bits));
    // The top two bits of the product pick one of the four entries. Two depths sharing an entry
    // replace each other, which costs a new calculation but never gives a wrong gain. This const
    // method writes the table without a lock, so one engine must not be read from two threads at
    // once.
    auto& known = knownGains[(bits * 2654435761u) >> 30];
    if (known.depth != depth)
        known = { depth, depthCurve->calcModDep (depth) };
    return known.gain;
}

// Clamping loses the distance: note 120 moved up 12 becomes 127, and moving it back down gives
// 115.
void VykMidiFxProcBase::shiftAll (std::vector<NoteEvent>& events, std::vector<FxNoteEvent>& harmony,
                                  std::vector<FxNoteEvent>& echoes, int semitones) noexcept
{
    for (auto& e : events)
        if (isEditable (e))
            e.note = vykfx::clampNote (e.note + semitones);
    for (auto* list : { &harmony, &echoes })
        for (auto& e : *list)
            if (isEditable (e))
                e.note = vykfx::clampNote (e.note + semitones);
}

//==============================================================================
MidiFxDataModelBase::MidiFxDataModelBase (const juce::Identifier& type, const vykparams::DeclList& decl)
    : unitTreeType (type), declaration (decl)
{
    // Called from the constructor, this runs the base version even if a derived model overrides
    // it.
    createParamMap();
}

// The new tree holds no values until updateVtState() writes them.
void MidiFxDataModelBase::createParamMap()
{
    unitTree = juce::ValueTree (unitTreeType);
    paramIDs.assign (declaration);
}

void MidiFxDataModelBase::addGroup (int first, vykdata::ModValue& group) noexcept
{
    jassert (numGroups < maxGroups);
    // In a release build a group beyond the eighth is dropped, so its positions are neither stored
    // nor written by the base.
    if (numGroups < maxGroups)
        groups[(size_t) numGroups++] = { first, &group };
}

bool MidiFxDataModelBase::storeShared (int pos, float value) noexcept
{
    if (pos == onoffPosition)
    {
        onoff.store (vykdata::toSwitch (value));
        return true;
    }
    for (int g = 0; g < numGroups; ++g)
    {
        const auto& [first, group] = groups[(size_t) g];
        // With a group starting at 4, position 6 is its member 2. The first match wins, so groups
        // must not overlap.
        if (pos >= first && pos < first + vykdata::groupSize)
        {
            group->store (pos - first, value);
            return true;
        }
    }
    return false;
}

void MidiFxDataModelBase::writeGroups()
{
    for (int g = 0; g < numGroups; ++g)
        writeGroup (unitTree, idAt (groups[(size_t) g].first), *groups[(size_t) g].group);
}

void MidiFxDataModelBase::updateVtState()
{
    if (unitTree.isValid())
        writeGroups();
}

// The result tells whether the ID belongs to this model, not whether the value changed.
bool MidiFxDataModelBase::isContain (const juce::String& id, float value)
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    store (pos, value);
    return true;
}

juce::ValueTree MidiFxDataModelBase::getVtForSaveingPreset()
{
    updateVtState();
    // The copy keeps later updates of the unit tree out of the preset.
    return unitTree.createCopy();
}

void MidiFxDataModelBase::writeGroup (juce::ValueTree& tree, const juce::String& id, const vykdata::ModValue& v)
{
    tree.setProperty (id, v.value.load(), nullptr);
    for (int k = 0; k < 2; ++k)
    {
        // Slot IDs count from 1, the arrays from 0.
        tree.setProperty (vykparams::sourceId (id, k + 1), v.modSrc[k].load(), nullptr);
        tree.setProperty (vykparams::depthId (id, k + 1), v.modDep[k].load(), nullptr);
    }
}
