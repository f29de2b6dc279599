#pragma once

#include "engines/midifx/ScaleData.h"

// Maps every note through the pitch-class table, dropping blocked notes.
class VykMidiFX_ScalerEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_ScalerEngine (MidiFxScaleData& d) : data (d) {}

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

    // Maps one note; -1 when its pitch class is blocked.
    static int mapNote (int note, const MidiFxScaleData::Table& table, int root, bool rootShift) noexcept;

private:
    MidiFxScaleData& data;
    MidiFxScaleData::Table received = MidiFxScaleData::identityTable();
    MidiFxScaleData::Table working = MidiFxScaleData::identityTable();
};
