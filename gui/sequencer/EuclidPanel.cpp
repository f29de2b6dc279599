/*
 * Builds the Euclid editor page: four track rows stacked on the left and the rhythm display on the
 * right. A row finds its parameters in a block that starts at trackIndex times the track size, and
 * the page reads the same blocks to compute the display's first rhythms. Colours travel down from
 * the page, which hands colorSet to each child before asking it to recolour. A row keeps its frame
 * as an image that is redrawn on resize and recolour, so painting is only a copy.
 */
#include "gui/sequencer/EuclidPanel.h"
#include "core/ParamText.h"
#include "core/ChoiceNames.h"
#include "gui/sequencer/SeqCtrlPanels.h"
#include <cmath>
#include "core/UnitParams.h"

namespace
{
// Truncates to whole pixels: fraction (0.115f, 100) is 11, not 12.
int fraction (float f, int size) { return (int) (f * (float) size); }

struct KnobInfo
{
    const char* name;
    const char* tooltip;
    int position; // in a track's block of the mode's list
};
// The order must match the row's knob indices, because the constructor and setAttachments use one
// i for both knobs[i] and knobInfo[i]. A swapped entry would put a name and a parameter on the
// wrong knob.
const KnobInfo knobInfo[] = {
    { "Steps", "Set the step size", vykparams::Euclid::steps },
    { "Pulse", "Set the the number of trigger pulses", vykparams::Euclid::pulse },
    { "Rotate", "Rotate the sequence pattern", vykparams::Euclid::rot },
    { "Pitch", "Set the output note of this track", vykparams::Euclid::pitch },
    { "Velo", "Set the velocity level of this track", vykparams::Euclid::velo },
    { "Gate", "Set the gate time factor of this track", vykparams::Euclid::gate },
    { "Acc", "", vykparams::Euclid::acc },
    { "P-Shift", "Set the shift value, actual pitch value will be track1 pitch + this value", vykparams::Euclid::pshift },
};
} // namespace

//============================================================================== track row
EuclidSeq_TrkCtrlPanel::EuclidSeq_TrkCtrlPanel (int track)
    : trackIndex (juce::jlimit (0, 3, track))
{
    addAndMakeVisible (power);
    power.setButtonText ("Power");
    power.setLookAndFeel (&powerLook.get());
    power.setTooltip ("Toggles the this track on/off");
    power.setClickingTogglesState (true);
    power.setOpaque (true);

    // On a track without relative mode the button is neither shown nor bound, and its pitch knob
    // simply stays visible.
    if (hasRelativeMode())
    {
        addAndMakeVisible (relative);
        relative.setButtonText ("Relative Mode");
        relative.setLookAndFeel (&relativeLook.get());
        relative.setTooltip ("If active, output pitch of this track will be relative to the track1 pitch");
        relative.setClickingTogglesState (true);
        relative.setOpaque (true);
        // JUCE reports hover and press changes here as well as toggles. That is harmless, since
        // updatePitchKnobs just reads the toggle state again.
        relative.onStateChange = [this]
        { updatePitchKnobs(); };
    }

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& k = knobs[(size_t) i];
        // setAttachments skips the same knob under the same condition; the two tests have to stay
        // alike, or a hidden knob gets bound or a visible one does not.
        if (i == pshift && ! hasRelativeMode())
            continue;
        addAndMakeVisible (k);
        k.knob.setName (knobInfo[i].name);
        k.knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        k.knob.setLookAndFeel (&knobLook.get());
        k.knob.setTooltip (knobInfo[i].tooltip);
        k.layoutType = 1;
    }

    addAndMakeVisible (rangeLabel);
    rangeLabel.setText ("Mod Range", juce::dontSendNotification);
    rangeLabel.setLookAndFeel (&rangeLabelLook.get());
    rangeLabel.setJustificationType (juce::Justification::centredLeft);
    rangeLabel.setOpaque (true);

    addAndMakeVisible (rangeChoice);
    // Item ids start at 1 because a JUCE combo box uses id 0 for "nothing selected".
    rangeChoice.addItemList (vykchoices::euclidPitchRanges(), 1);
    rangeChoice.setLookAndFeel (&menuLook.get());
    rangeChoice.setOpaque (true);

    addAndMakeVisible (randomButton);
    randomButton.setButtonText ("R");
    randomButton.setLookAndFeel (&randomLook.get());
    randomButton.setOpaque (true);
    randomButton.mode = 5;
    randomButton.target = trackIndex;
    randomButton.flag = true;
    // The parents are looked up at each call, not stored, since the row has no parent yet while it
    // is being constructed. The answer is true only for a button inside a row that itself sits
    // inside the page.
    randomButton.isInPlace = [] (const juce::Component& b)
    {
        auto* row = b.findParentComponentOfClass<EuclidSeq_TrkCtrlPanel>();
        return row != nullptr && row->findParentComponentOfClass<VykMarq2_EuclidPanel>() != nullptr;
    };

    // The toggle is still off here, so a track with relative mode starts with pitch visible and
    // pshift hidden.
    updatePitchKnobs();
    setOpaque (true);
}

