#pragma once

#include "core/ProcBase.h"

// A mode engine that plays nothing: one rest per block. Stands in for a mode whose
// own engine is not built into the pipeline.
class VykMarq2_RestEngine : public VykSeqEngBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void reset() override {}
    void processSeqBlock (std::vector<NoteEvent>& notes, bool&, bool&, int, double, int, juce::Value&,
                          double, int&, int, int, int, SeqCtrlDataUnit&, int) override;
    void setModBuf (const juce::dsp::AudioBlock<float>&) override {}
};
