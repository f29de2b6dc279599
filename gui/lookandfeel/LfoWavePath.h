#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>
#include <functional>

// Icon paths of the eight LFO waveforms and the step-LFO step shapes, and the filled
// outline of one step bar of the step-LFO editor. Pure geometry in a 100 x 100 box
// (y down; users scale the paths). Shared: hold it through
// juce::SharedResourcePointer<LfoWavePath>; read-only after construction.
class LfoWavePath
{
public:
    static constexpr int numWavePaths = 8;
    static constexpr int numSLfoPaths = 14;
    static constexpr int numSliderMakers = 13;

    LfoWavePath();

    // Wave path `index` 0..7; an index outside the table gives an empty path.
    juce::Path getWavePath (int index) const;
    // Step-LFO path `index` 0..13; an index outside the table gives an empty path.
    juce::Path getSLfoWavePath (int index) const;
    // Outline of a step bar of shape `index` (0..12) at level `value` (0..1) in `area`;
    // an index outside 0..12 gives an empty path.
    juce::Path getPathForWaveSlider (int index, float value, juce::Rectangle<float>& area) const;

    // Index of an LFO wave name ("Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp",
    // "Rnd"); any other text gives 0.
    static int getWaveIndexForName (const juce::String& name);
    // Index of a step-shape name ("Sin" .. "Bias"), or -1 when the name is not a shape.
    static int getStepShapeIndexForName (const juce::String& name);

private:
    using SliderMaker = std::function<void (juce::Path&, float v, float x, float y, float w, float h)>;

    void createWaveformPath (float x0, float y0, float w, float h);

    std::array<juce::Path, numWavePaths> wavePaths;
    std::array<juce::Path, numSLfoPaths> sLfoPaths;
    std::array<SliderMaker, numSliderMakers> sliderMakers;
};
