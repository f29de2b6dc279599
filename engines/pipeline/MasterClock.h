#pragma once

#include <juce_dsp/juce_dsp.h>
#include "core/DspHelpers.h"
#include "engines/pipeline/StepGrid.h"

class SeqCtrlData;

// The sequencer's time base: the clock's 16-step cycle on the song's timeline (its rate
// and type from the snapshot's settings) and the tempo's lengths of a beat and a clock
// tick. The sequencer clock counts 480 ticks per quarter note.
class MasterClock
{
public:
    static constexpr int ticksPerQuarter = 480;
    static constexpr int numClockValues = 10;

    explicit MasterClock (SeqCtrlData& data) : seqCtrlData (data) {}

    void prepare (const juce::dsp::ProcessSpec& s) noexcept;
    void reset() noexcept;
    void setBpm (double tempo) noexcept;

    // Takes the rate and type of the block's snapshot into the step grid.
    void processBlock (int snapshot) noexcept;
    // Where the steps lie on the song's timeline.
    const StepGrid& grid() const noexcept { return stepGrid; }

    // Rate factor of a clock type: triplet steps are two thirds as long, dotted ones 1.5x.
    static double rateFactor (int clockType) noexcept;

    int lastSnapshot = -1;
    double samplesPerBeat = 0.0, samplesPerTick = 0.0;
    bool recalc = true;
    double bpm = 10.0;
    juce::dsp::ProcessSpec clockSpec { 44100.0, 512, 2 };
    static constexpr double rateTable[numClockValues] { 128.0, 64.0, 32.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25 };

private:
    void recompute() noexcept;
    SeqCtrlData& seqCtrlData;
    StepGrid stepGrid;
};
