/*
 * Shows four icon buttons in a 2 x 2 grid, of which one at a time is lit, and turns a click into a
 * page change. The button's index is the link between its tooltip, its icon, its place in the grid
 * and the page that the sequencer area is asked to show.
 */
#include "gui/sequencer/BottomModSelPanel.h"
#include "gui/base/SeqAreaActions.h"

BottomModSelPanel::BottomModSelPanel()
{
    const char* const tips[] = { "Modulation control panel", "Snapshot panel", "Midi trigger panel", "Midi map panel" };
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        // JUCE applies a radio group among the children of one parent, so the group id only has to
        // be unique within this panel.
        b.setRadioGroupId (1000, juce::sendNotification);
        b.setLookAndFeel (&look.get());
        b.setClickingTogglesState (true);
        b.setOpaque (true);
        b.setTooltip (tips[i]);
        b.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::panelBackground));
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::white.withAlpha (0.85f));
        b.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (0.18f));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
        b.getProperties().set ("iconindex", i);
        // A radio group also "clicks" the button it turns off; only the lit one acts.
        b.onClick = [this, i]
        {
            if (buttons[(size_t) i].getToggleState())
                buttonPressed (i);
        };
    }
    setOpaque (true);
}

BottomModSelPanel::~BottomModSelPanel()
{
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void BottomModSelPanel::buttonPressed (int i)
{
    // The area is looked up at each click. If none is found, for instance while the panel stands
    // alone, the click changes no page.
    auto* area = VykSeqAreaActions::find (*this);
    if (area == nullptr)
        return;
    area->showBottomPage (juce::jlimit (0, numButtons - 1, i));
}

void BottomModSelPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void BottomModSelPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // Leaves a border of one pixel. At 100 x 60 the inside is 98 x 58, a button 44 x 26 and the
    // gaps 6 and 4, so the grid starts at (3, 2) and the second column and row at x 53 and y 32.
    const int iw = juce::jmax (getWidth() - 2, 0), ih = juce::jmax (getHeight(), 2) - 2;
    const int cw = (int) ((float) iw * 0.45f), gw = juce::jmax ((int) ((float) iw * 0.07f), 1);
    const int ch = (int) ((float) ih * 0.45f), gh = juce::jmax ((int) ((float) ih * 0.07f), 1);
    const int x0 = (iw - 2 * cw - gw) / 2 + 1, y0 = (ih - 2 * ch - gh) / 2 + 1;
    buttonBounds[0] = { x0, y0, cw, ch };
    buttonBounds[1] = { x0 + cw + gw, y0, cw, ch };
    buttonBounds[2] = { x0, y0 + ch + gh, cw, ch };
    buttonBounds[3] = { x0 + cw + gw, y0 + ch + gh, cw, ch };
}

void BottomModSelPanel::resized()
{
    resize_guiBounds();
    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i].setBounds (buttonBounds[(size_t) i]);
}
