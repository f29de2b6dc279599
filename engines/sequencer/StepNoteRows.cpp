#include "engines/sequencer/StepNoteRows.h"
#include "core/SnapshotTree.h"

namespace
{
using P = vykparams::NoteRows;
constexpr int numSteps = StepNoteRows::numSteps;

bool slotActive (int src, float dep) noexcept { return src >= 1 && dep != 0.0f; }

juce::String n1 (int s) { return juce::String (s + 1); }
} // namespace

void StepNoteRows::initRows() noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        pitch[s].store (defPitch);
        pitchModActiveState[s].store (false);
        for (int k = 0; k < 2; ++k)
        {
            pitchModDep[2 * s + k].store (0.0f);
            pitchModSrc[2 * s + k].store (0);
        }
        oct[s].store (defOct);
        octModDep[s].store (0.0f);
        octModSrc[s].store (0);
        octModActiveState[s].store (false);
        velo[s].store (defVelo);
        veloModDep[s].store (0.0f);
        veloModSrc[s].store (0);
        veloModActiveState[s].store (false);
        gate[s].store (defGate);
        gateModDep[s].store (0.0f);
        gateModSrc[s].store (0);
        gateModActiveState[s].store (false);
    }
}

void StepNoteRows::copyRowsFrom (const StepNoteRows& o) noexcept
{
    if (&o == this)
        return;
    for (int s = 0; s < numSteps; ++s)
    {
        pitch[s].store (o.pitch[s].load());
        pitchModActiveState[s].store (o.pitchModActiveState[s].load());
        for (int k = 0; k < 2; ++k)
        {
            pitchModDep[2 * s + k].store (o.pitchModDep[2 * s + k].load());
            pitchModSrc[2 * s + k].store (o.pitchModSrc[2 * s + k].load());
        }
        oct[s].store (o.oct[s].load());
        octModDep[s].store (o.octModDep[s].load());
        octModSrc[s].store (o.octModSrc[s].load());
        octModActiveState[s].store (o.octModActiveState[s].load());
        velo[s].store (o.velo[s].load());
        veloModDep[s].store (o.veloModDep[s].load());
        veloModSrc[s].store (o.veloModSrc[s].load());
        veloModActiveState[s].store (o.veloModActiveState[s].load());
        gate[s].store (o.gate[s].load());
        gateModDep[s].store (o.gateModDep[s].load());
        gateModSrc[s].store (o.gateModSrc[s].load());
        gateModActiveState[s].store (o.gateModActiveState[s].load());
    }
}

void StepNoteRows::refreshPitchActive (int s) noexcept
{
    const int a = 2 * s, b = a + 1;
    pitchModActiveState[s].store (slotActive (pitchModSrc[a].load(), pitchModDep[a].load())
                                  || slotActive (pitchModSrc[b].load(), pitchModDep[b].load()));
}

void StepNoteRows::storeListValue (int pos, double v) noexcept
{
    using vykdata::toInt;
    if (pos < 0 || pos >= numListIds)
        return;
    if (pos < P::pitchSrc)
    {
        pitch[pos - P::pitch].store ((float) v);
        return;
    }
    if (pos < P::pitchDep)
    {
        pitchModSrc[pos - P::pitchSrc].store (toInt (v));
        refreshPitchActive ((pos - P::pitchSrc) / 2);
        return;
    }
    if (pos < P::oct)
    {
        pitchModDep[pos - P::pitchDep].store ((float) v);
        refreshPitchActive ((pos - P::pitchDep) / 2);
        return;
    }

    // Octave, velocity, gate: values, sources, depths, one slot per step.
    struct Row
    {
        std::atomic<float>* value;
        std::atomic<float>* dep;
        std::atomic<int>* src;
        std::atomic<bool>* active;
    };
    const Row rows[] = { { oct, octModDep, octModSrc, octModActiveState },
                         { velo, veloModDep, veloModSrc, veloModActiveState },
                         { gate, gateModDep, gateModSrc, gateModActiveState } };
    const auto& r = rows[(pos - P::oct) / P::rowSize];
    const int part = (pos - P::oct) % P::rowSize, s = part % numSteps;
    if (part < P::sources)
    {
        r.value[s].store ((float) v);
        return;
    }
    if (part < P::depths)
        r.src[s].store (toInt (v));
    else
        r.dep[s].store ((float) v);
    r.active[s].store (slotActive (r.src[s].load(), r.dep[s].load()));
}

