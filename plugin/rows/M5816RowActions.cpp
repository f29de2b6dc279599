/*
 * Maps a M5816 row number to its parameter family and hands the work to applyRow, which does the
 * drawing, locking and resetting. Resetting row 4 needs a second pass here, since its sub-step
 * switches and connections are not part of the per-step family.
 */
#include "plugin/rows/LockedModeRows.h"
#include "plugin/ParamBase.h"
#include "core/UnitParams.h"

namespace vykrows
{
void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action, juce::uint16 lockedSteps)
{
    using namespace vykparams;
    // Pitch draws 0..11 like the Hexa cells: the octave above is the octave row's job.
    static const RowFamily pitch[] = { { rowOf<M5816> (NoteRows::pitch), 2, 0, 11, true } };
    // Fields are ID, slot count, lo, hi and whole, so this row draws one of the five values -2 to
    // 2 and clears one slot on reset.
    static const RowFamily oct[] = { { rowOf<M5816> (NoteRows::oct), 1, -2, 2, true } };
    static const RowFamily velo[] = { { rowOf<M5816> (NoteRows::velo), 1, 0, 1, false } };
    static const RowFamily gate[] = { { rowOf<M5816> (NoteRows::gate), 1, 0, 1, false } };
    static const RowFamily count[] = { { rowOf<M5816> (M5816::scount), 0, 0, 6, true } };
    static const RowFamily slide[] = { { rowOf<M5816> (M5816::sld), 0, 0, 1, true } };
    static const RowFamily skip[] = { { rowOf<M5816> (M5816::skip), 0, 0, 1, true } };
    static const RowFamily onOff[] = { { rowOf<M5816> (M5816::on), 0, 0, 1, true } };
    static const RowFamily prob[] = { { rowOf<M5816> (M5816::prob), 0, 0, 1, false } };
    // Position here is the row number, so count must stay at index 4 for the extra reset below to
    // match it.
    static const RowFamily* rows[] = { pitch, oct, velo, gate, count, slide, skip, onOff, prob };

    if (row < 0 || row >= (int) std::size (rows))
        return;
    // The 1 is the length of each array above; a second family added to one of them would be
    // ignored unless this count changed too.
    applyRow (params, random, rows[row], 1, action, lockedSteps);

    // Initialising the step actions also restores every sub-step switch and connection.
    if (row == 4 && action == 1)
        for (int s = 0; s < M5816::numSteps; ++s)
        {
            // Switches lie step by step in one flat block: s = 2, k = 1 is at subOnOff + 2 *
            // numSubSteps + 1. They reset to on, whatever the lock mask says.
            for (int k = 0; k < M5816::numSubSteps; ++k)
                if (const int i = params.paramProfile.indexOf (idOf<M5816> (M5816::subOnOff + s * M5816::numSubSteps + k)); i >= 0)
                    params.setValueToValueTree (i, 1.0f);
            for (int k = 0; k < M5816::numConnections; ++k)
                if (const int i = params.paramProfile.indexOf (idOf<M5816> (M5816::subConnect + s * M5816::numConnections + k)); i >= 0)
                    params.setValueToValueTree (i, 0.0f);
        }
}

void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action)
{
    m5816Row (params, random, row, action, 0);
}
} // namespace vykrows