EuclidSeq_TrkCtrlPanel::~EuclidSeq_TrkCtrlPanel()
{
    // The bindings go before the looks, so no parameter change arrives at a control that is being
    // taken apart.
    powerAttachment.reset();
    relativeAttachment.reset();
    rangeAttachment.reset();
    power.setLookAndFeel (nullptr);
    relative.setLookAndFeel (nullptr);
    for (auto& k : knobs)
        k.knob.setLookAndFeel (nullptr);
    rangeLabel.setLookAndFeel (nullptr);
    rangeChoice.setLookAndFeel (nullptr);
    randomButton.setLookAndFeel (nullptr);
}

juce::String EuclidSeq_TrkCtrlPanel::countText (double v)
{
    // A value that is not finite counts as 0, and 15 is the highest value passed on.
    return vykparamtext::countFromOne (std::isfinite (v) ? (float) juce::jmin (v, 15.0) : 0.0f);
}

juce::String EuclidSeq_TrkCtrlPanel::rotateText (double v)
{
    // The finite test runs before the limit, because NaN would slip through jlimit into the
    // integer cast. 3.9 shows as 3 and 20 as 15.
    return juce::String ((int) juce::jlimit (0.0, 15.0, std::isfinite (v) ? v : 0.0));
}

bool EuclidSeq_TrkCtrlPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    using P = vykparams::Euclid;
    // For track 2 the block starts at 2 * trackSize, so its pulse parameter has index 2 *
    // trackSize + pulse.
    const int first = trackIndex * P::trackSize;
    auto idAt = [first] (int position)
    { return vykparams::idOf<P> (first + position); };
    // In the lines below the binding call stands left of "&& ok", so it still runs after an
    // earlier failure. One missing ID makes the result false but leaves the remaining controls
    // bound.
    bool ok = true;

    auto bindButton = [&] (std::unique_ptr<vyk::ButtonAttachment>& a, juce::Button& b, const juce::String& id)
    {
        // The old binding is dropped before the lookup, so a repeated call never leaves the button
        // on two parameters, and a missing ID leaves it on none.
        a.reset();
        if (apvts.getParameter (id) == nullptr)
            return false;
        a = std::make_unique<vyk::ButtonAttachment> (apvts, id, b);
        return true;
    };
    ok = bindButton (powerAttachment, power, idAt (P::onoff)) && ok;
    if (hasRelativeMode())
        ok = bindButton (relativeAttachment, relative, idAt (P::prelmode)) && ok;

    rangeAttachment.reset();
    if (apvts.getParameter (idAt (P::pmodrng)) != nullptr)
        rangeAttachment = std::make_unique<vyk::ComboBoxAttachment> (apvts, idAt (P::pmodrng), rangeChoice);
    else
        ok = false;

    for (int i = 0; i < numKnobs; ++i)
    {
        if (i == pshift && ! hasRelativeMode())
            continue;
        auto& k = knobs[(size_t) i];
        ok = k.setAttachments (apvts, idAt (knobInfo[i].position)) && ok;
        // The text functions are set after binding, so they replace one that binding may have
        // installed. Knobs in the default case keep the text they have.
        switch (i)
        {
            case steps:
            case pulse:
                k.knob.textFromValueFunction = countText;
                break;
            case rotate:
                k.knob.textFromValueFunction = rotateText;
                break;
            case pitch:
                k.knob.textFromValueFunction = [this] (double v)
                { return getNoteStr (juce::jlimit (0, 127, (int) (std::isfinite (v) ? v : 60.0))); };
                break;
            default:
                break;
        }
        // A slider's text box keeps its old text when only the text function changes, so it is
        // rebuilt here.
        k.knob.updateText();
        k.knob.repaint();
    }
    // Binding may have set the relative toggle, so the choice between the two knobs is made again
    // from its present state.
    updatePitchKnobs();
    return ok;
}

