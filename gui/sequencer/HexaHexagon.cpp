/*
 * Lays out seven pitch knobs as one centre cell with six around it, and moves a lamp to the cell
 * of the running step. A layout computes the cell and lamp rectangles, places the knobs from them
 * and then renders the connecting lines, circles and numbers into an image that paint() only
 * copies. Cells, knobs and lamps share one index, so the order of the centres decides which knob
 * belongs to which step. The step arrives through a listened juce::Value and moves only the lamp,
 * leaving the image as it is.
 */
#include "gui/sequencer/HexaHexagon.h"
#include "gui/sequencer/HexaPanel.h"
#include "gui/lookandfeel/LookDrawing.h"
#include <cmath>
#include "core/UnitParams.h"

//============================================================================== knob
HexaSeq_Knob::HexaSeq_Knob()
{
    knob.setOpaque (false);
    knob.setTooltip ("Set the pitch value");
    // JUCE measures these angles clockwise from the top, so the sweep of 1.1 pi is centred on 2
    // pi, straight up.
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.45f, juce::MathConstants<float>::pi * 2.55f, true);
    // The pitch text is stored as a property of the slider and refreshed at each value change.
    knob.onValueChange = [this]
    { knob.getProperties().set ("Pitch", getPitchDisp (knob.getValue())); };
    setOpaque (false);
}

// A new scale can change the text while the value stays the same, and then onValueChange does not
// run. Setting a property draws nothing, hence the repaint.
void HexaSeq_Knob::scaleIsUpdated()
{
    knob.getProperties().set ("Pitch", getPitchDisp (knob.getValue()));
    knob.repaint();
}

void HexaSeq_Knob::colorMapping()
{
    background = themeColor (vykcolor::rowBackground);
    knob.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
    repaint();
}

// The knob sits on top and the two circles at the left and right of the strip below it. At 100 x
// 100 the strip is 36 high, the knob 98 x 62, and the circles are 27 wide at x = 18 and x = 55.
void HexaSeq_Knob::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const int x1 = 1, y1 = 1;
    const int w1 = w < 3 ? 0 : w - 2;
    const int h1 = juce::jmax (h, 2) - 2;
    const int b = juce::jmin (h1, (int) ((float) h1 * 0.37f));
    knobBounds = { x1, y1, w1, h1 - b };
    knob.setBounds (knobBounds);

    const int mx = (int) ((float) w1 * 0.18f), my = (int) ((float) b * 0.12f);
    const int rw = juce::jmax (w1 - 2 * mx, 0);
    const int rh = b - 2 * my > 0 ? b - 2 * my - 1 : 0;
    const int ry = y1 + h1 - b + my;
    circle1.setBounds (x1 + mx, ry, juce::jmin (rw, rh), rh);
    // The second circle gets at most the width the first one leaves, so the two do not overlap in
    // a narrow cell.
    const int w2 = juce::jmin (rw - juce::jmin (rw, rh), rh);
    circle2.setBounds (x1 + mx + rw - w2, ry, w2, rh);
    circleBounds = { circle1.getBounds(), circle2.getBounds() };
}

//============================================================================== hexagon
HexaSeq_HexaPanel::HexaSeq_HexaPanel (const juce::Value& stepPos)
{
    randomButton.target = 0;
    randomButton.mode = 4;
    // Looks the parents up at call time and captures nothing: true while the button sits in a
    // hexagon that itself lies inside a Hexa editor page.
    randomButton.isInPlace = [] (const juce::Component& b)
    {
        auto* hexagon = b.findParentComponentOfClass<HexaSeq_HexaPanel>();
        return hexagon != nullptr && hexagon->findParentComponentOfClass<VykMarq2_HexaPanel>() != nullptr;
    };

    stepValue.referTo (stepPos);
    stepValue.addListener (this);

    for (auto& k : knobs)
    {
        addAndMakeVisible (k);
        k.knob.setName ("Pitch");
        k.setNoLabelType (true);
        k.knob.setLookAndFeel (&knobLook.get());
        // A starting text, replaced at the first value change or scale update.
        k.knob.getProperties().set ("Pitch", "C");
    }

    // Added after the knobs, so it lies in front of them; it ignores clicks, which would otherwise
    // not reach a knob underneath. Its text colour carries the lamp's state, and transparent means
    // off.
    addAndMakeVisible (indicator);
    indicator.setLookAndFeel (&ledLook.get());
    indicator.setInterceptsMouseClicks (false, false);
    indicator.setEditable (false);
    indicator.setColour (juce::Label::textColourId, juce::Colour (0x00000000));

    addAndMakeVisible (randomButton);
    randomButton.setButtonText ("R");
    randomButton.setLookAndFeel (&buttonLook.get());
    randomButton.setTooltip ("Left-click = randomize pitch values.  Right-click = initialize pitch values");
    randomButton.setOpaque (true);
    setOpaque (true);
}

