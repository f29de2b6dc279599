#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <thread>
#include "plugin/PluginProcessor.h"
#include "gui/shell/PluginEditor.h"
#include "tools/HeadlessHost.h"
#include "BenchTiming.h"

// Message-thread cost of an open editor at rest: the editor is opened (on the desktop
// when an X display is there, so it really paints), left to settle, and then the message
// loop runs for one second per iteration while nothing changes. Reported as CPU
// milliseconds of the message thread per second ("cpu_ms_per_s"), the whole process's
// share of one core without the audio thread ("process_cpu_%": the framework's timer
// thread wakes for every timer callback) and the number of paints per second anywhere in
// the editor ("paints_per_s"; 0 means nothing repaints).
// Argument 0 runs the same without an editor: the processor's own timers, for comparison;
// argument 2 shows the Euclid page, whose rhythm display polls for new rhythms; argument 3
// has a host playing (blocks of 256 samples at 48 kHz, 120 bpm): the running step, the
// modulation levels and the step LFO move.
#if JUCE_LINUX
namespace juce
{
// The framework's own blocking dispatch of one event (defined in its Linux messaging).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

namespace
{
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

using vykbench::processCpuSeconds;

// Runs the message loop for `ms` milliseconds the way an application does: sleeping
// until there is an event, so that only the work the editor asks for costs time (the
// framework's runDispatchLoopUntil polls every millisecond instead).
void runMessageLoopFor (int ms)
{
#if JUCE_LINUX
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    bool done = false;
    juce::Timer::callAfterDelay (ms, [&done]
                                 { done = true; });
    while (! done || juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
#else
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
#endif
}

// Covers the editor without taking the mouse; painted whenever any part below it is.
struct PaintCounter : public juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// Settings go to a private folder, never the user's.
juce::File privateSettingsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vyk-bench-editor");
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    return home;
}

// The host's audio thread: blocks of 256 samples every 5.3 ms, playing from bar 1 at
// 120 bpm or stopped. Its own CPU time is kept apart from the editor's.
class HostThread
{
public:
    HostThread (juce::AudioProcessor& p, bool playing) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        playHead.info.setBpm (120.0);
        playHead.info.setIsPlaying (playing);
        playHead.info.setPpqPosition (0.0);
        processor.setPlayHead (&playHead);
        thread = std::thread ([this]
                              { run(); });
    }

    ~HostThread()
    {
        running.store (false);
        thread.join();
        processor.setPlayHead (nullptr);
        processor.releaseResources();
    }

    double cpuSeconds() const { return cpu.load(); }

private:
    static constexpr int blockSize = 256;

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        double ppq = 0.0;
        while (running.load())
        {
            midi.clear();
            playHead.info.setPpqPosition (ppq);
            processor.processBlock (buffer, midi);
            if (playHead.info.getIsPlaying())
                ppq += blockSize / 48000.0 * 2.0; // 120 bpm: two quarters a second
            cpu.store (threadCpuSeconds());
            next += std::chrono::microseconds (5333);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    vykhost::PlayHead playHead;
    std::atomic<bool> running { true };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};
} // namespace

static void BM_IdleEditorMessageThread (benchmark::State& state)
{
    const auto home = privateSettingsFolder();
    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        VykmarQuill2_freeAudioProcessor p;
        const bool withEditor = state.range (0) != 0;
        if (state.range (0) == 2)
            if (auto* mode = p.params().getValueTreeState().getParameter ("seq_mode"))
                mode->setValueNotifyingHost (mode->convertTo0to1 (5.0f));
        std::unique_ptr<HostThread> host;
        if (state.range (0) == 3)
            host = std::make_unique<HostThread> (p, true);
        std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor ? p.createEditorIfNeeded() : nullptr);
        const bool onDesktop = withEditor && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
        if (onDesktop)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        PaintCounter counter;
        if (editor != nullptr)
        {
            editor->addAndMakeVisible (counter);
            counter.setBounds (editor->getLocalBounds());
        }
        // Settling: the window releases its back buffer and lets its vblank timer sleep
        // three seconds after the last paint.
        runMessageLoopFor (4000);

        double cpu = 0.0, processCpu = 0.0, seconds = 0.0;
        int paints = 0;
        for (auto _ : state)
        {
            counter.paints = 0;
            const double start = threadCpuSeconds(), processStart = processCpuSeconds();
            const double hostStart = host != nullptr ? host->cpuSeconds() : 0.0;
            runMessageLoopFor (1000);
            cpu += threadCpuSeconds() - start;
            processCpu += processCpuSeconds() - processStart - (host != nullptr ? host->cpuSeconds() - hostStart : 0.0);
            paints += counter.paints;
            seconds += 1.0;
        }
        state.counters["cpu_ms_per_s"] = cpu * 1000.0 / seconds;
        state.counters["process_cpu_%"] = processCpu * 100.0 / seconds;
        state.counters["paints_per_s"] = paints / seconds;
        state.counters["on_desktop"] = onDesktop ? 1 : 0;
        if (editor != nullptr)
            editor->removeChildComponent (&counter);
        editor.reset();
        host.reset();
    }
    home.deleteRecursively();
}
BENCHMARK (BM_IdleEditorMessageThread)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();

// Opening the editor: construction, then the first paint of the whole window on the
// desktop (aim: under 300 ms). Closing it is not timed. The first opening in a process
// also loads the typefaces and builds the shared looks: "first_ms".
static void BM_OpenEditor (benchmark::State& state)
{
    const auto home = privateSettingsFolder();
    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        VykmarQuill2_freeAudioProcessor p;
        const bool onDesktop = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
        double firstMs = -1.0;
        for (auto _ : state)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
            if (onDesktop)
            {
                editor->addToDesktop (0);
                editor->setVisible (true);
                if (auto* peer = editor->getPeer())
                    peer->performAnyPendingRepaintsNow();
            }
            else
            {
                auto image = editor->createComponentSnapshot (editor->getLocalBounds());
                benchmark::DoNotOptimize (image);
            }
            state.PauseTiming();
            if (firstMs < 0.0)
                firstMs = juce::Time::getMillisecondCounterHiRes() - start;
            editor.reset();
            runMessageLoopFor (20);
            state.ResumeTiming();
        }
        state.counters["first_ms"] = firstMs;
        state.counters["on_desktop"] = onDesktop ? 1 : 0;
    }
    home.deleteRecursively();
}
BENCHMARK (BM_OpenEditor)->Iterations (10)->Unit (benchmark::kMillisecond)->UseRealTime();
