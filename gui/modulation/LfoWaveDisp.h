#pragma once

#include <juce_dsp/juce_dsp.h>
#include "gui/base/GuiBase.h"
#include "engines/modulation/WaveShapes.h"

// What the LFO display draws, read from the LFO editor's controls.
struct LfoDrawPramStates
{
    int wave = 0;
    float offset = 0.5f, phase = 0.0f, width = 1.0f;
    bool invert = false, square = false, saturate = false;
};

// The eight LFO waves as the LFO engine tabulates them (128 points each), shared by
// every display. Read-only after construction.
class LfoSharedTable
{
public:
    static constexpr int numWaves = 8;
    LfoSharedTable();
    // Wave `wave` (limited to 0..7) at phase p (limited to 0..1).
    float lookup (int wave, float p) const noexcept;

private:
    std::shared_ptr<vykWavetableHandler> handler;
    VykMod_WaveTables tables;
};

// Vertical line at the phase the engine is running at; transparent elsewhere.
class LfoWavePhasePosOverlay : public VykMarquill2_GuiBase
{
public:
    LfoWavePhasePosOverlay();
    void setCurPhasePos (float phase);
    float getCurPhasePos() const noexcept { return phasePos; }
    juce::Rectangle<float> getLineBounds() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Colour lineColour { 0xffffffff };

private:
    void createPosPath();
    float phasePos = 0.0f;
    juce::Path linePath;
};

// One cycle of the LFO as its settings shape it, with the phase line on top.
class LfoWaveDispPanel : public VykMarquill2_GuiBase
{
public:
    LfoWaveDispPanel (std::function<LfoDrawPramStates()> stateSource, juce::Colour colour);

    // Rebuilds the wave from the editor's current settings and repaints.
    void updatePath();
    // The wave of a set of settings in a plot area (y down; level 1 at the top, clipped to 0..1).
    static juce::Path makeWavePath (const LfoSharedTable&, const LfoDrawPramStates&, juce::Rectangle<float> plot);

    juce::Path getWavePath() const { return wavePath; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void updateCompColor() override;

    LfoWavePhasePosOverlay phaseOverlay;

private:
    juce::SharedResourcePointer<LfoSharedTable> table;
    std::function<LfoDrawPramStates()> source;
    juce::Rectangle<float> plotArea;
    juce::Rectangle<int> overlayBounds;
    juce::Path wavePath;
};
