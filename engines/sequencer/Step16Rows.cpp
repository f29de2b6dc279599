/*
 * Gives step16Row an empty body, so a call changes no parameter.
 */
#include "engines/sequencer/ModeRowActions.h"
#include "core/ParamBase.h"

namespace vykrows
{
void step16Row (VykValueTreeHandler&, juce::Random&, int, int) {}
}
