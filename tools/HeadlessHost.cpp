#include "tools/HeadlessHost.h"
#include "tools/MidiFileReading.h"
#include "tools/OutputFiles.h"
#include "core/FileReading.h"

namespace vykhost
{
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& paramID)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == paramID)
                return ranged;
    return nullptr;
}

bool setParameter (juce::AudioProcessor& processor, const juce::String& paramID, float value)
{
    auto* p = findParameter (processor, paramID);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
    return true;
}

void pumpMessages (int ms)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->runDispatchLoopUntil (juce::jmax (1, ms));
}

Result render (juce::AudioProcessor& processor, const Options& o)
{
    Result result;
    const double sr = o.sampleRate;
    const int prepared = juce::jmax (1, o.blockSize);

    for (const auto& [id, value] : o.params)
        setParameter (processor, id, value);

    processor.setRateAndBufferSizeDetails (sr, prepared);
    if (o.prepare)
        processor.prepareToPlay (sr, prepared);

    PlayHead playHead;
    processor.setPlayHead (&playHead);

    auto transport = o.transport;
    std::stable_sort (transport.begin(), transport.end(),
                      [] (const auto& a, const auto& b)
                      { return a.atSeconds < b.atSeconds; });
    size_t nextChange = 0;

    const auto totalSamples = (juce::int64) std::llround (o.lengthSeconds * sr);
    int maxBlock = prepared;
    for (auto b : o.blockPattern)
        maxBlock = juce::jmax (maxBlock, b);

    juce::AudioBuffer<float> audio (2, juce::jmax (1, maxBlock));
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    // The block's input events come in time order, so each is appended to the block's
    // buffer through a buffer of one event: the buffer's own insertion looks for its place
    // from the front, which makes a block of many events cost their square.
    juce::MidiBuffer one;

    // The position is worked out from the samples played since the last place the
    // transport was put (the start, a jump, a tempo change, a stop, a wrap at a loop end
    // that ends a block), never summed block by block: every block size then gives the
    // same position to each sample.
    double ppq = o.startPpq;
    double anchorPpq = ppq;
    juce::int64 anchorPos = 0;
    double bpm = o.bpm;
    bool playing = o.playing;
    // Each input event's sample, worked out once from its time (whatever the blocks), in
    // time order; events in one sample keep their order.
    std::vector<std::pair<juce::int64, int>> inputAt;
    inputAt.reserve ((size_t) o.input.getNumEvents());
    for (int i = 0; i < o.input.getNumEvents(); ++i)
        inputAt.push_back ({ InputMidi::sampleOf (o.input[i], sr), i });
    std::stable_sort (inputAt.begin(), inputAt.end(), [] (const auto& a, const auto& b)
                      { return a.first < b.first; });
    size_t inputIndex = 0;
    size_t patternIndex = 0;
    const bool patternAdvances = std::any_of (o.blockPattern.begin(), o.blockPattern.end(), [] (int b)
                                              { return b > 0; });

    for (juce::int64 pos = 0; pos < totalSamples;)
    {
        int n = prepared;
        if (! o.blockPattern.empty())
            n = juce::jmax (0, o.blockPattern[patternIndex++ % o.blockPattern.size()]);
        n = (int) juce::jmin ((juce::int64) n, totalSamples - pos);

        // Transport changes that fall due at the start of this block.
        while (nextChange < transport.size() && (juce::int64) std::llround (transport[nextChange].atSeconds * sr) <= pos)
        {
            const auto& c = transport[nextChange++];
            switch (c.type)
            {
                case TransportChange::stop:
                    playing = false;
                    break;
                case TransportChange::start:
                    playing = true;
                    break;
                case TransportChange::jump:
                    ppq = c.value;
                    break;
                case TransportChange::tempo:
                    bpm = c.value;
                    break;
            }
            anchorPpq = ppq;
            anchorPos = pos;
        }

        const double ppqPerSample = bpm / 60.0 / sr;
        bool cutAtLoopEnd = false;
        const bool endsBlocksAtLoopEnd = o.looping && o.loopEndsBlock && playing && o.loopEndPpq > o.loopStartPpq;
        // A block that starts within a billionth of a sample before the loop end starts at
        // it: the host has wrapped, as it does when a longer block is cut there.
        if (endsBlocksAtLoopEnd && ppq < o.loopEndPpq && std::ceil ((o.loopEndPpq - ppq) / ppqPerSample - 1.0e-9) < 1.0)
        {
            ppq = anchorPpq = o.loopStartPpq;
            anchorPos = pos;
        }
        if (endsBlocksAtLoopEnd && ppq < o.loopEndPpq && ppq + n * ppqPerSample > o.loopEndPpq)
        {
            // The block ends in the sample in which the loop ends.
            n = juce::jmax (1, (int) std::ceil ((o.loopEndPpq - ppq) / ppqPerSample - 1.0e-9));
            cutAtLoopEnd = true;
        }

        juce::AudioPlayHead::PositionInfo info;
        if (o.hasTempo)
            info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (o.ppqGridTicks > 0 ? std::round (ppq * o.ppqGridTicks) / o.ppqGridTicks : ppq);
        info.setTimeInSamples (pos);
        info.setTimeInSeconds ((double) pos / sr);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setBarCount ((juce::int64) std::floor (ppq / 4.0));
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setIsLooping (o.looping && o.tellsLoop);
        if (o.looping && o.tellsLoop)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { o.loopStartPpq, o.loopEndPpq });
        playHead.info = info;

        // The block takes the events of its samples; a block without samples those of the
        // sample it stands at.
        midi.clear();
        for (; inputIndex < inputAt.size(); ++inputIndex)
        {
            const auto [at, index] = inputAt[inputIndex];
            if (n > 0 ? at >= pos + n : at > pos)
                break;
            one.clear();
            one.addEvent (o.input[index].message, (int) juce::jlimit ((juce::int64) 0, (juce::int64) juce::jmax (0, n - 1), at - pos));
            midi.data.addArray (one.data.begin(), one.data.size());
        }

        audio.setSize (2, n, false, false, true);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                audio.setSample (ch, i, 0.5f); // the processor must overwrite the buffer

        processor.processBlock (audio, midi);
        ++result.blocks;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto v = audio.getSample (ch, i);
                if (! std::isfinite (v))
                    result.audioWasFinite = false;
                if (v != 0.0f)
                    result.audioWasSilent = false;
            }

        for (const auto metadata : midi)
            result.events.push_back ({ pos + metadata.samplePosition, metadata.getMessage() });

        pos += n;
        if (! playing)
        {
            anchorPpq = ppq;
            anchorPos = pos;
        }
        else if (cutAtLoopEnd)
        {
            ppq = anchorPpq = o.loopStartPpq;
            anchorPos = pos;
        }
        else if (n > 0)
        {
            ppq = anchorPpq + (double) (pos - anchorPos) / sr * bpm / 60.0;
            // Like a host, the loop only catches a position that reaches its end from inside.
            if (o.looping && anchorPpq < o.loopEndPpq && o.loopEndPpq > o.loopStartPpq && ppq >= o.loopEndPpq)
                ppq = o.loopStartPpq + std::fmod (ppq - o.loopStartPpq, o.loopEndPpq - o.loopStartPpq);
        }

        result.samplesRendered = pos;

        if (o.messageLoopMsPerBlock > 0)
            pumpMessages (o.messageLoopMsPerBlock);

        if (n == 0 && ! patternAdvances && patternIndex % o.blockPattern.size() == 0)
            break; // a pattern of only empty blocks would never end: it plays once
    }

    processor.setPlayHead (nullptr);
    return result;
}

