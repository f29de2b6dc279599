#pragma once

#include "engines/midifx/MidiFxBase.h"
#include "engines/midifx/OctaveEngine.h"
#include "engines/midifx/TransposeEngine.h"
#include "engines/midifx/HarmonizerEngine.h"
#include "engines/midifx/ScaleEngine.h"
#include "engines/midifx/VelocityEngine.h"
#include "engines/midifx/NoteChanceEngine.h"
#include "engines/midifx/NoteEchoEngine.h"
#include "engines/midifx/MidiCtrlEngine.h"
#include "engines/midifx/CcEngine.h"
#include "core/TableHandover.h"
#include "engines/midifx/RackOrder.h"
#include "core/Slab.h"

class NoteHandler;

// The MIDI-effect rack: owns the nine unit engines and runs the units placed in the
// rack, in the user's order, over each block's notes. It sends the note-ons of the
// notes the units generate (harmony and echo notes) and later their note-offs.
//
// The order arrives as the text "MIDIFX:" + one token per unit (effect type + 1,
// followed by the unit's minimised digit), parsed on the message thread and taken
// over by the audio thread at the start of the next block.
class VykMidiFX_MainEngine final : public VykMidiFxProcBase,
                                   public juce::Value::Listener
{
public:
    enum Type
    {
        octave = 0,
        transpose,
        harmonizer,
        scale,
        velocity,
        noteChance,
        noteEcho,
        midiCtrl,
        midiCc,
        numTypes
    };
    static_assert (numTypes == vykrack::numUnitTypes, "the rack's types are the order's unit types");

    static constexpr int maxOrderLength = vykrack::maxOrderLength;
    static constexpr int listCapacity = 1024; // generated notes per block, per list
    static constexpr int heldCapacity = 1024; // sounding generated notes, per list
    static constexpr int maxTrackedEvents = 256; // sequencer notes per block watched for drops
    static constexpr int maxOrphanOffs = 256;

    VykMidiFX_MainEngine (MidiFxOctData&, MidiFxHarmonizerData&, MidiFxCcData&, MidiFxMidiCtrlData&,
                          MidiFxNoteChanceData&, MidiFxNoteEchoData&, MidiFxScaleData&, MidiFxTranspData&,
                          MidiFxVeloData&, const juce::Value& order);
    ~VykMidiFX_MainEngine() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Resets the note echo, MIDI control and MIDI CC engines and forgets the generated
    // notes without sending note-offs.
    void reset() override;

    // Message thread: the order value changed.
    void valueChanged (juce::Value& v) override;
    // Any thread but the audio thread: hands an order text to the next block at once,
    // without waiting for the value's asynchronous notification (a state load).
    void setOrder (const juce::String& text);

    // Audio thread, once per block after the mode engine and before the note handler.
    void processBlock (juce::MidiBuffer&, juce::MidiBuffer& midiOut, NoteHandler&,
                       std::vector<NoteEvent>& notes, juce::dsp::AudioBlock<float>& modBlock,
                       std::vector<KeyTriggerEvent>& keyTriggers, int channel,
                       double samplesPerBeat, int n) override
    {
        if (pendingOrder.isNew())
            takePendingOrder();
        harmonyList.clear();
        echoList.clear();
        if (unitsKeepWorkedOut != skipQuietBlocks)
            tellUnitsKeepWorkedOut();
        const bool noNotes = skipQuietBlocks && ! hasEditable (notes);
        if (noNotes && isQuiet())
            return;
        runUnits (midiOut, notes, modBlock, keyTriggers, channel, samplesPerBeat, n, noNotes);
    }

    // Audio thread, after the note handler has listed the block's due note-offs: ends
    // the generated notes whose source note ends or whose echo is due. offs is not
    // changed; echoOffs receives the echo note-offs of this block.
    void processNoteOff (juce::MidiBuffer& midiOut, std::vector<NoteOffEvent>& offs,
                         std::vector<EchoNoteOff>& echoOffs, int channel, int n) override
    {
        // Nothing ends, and the echo holds nothing or nothing it holds ends now (while it
        // is in the rack): every list of endGenerated() would stay empty.
        if (skipQuietBlocks && offs.empty() && orphans.empty()
            && (echoEngine.isIdle() || (echoInRack && echoEngine.endsNothingNow())))
            return;
        endGenerated (midiOut, offs, echoOffs, channel, n);
    }

    // The effect types of an order text (vykrack::parseOrder). False (and `types`
    // untouched) for an empty text or one without tokens.
    static bool parseOrderString (const juce::String& text, std::vector<int>& types);

    // The order the audio thread runs (read it on the audio thread or in tests).
    const std::vector<int>& getActiveOrder() const noexcept { return activeOrder; }
    int getNumHeldHarmonyNotes() const noexcept { return (int) heldHarmony.size(); }
    int getNumHeldEchoNotes() const noexcept { return (int) heldEcho.size(); }

    VykMidiFxProcBase& getUnit (int type) noexcept { return *units[(size_t) type]; }

    // A block with no note to edit, while no unit runs a clock, no echo is pending and
    // no dropped note still has to end its generated notes, changes nothing: the rack
    // leaves it out (tables handed over meanwhile are taken in the next block that
    // plays a note). When units do run in such a block, those that only edit notes are
    // left out until a unit before them has made a note. Off only to compare the paths
    // in tests.
    bool skipQuietBlocks = true;
    // Lets every unit read the block maxima of the modulation block from `peaks`.
    void setModPeaks (const ModBlockPeaks* peaks) noexcept
    {
        for (auto* u : units)
            u->modPeaks = peaks;
    }

private:
    // A sounding generated note, with the channel its note-on went out on.
    struct Held
    {
        int note;
        int key;
        int channel;
    };
    // A sequencer note that a unit dropped after others had generated notes from it:
    // the note handler never ends it, so the rack ends its generated notes itself
    // when the note would have ended.
    struct OrphanOff
    {
        int noteId;
        int remaining;
        int note;
    };
    using HeldList = std::vector<Held, vyk::SlabAllocator<Held>>;

    void emitList (std::vector<FxNoteEvent>& list, HeldList& held, juce::MidiBuffer& out, int channel, int n);
    static void endHeld (HeldList& held, int key, juce::MidiBuffer& out, int pos);
    void takePendingOrder() noexcept;
    void tellUnitsKeepWorkedOut() noexcept;
    void runUnits (juce::MidiBuffer& midiOut, std::vector<NoteEvent>& notes, juce::dsp::AudioBlock<float>& modBlock,
                   std::vector<KeyTriggerEvent>& keyTriggers, int channel, double samplesPerBeat, int n, bool noNotes);
    void endGenerated (juce::MidiBuffer& midiOut, std::vector<NoteOffEvent>& offs,
                       std::vector<EchoNoteOff>& echoOffs, int channel, int n);

    static bool hasEditable (const std::vector<NoteEvent>& notes) noexcept
    {
        for (const auto& e : notes)
            if (isEditable (e))
                return true;
        return false;
    }
    // No unit sends on its own clock and no echo is pending. Only the units of the
    // order that can ever move without notes are asked.
    bool isQuiet() noexcept
    {
        if (! echoEngine.isIdle())
            return false;
        for (int i = 0; i < numClockUnits; ++i)
            if (clockUnits[(size_t) i]->movesWithoutNotes())
                return false;
        return ! leftUnitHolds();
    }
    // Whether a unit out of the order still holds a controller. Out of the order a unit
    // can only let go, so once none holds, none is asked again until the order changes.
    bool leftUnitHolds() noexcept
    {
        if (! leftMayHold)
            return false;
        for (int i = 0; i < numLeftUnits; ++i)
            if (leftUnits[(size_t) i]->holdsOutOfRack())
                return true;
        leftMayHold = false;
        return false;
    }
    // Lists the units that can hold a controller but are not in the order: one that left
    // it still holding a controller lets go of it.
    void listLeftUnits() noexcept;

    VykMidiFX_OctEngine octEngine;
    VykMidiFX_TranspEngine transpEngine;
    VykMidiFX_HarmonizerEngine harmEngine;
    VykMidiFX_ScalerEngine scaleEngine;
    VykMidiFX_VeloEngine veloEngine;
    VykMidiFX_TrigChanceEngine chanceEngine;
    VykMidiFX_NoteEchoEngine echoEngine;
    VykMidiFX_MidiCtrlEngine midiCtrlEngine;
    VykMidiFX_CCEngine ccEngine;
    std::array<VykMidiFxProcBase*, numTypes> units;

    std::vector<FxNoteEvent> harmonyList, echoList;
    std::vector<NoteEvent> noEvents; // stays empty: the units' list in a block without notes
    // The reserves of the held and orphan lists, in one allocation.
    vyk::Slab slab { 2 * vyk::Slab::room<Held> (heldCapacity) + vyk::Slab::room<OrphanOff> (maxOrphanOffs) };
    HeldList heldHarmony { vyk::SlabAllocator<Held> (slab) }, heldEcho { vyk::SlabAllocator<Held> (slab) };
    std::vector<OrphanOff, vyk::SlabAllocator<OrphanOff>> orphans { vyk::SlabAllocator<OrphanOff> (slab) };
    std::vector<NoteOffEvent> offScratch;
    std::array<bool, maxTrackedEvents> liveBefore {};

    juce::Value orderValue;
    std::vector<int> activeOrder;
    vykdata::TableHandover<std::vector<int>> pendingOrder;
    bool echoInRack = false;
    // Kept with the order: the units in it that can move without notes (each once), and
    // the places in the order that hold one, in order.
    std::array<VykMidiFxProcBase*, numTypes> clockUnits {};
    int numClockUnits = 0;
    std::array<int, maxOrderLength> clockPlaces {};
    int numClockPlaces = 0;
    // The units that can hold a controller and are not in the order.
    std::array<VykMidiFxProcBase*, numTypes> leftUnits {};
    int numLeftUnits = 0;
    bool leftMayHold = false; // false: no unit out of the order holds a controller
    bool unitsKeepWorkedOut = true; // what the units were last told
};
