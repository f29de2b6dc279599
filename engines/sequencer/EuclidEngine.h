#pragma once

#include "core/ProcBase.h"
#include "engines/sequencer/EuclidSeqData.h"

// The step engine of the Euclid mode: four Euclidean rhythms that advance on one common
// step count, each read modulo its own length (polymeter). On a step every track whose
// rotated rhythm has a pulse appends one note; a block without a step appends a rest.
class VykMarq2_EuclidEngine : public VykSeqEngBase
{
public:
    explicit VykMarq2_EuclidEngine (EuclidSeqData& data);
    ~VykMarq2_EuclidEngine() override = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void reset() override { curStep = 0; }
    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                          double samplesPerTick, int barCount, juce::Value& stepValue,
                          double ticksPerStep, int& offset, int stepCounter, int resetCount,
                          int snapshot, SeqCtrlDataUnit& ctrl, int n) override;
    void setModBuf (const juce::dsp::AudioBlock<float>& block) override { modBlock = block; }

    // Rhythm of n steps with k pulses (1 <= k <= n <= 16), turned to start on a pulse.
    static EuclidPattern makeRhythm (int numSteps, int numPulses) noexcept;

    int getCurStep() const noexcept { return curStep; }
    const EuclidPatternSet& getPatterns() const noexcept { return trkPatterns; }
    bool isPublishPending() const noexcept { return publishPending; }

private:
    struct Rhythm
    {
        float steps, pulse, rot;
        bool modulated;
    };

    Rhythm processStepsPulseMod (const EuclidTrackData& trk, const juce::dsp::AudioBlock<float>& mod, int pos) const noexcept;
    void updateTrkTrigPattern (int track, int numSteps, int numPulses) noexcept;
    static void computeBitmap (EuclidPattern& out, int slots, int pulses) noexcept;
    static void buildString (int level, EuclidPattern& out, const int* counts, const int* remainders) noexcept;
    void publish() noexcept;

    static void append (std::vector<NoteEvent>& notes, const NoteEvent& e) noexcept
    {
        if (notes.size() < notes.capacity()) // fixed capacity: overflow is dropped
            notes.push_back (e);
    }

    int curStep = -1;
    bool publishPending = true;
    int relPitchBase = 0;
    EuclidSeqData& seqData;
    EuclidPatternSet trkPatterns;
    std::array<int, EuclidSeqData::numTracks> lastRot {};
    int lastSnapshot = -1; // the unit the rhythms were last built from
    juce::dsp::AudioBlock<float> modBlock;
};
