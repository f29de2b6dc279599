#include "plugin/rows/LockedModeRows.h"
#include "plugin/ParamBase.h"

namespace vykrows
{
void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action, juce::uint16 lockedSteps)
{
    // Pitch draws 0..11 like the Hexa cells: the octave above is the octave row's job.
    static const RowFamily pitch[] = { { "m5816_pitch", 2, 0, 11, true } };
    static const RowFamily oct[] = { { "m5816_oct", 1, -2, 2, true } };
    static const RowFamily velo[] = { { "m5816_velo", 1, 0, 1, false } };
    static const RowFamily gate[] = { { "m5816_gate", 1, 0, 1, false } };
    static const RowFamily count[] = { { "m5816_scount", 0, 0, 6, true } };
    static const RowFamily slide[] = { { "m5816_sld", 0, 0, 1, true } };
    static const RowFamily skip[] = { { "m5816_skip", 0, 0, 1, true } };
    static const RowFamily onOff[] = { { "m5816_on", 0, 0, 1, true } };
    static const RowFamily prob[] = { { "m5816_prob", 0, 0, 1, false } };
    static const RowFamily* rows[] = { pitch, oct, velo, gate, count, slide, skip, onOff, prob };

    if (row < 0 || row >= (int) std::size (rows))
        return;
    applyRow (params, random, rows[row], 1, action, lockedSteps);

    // Initialising the step actions also restores every sub-step switch and connection.
    if (row == 4 && action == 1)
        for (int n = 1; n <= 16; ++n)
        {
            const auto step = "m5816_step" + juce::String (n);
            for (int k = 1; k <= 4; ++k)
                if (const int i = params.paramProfile.indexOf (step + "_subonoff" + juce::String (k)); i >= 0)
                    params.setValueToValueTree (i, 1.0f);
            for (int k = 1; k <= 3; ++k)
                if (const int i = params.paramProfile.indexOf (step + "_subconnect" + juce::String (k)); i >= 0)
                    params.setValueToValueTree (i, 0.0f);
        }
}

void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action)
{
    m5816Row (params, random, row, action, 0);
}
} // namespace vykrows
