#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "engines/midifx/MidiFxMainEngine.h"

namespace fxtest
{
// A note-on or note-off found in an output buffer.
struct Msg
{
    bool on;
    int note;
    int velocity;
    int pos;
};

inline std::vector<Msg> notesIn (const juce::MidiBuffer& buffer)
{
    std::vector<Msg> result;
    for (const auto meta : buffer)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOn (true) || m.isNoteOff (false))
            result.push_back ({ m.isNoteOn (true), m.getNoteNumber(), (int) m.getVelocity(), meta.samplePosition });
    }
    return result;
}

inline NoteEvent note (int pitch, float velocity, int offset, int id, int gate = 1000)
{
    NoteEvent e;
    e.note = pitch;
    e.velocity = velocity;
    e.sampleOffset = offset;
    e.noteId = id;
    e.gateLength = gate;
    return e;
}

// The nine data models, an order value and the rack, driven block by block like the
// main engine does, with a 12-channel modulation block.
struct Rig
{
    MidiFxOctData oct;
    MidiFxHarmonizerData harm;
    MidiFxCcData cc;
    MidiFxMidiCtrlData midiCtrl;
    MidiFxNoteChanceData chance;
    MidiFxNoteEchoData echo;
    MidiFxScaleData scale;
    MidiFxTranspData tp;
    MidiFxVeloData velo;
    juce::Value order;
    VykMidiFX_MainEngine rack { oct, harm, cc, midiCtrl, chance, echo, scale, tp, velo, order };

    juce::AudioBuffer<float> mod { 12, 4096 };
    juce::MidiBuffer in, out;
    std::vector<NoteEvent> notes;
    std::vector<KeyTriggerEvent> keys;
    std::vector<NoteOffEvent> offs;
    std::vector<EchoNoteOff> echoOffs;
    double sampleRate = 48000.0;
    double samplesPerBeat = 24000.0; // 120 bpm at 48 kHz
    int channel = 1;

    explicit Rig (const juce::String& orderText = {}, double rate = 48000.0, int maxBlock = 4096)
        : sampleRate (rate)
    {
        mod.clear();
        notes.reserve (100);
        // The echo cases count from a single echo; a new unit repeats three times.
        echo.setParamVal ("fx_necho_repeat", 0.0f);
        rack.prepare ({ rate, (juce::uint32) maxBlock, 2 });
        rack.reset();
        if (orderText.isNotEmpty())
            setOrder (orderText);
    }

    // Sets the order text as the processor would and delivers the change at once.
    void setOrder (const juce::String& text)
    {
        order = text;
        rack.valueChanged (order);
    }

    static NoteHandler& noteHandler()
    {
        // The rack never touches the note handler; it only passes through the call.
        static char dummy;
        return *reinterpret_cast<NoteHandler*> (&dummy);
    }

    // One block: the rack's note stage, then its note-off stage with `offs`.
    void block (int n)
    {
        out.clear();
        echoOffs.clear();
        juce::dsp::AudioBlock<float> all (mod);
        auto view = all.getSubBlock (0, (size_t) n);
        rack.processBlock (in, out, noteHandler(), notes, view, keys, channel, samplesPerBeat, n);
        rack.processNoteOff (out, offs, echoOffs, channel, n);
    }

    // Sets every sample of a modulation channel (0..11).
    void setMod (int ch, float v) { juce::FloatVectorOperations::fill (mod.getWritePointer (ch), v, mod.getNumSamples()); }

    std::vector<Msg> msgs() const { return notesIn (out); }
    std::vector<Msg> ons() const
    {
        std::vector<Msg> r;
        for (auto& m : msgs())
            if (m.on)
                r.push_back (m);
        return r;
    }
    std::vector<Msg> offsOut() const
    {
        std::vector<Msg> r;
        for (auto& m : msgs())
            if (! m.on)
                r.push_back (m);
        return r;
    }
};

// A song for the rack: notes at samples of the timeline (each ending `length` samples
// later) and modulation source 1 as a function of the sample.
struct Timeline
{
    struct Note
    {
        long at;
        int pitch;
        float velocity;
        int id;
        long length;
    };
    std::vector<Note> notes;
    std::function<float (long)> source1; // none: 0
    long length = 48000;
};

// Plays a timeline through the rack in blocks of one size (at most the rig's 4096) and
// lists the sequencer notes as the units left them and every message the rack sends,
// each with its sample on the timeline.
inline std::vector<std::string> playTimeline (Rig& rig, const Timeline& t, int blockSize)
{
    std::vector<std::string> played;
    for (long start = 0; start < t.length; start += blockSize)
    {
        const int n = (int) std::min<long> (blockSize, t.length - start);
        rig.notes.clear();
        rig.offs.clear();
        for (const auto& x : t.notes)
        {
            if (x.at >= start && x.at < start + n)
                rig.notes.push_back (note (x.pitch, x.velocity, (int) (x.at - start), x.id, (int) x.length));
            const long off = x.at + x.length;
            if (off >= start && off < start + n)
                rig.offs.push_back ({ x.id, (int) (off - start), x.pitch });
        }
        if (t.source1)
            for (int i = 0; i < n; ++i)
                rig.mod.setSample (0, i, t.source1 (start + i));
        rig.block (n);
        // The sequencer's notes as the units left them (the note handler sends them).
        for (const auto& e : rig.notes)
            played.push_back (std::to_string (start + e.sampleOffset) + " note " + std::to_string (e.note) + " velocity "
                              + std::to_string (e.velocity));
        for (const auto meta : rig.out)
            played.push_back (std::to_string (start + meta.samplePosition) + " "
                              + meta.getMessage().getDescription().toStdString());
    }
    // By sample; within one, the sequencer notes, then the messages in the order sent.
    std::stable_sort (played.begin(), played.end(), [] (const std::string& a, const std::string& b)
                      { return std::stol (a) < std::stol (b); });
    return played;
}

// Block sizes a host may use, from one sample up.
inline const std::vector<int>& blockSizes()
{
    static const std::vector<int> sizes { 1, 7, 64, 333, 512, 1000, 4096 };
    return sizes;
}
} // namespace fxtest
