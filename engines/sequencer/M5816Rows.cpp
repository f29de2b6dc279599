/*
 * Gives m5816Row an empty body, so a call changes no parameter.
 */
#include "engines/sequencer/ModeRowActions.h"
#include "core/ParamBase.h"

namespace vykrows
{
void m5816Row (VykValueTreeHandler&, juce::Random&, int, int) {}
}
