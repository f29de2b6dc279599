#include "engines/midifx/MidiFxMainEngine.h"

namespace
{
// The engines by type: one engine more or less than types fails to compile.
template <typename... Engines>
std::array<VykMidiFxProcBase*, sizeof...(Engines)> enginesByType (Engines*... engines)
{
    return { engines... };
}
} // namespace

VykMidiFX_MainEngine::VykMidiFX_MainEngine (MidiFxOctData& oct, MidiFxHarmonizerData& harm, MidiFxCcData& cc,
                                            MidiFxMidiCtrlData& midiCtrl, MidiFxNoteChanceData& chance,
                                            MidiFxNoteEchoData& echo, MidiFxScaleData& scl,
                                            MidiFxTranspData& tp, MidiFxVeloData& velo, const juce::Value& order)
    : octEngine (oct), transpEngine (tp), harmEngine (harm), scaleEngine (scl), veloEngine (velo), chanceEngine (chance), echoEngine (echo), midiCtrlEngine (midiCtrl), ccEngine (cc), units (enginesByType (&octEngine, &transpEngine, &harmEngine, &scaleEngine, &veloEngine, &chanceEngine, &echoEngine, &midiCtrlEngine, &ccEngine))
{
    harmonyList.reserve (listCapacity);
    echoList.reserve (listCapacity);
    heldHarmony.reserve (heldCapacity);
    heldEcho.reserve (heldCapacity);
    orphans.reserve (maxOrphanOffs);
    offScratch.reserve (512);
    activeOrder.reserve (maxOrderLength);
    pendingOrder.access ([] (std::vector<int>& o)
                         { o.reserve (maxOrderLength); });

    listLeftUnits(); // no order yet: none is in it

    orderValue.referTo (order);
    orderValue.addListener (this);
    // An order that is already there counts as the first one.
    valueChanged (orderValue);
}

VykMidiFX_MainEngine::~VykMidiFX_MainEngine()
{
    orderValue.removeListener (this);
}

void VykMidiFX_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* u : units)
        u->prepare (spec);
}

void VykMidiFX_MainEngine::reset()
{
    echoEngine.reset();
    midiCtrlEngine.reset();
    ccEngine.reset();
    heldHarmony.clear();
    heldEcho.clear();
    orphans.clear();
}

//==============================================================================
bool VykMidiFX_MainEngine::parseOrderString (const juce::String& text, std::vector<int>& types)
{
    std::vector<vykrack::Slot> units;
    if (! vykrack::parseOrder (text, units))
        return false;
    types.clear();
    for (const auto& u : units)
        types.push_back (u.type);
    return true;
}

void VykMidiFX_MainEngine::valueChanged (juce::Value& v)
{
    setOrder (v.getValue().toString());
}

void VykMidiFX_MainEngine::setOrder (const juce::String& text)
{
    std::vector<int> parsed;
    if (! parseOrderString (text, parsed))
        return;

    pendingOrder.post ([&parsed] (std::vector<int>& o)
                       { o.assign (parsed.begin(), parsed.end()); }); // within the reserved size
}

void VykMidiFX_MainEngine::takePendingOrder() noexcept
{
    // When busy, the old order plays one more block.
    if (! pendingOrder.tryTake ([this] (std::vector<int>& o)
                                { std::swap (activeOrder, o); }))
        return;
    echoInRack = std::find (activeOrder.begin(), activeOrder.end(), (int) noteEcho) != activeOrder.end();

    numClockUnits = 0;
    numClockPlaces = 0;
    std::array<bool, numTypes> listed {};
    for (size_t i = 0; i < activeOrder.size(); ++i)
    {
        const auto type = (size_t) activeOrder[i];
        if (! units[type]->canMoveWithoutNotes())
            continue;
        clockPlaces[(size_t) numClockPlaces++] = (int) i;
        if (! listed[type])
        {
            listed[type] = true;
            clockUnits[(size_t) numClockUnits++] = units[type];
        }
    }
    listLeftUnits();
}

void VykMidiFX_MainEngine::listLeftUnits() noexcept
{
    numLeftUnits = 0;
    for (int type = 0; type < numTypes; ++type)
    {
        auto* unit = units[(size_t) type];
        if (unit->canHoldOutOfRack() && std::find (activeOrder.begin(), activeOrder.end(), type) == activeOrder.end())
            leftUnits[(size_t) numLeftUnits++] = unit;
    }
    leftMayHold = numLeftUnits > 0;
}

void VykMidiFX_MainEngine::tellUnitsKeepWorkedOut() noexcept
{
    unitsKeepWorkedOut = skipQuietBlocks;
    for (auto* u : units)
        u->keepsWorkedOut = skipQuietBlocks;
}

