/*
 * Lets one mouse stroke draw across 16 vertical pitch bars. The row receives the mouse events
 * itself, finds the bar under the pointer with barAt and forwards the event in that bar's
 * coordinates; currentBar remembers which slider holds the stroke between events. Layout feeds
 * this: resized places the bars and labels, then derives the horizontal drag limits from the
 * placed bars, so the limits are valid only after a resize.
 */
#include "gui/sequencer/Step16Pitch.h"
#include "gui/sequencer/StepStrips.h"
#include "core/UnitParams.h"

Step16Seq_Pitchx16Panel::Step16Seq_Pitchx16Panel()
    : VykPitchRow (vykparams::rowOf<vykparams::Step16> (vykparams::NoteRows::pitch))
{
    for (auto& k : knobs)
    {
        k->knob.setSliderStyle (juce::Slider::LinearBarVertical);
        k->knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        k->knob.setLookAndFeel (&barLook.get());
        k->knob.setTooltip ("Set the step pitch value");
        // The holder ignores the mouse but lets its children receive it, while the bar refuses it
        // entirely. A press on a bar therefore falls through to this row, and the modulation
        // circles can still take their own.
        k->setInterceptsMouseClicks (false, true);
        k->knob.setInterceptsMouseClicks (false, false);
    }
    setTooltip ("Set the step pitch value");
    setOpaque (true);
}

Step16Seq_Pitchx16Panel::~Step16Seq_Pitchx16Panel()
{
    // The knobs belong to the base class and outlive barLook, a member of this class, so they must
    // drop the look before it is released.
    for (auto& k : knobs)
        k->knob.setLookAndFeel (nullptr);
}

juce::Rectangle<int> Step16Seq_Pitchx16Panel::barBounds (int n) const
{
    const auto& k = *knobs[(size_t) n];
    // The slider's bounds are relative to its holder, so the holder's position is added to get row
    // coordinates: a bar at (0, 0) in a holder at (100, 9) starts at (100, 9).
    return k.knob.getBounds() + k.getPosition();
}

int Step16Seq_Pitchx16Panel::barAt (juce::Point<int> p) const
{
    for (int n = 0; n < 16; ++n)
        if (barBounds (n).contains (p))
            return n;
    return -1;
}

juce::MouseEvent Step16Seq_Pitchx16Panel::forBar (const juce::MouseEvent& e, juce::Slider& s) const
{
    // The bar reads the pointer in its own coordinates.
    return e.getEventRelativeTo (&s);
}

void Step16Seq_Pitchx16Panel::mouseEnter (const juce::MouseEvent& e)
{
    const int n = barAt (e.getPosition());
    currentBar = n >= 0 ? &bar (n) : nullptr;
    if (currentBar != nullptr)
    {
        currentBar->mouseEnter (forBar (e, *currentBar));
        currentBar->repaint();
    }
}

void Step16Seq_Pitchx16Panel::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    const int n = barAt (e.getPosition());
    currentBar = n >= 0 ? &bar (n) : nullptr;
    if (currentBar != nullptr)
        currentBar->mouseDown (forBar (e, *currentBar));
}

void Step16Seq_Pitchx16Panel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Only x chooses the bar: y is replaced by dragRow, so the stroke goes on when the pointer
    // leaves the row above or below. The jmin and jmax keep the limits ordered before the first
    // layout, when they are 1 and -1.
    const int x = juce::jlimit (juce::jmin (dragLeftX, dragRightX), juce::jmax (dragLeftX, dragRightX), e.getPosition().x);
    const int n = barAt ({ x, dragRow });
    // In a gap between bars the stroke pauses, and currentBar keeps its drag open.
    if (n < 0)
        return;
    auto* target = &bar (n);
    if (target == currentBar)
    {
        target->mouseDrag (forBar (e, *target));
        return;
    }
    // The old bar's drag is ended before the next one starts, so each slider sees a paired press
    // and release. currentBar is null here when the stroke began in a gap.
    if (currentBar != nullptr)
        currentBar->mouseUp (forBar (e, *currentBar));
    target->mouseDown (forBar (e, *target));
    currentBar = target;
}

void Step16Seq_Pitchx16Panel::mouseUp (const juce::MouseEvent& e)
{
    if (currentBar != nullptr)
        currentBar->mouseUp (forBar (e, *currentBar));
    currentBar = nullptr;
}

void Step16Seq_Pitchx16Panel::mouseExit (const juce::MouseEvent& e)
{
    if (currentBar != nullptr)
        currentBar->mouseExit (forBar (e, *currentBar));
    currentBar = nullptr;
}

void Step16Seq_Pitchx16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int Hp = getHeight();
    const auto col1 = VykStepColumns::at (baseList, 0);
    const int p = baseList.isEmpty() ? 2 : juce::jmax (2, (int) (0.019f * (float) col1.getHeight()));
    // With Hp = 205 and columns 500 high, p is 9 and a is 170: bars run from 9 to 170, and labels
    // start at 171 with height 34.
    const int a = juce::jmin (Hp, (int) (0.83f * (float) Hp));
    const int top = juce::jmin (p, a);
    const int lt = juce::jmin (1, Hp - a);
    barList.clear();
    labelList.clear();
    for (int n = 0; n < 16; ++n)
    {
        const int x = VykStepColumns::at (baseList, n).getX();
        // The 16 bars share one width and height, so a list that drops empty rectangles keeps all
        // or none of them, and index n stays step n.
        barList.addWithoutMerging ({ x, top, col1.getWidth(), a - top });
        labelList.addWithoutMerging ({ x, a + lt, col1.getWidth(), (Hp - a) - lt });
    }
    dragRow = Hp / 2;
}

void Step16Seq_Pitchx16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
    {
        knobs[(size_t) n]->setBounds (VykStepColumns::at (barList, n));
        const auto l = VykStepColumns::at (labelList, n);
        labels[(size_t) n].setBounds (l.getX() + 1, l.getY(), juce::jmax (0, l.getWidth() - 2), l.getHeight());
    }
    // The drag range runs over the bars themselves (their slots hang below them).
    dragLeftX = barBounds (0).getX() + 1;
    // contains leaves out the right edge, so a bar ending at 320 is last hit at 319.
    dragRightX = barBounds (15).getRight() - 1;
}

void Step16Seq_Pitchx16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void Step16Seq_Pitchx16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (size_t n = 0; n < 16; ++n)
    {
        auto& k = *knobs[n];
        k.setBgColor (bgColor);
        // Colours are set on each slider, not on barLook, which is shared with any other holder of
        // the same look.
        k.knob.setColour (juce::Slider::thumbColourId, themeColor (vykcolor::knobThumb).brighter (1.2f));
        k.setTrkBgColor (themeColor (vykcolor::knobTrack));
        k.circle1.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        k.circle2.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        labels[n].setColour (juce::Label::backgroundColourId, themeColor (vykcolor::noteLabelBackground));
        labels[n].setColour (juce::Label::textColourId, themeColor (vykcolor::noteLabelText));
    }
    repaint();
}
