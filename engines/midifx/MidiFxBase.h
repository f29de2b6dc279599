#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_dsp/juce_dsp.h>
#include "core/VykTypes.h"
#include "core/ProcBase.h"
#include "core/DataModel.h"
#include "core/UnitParams.h"

class NoteHandler;

// One note made by an effect unit (harmony or echo). key is the source note's id for
// harmony notes and the echo id for echo notes; note -1 means none.
struct FxNoteEvent
{
    int note = -1;
    float velocity = 0.0f;
    int position = 0; // sample in the block
    int key = -1;
};

namespace vykfx
{
// Appends without ever growing the list: the lists are reserved once and an entry
// that does not fit is dropped.
template <typename T, typename Allocator>
inline bool appendBounded (std::vector<T, Allocator>& list, const T& item)
{
    if (list.size() >= list.capacity())
        return false;
    list.push_back (item);
    return true;
}

// Leading decimal integer of a token (optional sign, then digits); 0 when there is
// none. The magnitude is capped so that absurd input cannot overflow.
int leadingInt (juce::StringRef token) noexcept;

inline int clampNote (int n) noexcept { return juce::jlimit (0, 127, n); }

// A finite float or the fallback.
inline float finiteOr (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }
} // namespace vykfx

// Base of the effect unit engines and of the rack. Units edit the block's note events
// in place and append generated notes to the rack's harmony and echo lists.
class VykMidiFxProcBase : public juce::dsp::ProcessorBase
{
public:
    VykMidiFxProcBase();
    ~VykMidiFxProcBase() override = default;

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    virtual void processBlock (juce::MidiBuffer& /*in*/, juce::MidiBuffer& /*out*/, NoteHandler&,
                               std::vector<NoteEvent>& /*events*/, juce::dsp::AudioBlock<float>& /*modBlock*/,
                               std::vector<KeyTriggerEvent>& /*triggers*/, int /*channel*/,
                               double /*samplesPerBeat*/, int /*numSamples*/) {}

    virtual void processMidiFx (juce::MidiBuffer& /*out*/, std::vector<NoteEvent>& /*events*/,
                                std::vector<FxNoteEvent>& /*harmony*/, std::vector<FxNoteEvent>& /*echoes*/,
                                juce::dsp::AudioBlock<float>& /*modBlock*/, std::vector<KeyTriggerEvent>& /*triggers*/,
                                double /*samplesPerBeat*/, int /*channel*/, int /*numSamples*/) {}

    virtual void processNoteOff (juce::MidiBuffer& /*out*/, std::vector<NoteOffEvent>& /*offs*/,
                                 std::vector<EchoNoteOff>& /*echoOffs*/, int /*channel*/, int /*numSamples*/) {}

    // Whether a block with no note to edit still changes what the unit sends or keeps
    // (a unit that sends on its own clock). Units that only act on notes need no such
    // block: the rack leaves them out of it.
    virtual bool movesWithoutNotes() const noexcept { return false; }
    // Whether movesWithoutNotes() can ever be true for this kind of unit.
    virtual bool canMoveWithoutNotes() const noexcept { return false; }
    // What a block with no note to edit, and no harmony or echo note before the unit, does
    // to it: nothing (movesWithoutNotes() is false), what the unit took care of itself at
    // no processMidiFx() call (its usual such block only lets time pass), or what needs
    // processMidiFx(). Taking care of it, the unit changes what processMidiFx() would;
    // asking for the call, it changes nothing.
    enum class QuietBlock
    {
        still,
        passed,
        call
    };
    virtual QuietBlock takeQuietBlock (double /*samplesPerBeat*/, int /*numSamples*/) noexcept
    {
        return movesWithoutNotes() ? QuietBlock::call : QuietBlock::still;
    }

    // A unit out of the rack whose receiver still holds something the unit sent (a
    // controller away from its rest): the rack has it let go, in every block until this
    // is false.
    virtual bool holdsOutOfRack() const noexcept { return false; }
    // Whether holdsOutOfRack() can ever be true for this kind of unit.
    virtual bool canHoldOutOfRack() const noexcept { return false; }
    virtual void letGo (juce::MidiBuffer& /*out*/, int /*channel*/, int /*numSamples*/) {}