//==============================================================================
void VykMidiFX_MainEngine::runUnits (juce::MidiBuffer& midiOut, std::vector<NoteEvent>& notes,
                                     juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& keyTriggers,
                                     int channel, double samplesPerBeat, int n, bool noNotes)
{
    // A unit taken out of the rack (deleted, also while the transport was stopped, or
    // left out of a loaded order) lets go of the controllers it held, as it would if it
    // had been switched off.
    if (leftMayHold)
    {
        leftMayHold = false;
        for (int i = 0; i < numLeftUnits; ++i)
        {
            auto* unit = leftUnits[(size_t) i];
            if (unit->holdsOutOfRack())
            {
                unit->letGo (midiOut, channel, n); // at the unit's pace: it may hold on
                leftMayHold = leftMayHold || unit->holdsOutOfRack();
            }
        }
    }

    if (noNotes)
    {
        // Without a note of the sequencer's, a unit that only edits notes has nothing to do
        // until a unit before it has made some (harmony or echo notes): only the units that
        // move without notes run, up to the first that makes a note; every unit after it
        // runs. Without a note to edit, no unit can drop one: nothing to watch. The units
        // only ever edit notes, so the block's rests are passed over: they get no list.
        // Up to that note, a unit mostly takes such a block on its own short way.
        for (int k = 0; k < numClockPlaces; ++k)
        {
            const auto place = (size_t) clockPlaces[(size_t) k];
            auto* unit = units[(size_t) activeOrder[place]];
            if (unit->takeQuietBlock (samplesPerBeat, n) != VykMidiFxProcBase::QuietBlock::call)
                continue;
            unit->processMidiFx (midiOut, noEvents, harmonyList, echoList, modBlock, keyTriggers, samplesPerBeat, channel, n);
            if (! harmonyList.empty() || ! echoList.empty())
            {
                for (auto i = place + 1; i < activeOrder.size(); ++i)
                    units[(size_t) activeOrder[i]]->processMidiFx (midiOut, noEvents, harmonyList, echoList, modBlock, keyTriggers,
                                                                   samplesPerBeat, channel, n);
                break;
            }
        }
    }
    else
    {
        const int tracked = juce::jmin ((int) notes.size(), maxTrackedEvents);
        for (int i = 0; i < tracked; ++i)
            liveBefore[(size_t) i] = isEditable (notes[(size_t) i]);

        for (auto type : activeOrder)
            units[(size_t) type]->processMidiFx (midiOut, notes, harmonyList, echoList, modBlock, keyTriggers, samplesPerBeat, channel, n);

        // A note that a unit dropped gets no note-off from the note handler; remember
        // when it would have ended so that the notes made from it end too.
        for (int i = 0; i < tracked; ++i)
        {
            const auto& e = notes[(size_t) i];
            if (liveBefore[(size_t) i] && (e.note < 0 || e.gateLength < 0))
                vykfx::appendBounded (orphans, OrphanOff { e.noteId, e.sampleOffset + juce::jmax (1, e.gateLength - 5), 0 });
        }
    }

    if (! harmonyList.empty())
        emitList (harmonyList, heldHarmony, midiOut, channel, n);
    if (! echoList.empty())
        emitList (echoList, heldEcho, midiOut, channel, n);
}

void VykMidiFX_MainEngine::emitList (std::vector<FxNoteEvent>& list, HeldList& held,
                                     juce::MidiBuffer& out, int channel, int n)
{
    const int ch = juce::jlimit (1, 16, channel);
    const int last = juce::jmax (0, n - 1);
    for (const auto& e : list)
    {
        if (e.note < 0 || e.position < 0)
            continue;
        const int note = vykfx::clampNote (e.note);
        const int pos = juce::jmin (e.position, last);

        // A full list makes room by ending its oldest note, so nothing is left hanging.
        if (held.size() >= held.capacity())
        {
            out.addEvent (juce::MidiMessage::noteOff (held.front().channel, held.front().note, (juce::uint8) 0), pos);
            held.erase (held.begin());
        }

        const float v = vykfx::finiteOr (e.velocity, 0.0f);
        // A generated note always sounds: velocity 0 would be a note-off at the receiver.
        const auto vel = (juce::uint8) juce::jlimit (1, 127, (int) std::round (v * 127.0f));
        out.addEvent (juce::MidiMessage::noteOn (ch, note, vel), pos);
        held.push_back ({ note, e.key, ch });
    }
}

void VykMidiFX_MainEngine::endHeld (HeldList& held, int key, juce::MidiBuffer& out, int pos)
{
    for (size_t i = 0; i < held.size();)
    {
        if (held[i].key == key)
        {
            out.addEvent (juce::MidiMessage::noteOff (held[i].channel, held[i].note, (juce::uint8) 0), pos);
            held.erase (held.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }
}

void VykMidiFX_MainEngine::endGenerated (juce::MidiBuffer& midiOut, std::vector<NoteOffEvent>& offs,
                                         std::vector<EchoNoteOff>& echoOffs, int channel, int n)
{
    const int ch = juce::jlimit (1, 16, channel);

    // The block's note-offs plus those of dropped notes that fall due now; without
    // dropped notes (and within the list's room), the block's note-offs as they are.
    const bool ownList = ! orphans.empty() || offs.size() > offScratch.capacity();
    auto& ends = ownList ? offScratch : offs;
    if (ownList)
    {
        offScratch.clear();
        for (const auto& o : offs)
            vykfx::appendBounded (offScratch, o);
    }
    for (size_t i = 0; i < orphans.size();)
    {
        auto& o = orphans[i];
        const int r = o.remaining;
        o.remaining = r - n;
        if (o.remaining <= 0)
        {
            vykfx::appendBounded (offScratch, NoteOffEvent { o.noteId, r > 0 ? juce::jmin (r, n) - 1 : 0, o.note });
            orphans.erase (orphans.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }

    echoEngine.processNoteOff (midiOut, ends, echoOffs, ch, n);
    if (! echoInRack)
        echoEngine.endAll (echoOffs);

    // A generated note ends at the sample at which its source note or its echo ends,
    // wherever that lies in the block.
    auto position = [n] (int offset)
    { return juce::jlimit (0, juce::jmax (0, n - 1), offset); };

    if (! heldHarmony.empty())
        for (const auto& o : ends)
            endHeld (heldHarmony, o.noteId, midiOut, position (o.sampleOffset));
    if (! heldEcho.empty())
        for (const auto& e : echoOffs)
            endHeld (heldEcho, e.echoId, midiOut, position (e.samplePos));
}
