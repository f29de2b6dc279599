#include "engines/sequencer/ModeRowActions.h"
#include "core/ParamBase.h"

namespace vykrows
{
void acidRow (VykValueTreeHandler&, juce::Random&, int, int) {}
}