    // Sum of two modulation slots read at sample pos of the block (pos < 0: the
    // channel's maximum over the block), each scaled by its shaped depth; the result
    // is kept just inside +-1. A slot counts when its source is 1..12 and its depth
    // is not 0.
    float getModSig (const juce::dsp::AudioBlock<float>& block, int src1, float dep1,
                     int src2, float dep2, int pos) const noexcept;
    float getModSig (const juce::dsp::AudioBlock<float>& block, const vykdata::ModValue& v, int pos) const noexcept
    {
        return getModSig (block, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), pos);
    }

    // A value that acts on a note is read at the note's own sample, so that it does not
    // depend on where the block around the note starts or ends.
    static int noteReadPos (int position) noexcept { return juce::jmax (0, position); }

    static bool isEditable (const NoteEvent& e) noexcept { return e.note >= 0 && e.sampleOffset >= 0; }
    static bool isEditable (const FxNoteEvent& e) noexcept { return e.note >= 0 && e.key >= 0; }

    // Calls fn (note, velocity, sample) for every editable note of the block and of both
    // generated lists, in list order (sequencer notes, harmony, echoes).
    template <typename Fn>
    static void forEachNote (std::vector<NoteEvent>& events, std::vector<FxNoteEvent>& harmony,
                             std::vector<FxNoteEvent>& echoes, Fn&& fn)
    {
        for (auto& e : events)
            if (isEditable (e))
                fn (e.note, e.velocity, e.sampleOffset);
        for (auto* list : { &harmony, &echoes })
            for (auto& e : *list)
                if (isEditable (e))
                    fn (e.note, e.velocity, e.position);
    }

    // Moves every editable note of the block and of both generated lists by the
    // given semitones, clamped to 0..127.
    static void shiftAll (std::vector<NoteEvent>& events, std::vector<FxNoteEvent>& harmony,
                          std::vector<FxNoteEvent>& echoes, int semitones) noexcept;

    std::shared_ptr<Scurve<float>> depthCurve;
    // The depth curve's gain for a depth (not 0), kept for the last few depths read.
    float depthGain (float depth) const noexcept;
    // Whether the unit may keep what it worked out from its settings until they change,
    // and leave out work a block cannot change. The rack sets it; off only to compare
    // the paths in tests.
    bool keepsWorkedOut = true;
    // The main engine's block maxima (none: every block maximum is scanned).
    const ModBlockPeaks* modPeaks = nullptr;

private:
    struct KnownGain
    {
        float depth = 0.0f; // 0 is never looked up: free
        float gain = 0.0f;
    };
    mutable std::array<KnownGain, 4> knownGains {};
};

// Visits the editable notes of a block (sequencer notes, harmony and echo lists) in the
// order they sound: by sample, and within one sample in list order (sequencer notes,
// then harmony, then echoes). A unit that draws one random number per note draws in this
// order, so a seeded generator gives every note the same draw however the song is cut
// into blocks. The order is kept in a list reserved once; when a block holds more notes
// than it can keep, they are visited in list order.
class VykNotesInTime
{
public:
    static constexpr int capacity = 4096;

    VykNotesInTime() { order.reserve (capacity); }