// The two knobs share the same bounds, so exactly one of them may be visible at a time.
void EuclidSeq_TrkCtrlPanel::updatePitchKnobs()
{
    if (! hasRelativeMode())
        return;
    const bool rel = relative.getToggleState();
    knobs[pitch].setVisible (! rel);
    knobs[pshift].setVisible (rel);
}

void EuclidSeq_TrkCtrlPanel::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    auto nonNeg = [] (int v)
    { return juce::jmax (0, v); };

    // Power and random buttons are squares of side b in the left margin. With H = 100, a is 11 and
    // b is 27; power starts at y = 11 and random at 100 - 27 - 10 = 63.
    const int a = fraction (0.115f, H), b = fraction (0.27f, H);
    power.setBounds (a, a, b, b);
    randomButton.setBounds (a, H - b - fraction (0.4f, b), b, b);

    const int c = fraction (0.05f, H), d = juce::jmax (fraction (0.025f, H), 1);
    const int stripTop = juce::jmin (c, H - d);
    const int h2 = nonNeg (H - d - c);
    // L is where the button margin ends and K the width left for the knobs. Continuing with W =
    // 700 and H = 100, L is 11 + 27 + 2 = 40 and K is 660.
    const int L = a + b + fraction (0.1f, b);
    const int K = nonNeg (W - L);

    // K holds seven slots and six gaps: four knobs, the narrower range column, then two more
    // knobs. K = 660 gives kw = 81, g = 8 and s = 89; the remaining 45 pixels are halved, so m is
    // 22 and the first knob starts at x = 62.
    const int kw = fraction (0.124f, K), g = fraction (0.013f, K), s = kw + g;
    const int m = (int) (0.5 * (double) (K - 6 * g - 7 * kw));
    const int e = juce::jmax (fraction (0.05f, h2), 1);
    const int kh = nonNeg (h2 - 2 * e);
    const int ky = stripTop + e;
    const int x0 = juce::jmin (L, W) + m;

    for (int i = 0; i < 4; ++i)
        knobs[(size_t) i].setBounds (x0 + i * s, ky, kw, kh);
    // It lies exactly on the pitch knob, as updatePitchKnobs shows one or the other.
    if (hasRelativeMode())
        knobs[pshift].setBounds (knobs[pitch].getBounds());

    // The fifth slot is narrowed to 0.9 of a knob, so the knobs after it are placed with G + g
    // instead of another s. For kw = 81, G is 72.
    const int G = fraction (0.9f, kw);
    const int cx = x0 + 4 * s + fraction (0.03f, G);
    const int c0 = G - 2 * fraction (0.03f, G);
    const int cw = nonNeg (c0 - fraction (0.13f, c0));
    const int cy = ky + 1;
    const int ch = kh > 2 ? kh - 2 : 0;
    // The column is cut from top to bottom into relative button, label and menu. A usable height
    // ch of 83 gives T = 31, LH = 18 and Q = 34. T is reserved on tracks without the button too,
    // which keeps the menus of all rows aligned.
    const int T = juce::jmin (ch, fraction (0.38f, ch));
    if (hasRelativeMode())
        relative.setBounds (cx, cy + fraction (0.135f, T), cw, nonNeg (T - 2 * fraction (0.135f, T)));

    const int LH = juce::jmin (ch - T, fraction (0.35f, ch - T));
    rangeLabel.setBounds (cx, cy + T, cw, nonNeg (LH));
    const int Q = ch - T - LH, p = juce::jmax (fraction (0.15f, Q), 1);
    rangeChoice.setBounds (cx + 1, cy + T + LH + p, juce::jmax (cw, 2) - 2, nonNeg (Q - 2 * p));

    knobs[velo].setBounds (x0 + 4 * s + G + g, ky, kw, kh);
    knobs[gate].setBounds (x0 + 5 * s + G + g, ky, kw, kh);
    // This knob is bound like the others but gets no area, so it is not drawn and takes no clicks.
    knobs[acc].setBounds ({});
    createImg();
}

