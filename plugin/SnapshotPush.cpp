#include "plugin/SnapshotPush.h"
#include "core/ParamDecl.h"
#include "core/UnitParams.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "plugin/ModeModels.h"
#include "plugin/ParamBase.h"
#include "plugin/ParamRouter.h"

namespace
{
constexpr int numG1 = SeqCtrlDataUnit::numGroups - 1; // all groups but the pitch shift

// Table indices of the sequencer control parameters a push sets (-1: not in the table).
// They depend only on the parameter table: made once per process.
struct ControlIndices
{
    std::array<int, numG1> group {};
    int veloGlobal = -1, gateGlobal = -1;
    std::array<std::array<int, numG1>, 2> source {}, depth {};
    int pitchShift = -1;
    std::array<int, 2> pitchSource {}, pitchDepth {};
};

const ControlIndices& controlIndices()
{
    static const ControlIndices indices = []
    {
        const auto& profile = VykValueTreeHandler::sharedProfile();
        const auto& groups = SeqCtrlData::groupInfo();
        using vykparams::SeqCtrl;
        ControlIndices c;
        for (int g = 0; g < numG1; ++g)
            c.group[(size_t) g] = profile.indexOf (groups[(size_t) g].id);
        c.veloGlobal = profile.indexOf (vykparams::idOf<SeqCtrl> (SeqCtrl::veloGlobal));
        c.gateGlobal = profile.indexOf (vykparams::idOf<SeqCtrl> (SeqCtrl::gateGlobal));
        for (int k = 0; k < 2; ++k)
            for (int g = 0; g < numG1; ++g)
            {
                const juce::String base (groups[(size_t) g].id);
                c.source[(size_t) k][(size_t) g] = profile.indexOf (vykparams::sourceId (base, k + 1));
                c.depth[(size_t) k][(size_t) g] = profile.indexOf (vykparams::depthId (base, k + 1));
            }
        const auto& pitchShift = vykparams::idOf<SeqCtrl> (SeqCtrl::pitchShift);
        c.pitchShift = profile.indexOf (pitchShift);
        for (int k = 0; k < 2; ++k)
        {
            c.pitchSource[(size_t) k] = profile.indexOf (vykparams::sourceId (pitchShift, k + 1));
            c.pitchDepth[(size_t) k] = profile.indexOf (vykparams::depthId (pitchShift, k + 1));
        }
        return c;
    }();
    return indices;
}
} // namespace

VykSnapshotPush::VykSnapshotPush (VykValueTreeHandler& p, const SeqCtrlData& seq, const VykModeModels& m,
                                  const VykParamRouter& r, const std::array<int, 6>& routes,
                                  const std::atomic<int>& snapshot, juce::CriticalSection& l)
    : params (p), seqCtrl (seq), modes (m), router (r), modeRoutes (routes), currentSnapshot (snapshot), lock (l)
{
    controlIndices(); // resolved now rather than in the first push
}

void VykSnapshotPush::push()
{
    const juce::ScopedLock sl (lock);
    pushThread = juce::Thread::getCurrentThreadId();
    const juce::ScopeGuard pushEnds { [this]
                                      { pushThread = nullptr; } };
    const int snap = currentSnapshot;
    const auto& u = seqCtrl.units[(size_t) snap];
    const auto& c = controlIndices();

    // Only a value that changes is set, and so reported to the host: a host may queue what
    // it is told for its next block (Ardour's VST3 hosting does), and a report of a value
    // the parameter already had would then undo what the host sets after the switch.
    auto set = [this] (int index, double value)
    {
        if (index >= 0)
            params.setChangedValueToValueTree (index, (float) value);
    };

    for (int g = 0; g < numG1; ++g)
        set (c.group[(size_t) g], u.group (g).value.load());
    set (c.veloGlobal, u.veloGlobalStep.load() ? 1.0 : 0.0);
    set (c.gateGlobal, u.gateGlobalStep.load() ? 1.0 : 0.0);
    for (int k = 0; k < 2; ++k)
        for (int g = 0; g < numG1; ++g)
        {
            set (c.source[(size_t) k][(size_t) g], u.group (g).modSrc[k].load());
            set (c.depth[(size_t) k][(size_t) g], u.group (g).modDep[k].load());
        }
    set (c.pitchShift, u.pitchShift.value.load());
    for (int k = 0; k < 2; ++k)
    {
        set (c.pitchSource[(size_t) k], u.pitchShift.modSrc[k].load());
        set (c.pitchDepth[(size_t) k], u.pitchShift.modDep[k].load());
    }

    // Every per-snapshot parameter of the selected mode, in its list order.
    const int mode = juce::jlimit (0, 5, seqCtrl.seqMode.load());
    const auto& m = modes[(size_t) mode];
    if (m.ids && m.getParamAt)
        for (int pos = 0, count = m.ids().size(); pos < count; ++pos)
        {
            double v = 0.0;
            const int index = router.tableIndex (modeRoutes[(size_t) mode], pos);
            if (index >= 0 && m.getParamAt (pos, snap, v))
                set (index, v);
        }
}