    template <typename Fn>
    void forEach (std::vector<NoteEvent>& events, std::vector<FxNoteEvent>& harmony,
                  std::vector<FxNoteEvent>& echoes, Fn&& fn)
    {
        const size_t ne = events.size(), nh = harmony.size(), total = ne + nh + echoes.size();
        if (total > (size_t) capacity)
        {
            VykMidiFxProcBase::forEachNote (events, harmony, echoes, fn);
            return;
        }
        order.clear();
        for (size_t i = 0; i < ne; ++i)
            if (VykMidiFxProcBase::isEditable (events[i]))
                order.push_back ({ events[i].sampleOffset, (int) i });
        for (size_t i = 0; i < nh; ++i)
            if (VykMidiFxProcBase::isEditable (harmony[i]))
                order.push_back ({ harmony[i].position, (int) (ne + i) });
        for (size_t i = 0; i < echoes.size(); ++i)
            if (VykMidiFxProcBase::isEditable (echoes[i]))
                order.push_back ({ echoes[i].position, (int) (ne + nh + i) });
        // Keys are unique, so the order is the same whatever the sort does with ties. The
        // entries are listed by index: mostly their positions already rise, and they are in order.
        if (! std::is_sorted (order.begin(), order.end(), [] (const Entry& a, const Entry& b)
                              { return a.position < b.position; }))
            std::sort (order.begin(), order.end(), [] (const Entry& a, const Entry& b)
                       { return a.position != b.position ? a.position < b.position : a.index < b.index; });
        for (const auto& o : order)
        {
            const auto i = (size_t) o.index;
            if (i < ne)
                fn (events[i].note, events[i].velocity, events[i].sampleOffset);
            else if (i < ne + nh)
                fn (harmony[i - ne].note, harmony[i - ne].velocity, harmony[i - ne].position);
            else
                fn (echoes[i - ne - nh].note, echoes[i - ne - nh].velocity, echoes[i - ne - nh].position);
        }
    }

private:
    struct Entry
    {
        int position;
        int index;
    };
    std::vector<Entry> order;
};

// Base of the effect data models (and of the recorder's). The host thread stores
// parameter values into atomic fields; the audio thread only reads them.
class MidiFxDataModelBase
{
public:
    // The unit tree's type and the unit's parameter declaration (kept for the model's life).
    MidiFxDataModelBase (const juce::Identifier& unitTreeType, const vykparams::DeclList& declaration);
    virtual ~MidiFxDataModelBase() = default;

    // Rebuilds the ID list in declaration order and gives the unit tree its type.
    virtual void createParamMap();
    // Stores the value when the ID is one of this model's.
    bool isContain (const juce::String& id, float value);
    void setParamVal (const juce::String& id, float value) { isContain (id, value); }
    // Stores the value at a list position of this model (the routing's form).
    void setParamAt (int pos, float value)
    {
        if (juce::isPositiveAndBelow (pos, paramIDs.size()))
            store (pos, value);
    }
    // Stores a value at a position inside the list. Callers go through setParamAt or
    // setParamVal, which count the change.
    virtual void storeAt (int pos, float value) = 0;

    // Moves on with every setting stored (after the store). An engine that keeps what it
    // worked out from the settings works it out again when this count has moved since.
    juce::uint32 settingsCount() const noexcept { return settingsChanges.load (std::memory_order_acquire); }
    // Copies the current values into the unit tree (message thread); by default the
    // named groups.
    virtual void updateVtState();

    // A deep copy of the unit tree with the current values, for unit and rack presets.
    juce::ValueTree getVtForSaveingPreset();

    std::atomic<bool> onoff { true };
    vykdata::ParamIdList paramIDs;
    juce::ValueTree unitTree;
    juce::CriticalSection lock; // guards the pending tables

protected:
    // Every unit lists its power switch first.
    static constexpr int onoffPosition = 0;

    // Names the unit's next modulatable group (the unit's constructor, in group order)
    // with the list position of its value.
    void addGroup (int first, vykdata::ModValue& group) noexcept;
    // Stores the power switch or an entry of a named group; false for other positions.
    bool storeShared (int pos, float value) noexcept;
    // Writes every named group into the unit tree, in group order.
    void writeGroups();
    // The declared ID at a list position.
    const juce::String& idAt (int pos) const { return declaration[pos].id; }

    const juce::Identifier unitTreeType;
    const vykparams::DeclList& declaration;

    // Writes a modulatable group into the unit tree: value, then source and depth of
    // each slot.
    static void writeGroup (juce::ValueTree& tree, const juce::String& id, const vykdata::ModValue& v);

private:
    struct GroupAt
    {
        int first;
        vykdata::ModValue* group;
    };
    static constexpr int maxGroups = 8;
    std::array<GroupAt, maxGroups> groups {};
    int numGroups = 0;
    std::atomic<juce::uint32> settingsChanges { 0 };

    void store (int pos, float value)
    {
        storeAt (pos, value);
        settingsChanges.fetch_add (1, std::memory_order_release);
    }
};
