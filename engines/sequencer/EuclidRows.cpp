/*
 * Gives the Euclid row action an empty body, so calling it changes nothing.
 */
#include "engines/sequencer/ModeRowActions.h"
#include "core/ParamBase.h"

namespace vykrows
{
void euclidRow (VykValueTreeHandler&, juce::Random&, int, int) {}
}
