/*
 * Eight vertical bars set the weights of an LFO's wave shapes, and a small display draws the level
 * the LFO puts out. The bar panel takes the mouse itself and passes presses on to whichever bar
 * lies under the pointer, so one drag can paint across the row; attachments tie the bars to the
 * plugin parameters. The display polls an atomic level from a timer, adds a point to a stored
 * trace and renders it to an image that paint copies out. A lock guards that image and trace.
 */
#include "gui/modulation/ProbLfoBars.h"
#include "gui/modulation/ModAttach.h"
#include <cmath>
#include "core/UnitParams.h"

namespace
{
// Entry k labels bar k, which is attached to parameter weights + k, so changing the order here
// alone would mislabel the bars.
const char* const waveNames[] = { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };
}

VykProbLFO_WaveProbSliderPanel::VykProbLFO_WaveProbSliderPanel (int unit)
{
    unitIndex = juce::jlimit (0, 3, unit);
    baseColor = fixedColor (vykcolor::modUnitColors + unitIndex);
    const auto background = themeColor (vykcolor::panelBackground);
    for (int k = 0; k < 8; ++k)
    {
        auto& bar = bars[(size_t) k];
        addAndMakeVisible (bar);
        bar.setLookAndFeel (&barLook.get());
        bar.setSliderStyle (juce::Slider::LinearVertical);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // With clicks refused by the bars, the panel receives the events; a bar that took them
        // would hold the whole drag and its neighbours could not be painted.
        bar.setInterceptsMouseClicks (false, false);
        bar.setOpaque (true);
        bar.setRange (0.0, 1.0);
        // Forwarding a press is therefore enough to set a value: the bar jumps to the pointer's
        // height.
        bar.setSliderSnapsToMousePosition (true);
        bar.setColour (juce::Slider::thumbColourId, baseColor.brighter (0.3f));
        bar.setColour (juce::Slider::trackColourId, baseColor.brighter (0.3f).withAlpha (0.9f));
        bar.setColour (juce::Slider::backgroundColourId, background);
        bar.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00000000));
        bar.setColour (juce::Slider::textBoxOutlineColourId, baseColor.darker (0.3f));

        auto& icon = icons[(size_t) k];
        addAndMakeVisible (icon);
        icon.setText (waveNames[k], juce::dontSendNotification);
        icon.setLookAndFeel (&iconLook.get());
        icon.setEditable (false);
        icon.setInterceptsMouseClicks (false, false);
        icon.setJustificationType (juce::Justification::left);
        icon.setOpaque (true);
        icon.setColour (juce::Label::backgroundColourId, background);
        icon.setColour (juce::Label::textColourId, baseColor.darker (0.2f));
    }
    setOpaque (true);
}

VykProbLFO_WaveProbSliderPanel::~VykProbLFO_WaveProbSliderPanel()
{
    // The attachments refer to the bars, so they go first, while the bars still exist.
    attachments.clear();
    for (auto& b : bars)
        b.setLookAndFeel (nullptr);
    for (auto& l : icons)
        l.setLookAndFeel (nullptr);
}

// Can be called again to bind another unit, since the old attachments are dropped first. A bar
// whose attachment comes back empty is skipped and the rest are still bound.
bool VykProbLFO_WaveProbSliderPanel::setAttachments (juce::AudioProcessorValueTreeState& state, int unit)
{
    bool ok = true;
    attachments.clear();
    for (int k = 0; k < 8; ++k)
    {
        const auto id = vykmod::unitId<vykparams::ProbLfo> (juce::jlimit (0, 3, unit), vykparams::ProbLfo::weights + k);
        if (auto a = vykmod::attach<vyk::SliderAttachment> (state, id, bars[(size_t) k], ok))
            attachments.add (a.release());
    }
    return ok;
}

// Returns null over the icons and in the one-pixel gaps between bars, so callers must check the
// result.
juce::Slider* VykProbLFO_WaveProbSliderPanel::getSliderAtLocation (juce::Point<int> p)
{
    for (auto& b : bars)
        if (b.getBounds().contains (p))
            return &b;
    return nullptr;
}

void VykProbLFO_WaveProbSliderPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    if (pointerBar != nullptr)
        pointerBar->mouseUp (e);
    pointerBar = getSliderAtLocation (e.getPosition());
    if (pointerBar != nullptr)
        pointerBar->mouseDown (e.getEventRelativeTo (pointerBar));
}

// Each move ends the press on the current bar and starts a new one on the bar now under the
// pointer. In a gap no bar is held, and the next move picks one up again.
void VykProbLFO_WaveProbSliderPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    if (pointerBar != nullptr)
        pointerBar->mouseUp (e.getEventRelativeTo (pointerBar));
    const auto first = bars[0].getBounds(), last = bars[7].getBounds();
    if (first.isEmpty() || last.isEmpty())
    {
        pointerBar = nullptr;
        return;
    }
    const auto p = e.getPosition();
    // Limiting the position to the row keeps the end bars following a pointer that strays outside.
    // The right edge is exclusive, hence the - 1, and jmax keeps the upper limit from falling
    // below the lower one.
    const juce::Point<int> clamped (juce::jlimit (first.getX(), juce::jmax (first.getX(), last.getRight() - 1), p.x),
                                    juce::jlimit (first.getY(), juce::jmax (first.getY(), last.getBottom() - 2), p.y));
    pointerBar = getSliderAtLocation (clamped);
    if (pointerBar != nullptr)
        pointerBar->mouseDown (e.getEventRelativeTo (pointerBar));
}

