#include "engines/modulation/StepLfoEngine.h"
#include "core/ChangedFlag.h"

namespace
{
using Entry = VykMod_StepLfoEngine<float>::NoteLength;

// Pattern step lengths; dotted lengths use 0.67, triplets 1.5.
const Entry speedTable[VykMod_StepLfoEngine<float>::numSpeeds] = {
    { 32, 1 },
    { 16, 1.5f },
    { 32, 0.67f },
    { 16, 1 },
    { 8, 1.5f },
    { 16, 0.67f },
    { 8, 1 },
    { 4, 1.5f },
    { 8, 0.67f },
    { 4, 1 },
    { 2, 1.5f },
    { 4, 0.67f },
    { 2, 1 },
    { 1, 1.5f },
    { 2, 0.67f },
    { 1, 1 },
    { 0.5f, 1.5f },
    { 1, 0.67f },
    { 0.5f, 1 },
    { 0.25f, 1.5f },
    { 0.5f, 0.67f },
    { 0.25f, 1 },
    { 0.125f, 1 },
    { 0.0625f, 1 },
    { 0.03125f, 1 },
};

constexpr double stepScale = 15.99999999;

int rawStepOf (double phase) noexcept { return juce::jlimit (0, 15, (int) (phase * stepScale)); }
} // namespace

template <typename T>
typename VykMod_StepLfoEngine<T>::NoteLength VykMod_StepLfoEngine<T>::speedEntry (int index) noexcept
{
    const auto& e = speedTable[juce::jlimit (0, numSpeeds - 1, index)];
    return { e.notesPerBar, e.factor };
}

template <typename T>
typename VykMod_StepLfoEngine<T>::NoteLength VykMod_StepLfoEngine<T>::mode1Entry (int index) noexcept
{
    static const Entry first[3] = { { 64, 1 }, { 32, 1.5f }, { 64, 0.67f } };
    index = juce::jlimit (0, numMode1Rates - 1, index);
    const auto& e = index < 3 ? first[index] : speedTable[index - 3];
    return { e.notesPerBar, e.factor };
}

template <typename T>
VykMod_StepLfoEngine<T>::VykMod_StepLfoEngine (StepLfoData<T>& d, int unit) : data (d)
{
    this->unitIndex = unit;
    swinger.setSwingDepth (0.5f);
    swinger.updateSwingTable();
    initialize();
    patternPhasor.setSynced (true);
    setPatternRate();
}

template <typename T>
void VykMod_StepLfoEngine<T>::initialize()
{
    for (int k = 0; k < orderSize; ++k)
        order[(size_t) k] = k % 16;
    tables = makeWaveTables (*this->waveProvider, { 0, 1, 2, 3, 6, 9, 7, 10, 12, 13, 14, 15, 16 });
}

template <typename T>
void VykMod_StepLfoEngine<T>::setPatternRate() noexcept
{
    const auto e = speedEntry (data.speed.load());
    const double bar = 60.0 / patternPhasor.getBpm() * 4.0;
    double stepRate = 1.0 / (bar / e.notesPerBar) * e.factor;
    if (! std::isfinite (stepRate))
        stepRate = 1e-7;
    stepPhasor.glideTo (std::abs (stepRate));
    patternStepRate = (float) stepPhasor.getTargetRate();
    patternPhasor.glideTo (std::abs (stepRate * 0.0625));
}

template <typename T>
void VykMod_StepLfoEngine<T>::updateMode1Rates() noexcept
{
    data.stepRatesChanged.store (false, std::memory_order_release);
    const double bar = 60.0 / stepPhasor.getBpm() * 4.0;
    for (int k = 0; k < StepLfoData<T>::numSteps; ++k)
    {
        const int m = data.mode1Rate[(size_t) k].load();
        double rate = 0.0;
        if (m > 0)
        {
            const auto e = mode1Entry (m - 1);
            rate = e.factor * 1.0 / (bar / e.notesPerBar);
            if (! std::isfinite (rate))
                rate = 1.0;
        }
        data.mode1RateHz[(size_t) k].store ((float) rate);
    }
}

template <typename T>
void VykMod_StepLfoEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    this->keepSpec (s);
    auto& scratch = this->prepareScratch();
    patternScratch = scratch.template lane<double> (0);
    stepScratch = scratch.template lane<double> (1);
    patternPhasor.prepare (this->spec);
    stepPhasor.prepare (this->spec);
    patternPhasor.setSynced (true);
    stepPhasor.setSynced (false);
    setPatternRate();
    updateMode1Rates();
}

template <typename T>
void VykMod_StepLfoEngine<T>::reset()
{
    cycleCounter = 0;
    storedRawStep = -1;
    lastPatternEnd = -1.0;
    patternPhasor.setPhase (0.0);
}

template <typename T>
void VykMod_StepLfoEngine<T>::syncToHost (double ppq)
{
    patternPhasor.syncToHost (ppq);
}

