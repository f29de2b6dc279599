/*
 * Randomises or resets one row of Acid parameters over 16 steps. The row number picks a table
 * entry, which supplies the parameter family, the default and the random draw. Each step's ID is
 * built from that family, and its value is written through the index the ID resolves to. The
 * overload without a lock mask forwards with no step locked.
 */
#include "plugin/rows/ModeRowActions.h"
#include "plugin/ParamBase.h"
#include "core/UnitParams.h"

namespace vykrows
{
namespace
{
    // One editor row: its per-step parameter family, whether it has modulation slots, its
    // default and how a random value is drawn.
    struct AcidRowInfo
    {
        int row; // position of the row's first step
        bool hasSlots;
        float def;
        float (*draw) (juce::Random&);
    };

    // The row argument indexes this table directly, so the order of entries is the row numbering:
    // 0 is pitch, 5 is prob.
    const AcidRowInfo acidRows[] = {
        { vykparams::Acid::pitch, true, 0.0f, [] (juce::Random& r)
          { return (float) r.nextInt (12); } }, // pitch classes C..B
        { vykparams::Acid::oct, true, 0.0f, [] (juce::Random& r)
          { return (float) (r.nextInt (5) - 2); } },
        { vykparams::Acid::acc, true, 0.0f, [] (juce::Random& r)
          { return (float) r.nextInt (2); } },
        { vykparams::Acid::sld, true, 0.0f, [] (juce::Random& r)
          { return (float) r.nextInt (2); } },
        { vykparams::Acid::on, true, 1.0f, [] (juce::Random& r)
          { return (float) r.nextInt (2); } },
        { vykparams::Acid::prob, false, 1.0f, [] (juce::Random& r)
          { return r.nextFloat(); } },
    };

    void setById (VykValueTreeHandler& params, const juce::String& id, float value)
    {
        const int index = params.paramProfile.indexOf (id);
        if (index >= 0)
            params.setValueToValueTree (index, value);
    }
} // namespace

void acidRow (VykValueTreeHandler& params, juce::Random& random, int row, int action)
{
    acidRow (params, random, row, action, 0);
}

void acidRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, StepLocks locked)
{
    if (! juce::isPositiveAndBelow (row, (int) std::size (acidRows)))
        return;
    const auto& info = acidRows[row];

    for (int step = 0; step < 16; ++step)
    {
        const auto id = vykparams::stepId (vykparams::rowOf<vykparams::Acid> (info.row), step + 1);
        if (action == 0)
        {
            // Bit s guards step s + 1, so a mask of 5 keeps steps 1 and 3. A locked step draws
            // nothing from the generator.
            if ((locked & (1u << step)) == 0)
                setById (params, id, info.draw (random));
        }
        else
        {
            // Every non-zero action resets the value, locked or not; only action 1 goes on to zero
            // the slots.
            setById (params, id, info.def);
            if (action == 1 && info.hasSlots)
                for (const auto& slot : slotIds (id))
                    setById (params, slot, 0.0f);
        }
    }
}
} // namespace vykrows
