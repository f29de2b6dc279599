/*
 * Builds a group of weight bars that share one mouse gesture, and a titled number box. The bars
 * let clicks through, so the group receives the mouse, finds the column under the pointer and
 * calls that bar's mouse handlers itself. currentBar remembers which bar is being edited from one
 * event to the next, and a drag that crosses into another column ends the edit on the old bar
 * before it starts one on the new. The columns computed by the layout serve both to place the bars
 * and to find them again, so the mouse finds no bar until a layout has run.
 */
#include "gui/sequencer/HexaBars.h"
#include "core/UnitParams.h"

namespace
{
// Describes one kind of group. Its number of bars comes from the constructor's caller, so count
// and type have to be chosen together: types 0 and 2 have five texts, type 1 has seven, and the
// spare entries are empty.
struct GroupType
{
    const char* title;
    int row; // position of the weight row
    std::array<const char*, 7> texts;
};
const GroupType groupTypes[] = {
    { "Step Action", vykparams::Hexa::move, { ">", "<", "=", "?", "C", "", "" } },
    { "Center Step Action", vykparams::Hexa::center, { "=", "1", "2", "3", "4", "5", "6" } },
    { "Step Octave", vykparams::Hexa::octave, { "-2", "-1", "0", "+1", "+2", "", "" } },
};

const GroupType& typeOf (int t) { return groupTypes[juce::jlimit (0, 2, t)]; }
} // namespace

//============================================================================== bar group
HexaSeq_MSlider::HexaSeq_MSlider (int count, int type)
    : barCount (juce::jlimit (1, maxBars, count)), groupType (juce::jlimit (0, 2, type))
{
    const auto& t = typeOf (groupType);
    // The arrays hold maxBars entries; those from barCount on are never added to the group or
    // bound.
    for (int k = 0; k < barCount; ++k)
    {
        auto& bar = bars[(size_t) k];
        addAndMakeVisible (bar);
        bar.setLookAndFeel (&barLook.get());
        bar.setSliderStyle (juce::Slider::LinearBarVertical);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        bar.setInterceptsMouseClicks (false, false);
        bar.setRange (0.0, 1.0, 0.01);
        bar.setOpaque (true);

        auto& label = labels[(size_t) k];
        addAndMakeVisible (label);
        label.setText (t.texts[(size_t) k], juce::dontSendNotification);
        label.setLookAndFeel (&labelLook.get());
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (false);
        label.setOpaque (true);
        label.setInterceptsMouseClicks (false, false); // a press here starts a drag across the bars
        if (groupType == 0)
            label.getProperties().set ("SVG", 0.0);

        addAndMakeVisible (barKnobs[(size_t) k]);
        barKnobs[(size_t) k].slotIndex = 0;
    }
    // In the centre group just the first label is marked, the one with the "=" that also occurs in
    // type 0; the other labels are digits.
    if (groupType == 1)
        labels[0].getProperties().set ("SVG", 0.0);

    addAndMakeVisible (title);
    title.setText (t.title, juce::dontSendNotification);
    title.setLookAndFeel (&titleLook.get());
    title.setJustificationType (juce::Justification::centredLeft);
    title.setOpaque (true);
    title.setInterceptsMouseClicks (false, false);
    setOpaque (true);
}

HexaSeq_MSlider::~HexaSeq_MSlider()
{
    // The attachments refer to the bars, so they go first. The looks are detached because JUCE
    // expects no component to be using a look when it is destroyed.
    attachments.clear();
    for (auto& b : bars)
        b.setLookAndFeel (nullptr);
    for (auto& l : labels)
        l.setLookAndFeel (nullptr);
    title.setLookAndFeel (nullptr);
}

juce::String HexaSeq_MSlider::baseId() const
{
    return vykparams::rowOf<vykparams::Hexa> (typeOf (groupType).row);
}

bool HexaSeq_MSlider::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    // Drops earlier bindings, so that binding again does not leave two attachments on one bar.
    attachments.clear();
    bool ok = true;
    for (int k = 0; k < barCount; ++k)
    {
        const auto id = vykparams::stepId (baseId(), k + 1);
        if (apvts.getParameter (id) != nullptr)
            attachments.add (new vyk::SliderAttachment (apvts, id, bars[(size_t) k]));
        else
            ok = false;
        // The call stands left of the && so that it runs even after a failure: a missing ID makes
        // the result false but leaves the remaining bars and circles bound.
        ok = barKnobs[(size_t) k].setAttachments (apvts, vykparams::sourceId (id, 1), vykparams::depthId (id, 1)) && ok;
    }
    return ok;
}

