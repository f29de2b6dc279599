/*
 * Lays out four unit tiles, the macro knobs and the macro buttons, and moves the level bars. On
 * each tick of levelTimer, timerCallback copies the units' levels from modSig into the tiles. The
 * timer's condition reads the tiles' power buttons, so the tiles report every switch back to it.
 * modSig is held by reference and must outlive this panel.
 */
#include "gui/modulation/ModMainPanel.h"

VykMarq2_ModMainPanel::VykMarq2_ModMainPanel (juce::ValueTree uiState, ModSigState& state)
    : macroButtons (uiState), modSig (state)
{
    for (int u = 0; u < 4; ++u)
    {
        tiles[(size_t) u] = std::make_unique<VykMarq2_ModUnitPanel> (u);
        // Switching a unit can change the answer of the condition set below, so the timer is told
        // to look again.
        tiles[(size_t) u]->onPowerChanged = [this]
        { levelTimer.update(); };
        addAndMakeVisible (*tiles[(size_t) u]);
    }
    addAndMakeVisible (macroKnobs);
    addAndMakeVisible (macroButtons);
    setOpaque (true);
    levelTimer.setCondition ([this]
                             {
        for (auto& t : tiles)
            if (t->powerButton.getToggleState())
                return true;
        return false; });
}

VykMarq2_ModMainPanel::~VykMarq2_ModMainPanel()
{
    stopTimer (0);
}

bool VykMarq2_ModMainPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    bool ok = true;
    for (auto& t : tiles)
        ok = t->setAttachments (state) && ok;
    for (auto& k : macroKnobs.units)
        ok = k->setAttachments (state) && ok;
    for (auto& b : macroButtons.units)
        ok = b->setAttachments (state) && ok;
    return ok;
}

void VykMarq2_ModMainPanel::presetChanged()
{
    macroButtons.presetChanged();
}

void VykMarq2_ModMainPanel::timerCallback (int)
{
    // False as well when a parent is hidden, so no bar images are rebuilt unseen.
    if (! isShowing())
        return;
    for (int u = 0; u < 4; ++u)
        tiles[(size_t) u]->levelBar.setCurVal (modSig.get (u));
}

void VykMarq2_ModMainPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const int a = (int) (h * 0.012);
    const int top = a, H = juce::jmax (h - 2 * a, 0), W = juce::jmax (w, 0);

    // Example for W = 1000: r = 580 goes to the macros and L = 420 to the tiles. These are 99 wide
    // with gaps of 7 and start at x = 1, 107, 213 and 319.
    const int r = juce::jmin (W, (int) (W * 0.58));
    const int L = W - r;
    const int tw = (int) (L * 0.236), g = (int) (L * 0.018);
    tileRects.clear();
    int x = (L - 3 * g - 4 * tw) / 2;
    for (int k = 0; k < 4; ++k)
    {
        const juce::Rectangle<int> rect (x, top, tw, H);
        // Empty rectangles are left out, so an index matches its tile only when all four were
        // added. resized checks for that and otherwise leaves the tiles where they are.
        if (! rect.isEmpty())
            tileRects.add (rect);
        x += tw + g;
    }

    const int m = juce::jmax ((int) (r * 0.01), 1);
    const int R = r - juce::jmin (r, m);
    const int kw = juce::jmin (R, (int) (R * 0.55));
    const int kx = W - r + juce::jmin (r, m);
    knobPanelRect = { kx, top, kw, H };
    const int bx = kx + kw + juce::jmin (R - kw, m);
    buttonPanelRect = { bx, top, juce::jmax (W - bx, 0), H };
}

void VykMarq2_ModMainPanel::resized()
{
    resize_guiBounds();
    if (tileRects.size() == 4)
        for (int k = 0; k < 4; ++k)
            tiles[(size_t) k]->setBounds (tileRects[k]);
    macroKnobs.setBounds (knobPanelRect);
    macroButtons.setBounds (buttonPanelRect);
}

void VykMarq2_ModMainPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}
