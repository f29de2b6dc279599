#include "plugin/rows/ModeRowActions.h"
#include "plugin/ParamBase.h"

namespace vykrows
{
namespace
{
    // One editor row: its per-step parameter family, whether it has modulation slots, its
    // default and how a random value is drawn.
    struct AcidRowInfo
    {
        const char* id;
        bool hasSlots;
        float def;
        float (*draw) (juce::Random&);
    };

    const AcidRowInfo acidRows[] = {
        { "seq_pitch", true, 0.0f, [] (juce::Random& r)
          { return (float) r.nextInt (12); } }, // pitch classes C..B
        { "seq_oct", true, 0.0f, [] (juce::Random& r)
          { return (float) (r.nextInt (5) - 2); } },
        { "seq_acc", true, 0.0f, [] (juce::Random& r)
          { return (float) r.nextInt (2); } },
        { "seq_sld", true, 0.0f, [] (juce::Random& r)
          { return (float) r.nextInt (2); } },
        { "seq_on", true, 1.0f, [] (juce::Random& r)
          { return (float) r.nextInt (2); } },
        { "seq_prob", false, 1.0f, [] (juce::Random& r)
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
        const auto id = info.id + juce::String (step + 1);
        if (action == 0)
        {
            if ((locked & (1u << step)) == 0)
                setById (params, id, info.draw (random));
        }
        else
        {
            setById (params, id, info.def);
            if (action == 1 && info.hasSlots)
                for (const char* suffix : { "_modsrc1", "_modsrc2", "_moddep1", "_moddep2" })
                    setById (params, id + suffix, 0.0f);
        }
    }
}
} // namespace vykrows