HexaSeq_HexaPanel::~HexaSeq_HexaPanel()
{
    stepValue.removeListener (this);
    for (auto& k : knobs)
        k.knob.setLookAndFeel (nullptr);
    indicator.setLookAndFeel (nullptr);
    randomButton.setLookAndFeel (nullptr);
}

bool HexaSeq_HexaPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    // The call comes before && ok, so the remaining knobs are still bound after one fails.
    for (int k = 0; k < numCells; ++k)
        ok = knobs[(size_t) k].setAttachments (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Hexa> (vykparams::Hexa::pitch), (int) k + 1)) && ok;
    return ok;
}

void HexaSeq_HexaPanel::valueChanged (juce::Value&)
{
    if (! isShowing())
        return;
    const int n = stepValue.toString().getIntValue();
    if (n == -1)
    {
        indicator.setColour (juce::Label::textColourId, juce::Colour (0x00000000));
        indicator.repaint();
        return;
    }
    indicator.setColour (juce::Label::textColourId, juce::Colour (0xfffff352));
    // Steps past the last cell light the last one. Without a layout there are no lamp rectangles
    // yet, and the lamp gets empty bounds.
    const int k = juce::jlimit (0, numCells - 1, n);
    indicator.setBounds (k < ledRects.getNumRectangles() ? ledRects.getRectangle (k).toNearestInt()
                                                         : juce::Rectangle<int>());
    indicator.repaint();
}

void HexaSeq_HexaPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& k : knobs)
    {
        k.circle1.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        k.circle2.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        k.setBgColor (bgColor);
        k.colorSet = colorSet;
        k.colorMapping();
    }
    randomButton.setColour (juce::TextButton::buttonColourId, bgColor);
    randomButton.setColour (juce::TextButton::buttonOnColourId, accentColor);
    randomButton.setColour (juce::TextButton::textColourOnId, accentColor);
    randomButton.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::randomButtonText));
    repaint();
}

void HexaSeq_HexaPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const float X = 0.0f, Y = 0.0f, W = (float) getWidth(), H = (float) getHeight();
    const float Hp = juce::jmax (H - 2.0f * 0.01f * H, 0.0f);
    const float c = 0.25f * W, d = 0.16f * Hp, hx = 0.333333f * H;
    const float cx = X + 0.5f * W, cy = Y + 0.5f * H;
    // Centre first, then clockwise from the top. At 400 x 400, d is 62.72 and hx 133.3, so cell 1
    // is centred at (200, 74.56) and cell 2 at (333.3, 137.28).
    const juce::Point<float> centres[] = { { cx, cy }, { cx, cy - 2 * d }, { cx + hx, cy - d }, { cx + hx, cy + d }, { cx, cy + 2 * d }, { cx - hx, cy + d }, { cx - hx, cy - d } };
    cellRects.clear();
    // Added without merging, because the rectangles are looked up by index later and merging could
    // split or join them.
    for (const auto& p : centres)
        cellRects.addWithoutMerging (juce::Rectangle<float> (c, c).withCentre (p));

    const int i = juce::jmax (1, (int) (0.05f * (float) juce::roundToInt (cellRects.getRectangle (0).getHeight())));
    for (int k = 0; k < numCells; ++k)
    {
        const auto r = cellRects.getRectangle (k);
        juce::Rectangle<int> ri (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
                                 juce::roundToInt (r.getHeight()));
        knobs[(size_t) k].setBounds (ri.reduced (i));
    }

    ledRects.clear();
    const auto c0 = cellRects.getRectangle (0);
    const float w0 = c0.getWidth(), h0 = c0.getHeight();
    // Cells are square, so both sides come to 23 % of the cell width: 23 for a cell of 100. The
    // lamp is centred on the cell's lower edge.
    const float lw = juce::jmax (w0 - 0.77f * w0, 0.0f), lh = juce::jmax (h0 - 0.77f * w0, 0.0f);
    for (int k = 0; k < numCells; ++k)
    {
        const auto r = cellRects.getRectangle (k);
        ledRects.addWithoutMerging (juce::Rectangle<float> (lw, lh).withCentre ({ r.getCentreX(), r.getCentreY() + h0 / 2 }));
    }

    const int b = juce::jmax (10, (int) (0.075f * W));
    randomButton.setBounds ((int) (0.91f * W), (int) (0.02f * H), b, b);
    // Last, because it draws from guiBounds and the lamp rectangles set above.
    createImg (cellRects);
}

