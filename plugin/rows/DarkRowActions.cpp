#include "plugin/rows/ModeRowActions.h"
#include "plugin/ParamBase.h"

namespace vykrows
{
namespace
{
    constexpr const char* slotSuffixes[] = { "_modsrc1", "_modsrc2", "_moddep1", "_moddep2" };

    int indexOf (VykValueTreeHandler& params, const juce::String& id) { return params.paramProfile.indexOf (id); }

    void setById (VykValueTreeHandler& params, const juce::String& id, float value)
    {
        const int index = indexOf (params, id);
        if (index >= 0)
            params.setValueToValueTree (index, value);
    }

    // One row of the steps first..last: 0 pitch knobs, 1 trigger buttons, 2 flow buttons.
    void darkRowRange (VykValueTreeHandler& params, juce::Random& random, int row, int action,
                       int first, int last, StepLocks locked)
    {
        for (int step = first; step <= last; ++step)
        {
            const auto n = juce::String (step + 1);
            const bool keep = action == 0 && (locked & (1u << step)) != 0;
            if (keep)
                continue;

            if (row == 0)
            {
                const auto id = "darkseq_pitch" + n;
                setById (params, id, action == 0 ? random.nextFloat() : 0.0f);
                if (action == 1)
                    for (const auto* suffix : slotSuffixes)
                        setById (params, id + suffix, 0.0f);
            }
            else
            {
                const auto id = (row == 1 ? "darkseq_buttona" : "darkseq_buttonb") + n;
                setById (params, id, action == 0 ? (float) random.nextInt (3) : 0.0f);
            }
        }
    }
} // namespace

void darkRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, bool flag)
{
    darkRow (params, random, row, action, flag, 0);
}

void darkRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, bool flag, StepLocks locked)
{
    const int first = flag ? 0 : 8, last = flag ? 7 : 15;
    if (row >= 0 && row <= 2)
        darkRowRange (params, random, row, action, first, last, locked);
    else if (row == 3)
        for (int r = 0; r <= 2; ++r)
            darkRowRange (params, random, r, action, first, last, locked);
}

void darkRotate (VykValueTreeHandler& params, int direction)
{
    if (direction != 0 && direction != 1)
        return;

    // The per-step parameters that travel with a step: pitch, its four slots, both buttons.
    std::array<std::vector<int>, 16> indices;
    for (int step = 0; step < 16; ++step)
    {
        const auto n = juce::String (step + 1);
        auto& list = indices[(size_t) step];
        list.push_back (indexOf (params, "darkseq_pitch" + n));
        for (const auto* suffix : slotSuffixes)
            list.push_back (indexOf (params, "darkseq_pitch" + n + suffix));
        list.push_back (indexOf (params, "darkseq_buttona" + n));
        list.push_back (indexOf (params, "darkseq_buttonb" + n));
        for (int i : list)
            if (i < 0)
                return;
    }

    std::array<std::array<float, 7>, 16> values {};
    for (size_t step = 0; step < 16; ++step)
        for (size_t k = 0; k < 7; ++k)
            params.getValueFromValueTree (values[step][k], indices[step][k]);

    // Left: step s takes the values of step s + 1 (step 16 those of step 1).
    const int shift = direction == 0 ? 1 : 15;
    for (size_t step = 0; step < 16; ++step)
    {
        const auto& source = values[(step + (size_t) shift) % 16];
        for (size_t k = 0; k < 7; ++k)
            params.setValueToValueTree (indices[step][k], source[k]);
    }
}
} // namespace vykrows
