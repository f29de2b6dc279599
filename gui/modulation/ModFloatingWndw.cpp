/*
 * Shows four unit editors as pages of a tab component without a visible bar, and inside each of
 * them five type editors behind visible tabs. The type moves in a circle: the parameter drives
 * typeSlider, the slider's callback selects a tab, the tab change calls updateModTypeDisp, and
 * that writes the index back to the slider. The circle ends when the slider and the tab already
 * hold the same index. Pages are members of the panels, not property of the tabs, so the
 * destructors take the tabs apart before the pages go. Load notifications pass through timer 0 of
 * the window before they reach the units.
 */
#include "gui/modulation/ModFloatingWndw.h"
#include "core/ChoiceNames.h"
#include "gui/modulation/ModAttach.h"
#include "core/UnitParams.h"

namespace
{
// Entry t names the tab that shows editorForType (t), so both must keep the same order.
const juce::StringArray& typeNames = vykchoices::modTypes();
}

// While the constructor adds the first tab, typeTabs has no parent yet. The lookup then finds
// nothing and the type is left alone.
void ModTabComp::currentTabChanged (int, const juce::String&)
{
    if (auto* owner = findParentComponentOfClass<VykModUnitPanel>())
        owner->updateModTypeDisp();
}

//==============================================================================
VykModUnitPanel::VykModUnitPanel (int unitIndex_, LfoData<float>& lfo, ProbLfoData<float>& plfo,
                                  StepLfoData<float>& slfo, MpeData<float>& mpe, SahData<float>& sah)
    : unit (juce::jlimit (0, 3, unitIndex_)),
      lfoPanel (lfo, unit),
      probLfoPanel (plfo, unit),
      stepLfoPanel (slfo, unit),
      mpePanel (mpe, unit),
      sahPanel (sah, unit)
{
    // unit is declared before the five panels, so they were already built with the limited number:
    // 7 becomes 3.
    unitIndex = unit;
    for (int t = 0; t < 5; ++t)
        editorForType (t)->setVisible (false);

    // The last argument keeps the tabs from deleting the editors, which are members of this panel.
    // A tab's position is also the value of the type parameter.
    for (int t = 0; t < 5; ++t)
        typeTabs.addTab (typeNames[t], fixedColor (vykcolor::tabBackground), editorForType (t), false);
    typeTabs.setOutline (0);
    addAndMakeVisible (typeTabs);
    typeTabs.setLookAndFeel (&tabLook);

    const auto unitColour = fixedColor (vykcolor::modUnitColors + unit);
    tabLook.setColour (juce::TabbedButtonBar::tabOutlineColourId, fixedColor (vykcolor::tabBackground));
    auto& bar = typeTabs.getTabbedButtonBar();
    bar.setColour (juce::TabbedButtonBar::frontTextColourId, unitColour);
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, unitColour);
    for (int t = 0; t < bar.getNumTabs(); ++t)
        if (auto* b = bar.getTabButton (t))
            b->setColour (juce::TextButton::buttonColourId, unitColour.darker (0.57f));
    setOpaque (true);
}

VykModUnitPanel::~VykModUnitPanel()
{
    // The attachment goes first, so that no parameter change can select a tab while the tabs are
    // being cleared.
    typeAttachment.reset();
    typeTabs.setLookAndFeel (nullptr);
    typeTabs.clearTabs();
}

// Never returns nullptr: 0 and every number outside 1..4 give the LFO editor, so callers use the
// result unchecked.
juce::Component* VykModUnitPanel::editorForType (int type)
{
    switch (type)
    {
        case 1:
            return &probLfoPanel;
        case 2:
            return &stepLfoPanel;
        case 3:
            return &mpePanel;
        case 4:
            return &sahPanel;
        default:
            return &lfoPanel;
    }
}

bool VykModUnitPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    bool ok = true;
    // Without this reset the old attachment would live until the new one had been built, and both
    // would act on typeSlider.
    typeAttachment.reset();
    typeAttachment = vykmod::attach<vyk::SliderAttachment> (
        state, vykparams::idOf<vykparams::ModGlobal> (vykparams::ModGlobal::type + unit), typeSlider, ok);
    typeSlider.onValueChange = [this]
    {
        typeTabs.setCurrentTabIndex (juce::jlimit (0, 4, (int) typeSlider.getValue()), true);
    };
    // The call stands left of && so that each editor is bound even after an earlier one has
    // failed.
    ok = lfoPanel.setAttachments (state, unit) && ok;
    ok = probLfoPanel.setAttachments (state, unit) && ok;
    ok = stepLfoPanel.setAttachments (state, unit) && ok;
    ok = mpePanel.setAttachment (state, unit) && ok;
    ok = sahPanel.setAttachment (state, unit) && ok;
    // onValueChange was assigned after the attachment was made, so the type taken over while
    // binding is applied here.
    typeTabs.setCurrentTabIndex (juce::jlimit (0, 4, (int) typeSlider.getValue()), true);

    if (state.getParameter (vykparams::idOf<vykparams::ModGlobal> (vykparams::ModGlobal::onoff + unit)) != nullptr)
    {
        const auto on = state.getParameterAsValue (vykparams::idOf<vykparams::ModGlobal> (vykparams::ModGlobal::onoff + unit));
        stepLfoPanel.stepPanel.stepTimer.whileTrue (on);
        mpePanel.envPanel.posBar.posTimer.whileTrue (on);
    }
    return ok;
}

