/*
 * Lays out and connects a sixteen-step editor page: a stack of step rows, an LED strip and a
 * column of randomise and shift buttons. The page hands one list of step columns to the rows and
 * the LED strip, so that the controls of a step line up vertically. They must have that list
 * before their bounds are set, since the pitch row, for one, reads it in its own layout. Bindings,
 * shifts and colours also go out from the page to its rows.
 */
#include "gui/sequencer/M5816Panel.h"
#include "core/UnitParams.h"

//============================================================================== pitch row
M5816Seq_Pitchx16Panel::M5816Seq_Pitchx16Panel()
    : VykPitchRow (vykparams::rowOf<vykparams::M5816> (vykparams::NoteRows::pitch))
{
    for (auto& k : knobs)
    {
        k->knob.setLookAndFeel (&knobLook.get());
        k->knob.setTooltip ("Set the pitch value");
    }
    setOpaque (true);
}

M5816Seq_Pitchx16Panel::~M5816Seq_Pitchx16Panel()
{
    // JUCE expects that no component still refers to a LookAndFeel when it is destroyed, so the
    // knobs let go of the shared look here.
    for (auto& k : knobs)
        k->knob.setLookAndFeel (nullptr);
}

void M5816Seq_Pitchx16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int Hp = getHeight();
    // All columns take the width of the first. With a column 40 wide and 300 high and a row 80
    // high, p is 5 and a is 57: the knob spans y 5 to 57, one pixel stays free, and the label
    // takes 22 pixels from y 58.
    const auto col1 = VykStepColumns::at (baseList, 0);
    const int c = col1.getWidth();
    const int p = juce::jmax (2, (int) (0.019f * (float) col1.getHeight()));
    const int a = juce::jmin (Hp, (int) (1.43f * (float) c));
    const int kt = juce::jmin (p, a);
    const int lt = juce::jmin (1, Hp - a);
    knobList.clear();
    labelList.clear();
    for (int n = 0; n < 16; ++n)
    {
        const int x = VykStepColumns::at (baseList, n).getX();
        // Keeps the rectangles separate and in step order, so index n stays step n. JUCE drops
        // empty rectangles here, but all sixteen have the same size, so a list ends up either full
        // or empty.
        knobList.addWithoutMerging ({ x, kt, c, a - kt });
        labelList.addWithoutMerging ({ x, a + lt, c, (Hp - a) - lt });
    }
}

void M5816Seq_Pitchx16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
    {
        knobs[(size_t) n]->setBounds (VykStepColumns::at (knobList, n));
        const auto l = VykStepColumns::at (labelList, n);
        labels[(size_t) n].setBounds (l.getX() + 1, l.getY(), juce::jmax (0, l.getWidth() - 2), l.getHeight());
    }
}

void M5816Seq_Pitchx16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void M5816Seq_Pitchx16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (size_t n = 0; n < 16; ++n)
    {
        auto& k = *knobs[n];
        k.setBgColor (bgColor);
        k.knob.setColour (juce::Slider::thumbColourId, themeColor (vykcolor::knobThumb));
        k.setTrkBgColor (themeColor (vykcolor::knobTrack));
        k.circle1.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        k.circle2.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        labels[n].setColour (juce::Label::backgroundColourId, themeColor (vykcolor::noteLabelBackground));
        labels[n].setColour (juce::Label::textColourId, themeColor (vykcolor::noteLabelText));
    }
    repaint();
}

//============================================================================== randomise column
M5816Seq_RndPanel::M5816Seq_RndPanel()
    : VykRndColumn (2, "Shifts the step values left", "Shifts the step values right")
{
}

void M5816Seq_RndPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const int m = (int) (0.1f * (float) w);
    const int b = juce::jmax (0, w - 2 * m);
    const int r = juce::jmax (0, (int) (0.06f * (float) h));
    const float tops[] = { 0.13f, 0.365f, 0.44f, 0.513f, 0.615f };
    for (size_t k = 0; k < 5; ++k)
        rndRects[k] = { m, (int) (tops[k] * (float) h), b, r };
    const int r2 = (int) (0.8f * (float) r);
    const int d = juce::jmax (1, (int) (0.45f * (float) r2));
    // The last four buttons are lower and chained, each placed from the one above. At h = 515, r2
    // is 24 and d is 10, giving tops at 360, 394, 428 and 462.
    rndRects[5] = { m, (int) (0.7f * (float) h), b, r2 };
    for (size_t k = 6; k < 9; ++k)
        rndRects[k] = rndRects[k - 1].withY (rndRects[k - 1].getBottom() + d);
    const int ay = (int) (0.023f * (float) h);
    const int ah = juce::jmax (0, (int) (1.1f * (float) r2));
    const int half = juce::jmin (b, (int) (0.5f * (float) b));
    // The right arrow takes b - half so that an odd width is used up: b = 45 splits into 22 and
    // 23.
    arrowRects[0] = { m, ay, half, ah };
    arrowRects[1] = { m + half, ay, b - half, ah };
}

void M5816Seq_RndPanel::resized()
{
    calcGuiBaseStuff();
    for (size_t k = 0; k < rndButtons.size(); ++k)
        rndButtons[k].setBounds (rndRects[k]);
    leftButton.setBounds (arrowRects[0]);
    rightButton.setBounds (arrowRects[1]);
}

//============================================================================== editor
VykMarq2_M5816Panel::VykMarq2_M5816Panel (const juce::Value& stepPos)
    : VykStepModePage (2), ledStrip (stepPos)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &pitchRow, &octRow, &skipRow, &veloRow, &gateRow,
                                                                        &actionRow, &slideRow, &onOffRow, &lockRow, &probRow,
                                                                        &ledStrip, &rndColumn })
        addAndMakeVisible (c);
    setOpaque (true);
}

