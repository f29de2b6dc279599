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
    // The pattern follows the song position: its rate changes at once.
    patternPhasor.setRate (std::abs (stepRate * 0.0625));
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
    searchCarry = 0;
    patternPhasor.setPhase (0.0);
}

template <typename T>
void VykMod_StepLfoEngine<T>::syncToHost (double ppq)
{
    patternPhasor.syncToHost (ppq);
}

template <typename T>
void VykMod_StepLfoEngine<T>::setBpm (double newBpm)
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
void VykMod_StepLfoEngine<T>::startBlock (double ppq, bool, const VykModLoop&) noexcept
{
    // 1-2: position and pending rate changes.
    const bool carried = searchCarry > lead;
    const double ran = carried ? patternPhasor.getPhase() : 0.0, increment = patternPhasor.getIncrement();
    if (vykTakeFlag (data.speedChanged))
        setPatternRate();
    if (data.stepRatesChanged.load (std::memory_order_acquire))
        updateMode1Rates();
    syncToHost (ppq);
    // A search carried further than the lead holds only while the pattern goes on from
    // where the last block left it, at the same rate.
    if (carried)
    {
        double d = std::abs (patternPhasor.getPhase() - ran);
        d = std::min (d, 1.0 - d);
        if (patternPhasor.getIncrement() != increment || ! (d < 0.25 * increment))
            searchCarry = lead;
    }
    // The pattern's turns from the song's start to the block's start, as the phase was
    // put there: the window counts the pattern's steps from the song's start.
    const double cycles = patternPhasor.cyclesAt (ppq);
    if (std::isfinite (cycles) && std::abs (cycles) < 1.0e8)
    {
        const double whole = cycles >= 0.0 ? (double) (juce::int64) cycles : std::floor (cycles);
        turnsBefore = (int) whole + (cycles - whole >= 1.0 ? 1 : 0);
    }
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
typename VykMod_StepLfoEngine<T>::Plan VykMod_StepLfoEngine<T>::blockStart() const noexcept
{
    Plan p;
    p.storedRawStep = storedRawStep;
    p.currentStep = currentStep;
    p.cycleCounter = cycleCounter;
    p.searchFrom = searchCarry;
    return p;
}

template <typename T>
typename VykMod_StepLfoEngine<T>::Plan VykMod_StepLfoEngine<T>::wrapStart (const VykModLoop& loop) const noexcept
{
    // As a step boundary: the step the position plays a lead later (short of the loop's
    // end) starts at once.
    Plan p = blockStart();
    const int b = juce::jlimit (0, lead, loop.endSample - 1);
    p.storedRawStep = rawStepOf (patternPhaseAt (b));
    p.cycleCounter = cycleAt (b);
    p.currentStep = orderIndex (p.storedRawStep, settings.size, settings.start);
    p.newStepAt = 0;
    p.searchFrom = b + 1;
    return p;
}

template <typename T>
typename VykMod_StepLfoEngine<T>::Plan VykMod_StepLfoEngine<T>::nextStep (const Plan& from, int n,
                                                                          const VykModLoop& loop) const noexcept
{
    Plan p = from;
    p.newStepAt = -1;
    if (from.done)
        return p;
    p.done = true;
    p.searchFrom = 0;

    // A step boundary within the block or the lead after it, short of the host loop's end
    // (the song never plays past it): the first sample b whose raw step is not the stored
    // one. The samples before b share the first one's turn and step, and both only rise,
    // so b is found by bisection.
    const int limit = (int) juce::jmin ((juce::int64) n + lead, (juce::int64) loop.endSample), first = from.searchFrom;
    const int held = juce::jmax (0, limit - n); // the samples after the block known to hold the stored step
    p.searchFrom = juce::jmax (0, first - n);
    if (first >= limit)
        return p;
    const auto key = [this] (int i)
    {
        juce::int64 turns = 0;
        const int step = rawStepOf (patternPhaseAt (i, turns));
        return turns * 16 + step;
    };
    int b = first;
    const double atFirst = patternPhaseAt (first);
    if (rawStepOf (atFirst) == from.storedRawStep)
    {
        if (staysInStep (atFirst, first, limit, from.storedRawStep))
        {
            p.searchFrom = held + holdsPast (limit, from.storedRawStep);
            return p;
        }
        const auto k = key (first);
        if (key (limit - 1) == k)
        {
            p.searchFrom = held + holdsPast (limit, from.storedRawStep);
            return p;
        }
        int lo = first, hi = limit - 1;
        while (hi - lo > 1)
        {
            const int mid = lo + (hi - lo) / 2;
            if (key (mid) == k)
                lo = mid;
            else
                hi = mid;
        }
        b = hi;
    }

    const int s = rawStepOf (patternPhaseAt (b));
    p.cycleCounter = cycleAt (b);
    p.storedRawStep = s;
    const juce::int64 position = (juce::int64) s + 16 * (juce::int64) p.cycleCounter;
    p.currentStep = orderIndex (position, settings.size, settings.start);
    p.newStepAt = juce::jlimit (0, n - 1, b - lead);
    p.searchFrom = b + 1;
    p.done = false;
    return p;
}

template <typename T>
bool VykMod_StepLfoEngine<T>::beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples)
{
    startBlock (ppq, isPlaying, loop);
    this->readsBegun = true;
    const int n = juce::jlimit (0, this->capacity, numSamples);
    loadSettings();
    // Readable: every step the block plays holds one value (the flat wave, or off), and
    // at most one new step starts in it.
    if (n == 0 || ! (! curOn || curWave == 12))
        return false;
    const auto p = loop.wrapped ? wrapStart (loop) : nextStep (blockStart(), n, loop);
    reads.before = vykUnipolar (! curOn ? T (0) : curValue);
    reads.after = reads.before;
    reads.split = n;
    if (p.newStepAt >= 0)
    {
        if (nextStep (p, n, loop).newStepAt >= 0)
            return false;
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
void VykMod_StepLfoEngine<T>::render (juce::dsp::AudioBlock<T>& channel, double, bool, const VykModLoop& loop, int numSamples, bool write)
{
    lastStepStart = -1;
    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    loadSettings();
    stepPhasor.glideTo (stepRateFor (currentStep, settings.mode));

    // The running step from `from` up to `to`: its phases only where its wave needs them.
    auto play = [this, out, write] (int from, int to)
    {
        if (to <= from)
            return;
        const bool flat = ! curOn || curWave == 12;
        if (! write || flat)
        {
            stepPhasor.advance (to - from);
            if (write)
                std::fill (out + from, out + to, vykUnipolar (! curOn ? T (0) : curValue));
            return;
        }
        stepPhasor.process (stepScratch + from, to - from);
        const auto& table = tables[(size_t) juce::jlimit (0, StepLfoData<T>::numWaves - 1, curWave)];
        for (int i = from; i < to; ++i)
            out[i] = vykUnipolar (curValue * table ((float) stepScratch[i]));
    };

    // Every step that starts in the block (or within the lead after it, a lead before its
    // boundary) starts at its own sample, whatever the block size.
    Plan p = blockStart();
    int from = 0;
    auto startStep = [&] (const Plan& next)
    {
        play (from, next.newStepAt);
        from = next.newStepAt;
        const auto k = (size_t) juce::jlimit (0, 15, next.currentStep);
        curWave = data.wave[k].load();
        curValue = data.value[k].load();
        curOn = data.stepOn[k].load() > 0.5f;
        stepPhasor.glideTo (stepRateFor (next.currentStep, settings.mode));
        stepPhasor.setPhase (0.0);
        lastStepStart = from;
    };
    // A host loop that starts again at the block's first sample starts the step there.
    if (loop.wrapped)
    {
        p = wrapStart (loop);
        startStep (p);
    }
    while (! p.done)
    {
        p = nextStep (p, n, loop);
        if (p.newStepAt < 0)
            break;
        startStep (p);
    }
    cycleCounter = p.cycleCounter;
    storedRawStep = p.storedRawStep;
    currentStep = p.currentStep;
    searchCarry = p.searchFrom;
    play (from, n);
    patternPhasor.advance (n);

    data.curStepValue.store (currentStep, std::memory_order_release);
}

template class VykMod_StepLfoEngine<float>;
