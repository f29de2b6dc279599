#pragma once

#include "engines/sequencer/M5816Engine.h"
#include "engines/sequencer/Step16SeqData.h"

// The Step16 mode: takes the 16 steps of the current snapshot in forward order and
// applies each step's action: plain, divide or repeat by 2..4, mute, skip, reverse
// (run back to the first step) or reset (back to the first step).
class VykMarq2_Step16Engine : public VykSeqEngBase
{
public:
    using StepList = VykMarq2_M5816Engine::StepList;
    using StepCountHandler = VykMarq2_M5816Engine::StepCountHandler;

    // Passes one step choice may make before it gives up (a reset on step 0 meets
    // itself on every pass).
    static constexpr int maxSearchPasses = 128;

    explicit VykMarq2_Step16Engine (Step16SeqData& dataModel);
    ~VykMarq2_Step16Engine() override = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void reset() override;
    void setModBuf (const juce::dsp::AudioBlock<float>& block) override { modBuf = block; }

    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                          double samplesPerTick, int barCount, juce::Value& stepValue,
                          double ticksPerStep, int& offset, int stepCounter, int resetCount,
                          int snapshot, SeqCtrlDataUnit& ctrl, int n) override;

    void stepProcess (int& step, int snapshot);
    NoteEvent generateTrigNoteInfo (int step, const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl,
                                    double samplesPerTick, double ticksPerStep, bool& trig, int snapshot, int offset);
    void generateStepTrigList() noexcept;

    Step16SeqData& data;
    StepList fwdStepList;
    int stepListCursor = -1;
    static constexpr int stepCountTable[3] = { 2, 3, 4 };
    int stepSearchCount = 0;
    bool reversed = false;
    juce::dsp::AudioBlock<float> modBuf;
    StepCountHandler stepCountHandler;

private:
    // The call's step or sub-step (processSeqBlock without the later sub-steps).
    void processCall (std::vector<NoteEvent>& notes, bool& trig, double samplesPerTick, juce::Value& stepValue,
                      double ticksPerStep, int& offset, int stepCounter, int resetCount,
                      int snapshot, SeqCtrlDataUnit& ctrl, int n);
    // The sub-steps of a divided step that fall due later in the same call, each at its
    // own sample.
    void playDueSubSteps (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, double samplesPerTick, double ticksPerStep,
                          int snapshot, SeqCtrlDataUnit& ctrl, int n, int stepOffset);
    bool playable (int s) const noexcept { return s >= stepBoundsFirst && s < stepBoundsEnd; }
    juce::dsp::AudioBlock<float> blockView (int n) const noexcept;
};
