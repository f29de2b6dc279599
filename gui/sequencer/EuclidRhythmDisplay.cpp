/*
 * Shows the four rhythms from a cached picture in two layers: the rings with their dots, and a
 * copy of that layer carrying the running-step marks, which is what gets painted. New rhythms are
 * polled by a timer and new steps arrive through a listened juce::Value; both paths end in
 * createImg(). The ring layer has to exist before marks can be drawn, because they start from a
 * copy of it. displayLock covers the patterns and both images, and being re-entrant it lets a
 * method that holds it call createImg(), which locks again.
 */
#include "gui/sequencer/EuclidRhythmDisplay.h"
#include "engines/sequencer/EuclidEngine.h"
#include <cmath>

namespace
{
constexpr float fullTurn = 6.2831855f;

juce::Rectangle<float> circleAt (juce::Point<float> centre, float diameter)
{
    return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
}
} // namespace

EuclidSeq_RhythmDispPanel::EuclidSeq_RhythmDispPanel (EuclidSeqData& data, const juce::Value& stepPos)
    : euclidData (data)
{
    // Linked before the listener is added, so that the linking itself causes no callback.
    stepValue.referTo (stepPos);
    stepValue.addListener (this);
    // Never drawn: the first publication replaces it.
    for (auto& p : patterns)
    {
        p.steps.fill (1);
        p.length = EuclidPattern::maxSteps;
    }
    // An earlier display may have taken the last publication: ask the engine for a fresh
    // one at its next step, so a display opened during playback shows the rings at once.
    euclidData.markAllDirty();
    setOpaque (true);
}

EuclidSeq_RhythmDispPanel::~EuclidSeq_RhythmDispPanel()
{
    // The timer and the value both call back into this object, so they are cut off before its
    // members go.
    stopTimer (refreshTimer);
    stepValue.removeListener (this);
}

void EuclidSeq_RhythmDispPanel::updateRefreshTimer()
{
    if (isShowing())
    {
        // Starting a running timer restarts its countdown, so repeated visibility events would
        // push the next refresh back.
        if (! isTimerRunning (refreshTimer))
            startTimer (refreshTimer, refreshMs);
    }
    else
    {
        stopTimer (refreshTimer);
    }
}

// JUCE calls this for the display's own visible flag, not for a parent's: code that shows or hides
// a parent has to call updateRefreshTimer() itself.
void EuclidSeq_RhythmDispPanel::visibilityChanged()
{
    updateRefreshTimer();
}

void EuclidSeq_RhythmDispPanel::parentHierarchyChanged()
{
    updateRefreshTimer();
}

void EuclidSeq_RhythmDispPanel::timerCallback (int id)
{
    if (id != refreshTimer || ! isShowing())
        return;

    const juce::ScopedLock sl (displayLock);
    if (! euclidData.takePatterns (patterns))
        return;
    publicationTaken = true;
    // Rings first: the marks are drawn on a copy of the new ring layer.
    createImg (false, 0);
    if (lastStep >= 0)
        createImg (true, lastStep);
    repaint();
}

void EuclidSeq_RhythmDispPanel::valueChanged (juce::Value&)
{
    if (! isShowing())
        return;
    const int step = stepValue.toString().getIntValue();
    const juce::ScopedLock sl (displayLock);
    if (step == lastStep)
        return;
    // Kept even when there is no picture yet, so that the first publication is drawn with its
    // marks.
    lastStep = step < 0 ? -1 : step;
    if (! staticImage.isValid())
        return;
    if (lastStep >= 0)
        createImg (true, lastStep);
    else
        displayImage = staticImage;
    repaint();
}

void EuclidSeq_RhythmDispPanel::showFirstPicture (const EuclidPatternSet& set)
{
    const juce::ScopedLock sl (displayLock);
    if (publicationTaken)
        return;
    patterns = set;
    createImg (false, 0);
    repaint();
}

// The inputs count from 0 and the rhythm from 1. With steps 7, pulse 2 and rot 11 this asks for 8
// steps with 3 pulses and shifts by 11 % 8 = 3: step 0 moves to position 3 and step 5 wraps to
// position 0. Pulses never exceed steps, and a rotation below 1 shifts nothing.
EuclidPattern EuclidSeq_RhythmDispPanel::rhythmFor (double steps, double pulse, double rot)
{
    // Limited before the cast, since converting a double outside the range of int is undefined;
    // NaN and infinity become 0.
    auto whole = [] (double v)
    { return std::isfinite (v) ? (int) juce::jlimit (-1.0e6, 1.0e6, v) : 0; };
    const int ts = whole (steps), tp = whole (pulse), r = whole (rot);
    const int n = ts < 0 ? 1 : juce::jmin (ts + 1, EuclidPattern::maxSteps);
    const int k = tp < 0 ? 1 : juce::jmin (tp + 1, n);
    const auto plain = VykMarq2_EuclidEngine::makeRhythm (n, k);
    EuclidPattern out;
    out.length = plain.length;
    const int shift = plain.length > 0 && r >= 1 ? r % plain.length : 0;
    for (int j = 0; j < plain.length; ++j)
        out.steps[(size_t) ((j + shift) % plain.length)] = plain.steps[(size_t) j];
    return out;
}

