#include "engines/midifx/NoteEchoEngine.h"

VykMidiFX_NoteEchoEngine::VykMidiFX_NoteEchoEngine (MidiFxNoteEchoData& d) : data (d)
{
    records.reserve (maxRecords);
    sounding.reserve (soundingRoom);
    sources.reserve (maxSources);
    dueEchoes.reserve (maxDueEchoes);
}

void VykMidiFX_NoteEchoEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0)
        sampleRate = spec.sampleRate;
    settingsKnown = false;
}

void VykMidiFX_NoteEchoEngine::reset()
{
    records.clear();
    sounding.clear();
    sources.clear();
    echoCounter = 0;
    now = 0;
    uncounted = 0;
    nextEnd = std::numeric_limits<juce::int64>::max();
}

void VykMidiFX_NoteEchoEngine::catchUp() noexcept
{
    if (uncounted == 0)
        return;
    for (auto& r : records)
        r.elapsed += uncounted;
    uncounted = 0;
}

int VykMidiFX_NoteEchoEngine::delayInSamples (double samplesPerBeat) const noexcept
{
    double d;
    if (data.sync.load())
    {
        const double stime = vykfx::finiteOr (data.syncTime.value.load(), 0.0f);
        const double offset = vykfx::finiteOr (data.offset.value.load(), 0.0f);
        d = std::trunc (samplesPerBeat * 0.25 * (stime + 1.0) * (offset * 0.3333 + 1.0));
    }
    else
    {
        // 20^ftime through the [4/4] Pade approximation of e^x, then 30 ms .. ~1 s in
        // tenths of a millisecond.
        const float x = juce::jlimit (0.0f, 1.0f, vykfx::finiteOr (data.freeTime.load(), 0.0f)) * 2.9957323f;
        const float x2 = x * x, x3 = x2 * x, x4 = x3 * x;
        const float q = (1680.0f + 840.0f * x + 180.0f * x2 + 20.0f * x3 + x4)
                        / (1680.0f - 840.0f * x + 180.0f * x2 - 20.0f * x3 + x4);
        const float tenthsMs = (q - 1.0f) / 19.0f * 9711.0f + 300.0f;
        d = std::trunc (sampleRate * (double) tenthsMs * 0.0001);
    }
    if (! std::isfinite (d))
        return 1024;
    return (int) juce::jlimit (1024.0, (double) (1 << 26), d);
}

bool VykMidiFX_NoteEchoEngine::settingsUnchanged (double samplesPerBeat) noexcept
{
    const auto count = data.settingsCount();
    if (keepsWorkedOut && settingsKnown && count == knownSettings && samplesPerBeat == knownSamplesPerBeat)
        return true;
    workOutSettings (count, samplesPerBeat);
    return false;
}

void VykMidiFX_NoteEchoEngine::workOutSettings (juce::uint32 count, double samplesPerBeat) noexcept
{
    settingsKnown = true;
    knownSettings = count;
    knownSamplesPerBeat = samplesPerBeat;

    delay = delayInSamples (samplesPerBeat);
    repeats = juce::jlimit (0, 7, (int) juce::jlimit (-8.0f, 8.0f, vykfx::finiteOr (data.repeat.value.load(), 0.0f)));
    climb = (int) juce::jlimit (-127.0f, 127.0f, vykfx::finiteOr (data.pitch.value.load(), 0.0f));
    // Each step sounds at the first sample at or after its shifted time.
    for (size_t k = 0; k < due.size(); ++k)
    {
        const double t = (double) delay * (1.0 + 0.3333 * (double) vykfx::finiteOr (data.stepShift[k].load(), 0.0f));
        due[k] = (juce::int64) std::ceil (juce::jlimit (0.0, 1.0e15, t));
    }
}

