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
//
// A take is stamped in the quarter notes played since it started, each sample at its own
// tempo (the song's time tells how far each sample moves the song): the host's loops,
// jumps and tempo changes move the host's position, not the take, and where a block
// starts changes nothing. The main engine hands the recorder only the samples the song
// plays, from where the song starts (its start, a count-in's end) on.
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

    void setBpm (double b) noexcept;
    // Called at every transport start and after every prepare. The state turns to
    // "running" only with the first playing block after it: a prepare the host follows
    // with no block (or only stopped ones) is not a transport start.
    void reset();
    // Called with every stretch of samples the song plays (a block, or the part of it
    // from where the song starts). Reads its output (does not change it); `song` is its
    // time.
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
    // Publishes the take when armed (every note it holds ended within the take) and
    // disarms: at the stop release, and where the take ends (or in a later block, when
    // the export held the take just then).
    void setRecArmOffIfNecessary();
    bool isPublishPending() const noexcept { return publishPending; }
    // A stop ends a take that has counted samples, however short the stop: the start
    // after it begins no new take over it.
    void endTakeAtStop()
    {
        if (takeRecording && clockRunning)
            setRecArmOffIfNecessary();
    }

    // Message thread: copies the published take (timestamps in ticks).
    bool copyFinishedTake (juce::MidiMessageSequence& out) const;
    // The MIDI file of a take whose timestamps are ticks, as the recorder panel's drag-out
    // writes it: type 1, 960 ticks per quarter note, one track of the take's events and the
    // track name "MidiRec" after the events at tick 0.
    static juce::MemoryBlock midiFileBytes (const juce::MidiMessageSequence& take);
    // Message thread: the published take's file (that of an empty take when none is).
    juce::MemoryBlock takeFile() const;
    bool exportTake (const juce::File& file) const;

    // Where the take's clock stands (ticks of 960 a quarter note): the quarter notes played
    // since the take started. Audio thread, or while no block plays.
    double takeTicks() const noexcept { return ticksAfter (0); }

    double bpm = 10.0;
    bool takeRecording = false;
    std::vector<RecordedEvent> take;
    // The last take, published to the MIDI-file export; the export holds its lock while
    // it copies.
    vykdata::TableHandover<std::vector<RecordedEvent>> finishedTake;
    double ticksPerBar = 3840.0;
    double noteOnEnd = 0.0, takeEnd = 0.0;
    MidiRecData& data;

private:
    void recordBlock (const juce::MidiBuffer& midiOut, const SongTime& song, int n);
    juce::MidiMessage tempoEvent() const noexcept;
    void addInOrder (double tick, const juce::MidiMessage& m) noexcept;
    void closeHangingNotes (double minTick) noexcept;
    // The take's clock `samples` samples on at the tempo it counts at now.
    double ticksAfter (juce::int64 samples) const noexcept;

    // The take's clock: the song's ticks of the samples played since the take started
    // (TickRate's ticks), `clockBase` those before the `clockSamples` samples counted at
    // the tempo of `clockRate`, which is the song's (none before the take's first sample).
    songtime::Ticks clockBase = 0;
    double clockCarry = 0.0; // the fractions of a tick clockBase left out
    juce::int64 clockSamples = 0;
    TickRate clockRate;
    bool clockRunning = false;

    bool publishPending = false;
    bool startPending = false;
    // Scratch for closing hanging notes: open count and latest note-on tick per channel/note.
    // A take holds its tempo event besides at most maxEvents - 1 note-ons, so a count fits
    // 16 bits.
    static_assert (maxEvents - 1 <= 0xffff);
    std::array<std::array<juce::uint16, 128>, 16> openCount {};
    std::array<std::array<double, 128>, 16> lastOnTick {};
};
