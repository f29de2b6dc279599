#include "engines/pipeline/RecorderEngine.h"
#include "engines/pipeline/MidiRecData.h"

VykMarq2_RecorderEngine::VykMarq2_RecorderEngine (MidiRecData& d) : data (d)
{
    take.reserve (maxEvents);
    finishedTake.access ([] (std::vector<RecordedEvent>& t)
                         { t.reserve (maxEvents); });
    updateTicksPerSample();
}

void VykMarq2_RecorderEngine::updateTicksPerSample() noexcept
{
    const double samplesPerQuarter = juce::jmax (spec.sampleRate, 1000.0) * 60.0 / juce::jmax (bpm, 10.0);
    ticksPerSample = (double) ticksPerQuarter / samplesPerQuarter;
}

void VykMarq2_RecorderEngine::prepare (const juce::dsp::ProcessSpec& s)
{
    spec = s;
    updateTicksPerSample();
}

void VykMarq2_RecorderEngine::setBpm (double b) noexcept
{
    if (! (b > 0.0) || ! std::isfinite (b))
        return;
    bpm = b;
    updateTicksPerSample();

    // A take started by a reset before the host's tempo was known (prepare, then play)
    // still carries the tempo it is played at.
    if (takeRecording && sampleCounter == 0 && ! take.empty() && take.front().message.isTempoMetaEvent())
        take.front().message = tempoEvent();
}

juce::MidiMessage VykMarq2_RecorderEngine::tempoEvent() const noexcept
{
    return juce::MidiMessage::tempoMetaEvent ((int) (60000.0 / juce::jmax (bpm, 10.0) * 1000.0));
}

void VykMarq2_RecorderEngine::reset()
{
    if (data.recArmed.load())
    {
        data.hasTake.store (false);
        sampleCounter = 0;
        take.clear();
        finishedTake.tryAccess ([] (std::vector<RecordedEvent>& t)
                                { t.clear(); });
        publishPending = false;

        take.push_back ({ 0.0, tempoEvent() });

        const int bars = juce::jlimit (0, 128, data.recordLength.load());
        if (bars != 0)
        {
            noteOnEnd = ticksPerBar * (bars - 1) + ticksPerBar * 0.9945;
            takeEnd = ticksPerBar * (bars - 1) + ticksPerBar * 0.9997;
        }
        else
        {
            noteOnEnd = ticksPerBar * 127 + ticksPerBar * 0.9945;
            takeEnd = ticksPerBar * 127.9999;
        }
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
    // The take counts from the first sample at or after the song's start.
    const double position = song.startQuarters();
    const int first = juce::jmin (n, song.firstSampleOfSong (false, false));
    if (first >= n)
        return;

    // Take the song's position within the beat; near a beat boundary leave the count alone.
    const double f = SongTime::pastBeat (position);
    if (f > 0.1 && f < 0.9)
    {
        const double spb = juce::jmax (spec.sampleRate, 1000.0) / (juce::jmax (bpm, 1.0) / 60.0);
        sampleCounter = (juce::int64) std::nearbyint (f * spb + spb * std::floor ((double) sampleCounter / spb));
    }

    // Keep room in the take for the note-offs that close it.
    const size_t room = take.capacity() - 256;

    for (const auto metadata : midiOut)
    {
        const double t = ticksPerSample * (double) (sampleCounter + metadata.samplePosition - first);
        const auto m = metadata.getMessage();
        if (t >= takeEnd)
        {
            closeHangingNotes (std::floor (takeEnd) - 10.0);
            takeRecording = false;
            break;
        }
        if (m.isNoteOn() && t >= noteOnEnd)
            continue;
        if (m.isNoteOn() && take.size() >= room)
            continue;
        addInOrder (t, m);
    }

    sampleCounter += juce::jmax (n - first, 0);
}

void VykMarq2_RecorderEngine::setRecArmOffIfNecessary()
{
    if (! data.recArmed.load())
        return;
    if (! take.empty())
    {
        // A take cut short by a stop still closes every note it holds.
        const bool published = finishedTake.tryPost ([this] (std::vector<RecordedEvent>& finished)
                                                     {
            closeHangingNotes (ticksPerSample * (double) sampleCounter);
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

juce::MidiFile VykMarq2_RecorderEngine::makeMidiFile (const juce::MidiMessageSequence& takeSeq)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "MidiRec"), 0.0);
    track.addSequence (takeSeq, 0.0);
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (track);
    return file;
}

bool VykMarq2_RecorderEngine::exportTake (const juce::File& file) const
{
    juce::MidiMessageSequence seq;
    if (! copyFinishedTake (seq))
        return false;
    const auto midiFile = makeMidiFile (seq);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midiFile.writeTo (out, 1);
}