void HexaSeq_HexaPanel::resized()
{
    calcGuiBaseStuff();
}

void HexaSeq_HexaPanel::createImg (juce::RectangleList<float> cells)
{
    const juce::ScopedLock sl (imageLock);
    juce::Image img (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (img);
    g.fillAll (bgColor);

    const float W = (float) guiBounds.getWidth(), H = (float) guiBounds.getHeight();
    const float Hp = juce::jmax (H - 2.0f * 0.01f * H, 0.0f);
    // Slightly more than the 0.16 used for the cells, so the corners of the outline lie a little
    // beyond the cell centres, 66.64 against 62.72 at a height of 400, where the cell circles
    // cover them.
    const float d = 0.17f * Hp, hx = 0.333333f * H;
    const float cx = (float) guiBounds.getX() + 0.5f * W, cy = (float) guiBounds.getY() + 0.5f * H;
    const juce::Point<float> top { cx, cy - 2 * d }, upRight { cx + hx, cy - d }, lowRight { cx + hx, cy + d },
        bottom { cx, cy + 2 * d }, lowLeft { cx - hx, cy + d }, upLeft { cx - hx, cy - d };

    juce::Path p;
    p.startNewSubPath (top);
    for (auto v : { upRight, lowRight, bottom, lowLeft, upLeft })
        p.lineTo (v);
    p.closeSubPath();
    // Adds a spoke from the centre to each corner.
    for (auto v : { top, upRight, lowRight, bottom, upLeft, lowLeft })
    {
        p.startNewSubPath ({ cx, cy });
        p.lineTo (v);
        p.closeSubPath();
    }
    g.setColour (bgColor.brighter (0.2f));
    g.strokePath (p, juce::PathStrokeType (1.0f));

    // Filled before it is outlined, which wipes out the lines underneath. For that reason the
    // circles follow the hexagon, and the lamps follow the cells whose lower edge they overlap.
    auto circles = [&] (const juce::RectangleList<float>& rects)
    {
        juce::Path e;
        for (const auto& r : rects)
            e.addEllipse (r);
        g.setColour (bgColor);
        g.fillPath (e);
        g.setColour (themeColor (vykcolor::hexaCellOutline));
        g.strokePath (e, juce::PathStrokeType (1.0f));
    };
    circles (cells);
    circles (ledRects);

    if (! ledRects.isEmpty())
    {
        g.setFont (vyklook::fontPt ("SemiBold", 0.7f * ledRects.getRectangle (0).getHeight()));
        g.setColour (themeColor (vykcolor::hexaCellNumber));
        // Numbers count from 0, matching the step index that valueChanged() uses to pick a lamp.
        for (int k = 0; k < ledRects.getNumRectangles(); ++k)
            g.drawFittedText (juce::String (k), ledRects.getRectangle (k).toNearestInt(), juce::Justification::centred,
                              1, 0.5f);
    }
    figure = img;
}

void HexaSeq_HexaPanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (imageLock);
    // Covers the opaque panel even while there is no image to draw.
    g.fillAll (bgColor);
    if (figure.isValid())
        g.drawImage (figure, guiBounds.toFloat(), juce::RectanglePlacement::stretchToFit, false);
}
