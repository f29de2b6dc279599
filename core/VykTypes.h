#pragma once

// Records shared between the processor, the main engine, the mode engines and the
// effect rack.

// One note of a sequencer step; note -1 is a rest.
struct NoteEvent
{
    int note = -1;
    float velocity = 0.0f;
    int gateLength = 0; // samples
    bool tie = false; // ties into the next note
    int sampleOffset = -1; // position in the block, -1 for a rest
    int noteId = -1;

    static NoteEvent rest() noexcept { return {}; }
    bool isRest() const noexcept { return note < 0; }
};

// A sequencer note that ends in this block.
struct NoteOffEvent
{
    int noteId = -1;
    int sampleOffset = 0;
    int note = 0;
};

// An incoming MIDI key that acts as a command.
struct KeyTriggerEvent
{
    enum Kind
    {
        transposeKey = 0,
        snapshotKey = 1,
        triggerNote = 2
    };

    int note = 0;
    int isNoteOn = 0;
    int sampleOffset = 0;
    int kind = 0;
};

// What a played snapshot or transpose key changes, told at the key's own sample by the
// main engine on the audio thread (trigger notes it plays itself).
class VykKeyActions
{
public:
    virtual ~VykKeyActions() = default;
    virtual void keyActs (const KeyTriggerEvent& key) noexcept = 0;
};

// A note-off of the note echo that falls due in this block.
struct EchoNoteOff
{
    int echoId = -1;
    int samplePos = 0;
};