void HexaSeq_MSlider::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int X = 0, Y = 0, W = getWidth(), H = getHeight();
    // Splits the height into title strip T, bar area M and bottom area B. With H = 210, m is 3, T
    // 21, B 56 and M 133, so the columns run from y = 22 to 153.
    const int m = juce::jmax (1, (int) (0.015f * (float) H));
    const int T = juce::jmin (H, (int) (0.1f * (float) H));
    const int R = H - T;
    const int B = juce::jmin (R, (int) (0.3f * (float) R));
    const int M = R - B;

    const int tx = (int) (0.05f * (float) W);
    title.setBounds (X + tx, Y, juce::jmax (W - 2 * tx, 0), T - m < 1 ? 0 : T - m - 1);

    const int n = barCount;
    const int IW = juce::jmax (W, 2) - 2;
    // The columns take 97 % of the width, rounded down, and the rest is split between both sides.
    // With W = 302 and 7 bars, cw is 41 and o is 6, so they run from x = 7 to 294. They touch each
    // other, so a sideways drag meets no gap.
    const int cw = (int) ((1.0f / (float) juce::jmax (n, 1)) * 0.97f * (float) IW);
    const int o = (int) (0.5 * (double) (IW - n * cw));
    columns.clear();
    int x = X + o + 1;
    for (int k = 0; k < n; ++k)
    {
        columns.push_back ({ x, Y + T + 1, juce::jmax (cw, 0), M - 2 > 0 ? M - 2 : 0 });
        x += juce::jmax (cw, 0);
    }

    // A height inside the columns at usual sizes, 105 for H = 210; mouseDrag() looks up bars there
    // whatever the pointer's own height.
    middleY = Y + H / 2;
    barsTop = Y + T + 1;
    // Both limits lie one pixel inside the outer columns, 8 and 293 in the example, so that a drag
    // beyond the sides still finds the first or last bar.
    dragLeftX = columns.empty() ? 1 : columns.front().getX() + 1;
    dragRightX = columns.empty() ? -1 : columns.back().getRight() - 1;

    // The bottom area holds the labels above the circles. For H = 210 the labels run from y = 163
    // to 185 and the circles from 191 to 209.
    const int yb = Y + H - B + juce::jmin (B, m);
    const int Bh = B - juce::jmin (B, m);
    const int inset = juce::jmin (Bh, (int) (0.1f * (float) Bh));
    const int KH = Bh - inset;
    const int K = juce::jmin (KH, (int) (0.5f * (float) KH));
    const int ki = juce::jmin (K, (int) (0.2f * (float) K));
    for (int k = 0; k < n; ++k)
    {
        const int left = columns[(size_t) k].getX();
        labels[(size_t) k].setBounds (left + 1, yb + inset + 1, cw > 2 ? cw - 2 : 0, juce::jmax (KH - K, 2) - 2);
        const int side = juce::jmax (K - ki, 2) - 2;
        barKnobs[(size_t) k].setBounds (left + cw / 2 + 1 - (K - ki) / 2, Y + H - K + ki + 1, side, side);
    }
}

void HexaSeq_MSlider::resized()
{
    // Has to come first: it fills the columns that the loop reads, and places the labels and
    // circles itself.
    calcGuiBaseStuff();
    for (int k = 0; k < barCount; ++k)
        bars[(size_t) k].setBounds (columns[(size_t) k]);
}

void HexaSeq_MSlider::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void HexaSeq_MSlider::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (int k = 0; k < barCount; ++k)
    {
        auto& bar = bars[(size_t) k];
        bar.setColour (juce::Slider::backgroundColourId, bgColor);
        bar.setColour (juce::Slider::thumbColourId, accentColor.brighter (0.5f));
        bar.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
        labels[(size_t) k].setColour (juce::Label::textColourId, bgColor.brighter (0.65f));
        labels[(size_t) k].setColour (juce::Label::backgroundColourId, bgColor.brighter (0.1f));
        barKnobs[(size_t) k].setOutlineColor (themeColor (vykcolor::modCircleOutline));
        barKnobs[(size_t) k].setBgColor (bgColor);
    }
    title.setColour (juce::Label::backgroundColourId, bgColor);
    title.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    repaint();
}

// The columns cover the bar area only, so a point on the title or on a label gives -1.
int HexaSeq_MSlider::barAt (juce::Point<int> p) const
{
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].contains (p))
            return (int) k;
    return -1;
}