float EuclidSeq_RhythmDispPanel::dotSize (float height) noexcept
{
    return 2.0f * juce::jmax (0.021f * height, 1.0f);
}

// Each ring is inset by a tenth of the full height from the one outside it. In a 400 x 400 area,
// ring 1 starts at 40 and is 320 high, with its anchor at y = 40 + 0.05 * 320 = 56; ring 3 starts
// at 120 and is 160 high.
EuclidSeq_RhythmDispPanel::Ring EuclidSeq_RhythmDispPanel::ringGeometry (juce::Rectangle<float> area, int k)
{
    const float inset = 0.1f * area.getHeight();
    auto r = area;
    for (int i = 0; i < k; ++i)
        r = { r.getX() + inset, r.getY() + inset, juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
              juce::jmax (0.0f, r.getHeight() - 2.0f * inset) };

    Ring ring;
    ring.bounds = r;
    const float e = 0.052f * r.getHeight();
    ring.guide = { r.getX() + e, r.getY() + e, juce::jmax (0.0f, r.getWidth() - 2.0f * e),
                   juce::jmax (0.0f, r.getHeight() - 2.0f * e) };
    ring.anchor = { r.getX() + 0.5f * r.getWidth(), r.getY() + 0.05f * r.getHeight() };
    return ring;
}

// Turns the anchor about the common centre by i / n of a full turn; position 4 of 16 lands a
// quarter turn on, at the right. n must not be 0, so callers leave out empty patterns.
juce::Point<float> EuclidSeq_RhythmDispPanel::dotCentre (const Ring& ring, juce::Point<float> centre, int i, int n)
{
    const float angle = (1.0f / (float) n) * fullTurn * (float) i;
    return ring.anchor.transformedBy (juce::AffineTransform::rotation (angle, centre.x, centre.y));
}

void EuclidSeq_RhythmDispPanel::createImg (bool running, int step)
{
    const juce::ScopedLock sl (displayLock);
    const auto area = getLocalBounds().toFloat();
    const float d = dotSize (area.getHeight());
    const auto centre = area.getCentre();

    if (running)
    {
        if (! staticImage.isValid())
            return;
        // A juce::Image shares its pixels when assigned, so without a real copy the marks would
        // pile up in the ring layer.
        auto img = staticImage.createCopy();
        juce::Graphics g (img);
        g.setColour (juce::Colour (0xffffffff).withAlpha (0.5f));
        for (int k = 0; k < 4; ++k)
        {
            const auto& p = patterns[(size_t) k];
            const int n = juce::jlimit (0, EuclidPattern::maxSteps, p.length);
            if (n == 0)
                continue;
            // Each ring wraps by its own length: step 18 marks position 2 on a ring of 16 and
            // position 3 on a ring of 5.
            const int i = juce::jmax (step, 0) % n;
            const auto at = dotCentre (ringGeometry (area, k), centre, i, n);
            g.fillEllipse (circleAt (at, p.steps[(size_t) i] != 0 ? d : 0.6f * d));
        }
        displayImage = img;
        return;
    }

    // At least one pixel each way, because an image of size 0 is not valid.
    juce::Image img (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (img);
    g.fillAll (bgColor);
    for (int k = 0; k < 4; ++k)
    {
        const auto ring = ringGeometry (area, k);
        const auto colour = trackColour (k);
        g.setColour (colour.withAlpha (0.05f));
        juce::Path guide;
        guide.addEllipse (ring.guide);
        g.strokePath (guide, juce::PathStrokeType (d));

        const auto& p = patterns[(size_t) k];
        const int n = juce::jlimit (0, EuclidPattern::maxSteps, p.length);
        for (int i = 0; i < n; ++i)
        {
            const auto at = dotCentre (ring, centre, i, n);
            if (p.steps[(size_t) i] != 0)
            {
                // The background fill hides the guide band inside the circle, so that a pulse
                // looks hollow.
                g.setColour (bgColor);
                g.fillEllipse (circleAt (at, d));
                g.setColour (colour);
                g.drawEllipse (circleAt (at, d), 1.0f);
            }
            else
            {
                g.setColour (colour.darker (0.5f));
                g.fillEllipse (circleAt (at, 0.5f * d));
            }
        }
    }
    staticImage = img.createCopy();
    displayImage = img;
}

void EuclidSeq_RhythmDispPanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (displayLock);
    g.fillAll (bgColor);
    if (displayImage.isValid())
        g.drawImage (displayImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void EuclidSeq_RhythmDispPanel::redrawShownPicture()
{
    // The validity check below keeps the constructor's placeholder patterns off the screen when a
    // resize or colour change comes before the first picture.
    const juce::ScopedLock sl (displayLock);
    if (! staticImage.isValid())
        return;
    createImg (false, 0);
    if (lastStep >= 0)
        createImg (true, lastStep);
    repaint();
}

void EuclidSeq_RhythmDispPanel::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // The rings keep their proportions at the new size (the patterns are the display's own).
    redrawShownPicture();
}

void EuclidSeq_RhythmDispPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    redrawShownPicture();
    // Still needed before the first picture, when redrawShownPicture() returns without a repaint.
    repaint();
}