void EuclidSeq_TrkCtrlPanel::createImg()
{
    // paint takes the same lock, so it cannot read rowImage while it is being replaced.
    const juce::ScopedLock sl (rowLock);
    const float W = (float) getWidth(), H = (float) getHeight();
    // The size is kept at 1 by 1 or more because a JUCE image needs a positive size, and a row may
    // be laid out while still empty.
    juce::Image img (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (img);
    g.fillAll (bgColor);

    const float q = juce::jmax (0.025f * H, 2.0f);
    const juce::Rectangle<float> frame (q, q, juce::jmax (0.0f, W - 2 * q), juce::jmax (0.0f, H - 2 * q));
    g.setColour (bgColor.darker (0.2f));
    g.fillRoundedRectangle (frame, 1.0f);
    g.setColour (bgColor.darker (1.5f));
    g.drawRoundedRectangle (frame, 1.0f, 0.7f);

    g.setColour (trackColour());
    // A vertical bar in the track's colour marks the right edge. With W = 700 and H = 100 it
    // stands at x = 686 from y = 20 to y = 80 and is 3.5 thick.
    g.drawLine (0.98f * W, 0.2f * H, 0.98f * W, 0.8f * H, juce::jmax (0.035f * H, 1.0f));
    rowImage = img;
}

void EuclidSeq_TrkCtrlPanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (rowLock);
    // The row is opaque, so the fill covers it even before the first image exists.
    g.fillAll (bgColor);
    if (rowImage.isValid())
        g.drawImage (rowImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void EuclidSeq_TrkCtrlPanel::colorMapping()
{
    // Set first, because the face colour below and createImg at the end both derive from it.
    bgColor = themeColor (vykcolor::rowBackground);
    const auto tc = trackColour();
    // This is the same shade createImg fills the frame with, so the opaque controls blend into it.
    // Change both together.
    const auto face = bgColor.darker (0.2f);

    power.setColour (juce::TextButton::buttonOnColourId, tc);
    power.setColour (juce::TextButton::buttonColourId, face);
    power.setColour (juce::TextButton::textColourOffId, bgColor.darker (0.9f));
    power.setColour (juce::TextButton::textColourOnId, tc);

    rangeLabel.setColour (juce::Label::backgroundColourId, face);
    rangeLabel.setColour (juce::Label::textColourId, themeColor (vykcolor::modCircleOutline));

    rangeChoice.setColour (juce::ComboBox::backgroundColourId, face);
    rangeChoice.setColour (juce::ComboBox::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    rangeChoice.setColour (juce::ComboBox::outlineColourId, themeColor (vykcolor::modCircleOutline));

    for (auto& k : knobs)
    {
        k.setBgColor (face);
        k.knob.setColour (juce::Slider::thumbColourId, themeColor (vykcolor::panelBackground).brighter (0.3f));
        k.setTrkBgColor (themeColor (vykcolor::windowFill).darker (0.1f));
        k.circle1.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        k.circle2.setOutlineColor (themeColor (vykcolor::modCircleOutline));
    }

    randomButton.setColour (juce::TextButton::buttonOnColourId, tc);
    randomButton.setColour (juce::TextButton::buttonColourId, face);
    randomButton.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::randomButtonText));
    randomButton.setColour (juce::TextButton::textColourOnId, tc);

    relative.setColour (juce::TextButton::buttonOnColourId, tc);
    relative.setColour (juce::TextButton::buttonColourId, face);
    relative.setColour (juce::TextButton::textColourOffId, bgColor.darker (0.3f).withAlpha (0.9f));
    relative.setColour (juce::TextButton::textColourOnId, bgColor.darker (0.1f));
    // The frame and the track bar take the new colours at once.
    createImg();
    repaint();
}

//============================================================================== editor
VykMarq2_EuclidPanel::VykMarq2_EuclidPanel (EuclidSeqData& data, const juce::Value& stepPos)
    : rhythmDisplay (data, stepPos)
{
    addAndMakeVisible (rhythmDisplay);
    // The display ignores the mouse, so clicks over it go to the page beneath.
    rhythmDisplay.setInterceptsMouseClicks (false, false);
    for (auto& r : rows)
        addAndMakeVisible (r);
    setOpaque (true);
}

bool VykMarq2_EuclidPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    for (auto& r : rows)
        ok = r.setAttachments (apvts) && ok;

    // Until the engine publishes (it does so only while it plays), the rings show the
    // rhythms the current values give.
    EuclidPatternSet first;
    for (int t = 0; t < 4; ++t)
    {
        auto valueOf = [&] (int position)
        {
            // The host-side value is normalised to 0..1, while rhythmFor is fed values in the
            // parameter's own range, so it is converted back. A missing parameter counts as 0.
            auto* p = apvts.getParameter (vykparams::idOf<vykparams::Euclid> (t * vykparams::Euclid::trackSize + position));
            return p != nullptr ? (double) p->convertFrom0to1 (p->getValue()) : 0.0;
        };
        first[(size_t) t] = EuclidSeq_RhythmDispPanel::rhythmFor (valueOf (vykparams::Euclid::steps), valueOf (vykparams::Euclid::pulse), valueOf (vykparams::Euclid::rot));
    }
    rhythmDisplay.showFirstPicture (first);
    return ok;
}

