#pragma once

#include <juce_dsp/juce_dsp.h>
#include "engines/modulation/WaveShapes.h"
#include "core/TableHandover.h"
#include "engines/modulation/ModScratch.h"
#include "engines/modulation/HostLoopParts.h"
#include <array>
#include <cstring>

// The 27 tempo-synced note lengths, from "16/1" (index 0) to "1/64" (index 26).
namespace VykSyncedRates
{
constexpr int numRates = 27;

struct Entry
{
    const char* text;
    float bars;
    int kind;
}; // kind: 0 plain, 1 dotted, 2 triplet
const Entry& entry (int index) noexcept;

// Frequency in Hz of a normalised synced-rate value (0..1) at a tempo. An index outside
// the table gives 26.9999 Hz; a tempo that is not a positive finite number counts as 120.
double rateHz (float norm, double bpm) noexcept;
// The length of one cycle of the same note length on the song's grid (song ticks, whole):
// a dotted length is 3/2 of its plain one, a triplet 2/3.
songtime::Ticks cycleTicks (float norm) noexcept;
} // namespace VykSyncedRates

// Base of every modulator engine. Its modulation unit (VykMarq2_ModUnitEngine) calls
// processBlock (channel, ppq, isPlaying, loop, numSamples) for each part of a block that
// the song's time gives (forEachModPart()): the whole block, or, where the host loop wraps
// inside it, each part between the wraps, from that part's own position; an engine writes
// the whole one-channel block it is given with a signal 0..1. A block nobody reads goes to
// skipBlock() instead, part by part the same way, and beginReads() may read a block before
// it ends with either (below).
template <typename T>
class VykMod2_EngineBase : public juce::dsp::ProcessorBase
{
public:
    VykMod2_EngineBase();
    ~VykMod2_EngineBase() override = default;

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<T>&) override {}
    void reset() override {}
    virtual void initialize() {}
    virtual void parameterChanged (const juce::String&, float) {}
    virtual void syncToHost (double) {}
    virtual void setBpm (double newBpm)
    {
        if (std::isfinite (newBpm) && newBpm > 0.0)
            bpm = newBpm;
    }
    virtual void processBlock (juce::dsp::AudioBlock<T>&) {}
    virtual void processBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                               const VykModLoop& loop, int numSamples)
    {
        juce::ignoreUnused (channel, ppq, isPlaying, loop, numSamples);
    }
    // A block nobody reads: leaves every piece of state (phases, held values, random
    // draws, display values where they are cheap) where processBlock() would, so that
    // the signal later is the same as if every block had been rendered. The channel may
    // be left unwritten. Engines whose state follows from their own output render it.
    virtual void skipBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                            const VykModLoop& loop, int numSamples)
    {
        processBlock (channel, ppq, isPlaying, loop, numSamples);
    }

    // Reads of a block without rendering it. beginReads() starts the block as processBlock()
    // would (host position, pending settings) and says whether this block's signal follows
    // from the engine's state at its start; if so, readAt (i) gives sample i (0 <= i <
    // numSamples) and readPeak() the block's maximum, bit for bit as rendered (readPeak()
    // declines where finding it would cost about as much as rendering). Either way the
    // block then ends with processBlock() or skipBlock(), which leave out the start.
    virtual bool beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples)
    {
        juce::ignoreUnused (ppq, isPlaying, loop, numSamples);
        return false;
    }
    virtual T readAt (int i) const noexcept
    {
        juce::ignoreUnused (i);
        return T (0);
    }
    virtual bool readPeak (T& peak) const noexcept
    {
        juce::ignoreUnused (peak);
        return false;
    }
    // Forgets a block that beginReads() started (its unit changed type on the way).
    void cancelReads() noexcept { readsBegun = false; }

    double getSyncedLfoRate (T norm, double tempo) const noexcept { return VykSyncedRates::rateHz ((float) norm, tempo); }

    // Samples an engine can render per call: the scratch size chosen in prepare
    // (0 before the first prepare). Longer blocks are rendered up to this length.
    int getCapacity() const noexcept { return capacity; }

    // Renders with the given scratch (the handler's, shared by its units) instead of one of
    // its own; set before prepare().
    void shareScratch (VykMod_Scratch* shared) noexcept { sharedScratch = shared; }

    // Makes the engine's random draws repeatable (tests); random reseeding is then skipped.
    // An engine with generators of its own seeds them from this too.
    virtual void setRandomSeed (juce::int64 seed)
    {
        random.setSeed (seed);
        fixedSeed = true;
    }

    juce::dsp::ProcessSpec spec { 10000.0, 10, 2 };
    double bpm = 120.0;
    int unitIndex = 0;
    juce::Random random;
    std::shared_ptr<vykWavetableHandler> waveProvider;

