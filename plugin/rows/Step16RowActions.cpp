/*
 * Maps a row number to the parameter families behind it and hands them to applyRow with the action
 * and the step locks. The overload without locks forwards to the other.
 */
#include "plugin/rows/LockedModeRows.h"
#include "plugin/ParamBase.h"
#include "core/UnitParams.h"

namespace vykrows
{
void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action, juce::uint16 lockedSteps)
{
    using namespace vykparams;
    static const RowFamily pitch[] = { { rowOf<Step16> (NoteRows::pitch), 2, 0, 11, true } };
    static const RowFamily oct[] = { { rowOf<Step16> (NoteRows::oct), 1, -2, 2, true } };
    static const RowFamily velo[] = { { rowOf<Step16> (NoteRows::velo), 1, 0, 1, false } };
    static const RowFamily gate[] = { { rowOf<Step16> (NoteRows::gate), 1, 0, 1, false } };
    // Row 4 covers two families, so one press changes both under the same locks.
    static const RowFamily actions[] = { { rowOf<Step16> (Step16::stepAct), 0, 0, 7, true }, { rowOf<Step16> (Step16::divMul), 0, 0, 1, true } };
    static const RowFamily prob[] = { { rowOf<Step16> (Step16::prob), 0, 0, 1, false } };
    struct Entry
    {
        const RowFamily* families;
        int count;
    };
    // The pointer drops the array's length, so each count must match its table above.
    static const Entry rows[] = { { pitch, 1 }, { oct, 1 }, { velo, 1 }, { gate, 1 }, { actions, 2 }, { prob, 1 } };

    // With six entries, rows 0 to 5 pass; -1 or 6 changes nothing.
    if (row < 0 || row >= (int) std::size (rows))
        return;
    applyRow (params, random, rows[row].families, rows[row].count, action, lockedSteps);
}

void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action)
{
    step16Row (params, random, row, action, 0);
}
} // namespace vykrows
