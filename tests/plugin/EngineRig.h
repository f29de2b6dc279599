/*
 * Drives the main engine block by block from a simulated play head, with no processor around it,
 * and gathers the MIDI it emits. Spy engines can stand in for the mode engines, so a test can
 * check both the arguments each step was called with and the resulting events. The rig owns the
 * data models, transport and running position, all of which carry over from one block to the next.
 */
#pragma once

#include "plugin/MainEngine.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/SnapChainerData.h"
#include "engines/pipeline/MidiRecData.h"
#include "engines/sequencer/HexaSeqData.h"
#include "tools/HeadlessHost.h"

// A mode engine that records how the main engine calls it and plays one note per step.
class SpyEngine : public VykSeqEngBase
{
public:
    struct Call
    {
        bool trig;
        int offset, step, stepCounter, snapshot, n;
    };

    void reset() override { ++resets; }
    void setModBuf (const juce::dsp::AudioBlock<float>&) override {}
    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool&, int step, double samplesPerTick, int,
                          juce::Value& stepValue, double ticksPerStep, int& offset, int stepCounter, int,
                          int snapshot, SeqCtrlDataUnit&, int n) override
    {
        // Recorded before the trigger check, so calls without a trigger are logged too;
        // triggered() filters them out.
        calls.push_back ({ trig, offset, step, stepCounter, snapshot, n });
        if (! trig)
        {
            notes.push_back (NoteEvent::rest());
            return;
        }
        stepValue = step;
        // The length is half a step in samples, truncated: a step of 6000 samples gives 3000.
        notes.push_back ({ 60, 0.8f, (int) (samplesPerTick * ticksPerStep * 0.5), false, offset, -1 });
    }

    std::vector<Call> triggered() const
    {
        std::vector<Call> r;
        for (auto& c : calls)
            if (c.trig)
                r.push_back (c);
        return r;
    }

    std::vector<Call> calls;
    int resets = 0;
};

// What the processor does with a played snapshot key, without its parameters: the
// snapshot the key selects becomes the selected one.
struct RigKeyActions : VykKeyActions
{
    RigKeyActions (SeqCtrlData& s, const SnapChainerData& c) : seq (s), chainer (c) {}
    void keyActs (const KeyTriggerEvent& key) noexcept override
    {
        if (key.kind == KeyTriggerEvent::snapshotKey)
            seq.snapshotIndex = chainer.snapshotForKey (key.note);
    }
    SeqCtrlData& seq;
    const SnapChainerData& chainer;
};

// The main engine with its data models and a play head, driven block by block.
struct EngineRig
{
    explicit EngineRig (double sampleRate = 48000.0, int maxBlock = 512, bool spy = true) : sr (sampleRate)
    {
        seq.createParamMap();
        chainer.createParamMap();
        trig.createParamMap();
        hexa.createParamMap();
        rec.createParamMap();
        chainer.chainerSize = 3; // the host parameter's default
        // Swapped in before prepare(), so the engine is prepared with the spies already in place.
        if (spy)
            for (auto& e : engine.engines)
                e = std::make_unique<SpyEngine>();
        engine.setPlayHead (&head);
        engine.setKeyActions (&keyActions);
        head.info.setBpm (120.0);
        head.info.setIsPlaying (true);
        head.info.setPpqPosition (0.0);
        engine.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
    }

    // The cast is unchecked: call this only on a rig built with spy = true, and with a valid mode
    // index.
    SpyEngine& spy (int mode = 0) { return static_cast<SpyEngine&> (*engine.engines[(size_t) mode]); }

    // One block at the current position; advances the position while playing.
    juce::MidiBuffer block (int n, std::vector<KeyTriggerEvent> keys = {})
    {
        keys.reserve (16);
        // Transport is written before every call, so a test may change ppq or playing between
        // blocks and the next block sees it.
        head.info.setPpqPosition (ppq);
        head.info.setIsPlaying (playing);
        juce::MidiBuffer in, out;
        engine.processBlock (in, out, keys, n);
        // Block offsets become absolute times: offset 10 in the third block of 512 is stored as
        // 1034.
        for (const auto m : out)
            events.push_back ({ samplePos + m.samplePosition, m.getMessage() });
        samplePos += n;
        // Samples to quarter notes: 24000 samples at 48 kHz and 120 bpm advance ppq by 1.0. While
        // stopped ppq holds, but samplePos still counts on, keeping event times in order.
        if (playing)
            ppq += n / sr * tempo / 60.0;
        return out;
    }

    // Sets both copies of the tempo; if they differed, ppq would advance at another rate than the
    // play head reports.
    void setTempo (double bpm)
    {
        tempo = bpm;
        head.info.setBpm (bpm);
    }

    SeqCtrlData seq;
    SnapChainerData chainer;
    MidiTrigData trig;
    HexaSeqData hexa;
    MidiRecData rec;
    juce::Value stepValue, chainerValue;
    // Members initialise in declaration order, so this must stay below the models and values
    // passed to it.
    VykMarq2_MainEngine engine { seq, chainer, hexa, stepValue, chainerValue, trig, rec };
    RigKeyActions keyActions { seq, chainer };
    vykhost::PlayHead head;
    double sr, ppq = 0.0, tempo = 120.0;
    bool playing = true;
    juce::int64 samplePos = 0;
    std::vector<vykhost::Event> events;
};

inline int countNoteOffs (const juce::MidiBuffer& b)
{
    int c = 0;
    // JUCE's isNoteOff() by default also accepts a note-on with velocity 0, so those are counted.
    for (const auto m : b)
        c += m.getMessage().isNoteOff() ? 1 : 0;
    return c;
}
