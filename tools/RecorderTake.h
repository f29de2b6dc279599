#pragma once

#include <juce_core/juce_core.h>

class VykmarQuill2_freeAudioProcessor;

// The recorder's take of a render, as the headless host and the tests make one: the
// recorder is armed before the render (whose prepare, or its transport's start, starts
// the take); after it the take is published as a host's stop publishes it (a take still
// recording ends where its clock stands, every note it holds ended) and written as the
// file the recorder panel's drag-out writes. Message thread, while no block plays.
namespace vykhost
{
void armTake (VykmarQuill2_freeAudioProcessor& processor);
juce::MemoryBlock finishTake (VykmarQuill2_freeAudioProcessor& processor);
} // namespace vykhost
