/*
 * Stacks the editor's areas by cutting nested fractions off the window height, with one layout for
 * a shown bottom panel and one for a hidden one. The UI-state tree is read on each layout pass, so
 * a change to it takes effect at the next pass. Scale changes are stored first and shown later:
 * timer 0 tells the sequencer area, and getScaledPitchVal() answers from the stored mapping.
 * Initialising uses the same timer, so the latest start sets the delay.
 */
#include "gui/shell/MainPanel.h"

VykMarquill2_MainPanel::VykMarquill2_MainPanel (juce::AudioProcessorValueTreeState& params, juce::ValueTree ui,
                                                int colourSet, const juce::Value& stepPos,
                                                const juce::Value& chainerPos, const VykSeqAreaModels& seqModels,
                                                juce::UndoManager& undo, juce::ValueTree midifx,
                                                juce::ValueTree velocurve, juce::ValueTree scale,
                                                const VykRackModels& rackModels, juce::ValueTree midiMapState,
                                                const juce::Value& presetName)
    : rack (params, undo, midifx, velocurve, scale, rackModels, midiMapState),
      menuBar (ui),
      uiState (ui)
{
    setOpaque (true);
    addAndMakeVisible (rack);
    addAndMakeVisible (bottomPanel);
    addAndMakeVisible (menuBar);

    menuBar.setPresetNameSrc (presetName);
    bottomPanel.updateCompColor();

    // Built last, so it lies in front of the others.
    seqArea = std::make_unique<VykMarq2_SeqModeMainPanel> (params, uiState, colourSet, stepPos, chainerPos,
                                                           seqModels, midiMapState);
    addAndMakeVisible (*seqArea);
}

VykMarquill2_MainPanel::~VykMarquill2_MainPanel()
{
    stopTimer (0);
}

bool VykMarquill2_MainPanel::isBottomPanelShown (const juce::ValueTree& tree)
{
    const auto* v = tree.getPropertyPointer ("bottompanel");
    if (v == nullptr)
        return true;
    // Read as the integer value of its text (a stored true reads as 1).
    return v->toString().getIntValue() == 1;
}

void VykMarquill2_MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::windowFill));
}

void VykMarquill2_MainPanel::resized()
{
    resize_guiBounds();
    menuBar.setBounds (menuBounds);
    if (seqArea != nullptr)
        seqArea->setBounds (seqBounds);
    // When the panel is hidden, the layout pass computes no rack or bottom rectangle, so both
    // components keep their last bounds.
    if (isBottomPanelShown (uiState))
    {
        rack.setBounds (rackBounds);
        bottomPanel.setBounds (bottomBounds);
    }
}

void VykMarquill2_MainPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int x = guiBounds.getX(), y = guiBounds.getY(), w = guiBounds.getWidth(), h = guiBounds.getHeight();
    const bool shown = isBottomPanelShown (uiState);
    // The layout pass also switches the rack's visibility, so calling it has an effect beyond the
    // rectangles.
    rack.setVisible (shown);

    if (shown)
    {
        // Each share is cut from what the previous one left, so the parts cannot exceed the
        // height. Example: h = 650 gives m = 24, q = 417, k = 188 and r3 = 21; one pixel is left
        // free above the menu and one below the bottom panel.
        const int m = juce::jmin (h, (int) ((float) h * 0.0375f));
        const int r = h - m;
        const int q = juce::jmin (r, (int) ((float) r * 0.667f));
        const int r2 = r - q;
        const int k = juce::jmin (r2, (int) ((float) r2 * 0.9f));
        const int r3 = r2 - k;
        const int top = juce::jmin (m, 1);
        menuBounds = { x, y + top, w, m - top };
        seqBounds = { x, y + m, w, q };
        rackBounds = { x, y + m + q, w, k };
        bottomBounds = { x, y + m + q + k, w, juce::jmax (r3, 1) - 1 };
    }
    else
    {
        // The fraction is larger because the window is lower: h = 451 gives m = 23, close to the
        // 24 of the full layout. Then q = 420, and the last 8 pixels show this panel's own fill.
        const int m = juce::jmin (h, (int) ((float) h * 0.052875f));
        const int r = h - m;
        const int q = juce::jmin (r, (int) ((float) r * 0.983f));
        const int top = juce::jmin (m, 1);
        menuBounds = { x, y + top, w, m - top };
        seqBounds = { x, y + m, w, q };
    }
}

void VykMarquill2_MainPanel::presetChanged()
{
    if (seqArea != nullptr)
        seqArea->presetChanged();
    rack.presetChanged();
}

void VykMarquill2_MainPanel::reset()
{
    rack.reset();
    // Cancels a pending note-name refresh, so a refresh wanted after a reset must be started after
    // this call.
    stopTimer (0);
}

void VykMarquill2_MainPanel::initButtonClicked()
{
    if (seqArea != nullptr)
        seqArea->initButtonClicked();
    startTimer (0, initRefreshMs);
}

void VykMarquill2_MainPanel::updateScaleStuff (std::array<int, 12> table, std::tuple<int, bool> rootAndFlag)
{
    // Entries outside -1 .. 12 would index outside the names; they read as blocked.
    for (auto& t : table)
        if (t < -1 || t > 12)
            t = -1;
    scaleTable = table;
    scaleRoot = juce::jlimit (0, 11, std::get<0> (rootAndFlag));
    scaleFlag = std::get<1> (rootAndFlag);
    // Restarting the timer merges a burst of updates into one refresh, 100 ms after the last.
    startTimer (0, scaleRefreshMs);
}

int VykMarquill2_MainPanel::getScaledPitchVal (int n) const
{
    const int i = scaleFlag ? n : juce::jmax (n - scaleRoot, -12) + 12;
    // The double modulo keeps the slot in 0..11 for negative n too: -1 becomes 11. Example with
    // root 2, the initial table and the flag off: n = 0 gives i = 10, slot 10 and (10 + 2) % 12 =
    // 0; with the flag on, slot 0 gives 2.
    const int slot = ((i % 12) + 12) % 12;
    return (scaleTable[(size_t) slot] + scaleRoot) % 12;
}

void VykMarquill2_MainPanel::timerCallback (int id)
{
    if (id != 0)
        return;
    stopTimer (0);
    if (seqArea != nullptr)
        seqArea->scaleIsUpdated();
}