void VykMidiFX_NoteEchoEngine::playRecords (std::vector<FxNoteEvent>& echoes, int to, int n) noexcept
{
    catchUp();
    // A record's elapsed time counts from its current step's base (the note, then one
    // delay later for each step played) to the sample of the block the records have been
    // played to: step k sounds at base + due[k], now when that lies before `to`. Every
    // step that falls before it sounds, at its own sample.
    const int from = playedTo;
    playedTo = to;
    dueEchoes.clear();
    for (auto& r : records)
    {
        r.elapsed += to - from;
        while (r.step <= repeats && due[(size_t) r.step] < r.elapsed)
        {
            const int k = r.step;
            const juce::int64 stepDue = due[(size_t) k];
            if (data.stepOn[(size_t) k].load())
            {
                r.pitch = vykfx::clampNote (r.pitch + climb);
                const float stepVel = vykfx::finiteOr (data.stepVel[(size_t) k].load(), 1.0f);
                const float velocity = juce::jlimit (0.001f, 1.0f, r.velocity * stepVel);
                // A step already past (the delay shrank with a setting or the tempo)
                // sounds at the block's first sample.
                const int position = (int) juce::jlimit ((juce::int64) 0, (juce::int64) juce::jmax (0, n - 1),
                                                         stepDue - r.elapsed + to);
                vykfx::appendBounded (dueEchoes, DueEcho { position, (int) dueEchoes.size(), r.key, r.sourceLength, r.pitch, velocity });
            }
            r.step += 1;
            r.elapsed -= (juce::int64) delay;
        }
    }

    // The echoes take their places in the order they sound (records in their own order
    // within a sample), as they would in blocks of one sample: at the limit, an echo due
    // later in the block must not take the place of an earlier one.
    if (! std::is_sorted (dueEchoes.begin(), dueEchoes.end(), [] (const DueEcho& a, const DueEcho& b)
                          { return a.position < b.position; }))
        std::sort (dueEchoes.begin(), dueEchoes.end(), [] (const DueEcho& a, const DueEcho& b)
                   { return a.position != b.position ? a.position < b.position : a.order < b.order; });
    for (const auto& d : dueEchoes)
    {
        const int id = ++echoCounter;
        if (echoCounter >= maxEchoId)
            echoCounter = 0;
        // The echo sounds only when both its note-on and its note-off can be kept.
        const auto born = now + d.position;
        if (hasRoomAt (born) && vykfx::appendBounded (echoes, FxNoteEvent { d.pitch, d.velocity, d.position, id }))
        {
            // The list stays in the order the echoes sound: echoes that end in the same
            // sample end in that order.
            const auto at = std::upper_bound (sounding.begin(), sounding.end(), born, [] (juce::int64 b, const Sounding& x)
                                              { return b < x.born; });
            sounding.insert (at, { d.key, d.sourceLength, id, born });
            if (d.sourceLength >= 0)
                nextEnd = juce::jmin (nextEnd, born + d.sourceLength);
        }
    }
    records.erase (std::remove_if (records.begin(), records.end(), [this] (const Record& r)
                                   { return r.step > repeats; }),
                   records.end());

    // The next step falls in a block once the block reaches past its due sample: a block
    // no longer than the smallest gap (counted from `to`) plays none.
    juce::int64 gap = std::numeric_limits<juce::int64>::max();
    for (const auto& r : records)
        gap = juce::jmin (gap, due[(size_t) r.step] - r.elapsed);
    quietFor = gap;
}

bool VykMidiFX_NoteEchoEngine::hasRoomAt (juce::int64 born) const noexcept
{
    if (sounding.size() < (size_t) maxSounding)
        return true;
    if (sounding.size() >= (size_t) soundingRoom)
        return false;
    // An echo ends in the sample one length after its note-on; one ending in `born` still
    // sounds there.
    const auto stillSounding = std::count_if (sounding.begin(), sounding.end(), [born] (const Sounding& s)
                                              { return s.length < 0 || s.born + s.length >= born; });
    return stillSounding < maxSounding;
}

void VykMidiFX_NoteEchoEngine::setLength (int key, int length) noexcept
{
    for (auto& s : sounding)
        if (s.key == key)
        {
            s.length = length;
            if (length >= 0)
                nextEnd = juce::jmin (nextEnd, s.born + length);
        }
    for (auto& r : records)
        if (r.key == key)
            r.sourceLength = length;
}

void VykMidiFX_NoteEchoEngine::addSource (int noteId, int position) noexcept
{
    const auto born = now + position;
    if (sources.size() >= (size_t) maxSources)
    {
        // A source that never ended (its note-off was lost): its echoes last as long as
        // it has sounded when the new one starts.
        setLength (sources.front().noteId, (int) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max(),
                                                               born - sources.front().born));
        sources.erase (sources.begin());
    }
    sources.push_back ({ noteId, born });
}

void VykMidiFX_NoteEchoEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>& events,
                                              std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                                              juce::dsp::AudioBlock<float>&, std::vector<KeyTriggerEvent>&,
                                              double samplesPerBeat, int, int numSamples)
{
    if (! data.onoff.load())
        return;
    const int n = juce::jmax (0, numSamples);
    const size_t known = records.size();
    playedTo = 0;
    if (! events.empty() || ! harmony.empty())
        addRecords (events, harmony, echoes, samplesPerBeat, n);

    if (! records.empty())
    {
        // With the settings and the tempo as before and no new record, a block shorter
        // than the time left until the next step falls due only lets time pass.
        const bool unchanged = settingsUnchanged (samplesPerBeat);
        if (keepsWorkedOut && unchanged && playedTo == 0 && records.size() == known && (juce::int64) n <= quietFor)
        {
            quietFor -= n;
            uncounted += n;
        }
        else
        {
            playRecords (echoes, n, n);
        }
    }

    now += n;
}

