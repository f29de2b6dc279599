#include "engines/midifx/HarmonizerData.h"
#include "core/UnitParams.h"

using P = vykparams::Harmonizer;

namespace
{
// Members of a modulatable group in this unit's ID order: value, source 1, depth 1,
// source 2, depth 2 (ModValue::store numbering: 0 value, 1..2 sources, 3..4 depths).
constexpr int alternatingMember[vykdata::groupSize] = { 0, 1, 3, 2, 4 };
} // namespace

MidiFxHarmonizerData::MidiFxHarmonizerData() : MidiFxDataModelBase ("MidiFX_Harmonizer", P::declare())
{
    for (auto& r : velRatio)
        r.value.store (1.0f);
}

// The voices take every position after the on/off switch: a parameter after the last
// voice needs its own store below before this changes.
static_assert (P::firstVoice + MidiFxHarmonizerData::numVoices * P::voiceSize == P::count, "a position after the voices");
static_assert (P::interval + vykdata::groupSize <= P::velRatio && P::velRatio + vykdata::groupSize <= P::voiceSize,
               "a voice's groups lie inside the voice");

void MidiFxHarmonizerData::storeAt (int i, float value)
{
    if (storeShared (i, value) || i < P::firstVoice || i >= P::firstVoice + numVoices * P::voiceSize)
        return;
    const auto voice = (size_t) ((i - P::firstVoice) / P::voiceSize);
    const int offset = (i - P::firstVoice) % P::voiceSize;
    if (offset < P::velRatio)
        interval[voice].store (alternatingMember[offset - P::interval], value); // recomputes the active flag
    else
        velRatio[voice].store (alternatingMember[offset - P::velRatio], value);
}

void MidiFxHarmonizerData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    for (int i = 0; i < numVoices; ++i)
    {
        const int first = P::firstVoice + i * P::voiceSize;
        writeGroup (unitTree, idAt (first + P::interval), interval[(size_t) i]);
        writeGroup (unitTree, idAt (first + P::velRatio), velRatio[(size_t) i]);
    }
}