void VykProbLFO_WaveProbSliderPanel::mouseUp (const juce::MouseEvent& e)
{
    if (pointerBar != nullptr)
        pointerBar->mouseUp (e.getEventRelativeTo (pointerBar));
    pointerBar = nullptr;
}

void VykProbLFO_WaveProbSliderPanel::mouseExit (const juce::MouseEvent& e)
{
    if (pointerBar != nullptr)
        pointerBar->mouseUp (e.getEventRelativeTo (pointerBar));
    pointerBar = nullptr;
    // The bars get no mouse events of their own, so each is told here that the pointer has gone.
    for (auto& b : bars)
    {
        b.mouseUp (e.getEventRelativeTo (&b));
        b.mouseExit (e.getEventRelativeTo (&b));
    }
}

void VykProbLFO_WaveProbSliderPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykProbLFO_WaveProbSliderPanel::resize_guiBounds()
{
    if (getLocalBounds() == guiBounds && ! barRects.isEmpty())
        return;
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    const int top = (int) (0.072 * H), bottom = (int) (0.78 * H);
    const int bw = (int) (0.121 * W);
    // Centres eight bars and seven one-pixel gaps. At W = 400, bw is 48 and shift is (400 - 384 -
    // 7) / 2 = 4, so the bars span x 4 to 395.
    const int shift = (W - 8 * bw - 7) / 2;
    barRects.clear();
    iconRects.clear();
    for (int k = 0; k < 8; ++k)
    {
        const juce::Rectangle<int> bar (shift + k * (bw + 1), top, bw, juce::jmax (bottom - top, 0));
        barRects.add (bar);
        const int iTop = bar.getBottom() + juce::jmax ((int) (0.02 * H), 1);
        iconRects.add ({ bar.getX(), iTop, bw, juce::jmax (H - (int) (0.04 * H) - iTop, 0) });
    }
}

void VykProbLFO_WaveProbSliderPanel::resized()
{
    // Must run first, as the loop reads the rectangles it fills.
    resize_guiBounds();
    for (int k = 0; k < 8; ++k)
    {
        bars[(size_t) k].setBounds (barRects[k]);
        icons[(size_t) k].setBounds (iconRects[k]);
    }
}

//==============================================================================
VykProbLFO_WaveDispPanel::VykProbLFO_WaveDispPanel (std::atomic<float>& level) : levelSource (level)
{
    setOpaque (true);
    setBufferedToImage (true);
}

VykProbLFO_WaveDispPanel::~VykProbLFO_WaveDispPanel()
{
    cancelPendingUpdate();
    stopTimer (0);
}

// The timer stops itself once the panel is hidden, so this has to be called again when the panel
// reappears.
void VykProbLFO_WaveDispPanel::updateRunning()
{
    if (isShowing())
        startTimer (0, 40);
    else
        stopTimer (0);
}

void VykProbLFO_WaveDispPanel::timerCallback (int)
{
    if (! isShowing())
    {
        stopTimer (0);
        return;
    }
    createImg (levelSource.load (std::memory_order_relaxed));
    repaint();
}

void VykProbLFO_WaveDispPanel::createImg (float level)
{
    const juce::ScopedLock sl (lock);
    // The size is kept to at least 1 x 1 because an image cannot be empty.
    juce::Image img (juce::Image::RGB, juce::jmax (getWidth(), 1), juce::jmax (getHeight(), 1), true);
    juce::Graphics g (img);
    g.fillAll (backgroundColour);

    auto path = trace;
    ++stepCounter;
    // Past the limit, or on request, the sweep starts over at the left edge with an empty path.
    if (stepCounter > stepLimit || restart)
    {
        restart = false;
        stepCounter = 0;
        path.clear();
        newStroke = true;
    }
    float down = 1.0f - level;
    if (! std::isfinite (down))
        down = 0.0f;
    // For a plot at x 10, y 11, sized 180 x 78, step 16 with level 0.75 gives x = 10 + 180 * 16 /
    // 64 = 55 and y = 11 + 78 * 0.25 = 30.5.
    const juce::Point<float> pt (plot.getX() + plot.getWidth() * (float) stepCounter / 64.0f,
                                 plot.getY() + plot.getHeight() * down);
    if (newStroke)
    {
        path.startNewSubPath (pt);
        newStroke = false;
    }
    else
        path.lineTo (pt);

    g.setColour (fixedColor (vykcolor::tabBackground));
    // Only the drawn copy is rounded; the trace keeps its raw points, so smoothing does not build
    // up from tick to tick.
    g.strokePath (path.createPathWithRoundedCorners (256.0f), juce::PathStrokeType (thickness));
    g.setColour (backgroundColour.darker (0.3f));
    g.drawRect (img.getBounds(), 1);
    image = img;
    trace = path;
}

juce::Path VykProbLFO_WaveDispPanel::getTracePath() const
{
    const juce::ScopedLock sl (lock);
    return trace;
}

void VykProbLFO_WaveDispPanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (lock);
    g.fillAll (backgroundColour);
    // Until the first tick there is no image and only the background shows.
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
}

void VykProbLFO_WaveDispPanel::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    plot = { 0.05f * W, 0.11f * H, juce::jmax (W - 0.1f * W, 0.0f), juce::jmax (H - 0.22f * H, 0.0f) };
    thickness = juce::jmax (0.023f * H, 1.0f);
    updateRunning();
}
