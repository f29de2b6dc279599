/*
 * Keeps the six mode panels as pages of one tab component, so a mode number is at the same time a
 * page index. Binding and page choice are passed on to the panels and the tabs.
 */
#include "gui/sequencer/CtrlPanel.h"

CtrlPanel::CtrlPanel()
{
    const auto tabColour = fixedColor (vykcolor::tabBackground);
    tabs.addTab ("Acid Ctrl", tabColour, &acidPanel, false);
    tabs.addTab ("Dark Ctrl", tabColour, &darkPanel, false);
    tabs.addTab ("M5816 Ctrl", tabColour, &m5816Panel, false);
    tabs.addTab ("Step16 Ctrl", tabColour, &step16Panel, false);
    tabs.addTab ("Hexa Ctrl", tabColour, &hexaPanel, false);
    tabs.addTab ("Euclid Ctrl", tabColour, &euclidPanel, false);
    // Index 4 is the Hexa page, shown until showMode() picks another. The addTab order above must
    // stay the mode order.
    tabs.setCurrentTabIndex (4, false);
    tabs.setOutline (0);
    tabs.setTabBarDepth (0);
    addAndMakeVisible (tabs);
    setOpaque (true);
}

CtrlPanel::~CtrlPanel()
{
    tabs.clearTabs();
}

bool CtrlPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = acidPanel.setAttachments (apvts);
    // The call stands left of &&, so a failed panel does not stop the later ones from being bound.
    ok = darkPanel.setAttachments (apvts) && ok;
    ok = m5816Panel.setAttachments (apvts) && ok;
    ok = step16Panel.setAttachments (apvts) && ok;
    ok = hexaPanel.setAttachments (apvts) && ok;
    ok = euclidPanel.setAttachments (apvts) && ok;
    return ok;
}

void CtrlPanel::showMode (int mode)
{
    if (juce::isPositiveAndBelow (mode, numModes))
        tabs.setCurrentTabIndex (mode, false);
}

void CtrlPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void CtrlPanel::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    tabs.setTabBarDepth (0);
    tabs.setBounds (getLocalBounds().reduced (1));
}
