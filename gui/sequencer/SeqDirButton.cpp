/*
 * Two button groups of the sequencer page: a 3 x 2 block for the running direction, and a pair,
 * one above the other, for global or per-step values. The selector base class supplies the hidden
 * slider and the buttons; the code here adds texts, colours, joined edges and geometry. On a
 * resize, resize_guiBounds turns the component's size into buttonBounds, and for the direction
 * also into slotBounds, which must be current before resized gives it to the modulation circles.
 */
#include "gui/sequencer/SeqDirButton.h"
#include "core/ChoiceNames.h"
#include "core/UnitParams.h"

namespace
{
// Both lists are built during static initialisation, so neither button class may be constructed as
// a global in another source file, where the order is not fixed.
const juce::StringArray dirTexts = vykchoices::directions();
const juce::StringArray globalStepTexts = vykchoices::globalOrStep();

void standardColours (VykHiddenSliderSelector& s)
{
    s.setButtonColours (s.themeColor (vykcolor::panelBackground), juce::Colour (0xffdddddd), juce::Colour (0xff909090),
                        juce::Colour (0xff121212));
    s.fillColour = s.themeColor (vykcolor::panelBackground);
}
} // namespace

//==============================================================================
SeqDirButton::SeqDirButton()
    : VykHiddenSliderSelector (dirTexts, IndexFrom::property, Refresh::timer, "Seq Dir")
{
    setButtonLook (look);
    standardColours (*this);
    using E = juce::Button::ConnectedEdgeFlags;
    // Indexed by button, top row first, in the order in which resize_guiBounds pushes its
    // rectangles. The six entries allow at most six buttons in the loop.
    const int edges[] = { E::ConnectedOnRight | E::ConnectedOnBottom,
                          E::ConnectedOnLeft | E::ConnectedOnRight | E::ConnectedOnBottom,
                          E::ConnectedOnLeft | E::ConnectedOnBottom,
                          E::ConnectedOnRight | E::ConnectedOnTop,
                          E::ConnectedOnLeft | E::ConnectedOnRight | E::ConnectedOnTop,
                          E::ConnectedOnLeft | E::ConnectedOnTop };
    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setTooltip ("Direction: Sets the running direction");
        buttons[i]->setConnectedEdges (edges[i]);
    }
    addAndMakeVisible (modSlots);
    modSlots.setBgColor (themeColor (vykcolor::panelBackground));
    modSlots.setThumbColor (fixedColor (vykcolor::ctrlModOutline));
}

bool SeqDirButton::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    // The results are stored before they are combined, so a failed binding does not keep the later
    // ones from being tried.
    const bool a = setAttachment (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::dir));
    const bool b = modSlots.circle1.setAttachments (apvts, vykparams::sourceId (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::dir), 1), vykparams::depthId (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::dir), 1));
    const bool c = modSlots.circle2.setAttachments (apvts, vykparams::sourceId (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::dir), 2), vykparams::depthId (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::dir), 2));
    return a && b && c;
}

void SeqDirButton::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const auto area = getLocalBounds().reduced (1);
    const int X = area.getX(), Y = area.getY(), W = juce::jmax (0, area.getWidth()), H = juce::jmax (0, area.getHeight());

    // For a 212 x 112 component the area is 210 x 110: mw is 37, Wb 173, c 56 and r 52. The
    // rounding remainder is split by ox = 2 and oy = 3 to centre the block.
    const int mw = juce::jmin (W, (int) ((float) W * 0.18f));
    const int Wb = W - mw;
    const int c = (int) ((float) Wb * 0.328f), r = (int) ((float) H * 0.48f);
    const int ox = (int) (0.5f * (float) (Wb - 3 * c)), oy = (int) (0.5f * (float) (H - 2 * r));
    buttonBounds.clear();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            buttonBounds.push_back ({ X + ox + col * c, Y + oy + row * r, c, r });

    const int cut = juce::jmin (mw, (int) ((float) mw * 0.1f));
    const int side = (int) ((float) H * 0.03f);
    slotBounds = juce::Rectangle<int> (X + Wb + cut, Y, mw - cut, H)
                     .withTrimmedLeft (side)
                     .withTrimmedRight (side)
                     .withTrimmedTop (1)
                     .withTrimmedBottom (1);
    // Trimming right and bottom subtracts without a floor, so a very small component could reach
    // this line with a negative size.
    slotBounds.setSize (juce::jmax (0, slotBounds.getWidth()), juce::jmax (0, slotBounds.getHeight()));
}

void SeqDirButton::resized()
{
    VykHiddenSliderSelector::resized();
    modSlots.setBounds (slotBounds);
}

//==============================================================================
GlobalStepButton::GlobalStepButton()
    : VykHiddenSliderSelector (globalStepTexts, IndexFrom::property, Refresh::timer, "Global/Step")
{
    setButtonLook (look);
    standardColours (*this);
    buttons[0]->setConnectedEdges (juce::Button::ConnectedOnBottom);
    buttons[1]->setConnectedEdges (juce::Button::ConnectedOnTop);
    // The factor is stored per button because look is one shared object: a change made there would
    // reach the direction buttons as well.
    for (auto* b : buttons)
        b->getProperties().set ("fontsizefactor", 0.77);
}

void GlobalStepButton::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const auto area = getLocalBounds().reduced (1);
    const int H = juce::jmax (0, area.getHeight()), W = juce::jmax (0, area.getWidth());
    // The lower button takes the odd pixel: H = 41 gives 20 and 21.
    const int top = juce::jmin (H, (int) ((float) H * 0.5f));
    buttonBounds = { { area.getX(), area.getY(), W, top }, { area.getX(), area.getY() + top, W, H - top } };
}