void endSoundingNotes (Result& result)
{
    std::array<int, 16 * 128> sounding {};
    for (const auto& e : result.events)
    {
        const auto& m = e.message;
        if (! (m.isNoteOn() || m.isNoteOff()) || m.getChannel() < 1)
            continue;
        auto& count = sounding[(size_t) ((m.getChannel() - 1) * 128 + m.getNoteNumber())];
        count = m.isNoteOn() ? count + 1 : juce::jmax (0, count - 1);
    }

    const auto end = juce::jmax ((juce::int64) 0, result.samplesRendered - 1);
    for (size_t key = 0; key < sounding.size(); ++key)
        for (int i = 0; i < sounding[key]; ++i)
            result.events.push_back ({ end, juce::MidiMessage::noteOff ((int) key / 128 + 1, (int) key % 128, (juce::uint8) 0) });
}

juce::MidiFile toMidiFile (const Result& result, double sampleRate, double bpm)
{
    constexpr int ppqTicks = 960;
    juce::MidiMessageSequence tempoTrack, track;
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::llround (60000000.0 / juce::jmax (minFileBpm, bpm))), 0);
    tempoTrack.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0);
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "VYK-Marquill2_free"), 0);

    // The events as the plug-in sent them, in its order. The sequence is not asked to pair
    // its notes: it would end a note struck twice at one sample before its second strike,
    // adding note-offs the plug-in never sent.
    for (const auto& e : result.events)
    {
        auto m = e.message;
        m.setTimeStamp (std::round ((double) e.sample / sampleRate * bpm / 60.0 * ppqTicks));
        track.addEvent (m);
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ppqTicks);
    file.addTrack (tempoTrack);
    file.addTrack (track);
    return file;
}

bool writeMidiFile (const juce::File& file, const Result& result, double sampleRate, double bpm)
{
    juce::MemoryOutputStream bytes;
    return toMidiFile (result, sampleRate, bpm).writeTo (bytes, 1)
           && writeWhole (file, bytes.getData(), bytes.getDataSize()).wasOk();
}

std::string describe (const Result& result, double sampleRate, const char* newLine)
{
    std::string text;
    for (const auto& e : result.events)
    {
        text += (juce::String (e.sample).paddedLeft (' ', 10) + "  "
                 + juce::String ((double) e.sample / sampleRate, 6).paddedLeft (' ', 12) + "s  "
                 + e.message.getDescription())
                    .toStdString();
        text += newLine;
    }
    return text;
}

namespace
{
    template <typename Out>
    juce::Result readMidiFileInto (const juce::File& file, Out& out)
    {
        juce::MemoryBlock bytes;
        if (auto read = vyk::readRegularFile (file, maxMidiFileBytes, bytes); read.failed())
            return read;
        return parseMidiFile (static_cast<const juce::uint8*> (bytes.getData()), bytes.getSize(), out);
    }
} // namespace

juce::Result readMidiFile (const juce::File& file, juce::MidiMessageSequence& out)
{
    return readMidiFileInto (file, out);
}

juce::Result readMidiFile (const juce::File& file, InputMidi& out)
{
    return readMidiFileInto (file, out);
}
} // namespace vykhost
