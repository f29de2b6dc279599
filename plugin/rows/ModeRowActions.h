#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include "core/ParamDecl.h"

class VykValueTreeHandler;

// The sequencer editors' randomise (action 0) and initialise (action 1) buttons, one
// per editor row (or Euclid track), acting on host parameters through the parameter
// layer so that the host, the undo history and every control follow.
namespace vykrows
{
// Step locks held by an editor: bit s (0..15) set means step s keeps its values when its
// row is randomised. Initialising a row ignores the locks.
using StepLocks = juce::uint32;

// A value's two modulation slots, in the order the rows clear and carry them: both
// sources, then both depths.
inline std::array<juce::String, 4> slotIds (const juce::String& id)
{
    return { vykparams::sourceId (id, 1), vykparams::sourceId (id, 2), vykparams::depthId (id, 1),
             vykparams::depthId (id, 2) };
}

// Acid rows: 0 pitch, 1 octave, 2 accent, 3 slide, 4 on/off, 5 probability.
void acidRow (VykValueTreeHandler& params, juce::Random& random, int row, int action);
void acidRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, StepLocks locked);
// Dark rows: 0 pitch, 1 trigger buttons, 2 flow buttons (each for the bank named by
// `flag`: true steps 1-8, false steps 9-16), 3 all three rows of that bank.
void darkRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, bool flag);
void darkRow (VykValueTreeHandler& params, juce::Random& random, int row, int action, bool flag, StepLocks locked);
// Rotates every Dark step (pitch with its slots and both buttons) by one step:
// direction 0 to the left (step 1's values go to step 16), 1 to the right.
void darkRotate (VykValueTreeHandler& params, int direction);
void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action);
void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action);
void euclidRow (VykValueTreeHandler& params, juce::Random& random, int track, int action);
} // namespace vykrows
