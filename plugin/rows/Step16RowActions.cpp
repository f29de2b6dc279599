#include "plugin/rows/LockedModeRows.h"
#include "plugin/ParamBase.h"

namespace vykrows
{
void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action, juce::uint16 lockedSteps)
{
    static const RowFamily pitch[] = { { "step16_pitch", 2, 0, 11, true } };
    static const RowFamily oct[] = { { "step16_oct", 1, -2, 2, true } };
    static const RowFamily velo[] = { { "step16_velo", 1, 0, 1, false } };
    static const RowFamily gate[] = { { "step16_gate", 1, 0, 1, false } };
    static const RowFamily actions[] = { { "step16_stepact", 0, 0, 7, true }, { "step16_stepactdivmul", 0, 0, 1, true } };
    static const RowFamily prob[] = { { "step16_prob", 0, 0, 1, false } };
    struct Entry
    {
        const RowFamily* families;
        int count;
    };
    static const Entry rows[] = { { pitch, 1 }, { oct, 1 }, { velo, 1 }, { gate, 1 }, { actions, 2 }, { prob, 1 } };

    if (row < 0 || row >= (int) std::size (rows))
        return;
    applyRow (params, random, rows[row].families, rows[row].count, action, lockedSteps);
}

void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action)
{
    step16Row (params, random, row, action, 0);
}
} // namespace vykrows