bool VykMarq2_M5816Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    // pitchRow got its parameter row in its constructor, so it needs none here. In the lines below
    // the call stands before && ok, so a failed row doesn't keep later ones from being bound.
    bool ok = pitchRow.setAttachments (apvts);
    ok = octRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::NoteRows::oct)) && ok;
    ok = veloRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::NoteRows::velo)) && ok;
    ok = gateRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::NoteRows::gate)) && ok;
    ok = actionRow.setAttachments (apvts) && ok;
    ok = slideRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::M5816::sld)) && ok;
    ok = skipRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::M5816::skip)) && ok;
    ok = onOffRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::M5816::on)) && ok;
    ok = probRow.setAttachments (apvts, vykparams::rowOf<vykparams::M5816> (vykparams::M5816::prob)) && ok;
    return ok;
}

void VykMarq2_M5816Panel::stepShift (int direction)
{
    // Ten rows move together under one lock, so the settings of a step stay in one column. A new
    // step row has to be added here too, or its values would end up beside the wrong steps.
    const juce::ScopedLock sl (panelLock);
    pitchRow.stepShift (direction);
    octRow.stepShift (direction);
    veloRow.stepShift (direction);
    gateRow.stepShift (direction);
    actionRow.stepShift (direction);
    skipRow.stepShift (direction);
    slideRow.stepShift (direction);
    onOffRow.stepShift (direction);
    probRow.stepShift (direction);
    lockRow.stepShift (direction);
}

void VykMarq2_M5816Panel::scaleIsUpdated()
{
    pitchRow.updateNoteNames();
}

void VykMarq2_M5816Panel::calcGuiBaseStuff()
{
    // Comes first, because the column list given to the rows below is read from columns
    // afterwards.
    auto rows = layoutColumns (ledFraction);
    const int H = getHeight();
    const auto& list = columns.relative;
    // Cuts a band off the top of what is left and clamps the request, so bands can't overlap and a
    // page that is too small yields empty ones.
    auto takeTop = [&rows] (int h)
    { return rows.removeFromTop (juce::jmin (rows.getHeight(), juce::jmax (0, h))); };

    pitchRow.setBaseBoundsList (list);
    // The fractions apply to the height still left, so changing one band resizes those below it.
    // With 580 left, the pitch row takes 185, and q becomes 43 from the remaining 395.
    pitchBounds = takeTop ((int) (0.32f * (float) rows.getHeight()));
    const int g = juce::jmax (2, (int) (0.017f * (float) H));
    const int q = juce::jmax (0, (int) (0.11f * (float) rows.getHeight()));
    for (auto* row : { &octRow, &veloRow, &gateRow })
    {
        row->setBaseBoundsList (list);
        const auto r = takeTop (q);
        row->setBounds (r.getX(), r.getY() + g, r.getWidth(), juce::jmax (0, r.getHeight() - g));
    }
    actionRow.setBaseBoundsList (list);
    {
        // For q = 43 the band is 75 high and i is 6; after one more pixel off the top the row is
        // 62 high.
        const auto r = takeTop ((int) (1.76f * (float) q));
        const int i = (int) (0.09f * (float) r.getHeight());
        auto a = juce::Rectangle<int> (r.getX(), r.getY() + i, r.getWidth(), juce::jmax (0, r.getHeight() - 2 * i));
        if (a.getHeight() >= 1)
            a.removeFromTop (1);
        actionRow.setBounds (a);
    }
    // Computed once, so the next three bands are equal: 191 left gives 43 each.
    const int b = (int) (0.23f * (float) rows.getHeight());
    auto lessGap = [g] (juce::Rectangle<int> r)
    { return r.withTrimmedTop (juce::jmin (g, r.getHeight())); };
    slideBounds = lessGap (takeTop (b));
    skipBounds = lessGap (takeTop (b));
    onOffBounds = lessGap (takeTop (b));
    // Measured on onOffBounds after its gap was cut: 33 gives a band of 22, of which a gap of 10
    // leaves 12. lockBounds then takes whatever remains, so rounding losses end up there.
    probBounds = lessGap (takeTop ((int) (0.69f * (float) onOffBounds.getHeight())));
    lockBounds = lessGap (rows);
    for (auto* row : { &slideRow, &skipRow, &onOffRow, &lockRow })
        row->setBaseBoundsList (list);
    probRow.setBaseBoundsList (list);
    ledStrip.setBaseBoundsList (list);
}

void VykMarq2_M5816Panel::resized()
{
    calcGuiBaseStuff();
    // A changed size makes a child lay itself out during setBounds, hence only after the column
    // list was handed out.
    pitchRow.setBounds (pitchBounds);
    slideRow.setBounds (slideBounds);
    skipRow.setBounds (skipBounds);
    onOffRow.setBounds (onOffBounds);
    lockRow.setBounds (lockBounds);
    ledStrip.setBounds (columns.ledStrip);
    rndColumn.setBounds (columns.rndColumn);
    probRow.setBounds (probBounds);
}

void VykMarq2_M5816Panel::colorMapping()
{
    VykMarquill2_GuiBase* children[] = { &ledStrip, &rndColumn, &pitchRow, &skipRow, &slideRow, &onOffRow, &lockRow,
                                         &octRow, &veloRow, &gateRow, &actionRow, &probRow };
    for (auto* c : children)
    {
        // Set before the child maps its colours, so that it doesn't map with the previous set.
        c->colorSet = colorSet;
        c->colorMapping();
    }
    bgColor = themeColor (vykcolor::rowBackground);
    repaint();
}