template <typename T>
void VykMod_StepLfoEngine<T>::setBpm (float newBpm)
{
    VykMod2_EngineBase<T>::setBpm (newBpm);
    patternPhasor.setBpm (newBpm);
    stepPhasor.setBpm (newBpm);
    setPatternRate();
    updateMode1Rates();
}

template <typename T>
int VykMod_StepLfoEngine<T>::orderIndex (juce::int64 position, int size, int start) const noexcept
{
    const juce::int64 window = size + 1;
    const auto inWindow = (int) (((position % window) + window) % window);
    return order[(size_t) juce::jlimit (0, orderSize - 1, inWindow + start)];
}

template <typename T>
double VykMod_StepLfoEngine<T>::stepRateFor (int step, int mode) const noexcept
{
    step = juce::jlimit (0, StepLfoData<T>::numSteps - 1, step);
    double rate = mode == 0 ? (double) data.mode1RateHz[(size_t) step].load()
                            : (double) patternStepRate * data.mode2Multiplier[(size_t) step].load();
    if (rate == 0.0 || ! std::isfinite (rate))
        rate = patternStepRate;
    return std::abs (rate);
}

template <typename T>
void VykMod_StepLfoEngine<T>::startBlock (double ppq, bool) noexcept
{
    // 1-2: position and pending rate changes.
    syncToHost (ppq);
    if (vykTakeFlag (data.speedChanged))
        setPatternRate();
    if (data.stepRatesChanged.load (std::memory_order_acquire))
        updateMode1Rates();
}

template <typename T>
void VykMod_StepLfoEngine<T>::loadSettings() noexcept
{
    // 3: pattern settings and the running step's settings.
    settings.mode = juce::jlimit (0, 1, data.stepRateMode.load());
    settings.start = juce::jlimit (0, 15, data.start.load());
    settings.size = juce::jlimit (0, 15, data.size.load());
    settings.swing = data.swing.load();
    const auto k = (size_t) juce::jlimit (0, 15, currentStep);
    curWave = data.wave[k].load();
    curValue = data.value[k].load();
    curOn = data.stepOn[k].load() > 0.5f;
    swinger.setSwingDepth (settings.swing);
}

template <typename T>
typename VykMod_StepLfoEngine<T>::Plan VykMod_StepLfoEngine<T>::planBlock (const double* phases, double end, int n,
                                                                           int loopSample, bool loopFlag) const noexcept
{
    // The pattern phase at sample i: the block's phases with swing, or without swing at a
    // steady rate read from the phasor's anchor (the phasor not yet advanced).
    const auto phaseAt = [this, phases] (int i)
    { return phases != nullptr ? phases[i] : patternPhasor.phaseAt (i); };

    // 5: the cycle counter.
    Plan p { -1, storedRawStep, currentStep, cycleCounter, end };
    if (end < lastPatternEnd)
        ++p.cycleCounter;

    // 6-7: step change.
    int s = rawStepOf (phaseAt (n - 1));
    if (loopFlag)
        s = p.storedRawStep;

    if (loopSample < 0)
    {
        if (s != p.storedRawStep)
        {
            // The first sample past the stored step. Without the phases, the samples that
            // share the first one's turn and step are found by bisection (both only rise).
            int j = 0;
            if (phases == nullptr && rawStepOf (phaseAt (0)) == p.storedRawStep)
            {
                const auto key = [this] (int i)
                {
                    juce::int64 turns = 0;
                    const int step = rawStepOf (patternPhasor.phaseAt (i, turns));
                    return turns * 16 + step;
                };
                const auto first = key (0);
                int lo = 0, hi = n;
                while (hi - lo > 1)
                {
                    const int mid = lo + (hi - lo) / 2;
                    if (key (mid) == first)
                        lo = mid;
                    else
                        hi = mid;
                }
                j = lo + 1;
            }
            while (j < n && rawStepOf (phaseAt (j)) == p.storedRawStep)
                ++j;
            p.newStepAt = juce::jlimit (0, n - 1, j - 30);
            p.storedRawStep = s;
            const juce::int64 position = (juce::int64) s + 16 * (juce::int64) p.cycleCounter;
            p.currentStep = orderIndex (position, settings.size, settings.start);
        }
    }
    else
    {
        const double ph = std::fmod (end + 0.015, 1.0) * stepScale;
        const double f = std::fmod (ph, 1.0);
        const double d = f > 0.9 ? 1.0 - f : f;
        p.storedRawStep = (int) std::floor (ph + 0.5);
        p.cycleCounter = 0;
        p.currentStep = orderIndex (p.storedRawStep, settings.size, settings.start);
        if (d < 0.3)
            p.newStepAt = juce::jlimit (0, n - 1, juce::jmin (loopSample, n) - 10);
    }
    return p;
}

