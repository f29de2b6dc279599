/*
 * Applies one action to all 16 steps of each given row family, with ranges and slot counts taken
 * from the family entry. Action 0 draws new values for unlocked steps, action 1 restores profile
 * defaults and zeroes the slots, and other actions change nothing.
 */
#include "plugin/rows/LockedModeRows.h"
#include "plugin/ParamBase.h"
#include "core/UnitParams.h"

namespace vykrows
{
void applyRow (VykValueTreeHandler& params, juce::Random& random, const RowFamily* families, int numFamilies,
               int action, juce::uint16 lockedSteps)
{
    auto set = [&params] (const juce::String& id, float value)
    {
        const int index = params.paramProfile.indexOf (id);
        if (index >= 0)
            params.setValueToValueTree (index, value);
    };

    for (int f = 0; f < numFamilies; ++f)
    {
        const auto& fam = families[f];
        for (int n = 1; n <= 16; ++n)
        {
            const auto id = vykparams::stepId (fam.id, n);
            if (action == 0)
            {
                if ((lockedSteps >> (n - 1)) & 1)
                    continue;
                // The + 1 makes hi reachable: for -2..2, nextInt (5) gives 0..4, which lands on
                // -2..2. The float draw stays within the same bounds without rounding to whole
                // numbers.
                const float v = fam.whole ? fam.lo + (float) random.nextInt ((int) (fam.hi - fam.lo) + 1)
                                          : fam.lo + (fam.hi - fam.lo) * random.nextFloat();
                set (id, v);
            }
            else if (action == 1)
            {
                const int index = params.paramProfile.indexOf (id);
                if (index >= 0)
                    params.setValueToValueTree (index, params.paramProfile.getDefVal (index));
                // Slots are numbered from 1, and a family with numSlots 0 skips this loop.
                for (int k = 1; k <= fam.numSlots; ++k)
                {
                    set (vykparams::sourceId (id, k), 0.0f);
                    set (vykparams::depthId (id, k), 0.0f);
                }
            }
        }
    }
}
} // namespace vykrows
