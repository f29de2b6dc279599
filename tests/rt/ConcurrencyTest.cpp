#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "core/UntrustedXml.h"
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

// The message thread changes parameters, switches snapshots and modes, edits the rack
// order and scale map, and saves and loads states, while an audio thread plays and
// delivers host automation the way plug-in wrappers do (on the audio thread). Run as a
// plain stress test in the normal suite, and under ThreadSanitizer by scripts/tsan.sh,
// where any data race between the two sides fails it. VYK_STRESS_SECONDS sets the
// length (default 2).
namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

double stressSeconds()
{
    const auto s = juce::SystemStats::getEnvironmentVariable ("VYK_STRESS_SECONDS", "2").getDoubleValue();
    return s > 0.0 ? s : 2.0;
}

juce::RangedAudioParameter* param (Proc& p, const char* id)
{
    auto* r = vykhost::findParameter (p, id);
    EXPECT_NE (r, nullptr) << id;
    return r;
}
} // namespace

TEST (Concurrency, MessageThreadEditsAndLoadsWhileTheAudioThreadPlays)
{
    Proc p;
    constexpr int blockSize = 256;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    for (auto* prm : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (prm))
            if ((r->getParameterID().startsWith ("fx_") || r->getParameterID().startsWith ("mod_unit"))
                && r->getParameterID().endsWith ("_onoff"))
                r->setValueNotifyingHost (1.0f);
    vykhost::setParameter (p, "snapshot_chainer_onoff", 1.0f);
    vykhost::setParameter (p, "record_leng", 1.0f);
    // The notes played in are snapshot and transpose keys and trigger notes too (until a
    // random edit switches them off): they act on the audio thread, their parameters follow
    // on the message thread.
    for (const char* keys : { "snapshot_snapmidi", "fx_tp_midictrl", "miditrig_onoff" })
        vykhost::setParameter (p, keys, 1.0f);
    p.midiRecData.recArmed = true;

    // States to load: the current one, and one with other values everywhere.
    juce::MemoryBlock stateA, stateB;
    p.getStateInformation (stateA);
    {
        Proc other;
        juce::Random r (5);
        for (auto* prm : other.getParameters())
            prm->setValueNotifyingHost (r.nextFloat());
        other.params().midiFxTree.setProperty ("midifx_order", "MIDIFX:90 80 70 60 50 40 30 20 10", nullptr);
        other.params().scaleTree.setProperty ("scale_map", "SCALE:0 -1 2 -1 4 5 -1 7 -1 9 -1 11", nullptr);
        other.getStateInformation (stateB);
    }

    auto* shuffle = param (p, "seq_shuffle");
    auto* snap = param (p, "snapshot_snap");
    ASSERT_TRUE (shuffle != nullptr && snap != nullptr);

    std::atomic<bool> running { true }, audioFault { false };
    std::atomic<int> blocksPlayed { 0 };

    std::thread audio ([&]
                       {
        vykhost::PlayHead head;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1 << 16);
        double ppq = 0.0;
        juce::Random r (9);
        p.setPlayHead (&head);
        for (int b = 0; running.load(); ++b)
        {
            head.info.setBpm (20.0 + (b / 50 % 29) * 10.0);
            head.info.setIsPlaying (b % 200 < 180);
            head.info.setPpqPosition (ppq);
            midi.clear();
            if (b % 2 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + b % 60, 0.7f), b % blockSize);
            if (b % 2 == 1)
                midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (b - 1) % 60), 0);

            // Host automation, delivered before the block as plug-in wrappers do.
            if (b % 8 == 0)
            {
                shuffle->setValue (r.nextFloat());
                shuffle->sendValueChangedMessageToListeners (shuffle->getValue());
            }
            if (b % 64 == 0)
            {
                snap->setValue (snap->convertTo0to1 ((float) r.nextInt (12)));
                snap->sendValueChangedMessageToListeners (snap->getValue());
            }

            // Now and then a block without samples, whose input waits for the next block.
            buffer.setSize (2, b % 37 == 5 ? 0 : blockSize, false, false, true);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (buffer.getSample (ch, i) != 0.0f)
                        audioFault = true;
            ppq += buffer.getNumSamples() / 48000.0 * 2.0;
            blocksPlayed = b + 1;
        }
        p.setPlayHead (nullptr); });

    // Some hosts save from a worker thread while the message thread saves or loads.
    std::atomic<int> workerSaves { 0 };
    std::atomic<bool> workerFault { false };
    std::thread worker ([&]
                        {
        while (running.load())
        {
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            auto xml = vyk::parseUntrustedXmlBlob (saved.getData(), saved.getSize());
            if (xml == nullptr || xml->getChildByName ("SeqCtrl_Snapshot") == nullptr)
                workerFault = true;
            ++workerSaves;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        } });

    // The threads run together for the stress time, and longer on a slow or loaded machine
    // (a sanitizer build, a busy CI runner) until each has done enough to overlap the others.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto end = start + stressSeconds() * 1000.0;
    const auto giveUp = start + juce::jmax (60.0, stressSeconds() * 10.0) * 1000.0;
    juce::Random r (3);
    const auto& params = p.getParameters();
    int round = 0;
    const auto overlapped = [&]
    { return workerSaves.load() >= 2 && blocksPlayed.load() > 10 && round > 10; };
    for (auto now = start; now < end || (! overlapped() && now < giveUp); now = juce::Time::getMillisecondCounterHiRes())
    {
        ++round;
        for (int k = 0; k < 8; ++k)
            params[r.nextInt (params.size())]->setValueNotifyingHost (r.nextFloat());
        vykhost::setParameter (p, "snapshot_snap", (float) r.nextInt (12));
        if (round % 5 == 0)
            vykhost::setParameter (p, "seq_mode", (float) r.nextInt (6));
        {
            // Edits of the saved trees hold the state lock, as the processor's own do. (An
            // editor edits them on the message thread, where the framework's wrappers make
            // a host's state calls while an editor is open.)
            const juce::ScopedLock sl (p.stateLock);
            if (round % 7 == 0)
                p.params().midiFxTree.setProperty ("midifx_order", round % 14 == 0 ? "MIDIFX:10 20 30 40 50 60 70 80 90" : "MIDIFX:20 10 40", nullptr);
            if (round % 9 == 0)
                p.params().scaleTree.setProperty ("scale_map", round % 18 == 0 ? "SCALE:0 1 2 3 4 5 6 7 8 9 10 11" : "SCALE:0 0 2 2 4 5 5 7 7 9 9 11", nullptr);
        }
        if (round % 11 == 0)
            p.processCopyAndPasteSnapshot (r.nextInt (12), r.nextInt (12));
        if (round % 13 == 0)
        {
            const auto& s = round % 26 == 0 ? stateA : stateB;
            p.setStateInformation (s.getData(), (int) s.getSize());
        }
        if (round % 17 == 0)
        {
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            EXPECT_GT (saved.getSize(), 0u);
        }
        vykhost::pumpMessages (2); // timers: snapshot pushes, order hand-over, key events
    }

    running = false;
    audio.join();
    worker.join();
    EXPECT_FALSE (audioFault.load()) << "audio output was not silent";
    EXPECT_FALSE (workerFault.load()) << "a state saved on the worker thread was broken";
    EXPECT_GE (workerSaves.load(), 2);
    EXPECT_GT (blocksPlayed.load(), 10);
    EXPECT_GT (round, 10);

    // Settled (queued key events applied, the tweak timer run), the instance still
    // saves what it loads.
    vykhost::pumpMessages (600);
    p.setStateInformation (stateB.getData(), (int) stateB.getSize());
    vykhost::pumpMessages (600);
    juce::MemoryBlock a, b;
    p.getStateInformation (a);
    p.setStateInformation (a.getData(), (int) a.getSize());
    vykhost::pumpMessages (600);
    p.getStateInformation (b);
    EXPECT_TRUE (a == b);
}
