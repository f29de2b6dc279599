#include "engines/pipeline/SoundingNotes.h"

namespace
{
enum class Kind
{
    on,
    off,
    other
};

Kind kindOf (const juce::uint8* b, int size) noexcept
{
    if (size < 3)
        return Kind::other;
    const int status = b[0] & 0xf0;
    if (status == 0x90)
        return b[2] > 0 ? Kind::on : Kind::off; // velocity 0 ends the note at the receiver
    return status == 0x80 ? Kind::off : Kind::other;
}
} // namespace

SoundingNotes::SoundingNotes()
{
    items.reserve (maxEventsPerBlock);
    touched.reserve (maxEventsPerBlock);
}

int SoundingNotes::count (int channel, int note) const noexcept
{
    if (channel < 1 || channel > 16 || note < 0 || note > 127)
        return 0;
    return counts[(size_t) keyOf (channel, note)];
}

void SoundingNotes::countOnly (const juce::MidiBuffer& out)
{
    for (const auto m : out)
    {
        const auto kind = kindOf (m.data, m.numBytes);
        if (kind == Kind::other)
            continue;
        auto& c = counts[(size_t) keyOf ((m.data[0] & 0x0f) + 1, m.data[1] & 0x7f)];
        if (kind == Kind::on && c < 0xffff)
        {
            ++c;
            ++totalSounding;
        }
        else if (kind == Kind::off && c > 0)
        {
            --c;
            --totalSounding;
        }
    }
}

void SoundingNotes::finishEvents (juce::MidiBuffer& out)
{
    items.clear();
    // Only a sample that holds a note-on or note-off together with another event can
    // need reordering or hold a note of no length. A block without one is counted as
    // it stands (nothing to count in a block of controllers only).
    bool anyNote = false, crowded = false, first = true, groupHasNote = false;
    int groupSample = 0;
    for (const auto m : out)
    {
        const bool note = kindOf (m.data, m.numBytes) != Kind::other;
        anyNote = anyNote || note;
        if (! first && m.samplePosition == groupSample)
        {
            if (note || groupHasNote)
            {
                crowded = true;
                break;
            }
        }
        else
        {
            groupSample = m.samplePosition;
            groupHasNote = note;
        }
        first = false;
    }
    if (! anyNote)
        return;
    if (! crowded)
    {
        countOnly (out);
        return;
    }
    bool fits = out.getNumEvents() <= maxEventsPerBlock;
    if (fits)
        for (const auto m : out)
        {
            if (m.numBytes > 3)
            {
                fits = false;
                break;
            }
            Item it { m.samplePosition, { 0, 0, 0 }, (juce::uint8) m.numBytes, false, false };
            std::copy (m.data, m.data + m.numBytes, it.bytes);
            items.push_back (it);
        }

    if (! fits)
    {
        countOnly (out); // an unusual block: counted as it stands
        return;
    }

    for (size_t begin = 0; begin < items.size();)
    {
        size_t end = begin + 1;
        while (end < items.size() && items[end].sample == items[begin].sample)
            ++end;
        orderGroup (begin, end);
        begin = end;
    }

    // Most blocks already hold every sample's note-offs of earlier notes first and drop
    // nothing: their output stays as it is.
    if (inOrder())
        return;

    out.clear();
    for (size_t begin = 0; begin < items.size();)
    {
        // Per sample: the note-offs of earlier notes, then everything else in its order.
        size_t end = begin + 1;
        while (end < items.size() && items[end].sample == items[begin].sample)
            ++end;
        for (const bool offPass : { true, false })
            for (size_t i = begin; i < end; ++i)
                if (! items[i].dropped && items[i].offFirst == offPass)
                    out.addEvent (items[i].bytes, items[i].size, items[i].sample);
        begin = end;
    }
}

bool SoundingNotes::inOrder() const noexcept
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& it = items[i];
        if (it.dropped)
            return false;
        // A note-off that goes first after something of its own sample that does not.
        if (it.offFirst && i > 0 && items[i - 1].sample == it.sample && ! items[i - 1].offFirst)
            return false;
    }
    return true;
}

void SoundingNotes::orderGroup (size_t begin, size_t end)
{
    touched.clear();
    for (size_t i = begin; i < end; ++i)
    {
        auto& it = items[i];
        const auto kind = kindOf (it.bytes, it.size);
        if (kind == Kind::other)
            continue;
        const int key = keyOf ((it.bytes[0] & 0x0f) + 1, it.bytes[1] & 0x7f);
        auto& c = counts[(size_t) key];
        auto& pending = pendingOns[(size_t) key];

        if (kind == Kind::on)
        {
            if (pending == 0)
                touched.push_back (key);
            if (pending < 0xffff)
                ++pending;
            continue;
        }

        if (c > 0)
        {
            // Ends a note started before this sample: it goes ahead of any new note-on.
            --c;
            --totalSounding;
            it.offFirst = true;
        }
        else if (pending > 0)
        {
            // Ends a note-on of this very sample: a note of no length, dropped with it.
            for (size_t j = i; j-- > begin;)
            {
                auto& on = items[j];
                if (! on.dropped && kindOf (on.bytes, on.size) == Kind::on
                    && keyOf ((on.bytes[0] & 0x0f) + 1, on.bytes[1] & 0x7f) == key)
                {
                    on.dropped = true;
                    break;
                }
            }
            it.dropped = true;
            --pending;
        }
        else
        {
            it.offFirst = true; // nothing of ours sounds there; harmless, kept in front
        }
    }

    for (const int key : touched)
    {
        auto& pending = pendingOns[(size_t) key];
        auto& c = counts[(size_t) key];
        const int added = juce::jmin ((int) pending, 0xffff - (int) c);
        c = (juce::uint16) (c + added);
        totalSounding += added;
        pending = 0;
    }
}

void SoundingNotes::releaseAll (juce::MidiBuffer& out, int sample, int sweepChannel)
{
    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
        {
            auto& c = counts[(size_t) keyOf (ch, note)];
            const int offs = ch == sweepChannel ? juce::jmax (1, (int) c) : (int) c;
            for (int k = 0; k < offs; ++k)
                out.addEvent (juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0), sample);
            c = 0;
        }
    totalSounding = 0;
}
