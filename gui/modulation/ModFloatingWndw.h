#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/EditorModels.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/modulation/LfoUnitPanel.h"
#include "gui/modulation/ProbLfoPanel.h"
#include "gui/modulation/SahPanel.h"
#include "gui/modulation/StepLfoEditor.h"
#include "gui/modulation/MpeEditor.h"
#include "gui/base/ParamAttachments.h"

// Type tabs of one unit editor; a tab change applies the type to the unit editor.
class ModTabComp : public juce::TabbedComponent
{
public:
    ModTabComp() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}
    void currentTabChanged (int, const juce::String&) override;
};

// The editor of one modulation unit: tabs "LFO", "PLFO", "SLFO", "MPE", "S&H", bound to
// "mod_unit" + N + "_type"; only the editor of the unit's type is shown.
class VykModUnitPanel : public VykMarquill2_GuiBase
{
public:
    VykModUnitPanel (int unit, LfoData<float>&, ProbLfoData<float>&, StepLfoData<float>&, MpeData<float>&,
                     SahData<float>&);
    ~VykModUnitPanel() override;

    // Binds the type and the five editors; false when any ID is unknown. The running
    // step and the envelope position move only while the unit is on.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // The host transport's running value: the running step and the envelope position
    // move only while it is true.
    void setTransport (const juce::Value& running);
    // After a state load: the envelope shows the loaded points and their name.
    void presetChanged();
    void initButtonClicked();
    // Redraws the LFO display and reloads the envelope points.
    void updateLfoDisp();
    // Applies the current tab as the unit's type.
    void updateModTypeDisp();

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    VykCLAF_TabbedComp tabLook;
    const int unit;
    LfoUnitPanel lfoPanel;
    VykMod_ProbLfoPanel probLfoPanel;
    VykMod_StepLfoPanel stepLfoPanel;
    VykMod2_MpePanel mpePanel;
    VykMod_SahPanel sahPanel;
    ModTabComp typeTabs;
    juce::Slider typeSlider;

private:
    juce::Component* editorForType (int type);
    std::unique_ptr<vyk::SliderAttachment> typeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykModUnitPanel)
};

// Content of the floating modulation window: the editor of the current unit, framed in
// the unit's colour.
class ModFloatingWndw : public VykMarquill2_GuiBase
{
public:
    explicit ModFloatingWndw (const VykSeqAreaModels&);
    ~ModFloatingWndw() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void setTransport (const juce::Value& running);
    // Shows unit 0..3 (out-of-range numbers are limited).
    void setModUnitIndex (int unit);
    int getModUnitIndex() const noexcept { return modUnitIndex; }
    // Clears the envelope points of every unit editor.
    void initButtonClicked();
    // After a state or preset load: the unit editors are told 30 ms later (once per burst).
    void presetChanged();

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int) override;

    juce::TabbedComponent unitTabs { juce::TabbedButtonBar::TabsAtTop };
    std::array<std::unique_ptr<VykModUnitPanel>, 4> unitPanels;

private:
    int modUnitIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModFloatingWndw)
};
