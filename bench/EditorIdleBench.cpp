#include <benchmark/benchmark.h>
#include <ctime>
#include <cstdlib>
#include "plugin/PluginProcessor.h"
#include "gui/shell/PluginEditor.h"

// Message-thread cost of an open editor at rest: the editor is opened (on the desktop
// when an X display is there, so it really paints), left to settle, and then the message
// loop runs for one second per iteration while nothing changes. Reported as CPU
// milliseconds of the message thread per second ("cpu_ms_per_s") and the number of
// paints per second anywhere in the editor ("paints_per_s"; 0 means nothing repaints).
// Argument 0 runs the same without an editor: the processor's own timers, for comparison;
// argument 2 shows the Euclid page, whose rhythm display polls for new rhythms.
namespace
{
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// Covers the editor without taking the mouse; painted whenever any part below it is.
struct PaintCounter : public juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};
} // namespace

static void BM_IdleEditorMessageThread (benchmark::State& state)
{
    // Settings go to a private folder, never the user's.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vyk-bench-editor");
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        VykmarQuill2_freeAudioProcessor p;
        const bool withEditor = state.range (0) != 0;
        if (state.range (0) == 2)
            if (auto* mode = p.getValueTreeState().getParameter ("seq_mode"))
                mode->setValueNotifyingHost (mode->convertTo0to1 (5.0f));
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
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

        double cpu = 0.0, seconds = 0.0;
        int paints = 0;
        for (auto _ : state)
        {
            counter.paints = 0;
            const double start = threadCpuSeconds();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
            cpu += threadCpuSeconds() - start;
            paints += counter.paints;
            seconds += 1.0;
        }
        state.counters["cpu_ms_per_s"] = cpu * 1000.0 / seconds;
        state.counters["paints_per_s"] = paints / seconds;
        state.counters["on_desktop"] = onDesktop ? 1 : 0;
        if (editor != nullptr)
            editor->removeChildComponent (&counter);
        editor.reset();
    }
    home.deleteRecursively();
}
BENCHMARK (BM_IdleEditorMessageThread)->Arg (0)->Arg (1)->Arg (2)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();
