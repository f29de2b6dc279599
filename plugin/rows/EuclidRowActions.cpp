#include "plugin/rows/ModeRowActions.h"
#include "plugin/ParamBase.h"

namespace vykrows
{
namespace
{
    const char* const rhythmGroups[] = { "_steps", "_pulse", "_rot" };
    const char* const initGroups[] = { "_steps", "_pulse", "_rot", "_pitch" };
    const char* const slotSuffixes[] = { "_modsrc1", "_modsrc2", "_moddep1", "_moddep2" };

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
    const auto base = "euclid_trk" + juce::String (track + 1);

    if (action == 0)
    {
        // Stored values are counts minus one: steps s gives s + 1 steps.
        const int steps = random.nextInt (16); // 1..16 steps
        const int pulse = random.nextInt (steps + 1); // 1 pulse up to every step
        const int rot = random.nextInt (steps + 1); // 0 up to length - 1
        const int values[] = { steps, pulse, rot };
        for (int i = 0; i < 3; ++i)
            setById (params, base + rhythmGroups[i], (float) values[i]);
    }
    else if (action == 1)
    {
        for (auto* g : initGroups)
        {
            const auto id = base + g;
            const int index = params.paramProfile.indexOf (id);
            if (index >= 0)
                params.setValueToValueTree (index, params.paramProfile.getDefVal (index));
            for (auto* s : slotSuffixes)
                setById (params, id + s, 0.0f);
        }
    }
}
} // namespace vykrows
