/*
 * Lays out the sequencer mode buttons as two rows of three and passes an applied index on to the
 * enclosing sequencer area, or does nothing when there is none.
 */
#include "gui/sequencer/ModeButton.h"
#include "core/ChoiceNames.h"
#include "gui/base/SeqAreaActions.h"

const juce::StringArray ModeButton2::modeTexts = vykchoices::seqModes();

ModeButton2::ModeButton2()
    : VykHiddenSliderSelector (modeTexts, IndexFrom::text, Refresh::immediate, "Seq Dir")
{
    setButtonLook (look);
    setButtonColours (themeColor (vykcolor::windowFill), juce::Colour (0xffdddddd), juce::Colour (0xff909090), juce::Colour (0xff121212));
    fillColour = themeColor (vykcolor::windowFill);
    using E = juce::Button::ConnectedEdgeFlags;
    // Row by row, in the same order as buttonBounds. The loop below indexes this table by button,
    // so there may be at most six.
    const int edges[] = { E::ConnectedOnRight | E::ConnectedOnBottom,
                          E::ConnectedOnLeft | E::ConnectedOnRight | E::ConnectedOnBottom,
                          E::ConnectedOnLeft | E::ConnectedOnBottom,
                          E::ConnectedOnRight | E::ConnectedOnTop,
                          E::ConnectedOnLeft | E::ConnectedOnRight | E::ConnectedOnTop,
                          E::ConnectedOnLeft | E::ConnectedOnTop };
    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setTooltip ("Changes the sequencer mode");
        buttons[i]->setConnectedEdges (edges[i]);
    }
    // Preselects the middle button of the lower row without notifying listeners.
    buttons[4]->setToggleState (true, juce::dontSendNotification);
}

void ModeButton2::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = juce::jmax (0, getWidth()), H = juce::jmax (0, getHeight());
    // At W = 205, c is 65 and x0 is (205 - 195 - 2) / 2 = 4, giving columns at 4, 70 and 136 with
    // one pixel between them.
    const int c = (int) ((float) W * 0.32f);
    const int x0 = (W - 3 * c - 2) / 2;
    const int r = (int) ((float) H * 0.48f);
    const int y0 = (H - 2 * r - 1) / 2;
    buttonBounds.clear();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            buttonBounds.push_back ({ x0 + col * (c + 1), y0 + row * (r + 1), c, r });
}

void ModeButton2::indexApplied (int index)
{
    auto* area = VykSeqAreaActions::find (*this);
    if (area == nullptr)
        return;
    area->showMode (index);
}
