/*
 * Both Dark row actions are empty and leave the tree unchanged.
 */
#include "engines/sequencer/ModeRowActions.h"
#include "core/ParamBase.h"

namespace vykrows
{
void darkRow (VykValueTreeHandler&, juce::Random&, int, int, bool) {}
void darkRotate (VykValueTreeHandler&, int) {}
}