// Moves y from the group's coordinates to the bar's: with barsTop 22, a pointer at y = 87 becomes
// 65. Anything above the bars becomes 0, the top of the bar. x stays as it is, because a vertical
// bar takes its value from y.
juce::MouseEvent HexaSeq_MSlider::forwarded (const juce::MouseEvent& e) const
{
    return e.withNewPosition (juce::Point<float> (e.position.x, juce::jmax (e.position.y - (float) barsTop, 0.0f)));
}

void HexaSeq_MSlider::mouseEnter (const juce::MouseEvent& e)
{
    const int k = barAt (e.getPosition());
    currentBar = k >= 0 ? &bars[(size_t) k] : nullptr;
    if (currentBar != nullptr)
    {
        currentBar->mouseEnter (e);
        currentBar->repaint();
    }
}

void HexaSeq_MSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    const int k = barAt (e.getPosition());
    currentBar = k >= 0 ? &bars[(size_t) k] : nullptr;
    if (currentBar != nullptr)
        currentBar->mouseDown (forwarded (e));
}

void HexaSeq_MSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Sorted by jmin and jmax because jlimit needs its lower limit first, and before a layout the
    // limits are 1 and -1.
    const int x = juce::jlimit (juce::jmin (dragLeftX, dragRightX), juce::jmax (dragLeftX, dragRightX), e.getPosition().x);
    const int k = barAt ({ x, middleY });
    auto* target = k >= 0 ? &bars[(size_t) k] : nullptr;
    if (target == nullptr)
        return;
    const auto fe = forwarded (e);
    if (target == currentBar)
    {
        target->mouseDrag (fe);
        return;
    }
    // The old bar gets its mouseUp before the new one gets a mouseDown, so that the two edits do
    // not overlap. After a press on the title or a label there is no old bar, and the drag starts
    // its first edit here.
    if (currentBar != nullptr)
        currentBar->mouseUp (fe);
    target->mouseDown (fe);
    currentBar = target;
}

void HexaSeq_MSlider::mouseUp (const juce::MouseEvent& e)
{
    if (currentBar != nullptr)
        currentBar->mouseUp (e);
    currentBar = nullptr;
}

void HexaSeq_MSlider::mouseExit (const juce::MouseEvent& e)
{
    if (currentBar == nullptr)
        return;
    // With a button still held, the bar's edit is ended before it is told that the mouse has left.
    if (e.mods.isAnyMouseButtonDown())
        currentBar->mouseUp (e);
    currentBar->mouseExit (e);
    currentBar = nullptr;
}

//============================================================================== number box
HexaSeq_NumbBox::HexaSeq_NumbBox (const juce::String& titleText, juce::String tooltip)
{
    addAndMakeVisible (title);
    title.setText (titleText, juce::dontSendNotification);
    title.setLookAndFeel (&titleLook.get());
    title.setJustificationType (juce::Justification::centredLeft);
    title.setOpaque (true);
    addAndMakeVisible (numbBox);
    numbBox.numbBox.setTooltip (tooltip);
    setOpaque (true);
}

HexaSeq_NumbBox::~HexaSeq_NumbBox()
{
    title.setLookAndFeel (nullptr);
}

// The box is declared opaque, so it has to fill its whole area itself.
void HexaSeq_NumbBox::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void HexaSeq_NumbBox::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    // The title takes 41 % of the height, then come a gap, the number box and a small bottom
    // margin. At a height of 60 the title is 24 high and the box runs from y = 31 to 58.
    const int lh = juce::jmin (h, (int) (0.41f * (float) h));
    const int lx = (int) (0.05f * (float) w);
    title.setBounds (lx, 0, juce::jmax (w - 2 * lx, 0), juce::jmax (lh, 0));
    const int r = h - lh;
    const int g = juce::jmin (r, (int) (0.2f * (float) r));
    const int r2 = r - g;
    const int b = (int) (0.1f * (float) r2);
    numbBox.setBounds (0, lh + g, w, juce::jmax (r2 - b, 0));
}

void HexaSeq_NumbBox::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    title.setColour (juce::Label::backgroundColourId, bgColor);
    title.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    numbBox.setBgColor (bgColor);
    numbBox.setModknobOutlineColor (themeColor (vykcolor::modCircleOutline));
    numbBox.setNumbBoxOutlineColor (themeColor (vykcolor::rowBackground).darker (0.48f));
    numbBox.setNumbBoxTextColor (themeColor (vykcolor::numberBoxText));
    repaint();
}
