#include "engines/sequencer/AcidEngine.h"
#include "engines/sequencer/SeqEngineHelpers.h"

using namespace vykseq;

VykMarq2_AcidEngine::VykMarq2_AcidEngine (AcidSeqData& d) : data (d) {}

void VykMarq2_AcidEngine::reset()
{
    // The next step starts a new pass; the non-repeating random order carries on.
    fwdStepList.clear();
    bwdStepList.clear();
}

void VykMarq2_AcidEngine::generateStepTrigList() noexcept
{
    fwdStepList.fill (16);
    bwdStepList.fill (16);
}

void VykMarq2_AcidEngine::generateRndStepList (int n) noexcept
{
    n = juce::jlimit (1, 16, n);
    rndStepList.fill (n);
    // The seed comes from the engine's own randomly seeded generator, so refilling on the
    // audio thread touches no device and allocates nothing.
    std::mt19937 gen ((std::uint32_t) random.nextInt());
    for (int i = 0; i < n - 1; ++i)
    {
        std::uniform_int_distribution<int> dist (0, n - 1 - i);
        std::swap (rndStepList.items[(size_t) i], rndStepList.items[(size_t) (i + dist (gen))]);
    }
}

int VykMarq2_AcidEngine::stepProcess (int dir, int s, int z)
{
    dir = juce::jlimit (0, 5, dir);
    s = juce::jlimit (0, 15, s);
    z = juce::jlimit (1, 16, z);
    const int e = (s + z - 1) % 16;
    auto inWindow = [s, z] (int step)
    { return z >= 16 || (step - s + 16) % 16 < z; };

    for (int turn = 0; turn < maxSearchTurns; ++turn)
    {
        const bool pingPong = dir == 2 || dir == 3;
        StepList* list = (pingPong && fwdStepList.empty()) ? &bwdStepList : &fwdStepList;
        if (list->empty())
        {
            generateStepTrigList();
            list = &fwdStepList;
        }
        const bool returnPass = list == &bwdStepList;
        const int o = list->front();

        int step = -1;
        switch (dir)
        {
            case 0:
                step = (s + o) % 16;
                break;
            case 1:
                step = (s + 15 - o) % 16;
                break;
            case 2:
            case 3:
                step = returnPass ? (s + 15 - o) % 16 : (s + o) % 16;
                break;
            case 4:
                step = (s + random.nextInt (z)) % 16;
                break;
            default:
            {
                if (rndStepList.empty())
                {
                    generateRndStepList (z); // first use: no step in this call
                    return -1;
                }
                for (int rejected = 0; rejected < maxRndRejections; ++rejected)
                {
                    const int candidate = (s + rndStepList.popBack()) % 16;
                    if (rndStepList.empty())
                        generateRndStepList (z);
                    if (inWindow (candidate))
                    {
                        step = candidate;
                        break;
                    }
                }
                if (step < 0)
                    return -1;
                break;
            }
        }

        bool skip = false;
        if (dir == 2 && returnPass && (step == s || step == e))
            skip = true; // turning steps sound once per turn
        if (! inWindow (step))
            skip = true;

        list->popFront();
        if (! skip)
            return step;
    }
    return -1;
}

void VykMarq2_AcidEngine::processModulation1 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                                              double& dir, double& start, double& size, int pos) const
{
    if (ctrl.dir.modActiveState.load())
        dir = juce::jlimit (0.0, 5.0, std::round (dir + 5.0 * modOf (*this, mod, ctrl.dir, pos)));
    if (ctrl.start.modActiveState.load())
        start = juce::jlimit (0.0, 15.0, std::round (start + 15.0 * modOf (*this, mod, ctrl.start, pos)));
    if (ctrl.size.modActiveState.load())
        size = juce::jlimit (0.0, 15.0, std::round (size + 15.0 * modOf (*this, mod, ctrl.size, pos)));
}

