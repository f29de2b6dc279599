/*
 * Randomises or resets half of a 16-step Dark pattern, or rotates the whole pattern by one step.
 * Row edits pass through darkRow, which turns the flag into a step range and the row number into
 * one or three passes of darkRowRange. Rotation works apart from that: it resolves every index
 * first, copies all values out, then writes them back shifted.
 */
#include "plugin/rows/ModeRowActions.h"
#include "plugin/ParamBase.h"
#include "core/UnitParams.h"

namespace vykrows
{
namespace
{
    const juce::String& rowId (int position) { return vykparams::rowOf<vykparams::Dark> (position); }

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
            // Locks count only when randomising; a reset also reaches locked steps.
            const bool keep = action == 0 && (locked & (1u << step)) != 0;
            if (keep)
                continue;

            if (row == 0)
            {
                const auto id = vykparams::stepId (rowId (vykparams::Dark::pitch), step + 1);
                // A random pitch lies from 0 up to but not including 1, and any other action
                // writes 0.
                setById (params, id, action == 0 ? random.nextFloat() : 0.0f);
                if (action == 1)
                    for (const auto& slot : slotIds (id))
                        setById (params, slot, 0.0f);
            }
            else
            {
                const auto id = vykparams::stepId (rowId (row == 1 ? vykparams::Dark::trigger : vykparams::Dark::flow), step + 1);
                // The draw gives 0, 1 or 2, and a reset gives 0. These two rows have no slots to
                // clear here.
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
    // Steps count from 0 here, so a true flag covers steps 1 to 8 and a false one steps 9 to 16.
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
        // The order of entries must be the same for every step, because values are later moved
        // between steps by their position in this list.
        auto& list = indices[(size_t) step];
        const auto pitch = vykparams::stepId (rowId (vykparams::Dark::pitch), step + 1);
        list.push_back (indexOf (params, pitch));
        for (const auto& slot : slotIds (pitch))
            list.push_back (indexOf (params, slot));
        list.push_back (indexOf (params, vykparams::stepId (rowId (vykparams::Dark::trigger), step + 1)));
        list.push_back (indexOf (params, vykparams::stepId (rowId (vykparams::Dark::flow), step + 1)));
        // One unresolved ID cancels the rotation. Nothing has been written by then, so the pattern
        // stays whole.
        for (int i : list)
            if (i < 0)
                return;
    }

    // All values are read before the first write; rotating in place would overwrite a step that
    // another step still has to copy.
    std::array<std::array<float, 7>, 16> values {};
    for (size_t step = 0; step < 16; ++step)
        for (size_t k = 0; k < 7; ++k)
            params.getValueFromValueTree (values[step][k], indices[step][k]);

    // Left: step s takes the values of step s + 1 (step 16 those of step 1).
    const int shift = direction == 0 ? 1 : 15;
    for (size_t step = 0; step < 16; ++step)
    {
        // For a right turn the shift of 15 is one step back modulo 16: index 0 reads 15, and index
        // 1 reads (1 + 15) % 16 = 0.
        const auto& source = values[(step + (size_t) shift) % 16];
        for (size_t k = 0; k < 7; ++k)
            params.setValueToValueTree (indices[step][k], source[k]);
    }
}
} // namespace vykrows
