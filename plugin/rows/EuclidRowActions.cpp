#include "plugin/rows/ModeRowActions.h"
#include "plugin/ParamBase.h"
#include "core/UnitParams.h"

namespace vykrows
{
namespace
{
    using vykparams::Euclid;
    const int rhythmGroups[] = { Euclid::steps, Euclid::pulse, Euclid::rot };
    const int initGroups[] = { Euclid::steps, Euclid::pulse, Euclid::rot, Euclid::pitch };

    void setById (VykValueTreeHandler& params, const juce::String& id, float value)
    {
        const int index = params.paramProfile.indexOf (id);
        if (index >= 0)
            params.setValueToValueTree (index, value);
    }
} // namespace

// Track button of the Euclid editor (track 0..3). Randomise draws a new rhythm: a
// step count, a pulse count within it and a rotation within it. Initialise puts the
// rhythm and the pitch back to the track's defaults and clears their modulation slots.
void euclidRow (VykValueTreeHandler& params, juce::Random& random, int track, int action)
{
    if (! juce::isPositiveAndBelow (track, 4))
        return;
    auto groupId = [track] (int group)
    { return vykparams::idOf<Euclid> (track * Euclid::trackSize + group); };

    if (action == 0)
    {
        // Stored values are counts minus one: steps s gives s + 1 steps.
        const int steps = random.nextInt (16); // 1..16 steps
        const int pulse = random.nextInt (steps + 1); // 1 pulse up to every step
        const int rot = random.nextInt (steps + 1); // 0 up to length - 1
        const int values[] = { steps, pulse, rot };
        for (int i = 0; i < 3; ++i)
            setById (params, groupId (rhythmGroups[i]), (float) values[i]);
    }
    else if (action == 1)
    {
        for (int g : initGroups)
        {
            const auto& id = groupId (g);
            const int index = params.paramProfile.indexOf (id);
            if (index >= 0)
                params.setValueToValueTree (index, params.paramProfile.getDefVal (index));
            for (const auto& slot : slotIds (id))
                setById (params, slot, 0.0f);
        }
    }
}
} // namespace vykrows
