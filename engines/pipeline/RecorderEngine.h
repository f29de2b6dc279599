#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <vector>
#include "core/TableHandover.h"
#include "engines/pipeline/SongTime.h"
#include "engines/pipeline/MidiRecData.h"

// Captures the plug-in's MIDI output while the transport runs, as a take of at most
// the chosen number of bars, in ticks of 960 per quarter note. Storage is reserved at
// construction, so recording never allocates; events beyond it are dropped.
class VykMarq2_RecorderEngine
{
public:
    static constexpr int ticksPerQuarter = 960;
    static constexpr int maxEvents = 1 << 16;

    struct RecordedEvent
    {
        double tick = 0.0;
        juce::MidiMessage message;
    };

    explicit VykMarq2_RecorderEngine (MidiRecData& data);

    void prepare (const juce::dsp::ProcessSpec& s);
    void setBpm (double b) noexcept;
    // Called at every transport start and after every prepare. The state turns to
    // "running" only with the first playing block after it: a prepare the host follows
    // with no block (or only stopped ones) is not a transport start.
    void reset();
    // Called in every playing block. Reads the block's output (does not change it);
    // `song` is the block's time.
    void processBlock (const juce::MidiBuffer& midiOut, const SongTime& song, int n)
    {
        if (startPending)
        {
            startPending = false;
            data.state.store (1);
        }
        // Neither recording nor armed: nothing to take or to publish.
        if (takeRecording || data.recArmed.load())
            recordBlock (midiOut, song, n);
    }
    void setRecArmOffIfNecessary();
    bool isPublishPending() const noexcept { return publishPending; }

    // Message thread: copies the published take (timestamps in ticks).
    bool copyFinishedTake (juce::MidiMessageSequence& out) const;
    // A type-1 file at 960 ticks per quarter note with one track named "MidiRec".
    static juce::MidiFile makeMidiFile (const juce::MidiMessageSequence& take);
    bool exportTake (const juce::File& file) const;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    double bpm = 10.0;
    bool takeRecording = false;
    std::vector<RecordedEvent> take;
    // The last take, published to the MIDI-file export; the export holds its lock while
    // it copies.
    vykdata::TableHandover<std::vector<RecordedEvent>> finishedTake;
    juce::int64 sampleCounter = 0;
    double ticksPerSample = 0.0;
    double ticksPerBar = 3840.0;
    double noteOnEnd = 0.0, takeEnd = 0.0;
    MidiRecData& data;

private:
    void recordBlock (const juce::MidiBuffer& midiOut, const SongTime& song, int n);
    void updateTicksPerSample() noexcept;
    juce::MidiMessage tempoEvent() const noexcept;
    void addInOrder (double tick, const juce::MidiMessage& m) noexcept;
    void closeHangingNotes (double minTick) noexcept;

    bool publishPending = false;
    bool startPending = false;
    // Scratch for closing hanging notes: open count and latest note-on tick per channel/note.
    // A take holds its tempo event besides at most maxEvents - 1 note-ons, so a count fits
    // 16 bits.
    static_assert (maxEvents - 1 <= 0xffff);
    std::array<std::array<juce::uint16, 128>, 16> openCount {};
    std::array<std::array<double, 128>, 16> lastOnTick {};
};
