#include "engines/pipeline/RecorderEngine.h"
#include "engines/pipeline/MidiRecData.h"

VykMarq2_RecorderEngine::VykMarq2_RecorderEngine (MidiRecData& d) : data (d)
{
    take.reserve (maxEvents);
    finishedTake.access ([] (std::vector<RecordedEvent>& t)
                         { t.reserve (maxEvents); });
}

void VykMarq2_RecorderEngine::setBpm (double b) noexcept
{
    if (! (b > 0.0) || ! std::isfinite (b))
        return;
    bpm = b;

    // A take started by a reset before the host's tempo was known (prepare, then play)
    // still carries the tempo it is played at.
    if (takeRecording && ! clockRunning && ! take.empty() && take.front().message.isTempoMetaEvent())
        take.front().message = tempoEvent();
}

double VykMarq2_RecorderEngine::ticksAfter (juce::int64 samples) const noexcept
{
    if (! clockRunning)
        return 0.0;
    // The song's ticks are 3 x 2^40 a quarter note: one is 5 x 2^-34 of ours, exactly. The
    // whole ticks and the fraction apart: a sample that starts on a tick of ours (a window's
    // end) lies on it.
    constexpr double ours = (double) ticksPerQuarter / (double) songtime::ticksPerQuarter;
    const auto count = clockRate.countOf (clockSamples + samples);
    return (double) (clockBase + count.ticks) * ours + (clockCarry + clockRate.fractionOf (count)) * ours;
}

juce::MidiMessage VykMarq2_RecorderEngine::tempoEvent() const noexcept
{
    return juce::MidiMessage::tempoMetaEvent ((int) (60000.0 / juce::jmax (bpm, 10.0) * 1000.0));
}

void VykMarq2_RecorderEngine::reset()
{
    // A take that waits to be published (the export held the last one just then) stays:
    // a later block publishes it, and this start records nothing over it.
    if (data.recArmed.load() && ! publishPending)
    {
        data.hasTake.store (false);
        clockBase = 0;
        clockCarry = 0.0;
        clockSamples = 0;
        clockRunning = false;
        take.clear();
        finishedTake.tryAccess ([] (std::vector<RecordedEvent>& t)
                                { t.clear(); });
        publishPending = false;

        take.push_back ({ 0.0, tempoEvent() });

        // Note-ons until 0.9945 of the last bar, the take until 0.9997 of it (0: 128 bars,
        // the take until 127.9999), each the double nearest that tick.
        const int bars = juce::jlimit (0, 128, data.recordLength.load());
        noteOnEnd = ticksPerBar * (bars != 0 ? bars : 128) - 21.12;
        takeEnd = bars != 0 ? ticksPerBar * bars - 1.152 : ticksPerBar * 128 - 0.384;
        takeRecording = true;
    }
    startPending = true;
}

void VykMarq2_RecorderEngine::addInOrder (double tick, const juce::MidiMessage& m) noexcept
{
    // Only messages stored inside MidiMessage itself: copying them never allocates.
    if (m.getRawDataSize() > (int) sizeof (void*) || take.size() >= take.capacity())
        return;
    auto it = take.end();
    while (it != take.begin() && (it - 1)->tick > tick)
        --it;
    take.insert (it, { tick, m });
}

void VykMarq2_RecorderEngine::closeHangingNotes (double minTick) noexcept
{
    for (auto& row : openCount)
        row.fill (0);
    for (const auto& e : take)
    {
        const auto& m = e.message;
        if (! m.isNoteOnOrOff())
            continue;
        const int ch = m.getChannel() - 1, note = m.getNoteNumber();
        if (m.isNoteOn())
        {
            auto& count = openCount[(size_t) ch][(size_t) note];
            count = (juce::uint16) juce::jmin (count + 1, 0xffff);
            lastOnTick[(size_t) ch][(size_t) note] = e.tick;
        }
        else if (openCount[(size_t) ch][(size_t) note] > 0)
        {
            --openCount[(size_t) ch][(size_t) note];
        }
    }
    // Keep room for these note-offs even when the take is full.
    for (int ch = 0; ch < 16; ++ch)
        for (int note = 0; note < 128; ++note)
            for (int k = openCount[(size_t) ch][(size_t) note]; k > 0; --k)
            {
                const double t = juce::jmax (lastOnTick[(size_t) ch][(size_t) note] + 0.05, minTick);
                if (take.size() >= take.capacity())
                    take.pop_back();
                addInOrder (t, juce::MidiMessage::noteOff (ch + 1, note, (juce::uint8) 0));
            }
}