double StepNoteRows::loadListValue (int pos) const noexcept
{
    if (pos < 0 || pos >= numListIds)
        return 0.0;
    if (pos < P::pitchSrc)
        return pitch[pos - P::pitch].load();
    if (pos < P::pitchDep)
        return pitchModSrc[pos - P::pitchSrc].load();
    if (pos < P::oct)
        return pitchModDep[pos - P::pitchDep].load();

    struct Row
    {
        const std::atomic<float>* value;
        const std::atomic<float>* dep;
        const std::atomic<int>* src;
    };
    const Row rows[] = { { oct, octModDep, octModSrc }, { velo, veloModDep, veloModSrc }, { gate, gateModDep, gateModSrc } };
    const auto& r = rows[(pos - P::oct) / P::rowSize];
    const int part = (pos - P::oct) % P::rowSize, s = part % numSteps;
    if (part < P::sources)
        return r.value[s].load();
    if (part < P::depths)
        return r.src[s].load();
    return r.dep[s].load();
}

void StepNoteRows::writeValueProps (juce::ValueTree& t, int s, const juce::String& p) const
{
    const auto n = n1 (s);
    t.setProperty (p + "pitch" + n, (double) pitch[s].load(), nullptr);
    t.setProperty (p + "pitch_modactivestate" + n, pitchModActiveState[s].load() ? 1.0 : 0.0, nullptr);
    t.setProperty (p + "oct" + n, (double) oct[s].load(), nullptr);
    t.setProperty (p + "oct_modactivestate" + n, octModActiveState[s].load() ? 1.0 : 0.0, nullptr);
    t.setProperty (p + "velo" + n, (double) velo[s].load(), nullptr);
    t.setProperty (p + "velo_modactivestate" + n, veloModActiveState[s].load() ? 1.0 : 0.0, nullptr);
    t.setProperty (p + "gate" + n, (double) gate[s].load(), nullptr);
    t.setProperty (p + "gate_modactivestate" + n, gateModActiveState[s].load() ? 1.0 : 0.0, nullptr);
}

void StepNoteRows::writeSlotProps (juce::ValueTree& t, int s, const juce::String& p) const
{
    const auto n = n1 (s);
    t.setProperty (p + "pitch" + n + "_modsrc1", pitchModSrc[2 * s].load(), nullptr);
    t.setProperty (p + "pitch" + n + "_moddep1", (double) pitchModDep[2 * s].load(), nullptr);
    t.setProperty (p + "pitch" + n + "_modsrc2", pitchModSrc[2 * s + 1].load(), nullptr);
    t.setProperty (p + "pitch" + n + "_moddep2", (double) pitchModDep[2 * s + 1].load(), nullptr);
    t.setProperty (p + "oct" + n + "_modsrc1", octModSrc[s].load(), nullptr);
    t.setProperty (p + "oct" + n + "_moddep1", (double) octModDep[s].load(), nullptr);
    t.setProperty (p + "velo" + n + "_modsrc1", veloModSrc[s].load(), nullptr);
    t.setProperty (p + "velo" + n + "_moddep1", (double) veloModDep[s].load(), nullptr);
    t.setProperty (p + "gate" + n + "_modsrc1", gateModSrc[s].load(), nullptr);
    t.setProperty (p + "gate" + n + "_moddep1", (double) gateModDep[s].load(), nullptr);
}

void StepNoteRows::loadProps (const juce::ValueTree& t, int s, const juce::String& p)
{
    using namespace vykdata;
    const auto n = n1 (s);
    auto src = [&] (const juce::String& id)
    { return readInt (t, id, 0, 0, 12); };
    auto dep = [&] (const juce::String& id)
    { return readFloatInRange (t, id, 0.0f, -1.0f, 1.0f); };

    pitch[s].store (readFloatInRange (t, p + "pitch" + n, defPitch, 0.0f, 12.0f));
    pitchModActiveState[s].store (readSwitch (t, p + "pitch_modactivestate" + n));
    for (int k = 0; k < 2; ++k)
    {
        const auto slot = juce::String (k + 1);
        pitchModSrc[2 * s + k].store (src (p + "pitch" + n + "_modsrc" + slot));
        pitchModDep[2 * s + k].store (dep (p + "pitch" + n + "_moddep" + slot));
    }

    oct[s].store (readFloatInRange (t, p + "oct" + n, defOct, -2.0f, 2.0f));
    octModActiveState[s].store (readSwitch (t, p + "oct_modactivestate" + n));
    octModSrc[s].store (src (p + "oct" + n + "_modsrc1"));
    octModDep[s].store (dep (p + "oct" + n + "_moddep1"));

    velo[s].store (readFloatInRange (t, p + "velo" + n, defVelo, 0.0f, 1.0f));
    veloModActiveState[s].store (readSwitch (t, p + "velo_modactivestate" + n));
    veloModSrc[s].store (src (p + "velo" + n + "_modsrc1"));
    veloModDep[s].store (dep (p + "velo" + n + "_moddep1"));

    gate[s].store (readFloatInRange (t, p + "gate" + n, defGate, 0.0f, 1.0f));
    gateModActiveState[s].store (readSwitch (t, p + "gate_modactivestate" + n));
    gateModSrc[s].store (src (p + "gate" + n + "_modsrc1"));
    gateModDep[s].store (dep (p + "gate" + n + "_moddep1"));
}
