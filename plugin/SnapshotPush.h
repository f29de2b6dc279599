#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>

class VykValueTreeHandler;
class SeqCtrlData;
class VykModeModels;
class VykParamRouter;

// Sets the host parameters to the selected snapshot's values after a snapshot or mode
// switch: the sequencer control unit's, then every per-snapshot parameter of the mode
// that plays. It runs on a thread that may set parameters for the host; a switch made on
// another thread leaves a request that the processor's poll timer takes.
class VykSnapshotPush
{
public:
    // `modeRoutes`: the router's model number of each mode, filled in when the processor
    // registers its routes. `lock` is held while the units are pushed.
    VykSnapshotPush (VykValueTreeHandler& params, const SeqCtrlData& seqCtrl, const VykModeModels& modes,
                     const VykParamRouter& router, const std::array<int, 6>& modeRoutes,
                     const std::atomic<int>& currentSnapshot, juce::CriticalSection& lock);

    // Pushes the current snapshot's values now, on this thread.
    void push();

    // Any thread: the switch is to be pushed from the message thread.
    void request() noexcept { requested.store (true); }
    // Poll timer: takes a waiting request.
    bool takeRequest() noexcept { return requested.exchange (false); }
    bool isRequested() const noexcept { return requested.load(); }

    // The calling thread runs a push: the values it sets are their units' own already.
    bool isPushingOnThisThread() const noexcept { return pushThread.load() == juce::Thread::getCurrentThreadId(); }

private:
    VykValueTreeHandler& params;
    const SeqCtrlData& seqCtrl;
    const VykModeModels& modes;
    const VykParamRouter& router;
    const std::array<int, 6>& modeRoutes;
    const std::atomic<int>& currentSnapshot;
    juce::CriticalSection& lock;

    // The thread running a push, while it runs.
    std::atomic<juce::Thread::ThreadID> pushThread { nullptr };
    std::atomic<bool> requested { false };
};