void VykMarq2_RecorderEngine::recordBlock (const juce::MidiBuffer& midiOut, const SongTime& song, int n)
{
    if (! takeRecording)
    {
        setRecArmOffIfNecessary();
        return;
    }
    n = juce::jmin (n, song.length());
    if (n < 1)
        return;

    // The samples so far were counted at the tempo they played at; these count at theirs.
    if (! clockRunning || song.rate() != clockRate)
    {
        if (clockRunning)
        {
            const auto count = clockRate.countOf (clockSamples);
            clockBase += count.ticks;
            clockCarry += clockRate.fractionOf (count);
        }
        clockSamples = 0;
        clockRate = song.rate();
        clockRunning = true;
    }

    // Keep room in the take for the note-offs that close it.
    const size_t room = take.capacity() - 256;

    for (const auto metadata : midiOut)
    {
        const double t = ticksAfter (metadata.samplePosition);
        const auto m = metadata.getMessage();
        if (t >= takeEnd)
        {
            closeHangingNotes (std::floor (takeEnd) - 10.0);
            takeRecording = false;
            // Published at once: in the next block, a start there (a count-in's end, a jump
            // before 0 and back) would find the recorder still armed and start a new take
            // over this one, or not, as the blocks fall.
            clockSamples += n;
            setRecArmOffIfNecessary();
            return;
        }
        if (m.isNoteOn() && t >= noteOnEnd)
            continue;
        if (m.isNoteOn() && take.size() >= room)
            continue;
        addInOrder (t, m);
    }

    clockSamples += n;
}

void VykMarq2_RecorderEngine::setRecArmOffIfNecessary()
{
    if (! data.recArmed.load())
        return;
    if (! take.empty())
    {
        takeRecording = false; // the take is over, published now or in a later block
        // A take cut short by a stop still closes every note it holds, where the take's
        // clock stands (within the take's window).
        const bool published = finishedTake.tryPost ([this] (std::vector<RecordedEvent>& finished)
                                                     {
            closeHangingNotes (juce::jmin (takeTicks(), std::floor (takeEnd) - 10.0));
            std::swap (take, finished); });
        if (! published)
        {
            publishPending = true; // the export is copying: publish in a later block
            return;
        }
        publishPending = false;
        data.state.store (0);
        data.hasTake.store (true);
    }
    data.recArmed.store (false);
}

bool VykMarq2_RecorderEngine::copyFinishedTake (juce::MidiMessageSequence& out) const
{
    out.clear();
    return finishedTake.access ([&out] (const std::vector<RecordedEvent>& finished)
                                {
        for (const auto& e : finished)
        {
            auto m = e.message;
            m.setTimeStamp (e.tick);
            out.addEvent (m);
        }
        return ! finished.empty(); });
}

juce::MemoryBlock VykMarq2_RecorderEngine::midiFileBytes (const juce::MidiMessageSequence& takeSeq)
{
    juce::MidiMessageSequence seq (takeSeq);
    seq.addEvent (juce::MidiMessage::textMetaEvent (3, "MidiRec"), 0.0);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (seq);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    out.flush();
    return out.getMemoryBlock();
}

juce::MemoryBlock VykMarq2_RecorderEngine::takeFile() const
{
    juce::MidiMessageSequence seq;
    copyFinishedTake (seq);
    return midiFileBytes (seq);
}

bool VykMarq2_RecorderEngine::exportTake (const juce::File& file) const
{
    juce::MidiMessageSequence seq;
    if (! copyFinishedTake (seq))
        return false;
    const auto bytes = midiFileBytes (seq);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && out.write (bytes.getData(), bytes.getSize());
}
