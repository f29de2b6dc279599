/*
 * Draws one cycle of an LFO as its settings shape it, under a vertical line that marks the running
 * phase. A size change recomputes the plot area and pulls fresh settings through the source
 * callback to rebuild a cached path. Painting strokes only that cache, so a changed setting shows
 * up after updatePath(). The phase line keeps its own path in a child component, so moving it
 * leaves the wave path as it is.
 */
#include "gui/modulation/LfoWaveDisp.h"
#include <cmath>

LfoSharedTable::LfoSharedTable() : handler (vykWavetableHandler::acquire())
{
    tables = makeWaveTables (*handler, { 0, 2, 6, 7, 12, 14, 17, 18 });
}

float LfoSharedTable::lookup (int wave, float p) const noexcept
{
    if (tables.empty())
        return 0.0f;
    return tables[(size_t) juce::jlimit (0, (int) tables.size() - 1, wave)](p);
}

//==============================================================================
LfoWavePhasePosOverlay::LfoWavePhasePosOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void LfoWavePhasePosOverlay::setCurPhasePos (float phase)
{
    // NaN would pass through a plain range limit, so non-finite phases become 0 first.
    phasePos = std::isfinite (phase) ? juce::jlimit (0.0f, 1.0f, phase) : 0.0f;
    createPosPath();
    repaint();
}

void LfoWavePhasePosOverlay::createPosPath()
{
    const float x = phasePos * (float) guiBoundsF.getWidth();
    juce::Path p;
    p.addRectangle (x, 0.0f, 1.0f, (float) guiBoundsF.getHeight());
    linePath = p;
}

juce::Rectangle<float> LfoWavePhasePosOverlay::getLineBounds() const
{
    return linePath.getBounds();
}

void LfoWavePhasePosOverlay::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    createPosPath();
}

void LfoWavePhasePosOverlay::paint (juce::Graphics& g)
{
    if (linePath.isEmpty())
        return;
    g.setColour (lineColour);
    g.fillPath (linePath);
}

//==============================================================================
LfoWaveDispPanel::LfoWaveDispPanel (std::function<LfoDrawPramStates()> stateSource, juce::Colour colour)
    : source (std::move (stateSource))
{
    phaseOverlay.lineColour = colour.brighter (0.7f);
    addAndMakeVisible (phaseOverlay);
    setOpaque (true);
}

juce::Path LfoWaveDispPanel::makeWavePath (const LfoSharedTable& table, const LfoDrawPramStates& s,
                                           juce::Rectangle<float> plot)
{
    juce::Path path;
    if (plot.getWidth() <= 0.0f)
        return path;
    auto finiteOr = [] (float v, float fallback)
    { return std::isfinite (v) ? v : fallback; };
    const float width = finiteOr (s.width, 1.0f), offset = finiteOr (s.offset, 0.5f), phase = finiteOr (s.phase, 0.0f);
    const float base = (1.0f - width) * 0.5f;
    // Offset 0.5 gives no shift, 1.0 moves the wave up a full range and 0.0 down one. With width
    // 0.5, base is 0.25, so an unshifted wave spans 0.25 to 0.75.
    const float shift = (offset - 0.5f) + (offset - 0.5f);
    for (int i = 0; i < 128; ++i)
    {
        // The last step is 127 * 0.007874 = 0.999998, just short of 1, so at phase 0 it reads the
        // cycle's end instead of wrapping to its start.
        const float t = juce::jmin ((float) i * 0.007874f, 1.0f);
        const float p = std::fmod (phase + t, 1.0f);
        // fmod keeps the sign of its input: phase -0.25 at t = 0 leaves -0.25, which is read at
        // 0.75.
        float v = table.lookup (s.wave, p < 0.0f ? p + 1.0f : p);
        // The order of the three shapers matters. With all on, 0.25 inverts to 0.75, squares to
        // 0.5625 and saturates to about 0.65.
        if (s.invert)
            v = 1.0f - v;
        if (s.square)
            v = v * v;
        if (s.saturate)
            v = juce::dsp::FastMathApproximations::tanh (v) * 1.28f;
        const float level = base + (shift + width * v);
        const float fraction = level < 0.0f ? 1.0f : 1.0f - juce::jmin (level, 1.0f);
        const juce::Point<float> pt (plot.getX() + t * plot.getWidth(), plot.getY() + fraction * plot.getHeight());
        if (i == 0)
            path.startNewSubPath (pt);
        else
            path.lineTo (pt);
    }
    return path;
}

void LfoWaveDispPanel::updatePath()
{
    if (plotArea.getWidth() > 0.0f && source != nullptr)
        wavePath = makeWavePath (*table, source(), plotArea);
    repaint();
}

void LfoWaveDispPanel::paint (juce::Graphics& g)
{
    g.fillAll (baseColor);
    if (! wavePath.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::tabBackground));
        g.strokePath (wavePath, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour (baseColor.darker (0.3f));
    g.drawRect (getLocalBounds(), 1);
}

void LfoWaveDispPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const float W = (float) getWidth(), H = (float) getHeight();
    const float mx = juce::jmax (0.02f * W, 1.0f), my = juce::jmax (0.08f * H, 1.0f);
    plotArea = { mx, my, juce::jmax (W - 2.0f * mx, 0.0f), juce::jmax (H - 2.0f * my, 0.0f) };
    // Shares the plot's left edge and width, so a phase lands at the same x as in the wave, but
    // spans the full height.
    overlayBounds = { juce::roundToInt (mx), 0, juce::roundToInt (plotArea.getWidth()), getHeight() };
    updatePath();
}

void LfoWaveDispPanel::resized()
{
    resize_guiBounds();
    // Must follow resize_guiBounds(), which computes overlayBounds.
    phaseOverlay.setBounds (overlayBounds);
}

void LfoWaveDispPanel::updateCompColor()
{
    phaseOverlay.baseColor = baseColor;
}
