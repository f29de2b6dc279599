#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "tools/MidiFileReading.h"

// Drives an AudioProcessor as a host would: prepares it, gives it a play head with
// tempo, position and loop points, feeds it MIDI block by block, runs the message
// loop between blocks and collects the MIDI it produces.
namespace vykhost
{
// A change of the transport at a point of the render (seconds from its start).
struct TransportChange
{
    enum Type
    {
        stop,
        start,
        jump,
        tempo
    };
    double atSeconds = 0.0;
    Type type = stop;
    double value = 0.0; // jump: new position in quarter notes; tempo: BPM
};

struct Options
{
    double sampleRate = 48000.0;
    int blockSize = 512; // prepared block size and default block length
    std::vector<int> blockPattern; // when not empty, block lengths cycle through it (only 0s: played once)
    double bpm = 120.0;
    bool hasTempo = true; // false: the play head reports no tempo
    double lengthSeconds = 8.0;
    double startPpq = 0.0;
    bool playing = true;
    bool looping = false;
    double loopStartPpq = 0.0, loopEndPpq = 16.0;
    // When above 0, the position reported to the plug-in is rounded to a grid of this many
    // ticks per quarter note, as hosts that count in ticks report it (Ardour: 1920). The
    // transport itself runs exactly.
    int ppqGridTicks = 0;
    // Loop handling of hosts that end a block at the loop end (Ardour): a block that would
    // run past the loop end is cut there and the next one starts at the loop start.
    bool loopEndsBlock = false;
    bool tellsLoop = true; // false: the play head says nothing of the loop (Ardour's LV2 positions)
    std::vector<TransportChange> transport;
    std::vector<std::pair<juce::String, float>> params; // set before the render, by ID
    InputMidi input; // each event's sample worked out once, from its exact time
    int messageLoopMsPerBlock = 0; // how long to run the message loop after each block
    bool prepare = true;
};

struct Event
{
    juce::int64 sample = 0; // absolute sample of the render
    juce::MidiMessage message;
};

struct Result
{
    std::vector<Event> events;
    bool audioWasSilent = true;
    bool audioWasFinite = true;
    juce::int64 samplesRendered = 0;
    int blocks = 0;
};

class PlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

// Sets a parameter by ID from a value in its own range. False when unknown.
bool setParameter (juce::AudioProcessor& processor, const juce::String& paramID, float value);
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& paramID);

Result render (juce::AudioProcessor& processor, const Options& options);

// Ends, at the last rendered sample, every note the result left sounding (one note-off
// per unmatched note-on of each channel and key), so that a written file holds no open note.
void endSoundingNotes (Result& result);

// Dispatches pending messages (timers, async updates) for up to `ms` milliseconds.
void pumpMessages (int ms);

// The slowest tempo a Standard MIDI File holds, to four places: its tempo is a 24-bit
// count of microseconds per quarter note, at most 16,777,215 (3.57628 BPM).
constexpr double minFileBpm = 3.5763;

// Standard MIDI File (type 1, 960 ticks per quarter) of the events, timed at `bpm` (from
// minFileBpm up; a slower one is written as minFileBpm): the events as they are, in their
// order (no note-off added or moved).
juce::MidiFile toMidiFile (const Result& result, double sampleRate, double bpm);
// Writes it whole or not at all (see OutputFiles): false, with the old file kept, when
// it could not be written.
bool writeMidiFile (const juce::File& file, const Result& result, double sampleRate, double bpm);
// One line per event: sample, seconds, description; each line ends with `newLine`.
std::string describe (const Result& result, double sampleRate, const char* newLine = "\n");
// MIDI files larger than this are not read.
constexpr juce::int64 maxMidiFileBytes = 16 * 1024 * 1024;
// Reads a MIDI file (a regular file of at most maxMidiFileBytes) into a sequence timed in
// seconds, as parseMidiFile reads its bytes. On failure the result says why, as a phrase
// that follows the file's name.
juce::Result readMidiFile (const juce::File& file, juce::MidiMessageSequence& out);
// The same as the input of a render, every event at its exact time.
juce::Result readMidiFile (const juce::File& file, InputMidi& out);
} // namespace vykhost
