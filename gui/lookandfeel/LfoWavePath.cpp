#include "gui/lookandfeel/LfoWavePath.h"
#include "core/ChoiceNames.h"
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Ease curve: k t^2.5 for the first half, 1 - k (1 - t)^2.5 for the second.
double ease (int i)
{
    const double k = 2.0 * std::sqrt (2.0);
    const double t = i / 100.0;
    return i < 50 ? k * std::pow (t, 2.5) : 1.0 - k * std::pow (1.0 - t, 2.5);
}

juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    return p;
}

// Rounds every corner of an open outline.
juce::Path rounded (const juce::Path& p) { return p.createPathWithRoundedCorners (2.0f); }
} // namespace

LfoWavePath::LfoWavePath()
{
    createWaveformPath (0.0f, 0.0f, 100.0f, 100.0f);
}

void LfoWavePath::createWaveformPath (float x0, float y0, float w, float h)
{
    const float bottom = y0 + h * 0.93f; // 93
    const float top = y0 + h * 0.2f; // 20
    const float span = bottom - top; // 73
    const float middle = top + span * 0.5f; // 56.5

    // Sine arch: rises from the bottom to the top at x 50 and falls back.
    juce::Path sineArch;
    sineArch.startNewSubPath (x0 - 0.11f * w, bottom);
    for (int i = 0; i < 100; ++i)
        sineArch.lineTo (x0 + w * (-0.11f + 0.0122f * (float) i),
                         bottom + (float) (h * 0.93 * std::sin (-pi * i / 100.0)));

    juce::Path easeUp;
    easeUp.startNewSubPath (x0, bottom);
    for (int i = 1; i < 100; ++i)
        easeUp.lineTo (x0 + w * (float) i / 100.0f, bottom - (float) (span * ease (i)));

    juce::Path easeDown;
    easeDown.startNewSubPath (x0, top);
    for (int i = 1; i < 100; ++i)
        easeDown.lineTo (x0 + w * (float) i / 100.0f, top + (float) (span * ease (i)));

    auto X = [x0, w] (float f)
    { return x0 + w * f; };
    auto Y = [y0, h] (float f)
    { return y0 + h * f; };

    const juce::Path triangle = polyline ({ { X (0), bottom }, { X (0.5f), top }, { X (1), bottom } });
    const juce::Path rampUp = polyline ({ { X (0), bottom }, { X (1), top } });
    const juce::Path curveUp = polyline ({ { X (0), bottom }, { X (0.25f), top + h * 0.17f }, { X (0.75f), bottom - h * 0.17f }, { X (1), top } });
    const juce::Path rectUp = polyline ({ { X (0.1f), Y (0.85f) }, { X (0.5f), Y (0.85f) }, { X (0.5f), Y (0.25f) }, { X (0.9f), Y (0.25f) } });

    wavePaths[0] = sineArch;
    wavePaths[1] = triangle;
    wavePaths[2] = rampUp;
    wavePaths[3] = easeUp;
    wavePaths[4] = curveUp;
    wavePaths[5] = rectUp;
    wavePaths[6] = polyline ({ { X (0), bottom }, { X (0.333333f), bottom }, { X (0.333333f), middle }, { X (0.666666f), middle }, { X (0.666666f), top }, { X (1), top } });
    const float s1 = top + span * 0.333333f;
    const float s2 = top + span * 0.666666f;
    wavePaths[7] = polyline ({ { X (0), bottom }, { X (0.25f), bottom }, { X (0.25f), s2 }, { X (0.5f), s2 }, { X (0.5f), s1 }, { X (0.75f), s1 }, { X (0.75f), top }, { X (1), top } });

    // Step-LFO shapes.
    juce::Path sineDip;
    sineDip.startNewSubPath (x0 - 0.11f * w, y0);
    for (int i = 1; i <= 100; ++i)
        sineDip.lineTo (x0 + w * (-0.11f + 0.0122f * (float) i), y0 + (float) (h * 0.93 * std::sin (pi * i / 100.0)));

    sLfoPaths[0] = sineArch;
    sLfoPaths[1] = sineDip;
    sLfoPaths[2] = triangle;
    // The triangle flipped about 1.5 times its own height.
    auto flip = [y0, span] (float y)
    { return y0 + 1.5f * span - (y - y0); };
    sLfoPaths[3] = polyline ({ { X (0), flip (bottom) }, { X (0.5f), flip (top) }, { X (1), flip (bottom) } });
    sLfoPaths[4] = rampUp;
    sLfoPaths[5] = polyline ({ { X (0), top }, { X (1), bottom } });
    sLfoPaths[6] = easeUp;
    sLfoPaths[7] = easeDown;
    sLfoPaths[8] = curveUp;
    sLfoPaths[9] = polyline ({ { X (0), top }, { X (0.25f), bottom - h * 0.17f }, { X (0.75f), top + h * 0.17f }, { X (1), bottom } });
    sLfoPaths[10] = rectUp;
    sLfoPaths[11] = polyline ({ { X (0), top }, { X (0.5f), top }, { X (0.5f), bottom }, { X (1), bottom } });
    sLfoPaths[12].addLineSegment ({ X (0.35f), Y (0.5f), X (0.65f), Y (0.5f) }, 1.0f);
    sLfoPaths[13] = sineArch;

    // Step-bar makers: L is the value level, B the bottom of the area.
    sliderMakers[0] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeSinSlider
    {
        const float B = y + h;
        p.startNewSubPath (x, B);
        p.quadraticTo (x + w / 2, (1 - 2 * v) * h, x + w, B);
    };
    sliderMakers[1] = [] (juce::Path& p, float v, float x, float, float w, float h) // makeSinRevSlider
    {
        const float L = h * (1 - v);
        p.startNewSubPath (x - 1, h * (1 + v));
        p.lineTo (x - 1, L);
        p.quadraticTo (x + w / 2, h * (1 + v), x + w + 1, L);
        p.lineTo (x + w + 1, h * (1 + v));
    };
    sliderMakers[2] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeTriSlider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x, B);
        p.lineTo (x + w / 2, L);
        p.lineTo (x + w, B);
    };
    sliderMakers[3] = [] (juce::Path& p, float v, float x, float, float w, float h) // makeTriRevSlider
    {
        const float L = h * (1 - v);
        p.startNewSubPath (x - 1, h);
        p.lineTo (x - 1, L);
        p.lineTo (x + w / 2, h);
        p.lineTo (x + w + 1, L);
        p.lineTo (x + w + 1, h);
    };
    sliderMakers[4] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeUpSlider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x, B);
        p.lineTo (x + w + 1, L);
        p.lineTo (x + w + 1, B);
    };
    sliderMakers[5] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeDownSlider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x - 1, B);
        p.lineTo (x - 1, L);
        p.lineTo (x + w, B);
    };
    sliderMakers[6] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeUpC3Slider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x, B);
        p.cubicTo (0.6f * w, B, 0.4f * w, L, x + w + 1, L);
        p.lineTo (x + w + 1, B);
    };
    sliderMakers[7] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeDownC3Slider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x + w, B);
        p.cubicTo (0.4f * w, B, 0.6f * w, L, x - 1, L);
        p.lineTo (x - 1, B);
    };
    sliderMakers[8] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeUpDownSlider
    {
        const float L = h * (1 - v), B = y + h;
        juce::Path outline;
        outline.startNewSubPath (x, B);
        outline.lineTo (0.35f * w, h * (1 - 0.65f * v));
        outline.lineTo (0.65f * w, h * (1 - 0.35f * v));
        outline.lineTo (x + w + 1, L);
        outline.lineTo (x + w + 1, B);
        p.addPath (rounded (outline));
    };
    sliderMakers[9] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeDownUpSlider
    {
        const float L = h * (1 - v), B = y + h;
        juce::Path outline;
        outline.startNewSubPath (x + w, B);
        outline.lineTo (0.65f * w, h * (1 - 0.65f * v));
        outline.lineTo (0.35f * w, h * (1 - 0.35f * v));
        outline.lineTo (x - 1, L);
        outline.lineTo (x - 1, B);
        p.addPath (rounded (outline));
    };
    sliderMakers[10] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeRectUpSlider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x - 1, B - 1);
        p.lineTo (x + w / 2, B - 1);
        p.lineTo (x + w / 2, L);
        p.lineTo (x + w + 1, L);
        p.lineTo (x + w + 1, B - 1);
    };
    sliderMakers[11] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeRectDownSlider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x - 1, B - 1);
        p.lineTo (x - 1, L);
        p.lineTo (x + w / 2, L);
        p.lineTo (x + w / 2, B - 1);
        p.lineTo (x + w + 1, B - 1);
    };
    sliderMakers[12] = [] (juce::Path& p, float v, float x, float y, float w, float h) // makeBiasSlider
    {
        const float L = h * (1 - v), B = y + h;
        p.startNewSubPath (x - 1, B);
        p.lineTo (x - 1, L);
        p.lineTo (x + w + 1, L);
        p.lineTo (x + w + 1, B);
    };
}

juce::Path LfoWavePath::getWavePath (int index) const
{
    if (index < 0 || index >= numWavePaths)
        return {};
    return wavePaths[(size_t) index];
}

juce::Path LfoWavePath::getSLfoWavePath (int index) const
{
    if (index < 0 || index >= numSLfoPaths)
        return {};
    return sLfoPaths[(size_t) index];
}

juce::Path LfoWavePath::getPathForWaveSlider (int index, float value, juce::Rectangle<float>& area) const
{
    juce::Path p;
    if (index < 0 || index >= numSliderMakers)
        return p;
    const float v = std::isfinite (value) ? value : 0.0f;
    sliderMakers[(size_t) index](p, v, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    return p;
}

int LfoWavePath::getWaveIndexForName (const juce::String& name)
{
    return juce::jmax (0, vykchoices::lfoWaves().indexOf (name, false));
}

int LfoWavePath::getStepShapeIndexForName (const juce::String& name)
{
    return vykchoices::stepShapes().indexOf (name, false);
}