template <typename T>
bool VykMod_StepLfoEngine<T>::beginReads (double ppq, bool isPlaying, int loopSample, bool loopFlag, int numSamples)
{
    startBlock (ppq, isPlaying);
    this->readsBegun = true;
    const int n = juce::jlimit (0, this->capacity, numSamples);
    loadSettings();
    // Readable: the pattern phases need no rendering (steady, no swing) and every step the
    // block plays holds one value (the flat wave, or off).
    if (n == 0 || patternPhasor.isGliding() || settings.swing != 0.5f || ! (! curOn || curWave == 12))
        return false;
    const auto p = planBlock (nullptr, patternPhasor.phaseAfter (n), n, loopSample, loopFlag);
    reads.before = vykUnipolar (! curOn ? T (0) : curValue);
    reads.after = reads.before;
    reads.split = n;
    if (p.newStepAt >= 0)
    {
        const auto k = (size_t) juce::jlimit (0, 15, p.currentStep);
        const bool on = data.stepOn[k].load() > 0.5f;
        if (on && data.wave[k].load() != 12)
            return false;
        reads.after = vykUnipolar (! on ? T (0) : data.value[k].load());
        reads.split = p.newStepAt;
    }
    return true;
}

template <typename T>
T VykMod_StepLfoEngine<T>::readAt (int i) const noexcept
{
    return reads.at (i);
}

template <typename T>
bool VykMod_StepLfoEngine<T>::readPeak (T& peak) const noexcept
{
    peak = reads.peak();
    return true;
}

template <typename T>
void VykMod_StepLfoEngine<T>::render (juce::dsp::AudioBlock<T>& channel, double, bool, int loopSample, bool loopFlag, int numSamples, bool write)
{
    lastStepStart = -1;
    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    loadSettings();

    // 4: pattern phases (with swing); without swing at a steady rate they are read from
    // the phasor where needed.
    Plan p;
    if (! patternPhasor.isGliding() && settings.swing == 0.5f)
    {
        p = planBlock (nullptr, patternPhasor.phaseAfter (n), n, loopSample, loopFlag);
        patternPhasor.advance (n);
    }
    else
    {
        patternPhasor.process (patternScratch, n);
        if (settings.swing != 0.5f)
            swinger.process (patternScratch, n);
        p = planBlock (patternScratch, patternPhasor.getPhase(), n, loopSample, loopFlag);
    }
    cycleCounter = p.cycleCounter;
    lastPatternEnd = p.lastPatternEnd;
    storedRawStep = p.storedRawStep;
    currentStep = p.currentStep;
    const int newStepAt = p.newStepAt;

    // 8-9: step phases and output. A step that holds one value needs no phases.
    auto stepPhases = [this, write] (int from, int count, bool needed)
    {
        if (write && needed)
            stepPhasor.process (stepScratch + from, count);
        else
            stepPhasor.advance (count);
    };
    if (newStepAt < 0)
    {
        stepPhasor.glideTo (stepRateFor (currentStep, settings.mode));
        stepPhases (0, n, curOn && curWave != 12);
    }
    else
    {
        const auto k = (size_t) juce::jlimit (0, 15, currentStep);
        const int nextWave = data.wave[k].load();
        const float nextValue = data.value[k].load();
        const bool nextOn = data.stepOn[k].load() > 0.5f;
        stepPhases (0, newStepAt, curOn && curWave != 12);
        stepPhasor.glideTo (stepRateFor (currentStep, settings.mode));
        stepPhasor.setPhase (0.0);
        stepPhases (newStepAt, n - newStepAt, nextOn && nextWave != 12);
        lastStepStart = newStepAt;
        if (! write)
        {
            curWave = nextWave;
            curValue = nextValue;
            curOn = nextOn;
            data.curStepValue.store (currentStep, std::memory_order_release);
            return;
        }

        auto render = [this, out] (int from, int to)
        {
            if (! curOn || curWave == 12)
            {
                std::fill (out + from, out + to, ! curOn ? T (0) : curValue);
                return;
            }
            const auto& table = tables[(size_t) juce::jlimit (0, StepLfoData<T>::numWaves - 1, curWave)];
            for (int i = from; i < to; ++i)
                out[i] = curValue * table ((float) stepScratch[i]);
        };
        render (0, newStepAt);
        curWave = nextWave;
        curValue = nextValue;
        curOn = nextOn;
        render (newStepAt, n);
        for (int i = 0; i < n; ++i)
            out[i] = vykUnipolar (out[i]);
        data.curStepValue.store (currentStep, std::memory_order_release);
        return;
    }

    if (write)
    {
        if (! curOn || curWave == 12)
            std::fill (out, out + n, vykUnipolar (! curOn ? T (0) : curValue));
        else
        {
            const auto& table = tables[(size_t) juce::jlimit (0, StepLfoData<T>::numWaves - 1, curWave)];
            for (int i = 0; i < n; ++i)
                out[i] = vykUnipolar (curValue * table ((float) stepScratch[i]));
        }
    }

    data.curStepValue.store (currentStep, std::memory_order_release);
}

template class VykMod_StepLfoEngine<float>;