void VykMarq2_AcidEngine::processModulation2 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                                              StepValues& v, int step, int snapshot, int pos) const
{
    const auto& u = data.unit (snapshot);
    const auto s = (size_t) juce::jlimit (0, 15, step);
    auto m = [&] (const vykdata::ModValue& g)
    { return (float) modOf (*this, mod, g, pos); };

    if (u.pitch[s].modActiveState.load())
        v.pitch = juce::jlimit (0.0f, 12.0f, std::round (v.pitch + 12.0f * m (u.pitch[s])));
    if (ctrl.pitchShift.modActiveState.load())
        v.pshift = juce::jlimit (-24.0f, 24.0f, std::round (v.pshift + 24.0f * m (ctrl.pitchShift)));
    if (u.oct[s].modActiveState.load())
        v.oct = juce::jlimit (-2.0f, 2.0f, std::round (v.oct + 4.0f * m (u.oct[s])));
    if (ctrl.velo.modActiveState.load())
        v.velo = juce::jlimit (0.0f, 1.0f, v.velo + m (ctrl.velo));
    if (ctrl.gate.modActiveState.load())
        v.gate = juce::jlimit (0.0f, 1.0f, v.gate + m (ctrl.gate));
    if (ctrl.acc.modActiveState.load())
        v.accLevel = juce::jlimit (0.0f, 1.0f, v.accLevel + m (ctrl.acc));
    if (u.acc[s].modActiveState.load())
        v.acc = juce::jlimit (0.0f, 1.0f, std::round (v.acc + m (u.acc[s])));
    if (u.sld[s].modActiveState.load())
        v.sld = juce::jlimit (0.0f, 1.0f, std::round (v.sld + m (u.sld[s])));
}

void VykMarq2_AcidEngine::processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool&, int,
                                           double samplesPerTick, int, juce::Value& stepValue,
                                           double ticksPerStep, int& offset, int stepCounter, int resetCount,
                                           int snapshot, SeqCtrlDataUnit& ctrl, int n)
{
    if (! trig)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    if (resetCount >= 1 && stepCounter % resetCount == 0)
        reset();

    const auto mod = narrowModBlock (modBuf, n);
    const int pos = offset;

    double dir = ctrl.dir.value.load(), start = ctrl.start.value.load(), size = ctrl.size.value.load();
    processModulation1 (mod, ctrl, dir, start, size, pos);

    const int step = stepProcess (truncIn (dir, 0, 5, 0), truncIn (start, 0, 15, 0), truncIn (size + 1.0, 1, 16, 16));
    stepValue = step;

    const auto& u = data.unit (snapshot);
    if (step < 0 || ! u.isOn (step))
    {
        notes.push_back (NoteEvent::rest());
        return;
    }
    const auto s = (size_t) step;

    float p = finiteIn (u.prob[s].load(), 0.0f, 1.0f, 1.0f);
    if (u.on[s].modActiveState.load())
        p = juce::jlimit (0.0f, 1.0f, std::round (p + (float) modOf (*this, mod, u.on[s], pos)));
    if (p < 1.0f && random.nextFloat() >= p)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    StepValues v;
    v.velo = finiteIn (ctrl.velo.value.load(), 0.0f, 1.0f, 0.5f);
    v.gate = finiteIn (ctrl.gate.value.load(), 0.0f, 1.0f, 0.5f);
    v.accLevel = finiteIn (ctrl.acc.value.load(), 0.0f, 1.0f, 0.5f);
    v.pshift = finiteIn (ctrl.pitchShift.value.load(), -24.0f, 24.0f, 0.0f);
    v.pitch = finiteIn (u.pitch[s].value.load(), 0.0f, 12.0f, 0.0f);
    v.oct = finiteIn (u.oct[s].value.load(), -2.0f, 2.0f, 0.0f);
    v.acc = u.acc[s].value.load() > 0.5f ? 1.0f : 0.0f;
    v.sld = u.sld[s].value.load() > 0.5f ? 1.0f : 0.0f;
    processModulation2 (mod, ctrl, v, step, snapshot, pos);

    const bool tie = v.sld > 0.5f;
    const int gateLength = gateSamples (samplesPerTick * ticksPerStep * (tie ? 1.25 : (double) v.gate));

    float velo = v.velo;
    if (v.acc > 0.5f)
        velo = velo + (1.0f - velo) * v.accLevel;

    if (gateLength < 1 || velo <= 0.0f)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    const int note = juce::jlimit (0, 127, juce::jmax (0, juce::jmin ((int) v.pitch, 12)) + juce::jlimit (-24, 24, (int) (v.oct * 12.0f)) + (int) v.pshift + 48);

    NoteEvent ev;
    ev.note = note;
    ev.velocity = juce::jlimit (0.0f, 1.0f, velo);
    ev.gateLength = gateLength;
    ev.tie = tie;
    ev.sampleOffset = offset;
    ev.noteId = -1;
    notes.push_back (ev);
}