void VykModUnitPanel::setTransport (const juce::Value& running)
{
    stepLfoPanel.stepPanel.stepTimer.whileTrue (running);
    mpePanel.envPanel.posBar.posTimer.whileTrue (running);
}

// Example: a click on the fourth tab gives t = 3. The slider is set to 3, only mpePanel stays
// visible and enabled, and the slider's later callback selects tab 3 again, which changes nothing.
void VykModUnitPanel::updateModTypeDisp()
{
    const int t = typeTabs.getCurrentTabIndex();
    // Clearing the tabs in the destructor selects index -1 and leads here too.
    if (t < 0)
        return;
    typeSlider.setValue (t, juce::sendNotificationAsync);
    for (int k = 0; k < 5; ++k)
    {
        auto* e = editorForType (k);
        e->setVisible (k == t);
        e->setEnabled (k == t);
    }
    lfoPanel.controlPhasePosUpdateTimer (t == 0);
}

// A child's visible flag doesn't follow its parent's. All five editors are therefore hidden
// explicitly, and only the current tab's page is shown again with the panel.
void VykModUnitPanel::visibilityChanged()
{
    for (int k = 0; k < 5; ++k)
        editorForType (k)->setVisible (false);
    if (isVisible())
        if (auto* page = typeTabs.getCurrentContentComponent())
            page->setVisible (true);
}

void VykModUnitPanel::presetChanged()
{
    mpePanel.presetChanged();
    mpePanel.stateArrived();
}

void VykModUnitPanel::initButtonClicked()
{
    mpePanel.initButtonClicked();
}

void VykModUnitPanel::updateLfoDisp()
{
    lfoPanel.updateWaveDisp();
    mpePanel.presetChanged();
}

void VykModUnitPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    typeTabs.setTabBarDepth ((int) (getHeight() * 0.105));
}

void VykModUnitPanel::resized()
{
    resize_guiBounds();
    // The jmax keeps the size from going negative: a width of 1 gives 0. The margin of one pixel
    // leaves the unit colour from paint visible as a frame.
    typeTabs.setBounds (1, 1, juce::jmax (getWidth(), 2) - 2, juce::jmax (getHeight(), 2) - 2);
}

void VykModUnitPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::modUnitColors + unit));
}

//==============================================================================
ModFloatingWndw::ModFloatingWndw (const VykSeqAreaModels& m)
{
    for (int u = 0; u < 4; ++u)
    {
        const auto i = (size_t) u;
        unitPanels[i] = std::make_unique<VykModUnitPanel> (u, m.lfo[i], m.probLfo[i], m.stepLfo[i], m.mpe[i], m.sah[i]);
        unitTabs.addTab (juce::String (u + 1), themeColor (vykcolor::panelBackground), unitPanels[i].get(), false);
        // Adding the first tab makes its page visible. All pages stay hidden until setModUnitIndex
        // picks one.
        unitPanels[i]->setVisible (false);
    }
    unitTabs.setTabBarDepth (0);
    unitTabs.setOutline (0);
    addAndMakeVisible (unitTabs);
    setOpaque (true);
}

ModFloatingWndw::~ModFloatingWndw()
{
    // A pending callback would run through unitPanels, so the timer stops before they are
    // released. The tabs let go of the pages before these are deleted.
    stopTimer (0);
    unitTabs.clearTabs();
    for (int u = 3; u >= 0; --u)
        unitPanels[(size_t) u].reset();
}

bool ModFloatingWndw::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    bool ok = true;
    for (auto& p : unitPanels)
        ok = p->setAttachments (state) && ok;
    return ok;
}

void ModFloatingWndw::setTransport (const juce::Value& running)
{
    for (auto& p : unitPanels)
        p->setTransport (running);
}

// All four units refresh their displays, the hidden ones included, so a unit is up to date when it
// is shown next.
void ModFloatingWndw::setModUnitIndex (int unit)
{
    modUnitIndex = juce::jlimit (0, 3, unit);
    unitTabs.setCurrentTabIndex (modUnitIndex, true);
    for (int k = 0; k < 4; ++k)
    {
        unitPanels[(size_t) k]->setVisible (k == modUnitIndex);
        unitPanels[(size_t) k]->updateLfoDisp();
    }
    repaint();
}

void ModFloatingWndw::initButtonClicked()
{
    for (auto& p : unitPanels)
        p->initButtonClicked();
}

void ModFloatingWndw::presetChanged()
{
    // Starting a running timer restarts its countdown: calls at 0, 10 and 20 ms lead to one
    // callback at about 50 ms.
    startTimer (0, 30);
}

void ModFloatingWndw::timerCallback (int id)
{
    if (id != 0)
        return;
    // The timer would repeat by itself; stopping it makes it fire once per burst.
    stopTimer (0);
    for (auto& p : unitPanels)
        p->presetChanged();
}

void ModFloatingWndw::resized()
{
    unitTabs.setTabBarDepth (0);
    unitTabs.setBounds (2, 2, juce::jmax (getWidth(), 4) - 4, juce::jmax (getHeight(), 4) - 4);
}

void ModFloatingWndw::paint (juce::Graphics& g)
{
    const auto colour = fixedColor (vykcolor::modUnitColors + modUnitIndex);
    g.fillAll (colour);
    g.setColour (colour.darker (0.8f));
    // The border is 4 pixels thick, but the tabs begin 2 pixels in and cover its inner half.
    g.drawRect (getLocalBounds().toFloat(), 4.0f);
}