protected:
    // Keeps the processing settings and returns the scratch length to allocate
    // (VykMod_Scratch::capacityFor).
    int keepSpec (const juce::dsp::ProcessSpec& s)
    {
        spec = s;
        if (! std::isfinite (spec.sampleRate) || spec.sampleRate < 1.0)
            spec.sampleRate = 44100.0;
        capacity = VykMod_Scratch::capacityFor ((int) s.maximumBlockSize);
        return capacity;
    }
    // After keepSpec(): the scratch to render with, `capacity` samples a lane.
    VykMod_Scratch& prepareScratch()
    {
        if (sharedScratch != nullptr && sharedScratch->getCapacity() >= capacity)
            return *sharedScratch;
        if (ownScratch == nullptr)
            ownScratch = std::make_unique<VykMod_Scratch>();
        ownScratch->prepare (capacity, (int) spec.maximumBlockSize);
        return *ownScratch;
    }
    void reseed()
    {
        if (! fixedSeed)
            random.setSeedRandomly();
    }

    // Whether this call starts the block: false once, after beginReads() started it.
    bool startsBlock() noexcept
    {
        const bool starts = ! readsBegun;
        readsBegun = false;
        return starts;
    }

    int capacity = 0;
    VykMod_Scratch* sharedScratch = nullptr;
    std::unique_ptr<VykMod_Scratch> ownScratch;
    bool fixedSeed = false;
    bool readsBegun = false;
};

// Base of the engines whose skipped block is their rendered block without the signal:
// both calls go to the engine's render(), with `write` false for a block nobody reads,
// after its startBlock() unless beginReads() already started the block. The engine
// (`Engine`, which names this base its friend) provides both:
//   void startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept;
//     the part of a block that follows the host position and pending settings, before
//     any sample (also what beginReads() does first);
//   void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
//                const VykModLoop& loop, int numSamples, bool write);
// They are called directly, not through the virtual table: every unit calls them in
// every block.
template <typename T, typename Engine>
class VykMod2_SkippingEngine : public VykMod2_EngineBase<T>
{
public:
    void processBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                       const VykModLoop& loop, int numSamples) override
    {
        start (channel, ppq, isPlaying, loop, numSamples);
        engine().render (channel, ppq, isPlaying, loop, numSamples, true);
    }
    void skipBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                    const VykModLoop& loop, int numSamples) override
    {
        start (channel, ppq, isPlaying, loop, numSamples);
        engine().render (channel, ppq, isPlaying, loop, numSamples, false);
    }
    using VykMod2_EngineBase<T>::processBlock;

private:
    Engine& engine() noexcept { return static_cast<Engine&> (*this); }

    // Only a block with samples to render starts.
    void start (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, const VykModLoop& loop, int numSamples) noexcept
    {
        const int n = juce::jmin (this->capacity, (int) channel.getNumSamples(), numSamples);
        if (this->startsBlock() && n > 0 && channel.getNumChannels() > 0)
            engine().startBlock (ppq, isPlaying, loop);
    }
};

// The last rate an engine worked out and the settings it came from (compared bit for
// bit): a rate whose settings did not change is not worked out again every block.
class VykRateMemo
{
public:
    template <typename Compute>
    double get (float a, float b, double c, Compute&& compute) noexcept
    {
        const std::array<float, 2> key { a, b };
        if (! valid || std::memcmp (key.data(), last.data(), sizeof (key)) != 0 || std::memcmp (&c, &lastC, sizeof (c)) != 0)
        {
            value = compute();
            last = key;
            lastC = c;
            valid = true;
        }
        return value;
    }

private:
    std::array<float, 2> last {};
    double lastC = 0.0;
    double value = 0.0;
    bool valid = false;
};

// Limits a signal value to 0..1; NaN becomes 0.
inline float vykUnipolar (float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