VykMidiFxProcBase::QuietBlock VykMidiFX_NoteEchoEngine::takeQuietBlock (double samplesPerBeat, int numSamples) noexcept
{
    if (isIdle())
        return QuietBlock::still;
    // processMidiFx() without notes, where it only lets time pass; the settings are only
    // looked at here, never worked out (a call worked out afresh takes its own way).
    if (! data.onoff.load())
        return QuietBlock::passed;
    const int n = juce::jmax (0, numSamples);
    if (! records.empty())
    {
        const bool unchanged = keepsWorkedOut && settingsKnown && data.settingsCount() == knownSettings
                               && samplesPerBeat == knownSamplesPerBeat;
        if (! (unchanged && (juce::int64) n <= quietFor))
            return QuietBlock::call;
        quietFor -= n;
        uncounted += n;
    }
    playedTo = 0;
    now += n;
    return QuietBlock::passed;
}

void VykMidiFX_NoteEchoEngine::addRecords (const std::vector<NoteEvent>& events, const std::vector<FxNoteEvent>& harmony,
                                           std::vector<FxNoteEvent>& echoes, double samplesPerBeat, int n) noexcept
{
    // The notes take their records in the order they sound (by sample; within one, the
    // sequencer's notes first, each list in its order), so that a full list drops the same
    // notes however the song is cut into blocks.
    size_t i = 0, j = 0;
    for (;;)
    {
        while (i < events.size() && ! isEditable (events[i]))
            ++i;
        while (j < harmony.size() && ! isEditable (harmony[j]))
            ++j;
        if (i == events.size() && j == harmony.size())
            return;
        const bool sequencerNote = i < events.size() && (j == harmony.size() || events[i].sampleOffset <= harmony[j].position);
        const int position = sequencerNote ? events[i].sampleOffset : harmony[j].position;

        // A full list: the records whose last echo sounded before this note have ended by
        // now and make room.
        if (records.size() >= (size_t) maxRecords && position > playedTo)
        {
            settingsUnchanged (samplesPerBeat); // the steps' due samples for the current settings
            playRecords (echoes, juce::jmin (position, n), n);
        }

        if (records.size() < (size_t) maxRecords)
        {
            catchUp();
            const auto elapsed = (juce::int64) playedTo - position;
            if (sequencerNote)
            {
                const auto& e = events[i];
                records.push_back ({ e.noteId, -1, vykfx::finiteOr (e.velocity, 0.0f), e.note, 0, elapsed });
                addSource (e.noteId, position);
            }
            else
            {
                const auto& h = harmony[j];
                records.push_back ({ h.key, -1, vykfx::finiteOr (h.velocity, 0.0f), h.note, 0, elapsed });
                // Normally the source is listed already; when a unit dropped it, list it
                // here so that its note-off still tells the echoes their length.
                const bool listed = std::any_of (sources.begin(), sources.end(), [&] (const Source& s)
                                                 { return s.noteId == h.key; });
                if (! listed)
                    addSource (h.key, position);
            }
        }
        if (sequencerNote)
            ++i;
        else
            ++j;
    }
}

void VykMidiFX_NoteEchoEngine::processNoteOff (juce::MidiBuffer&, std::vector<NoteOffEvent>& offs,
                                               std::vector<EchoNoteOff>& echoOffs, int, int numSamples)
{
    const int n = juce::jmax (0, numSamples);

    for (const auto& o : offs)
    {
        for (size_t i = 0; i < sources.size();)
        {
            if (sources[i].noteId == o.noteId)
            {
                setLength (o.noteId, juce::jmax (0, ageOf (sources[i].born) + o.sampleOffset - n));
                sources.erase (sources.begin() + (std::ptrdiff_t) i);
            }
            else
            {
                ++i;
            }
        }
    }

    const bool on = data.onoff.load();
    nextEnd = std::numeric_limits<juce::int64>::max();
    for (size_t i = 0; i < sounding.size();)
    {
        const auto& s = sounding[i];
        const int age = ageOf (s.born);
        // An echo ends at the sample one length after its note-on: in this block when
        // that lies before the block's end.
        if (! on || (s.length >= 0 && age > s.length))
        {
            const int pos = on ? juce::jlimit (0, juce::jmax (0, n - 1), s.length - age + n) : 0;
            echoOffs.push_back ({ s.echoId, pos });
            sounding.erase (sounding.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            if (s.length >= 0)
                nextEnd = juce::jmin (nextEnd, s.born + s.length);
            ++i;
        }
    }
}

void VykMidiFX_NoteEchoEngine::endAll (std::vector<EchoNoteOff>& echoOffs)
{
    for (const auto& s : sounding)
        echoOffs.push_back ({ s.echoId, 0 });
    sounding.clear();
    records.clear();
    sources.clear();
    uncounted = 0;
    nextEnd = std::numeric_limits<juce::int64>::max();
}
