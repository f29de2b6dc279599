#pragma once

#include <juce_core/juce_core.h>

class VykValueTreeHandler;

// The sequencer editors' randomise (action 0) and initialise (action 1) buttons, one
// per editor row (or Euclid track), acting on host parameters through the parameter
// layer so that the host, the undo history and every control follow.
namespace vykrows
{
void acidRow (VykValueTreeHandler& params, juce::Random& random, int row, int action);
void darkRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, bool flag);
void darkRotate (VykValueTreeHandler& params, int direction);
void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action);
void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action);
void euclidRow (VykValueTreeHandler& params, juce::Random& random, int track, int action);
}
