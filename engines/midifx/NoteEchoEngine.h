#pragma once

#include "engines/midifx/NoteEchoData.h"
#include "core/Slab.h"

// Repeats every sequencer and harmony note up to eight times; each echo lasts as long
// as its source note, learnt from the source's note-off.
class VykMidiFX_NoteEchoEngine : public VykMidiFxProcBase
{
public:
    // At most maxSounding echoes sound at once. An echo that has ended keeps its place
    // until the block's note-offs are made, so the list has room for as many again: which
    // echoes sound must not depend on where the song is cut into blocks.
    static constexpr int maxRecords = 256, maxSounding = 512, maxSources = 128;
    static constexpr int soundingRoom = 2 * maxSounding;
    static constexpr int maxEchoId = 8192;

    explicit VykMidiFX_NoteEchoEngine (MidiFxNoteEchoData& d);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

    void processNoteOff (juce::MidiBuffer& out, std::vector<NoteOffEvent>& offs,
                         std::vector<EchoNoteOff>& echoOffs, int channel, int numSamples) override;

    // Ends every sounding echo at sample 0 and forgets all pending echoes; used when
    // the unit has left the rack.
    void endAll (std::vector<EchoNoteOff>& echoOffs);

    // The delay in samples for the current settings.
    int delayInSamples (double samplesPerBeat) const noexcept;

    bool isIdle() const noexcept { return records.empty() && sounding.empty() && sources.empty(); }
    // In a block without note-offs, no sounding echo ends: processNoteOff would do
    // nothing.
    bool endsNothingNow() const noexcept
    {
        return sounding.empty() || (keepsWorkedOut && data.onoff.load() && now <= nextEnd);
    }
    // Pending echoes fall due, and sounding ones age, in blocks without notes too.
    bool movesWithoutNotes() const noexcept override { return ! isIdle(); }
    bool canMoveWithoutNotes() const noexcept override { return true; }
    // Its usual block without notes only lets time pass: no record falls due in it.
    QuietBlock takeQuietBlock (double samplesPerBeat, int numSamples) noexcept override;
    int getNumSounding() const noexcept { return (int) sounding.size(); }

private:
    struct Record
    {
        int key;
        int sourceLength;
        float velocity;
        int pitch;
        int step;
        juce::int64 elapsed;
    };
    // Sounding echoes and sources count their age from the sample they were born at.
    struct Sounding
    {
        int key;
        int length;
        int echoId;
        juce::int64 born;
    };
    struct Source
    {
        int noteId;
        juce::int64 born;
    };
    // An echo that falls due in the part of the block being played, waiting for the
    // echoes due before it to take their places.
    struct DueEcho
    {
        int position;
        int order; // records in their order, each record's steps in theirs
        int key;
        int sourceLength;
        int pitch;
        float velocity;
    };
    static constexpr int maxDueEchoes = maxRecords * MidiFxNoteEchoData::numSteps;
    int ageOf (juce::int64 born) const noexcept { return (int) (now - born); }
    // Adds the samples of blocks that only let time pass to every record's elapsed time.
    void catchUp() noexcept;

    // Works the settings out again when one has changed or the tempo has; false then.
    bool settingsUnchanged (double samplesPerBeat) noexcept;
    [[gnu::noinline]] void workOutSettings (juce::uint32 count, double samplesPerBeat) noexcept;
    // Lists a record for every sequencer and harmony note of the block (kept out of the
    // block call, whose usual path, a block without notes, stays short).
    [[gnu::noinline]] void addRecords (const std::vector<NoteEvent>& events, const std::vector<FxNoteEvent>& harmony,
                                       std::vector<FxNoteEvent>& echoes, double samplesPerBeat, int n) noexcept;
    // Each record moves on to sample `to` of the block (of n samples) and plays every
    // echo whose step falls before it, all records' echoes in the order they sound; a
    // record whose last step has sounded ends.
    void playRecords (std::vector<FxNoteEvent>& echoes, int to, int n) noexcept;
    // Whether an echo born at that sample may sound: fewer than maxSounding echoes still
    // sound then (those whose length is known to end before it do not count).
    bool hasRoomAt (juce::int64 born) const noexcept;
    void setLength (int key, int length) noexcept;
    // Lists a source note starting at a sample of the block, making room by ending the
    // oldest one when the list is full.
    void addSource (int noteId, int position) noexcept;

    MidiFxNoteEchoData& data;
    double sampleRate = 44100.0;

    // Worked out from the settings and the tempo: the delay, the repeats, the pitch
    // climb and the sample at which each step is due.
    bool settingsKnown = false;
    juce::uint32 knownSettings = 0;
    double knownSamplesPerBeat = 0.0;
    int delay = 1024, repeats = 0, climb = 0;
    std::array<juce::int64, MidiFxNoteEchoData::numSteps> due {};
    // Samples that can still pass before any record's step falls due (negative: one
    // may be due now), and the samples passed since that records have not yet counted.
    juce::int64 quietFor = -1, uncounted = 0;
    // Samples the unit has played, and the first of them at which a sounding echo
    // may end (one with a known length).
    juce::int64 now = 0, nextEnd = std::numeric_limits<juce::int64>::max();
    // The sample of the current block the records have been played to.
    int playedTo = 0;

    int echoCounter = 0;
    // The four lists' reserves, in one allocation.
    vyk::Slab slab { vyk::Slab::room<Record> (maxRecords) + vyk::Slab::room<Sounding> (soundingRoom)
                     + vyk::Slab::room<Source> (maxSources) + vyk::Slab::room<DueEcho> (maxDueEchoes) };
    std::vector<Record, vyk::SlabAllocator<Record>> records { vyk::SlabAllocator<Record> (slab) };
    std::vector<Sounding, vyk::SlabAllocator<Sounding>> sounding { vyk::SlabAllocator<Sounding> (slab) };
    std::vector<Source, vyk::SlabAllocator<Source>> sources { vyk::SlabAllocator<Source> (slab) };
    std::vector<DueEcho, vyk::SlabAllocator<DueEcho>> dueEchoes { vyk::SlabAllocator<DueEcho> (slab) };
};