void VykMarq2_EuclidPanel::visibilityChanged()
{
    // The page is shown and hidden as a tab: the display's refresh follows it.
    rhythmDisplay.updateRefreshTimer();
}

void VykMarq2_EuclidPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    // The display is nearly square and limited by the page width; the rows share what is left. For
    // 1000 by 410, D is 414, the display starts at x = 587 and is 412 wide, and the rows are 581
    // wide, leaving a 5 pixel gap.
    const int D = juce::jmin (w, fraction (1.01f, h));
    rhythmDisplay.setBounds (w - D + 1, 1, juce::jmax (0, D - 2), juce::jmax (0, h - 2));

    const int left = w - D;
    const int R = juce::jmax (0, left - juce::jmax (fraction (0.01f, left), 1));
    // The quarter is truncated: a height of 410 gives rows of 102, and the 2 pixels left at the
    // bottom show the page's background.
    const int r = fraction (0.25f, h);
    for (int k = 0; k < 4; ++k)
    {
        const int y = k * r;
        rows[(size_t) k].setBounds (0, y, R, juce::jmax (0, juce::jmin (r, h - y)));
    }
}

void VykMarq2_EuclidPanel::resized()
{
    calcGuiBaseStuff();
}

void VykMarq2_EuclidPanel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void VykMarq2_EuclidPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    // Each child receives colorSet before its colorMapping runs; in the reverse order it would
    // recolour itself with the set it had before.
    rhythmDisplay.colorSet = colorSet;
    rhythmDisplay.colorMapping();
    for (auto& r : rows)
    {
        r.colorSet = colorSet;
        r.colorMapping();
    }
    repaint();
}
