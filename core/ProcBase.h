#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>
#include "core/VykTypes.h"

struct SeqCtrlDataUnit;

// The depth curve: turns a signed modulation depth into a signed gain. One table per
// sample type is shared by the whole process.
template <typename T>
class Scurve
{
public:
    Scurve();
    T calcModDep (T d) const noexcept;

    // The shared instance; created by the first user, destroyed with the last.
    static std::shared_ptr<Scurve<T>> acquire();

private:
    juce::dsp::LookupTableTransform<T> table;
};

// Renders a channel of the modulation block that was left for its first reader, or
// reads it without rendering where it can: the value at one sample, the block's maximum.
// A read returns false when the channel must be rendered for it.
class ModChannelSource
{
public:
    virtual ~ModChannelSource() = default;
    virtual void renderChannel (int channel) noexcept = 0;
    virtual bool readValue (int channel, int sample, float& value) noexcept
    {
        juce::ignoreUnused (channel, sample, value);
        return false;
    }
    virtual bool readPeak (int channel, float& value) noexcept
    {
        juce::ignoreUnused (channel, value);
        return false;
    }
};

// The reader's view of this block's modulation channels: a channel left unrendered is
// rendered when first read (channel(), peak()), and the maximum of each channel is found
// at most once per block for all the values that read a channel's block maximum. The
// main engine hands each block to setBlock(); a block that is not that one (another view,
// another length) is read as it is and scanned at every call.
class ModBlockPeaks
{
public:
    static constexpr int maxChannels = 12;

    // Audio thread, at the start of the block's modulation. The channels in `unrendered`
    // (bit c for channel c) are asked of `source` when first read. The block's list of
    // channels must stay valid until endBlock().
    void setBlock (const juce::dsp::AudioBlock<float>& block, ModChannelSource* source = nullptr,
                   juce::uint32 unrendered = 0) noexcept
    {
        view = block;
        numChannels = juce::jmin (maxChannels, (int) block.getNumChannels());
        known = 0;
        renderer = source;
        pending = source != nullptr ? unrendered : 0;
    }

    // The block is over: nothing is rendered for it any more.
    void endBlock() noexcept { pending = 0; }

    // Channel `ch` of `block`, rendered first if it was left for its first reader.
    const float* channel (const juce::dsp::AudioBlock<float>& block, int ch) const noexcept
    {
        const float* data = block.getChannelPointer ((size_t) ch);
        if (isPending (block, ch))
        {
            pending &= ~(1u << ch);
            renderer->renderChannel (ch);
        }
        return data;
    }

    // Sample `pos` of channel `ch` of `block` (0 <= pos < its length), read without
    // rendering the channel where its source can.
    float value (const juce::dsp::AudioBlock<float>& block, int ch, int pos) const noexcept
    {
        float v = 0.0f;
        if (isPending (block, ch) && renderer->readValue (ch, pos + startWithin (block, ch), v))
            return v;
        return channel (block, ch)[pos];
    }

    // The largest sample of channel `ch` of `block` (which holds at least one sample).
    float peak (const juce::dsp::AudioBlock<float>& block, int ch) const noexcept
    {
        const bool ours = isOurs (block, ch);
        const juce::uint32 bit = 1u << (ch & 31);
        if (ours && (known & bit) != 0)
            return peaks[(size_t) ch];
        float v = 0.0f;
        if (! (ours && (pending & bit) != 0 && renderer->readPeak (ch, v)))
        {
            const float* data = channel (block, ch);
            v = *std::max_element (data, data + block.getNumSamples());
        }
        if (ours)
        {
            peaks[(size_t) ch] = v;
            known |= bit;
        }
        return v;
    }

private:
    // Whether channel `ch` of `block` is channel `ch` of this block, at its length.
    bool isOurs (const juce::dsp::AudioBlock<float>& block, int ch) const noexcept
    {
        return ch >= 0 && ch < numChannels && block.getNumSamples() == view.getNumSamples()
               && block.getChannelPointer ((size_t) ch) == view.getChannelPointer ((size_t) ch);
    }
    // Where channel `ch` of `block` starts within channel `ch` of this block (a segment's
    // part of it reads the same channel), or -1 when it lies elsewhere.
    int startWithin (const juce::dsp::AudioBlock<float>& block, int ch) const noexcept
    {
        if (ch < 0 || ch >= numChannels)
            return -1;
        const auto base = reinterpret_cast<std::uintptr_t> (view.getChannelPointer ((size_t) ch));
        const auto p = reinterpret_cast<std::uintptr_t> (block.getChannelPointer ((size_t) ch));
        const auto end = base + view.getNumSamples() * sizeof (float);
        if (p < base || p + block.getNumSamples() * sizeof (float) > end)
            return -1;
        return (int) ((p - base) / sizeof (float));
    }
    bool isPending (const juce::dsp::AudioBlock<float>& block, int ch) const noexcept
    {
        return pending != 0 && (pending >> (ch & 31) & 1u) != 0 && startWithin (block, ch) >= 0;
    }

    juce::dsp::AudioBlock<float> view;
    mutable std::array<float, maxChannels> peaks {};
    mutable juce::uint32 known = 0; // bit c: peaks[c] holds channel c's maximum
    int numChannels = 0;
    ModChannelSource* renderer = nullptr;
    mutable juce::uint32 pending = 0;
};

// Base of the processing units (mode engines, modulation handler and its engines).
class VykProcBase : public juce::dsp::ProcessorBase
{
public:
    VykProcBase();
    ~VykProcBase() override = default;

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override {}

    // Sum of a value's two modulation slots at sample `pos` of `block` (or, for pos < 0,
    // the channel's peak over the block), each scaled by its shaped depth; clamped just
    // inside +-1.
    double getModSig (const juce::dsp::AudioBlock<float>& block, int src1, double dep1,
                      int src2, double dep2, int pos) const noexcept;
    // The same for one slot.
    double getModSig (const juce::dsp::AudioBlock<float>& block, int src, double dep, int pos) const noexcept
    {
        return getModSig (block, src, dep, 0, 0.0, pos);
    }

    juce::dsp::ProcessSpec spec {};
    std::shared_ptr<Scurve<float>> depthCurve;
    // The main engine's block maxima (none: every block maximum is scanned).
    const ModBlockPeaks* modPeaks = nullptr;
};

// Base of the six sequencer mode engines.
struct StepTimeline;

class VykSeqEngBase : public VykProcBase
{
public:
    VykSeqEngBase();

    // One block of the selected mode: appends the block's note events. See the main
    // engine for the meaning of each argument.
    virtual void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                                  double samplesPerTick, int barCount, juce::Value& stepValue,
                                  double ticksPerStep, int& offset, int stepCounter, int resetCount,
                                  int snapshot, SeqCtrlDataUnit& ctrl, int n) = 0;
    // Keeps a view of the whole modulation block (12 channels, maximum block length).
    virtual void setModBuf (const juce::dsp::AudioBlock<float>& block) = 0;

    juce::Random random;
    int stepBoundsFirst = 0, stepBoundsEnd = 16;
    // Where the song's step positions lie in the samples of the current call (set by the
    // main engine before each call; null outside a playing host).
    const StepTimeline* timeline = nullptr;
};
