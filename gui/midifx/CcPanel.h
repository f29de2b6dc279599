#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/base/VykComboBox.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "engines/midifx/CcData.h"
#include "gui/base/ParamAttachments.h"

// One controller slot of the MIDI CC unit: the value knob, the target controller menu
// (item 0 none, item t controller t - 1), the range ("Rng") and the minimum ("Min").
class CcCtrlUnit : public VykMarquill2_GuiBase
{
public:
    CcCtrlUnit();
    ~CcCtrlUnit() override;

    // Strip k (0..7) edits slot k + 1.
    void setUnitIndex (int k);
    void setAttachments (juce::AudioProcessorValueTreeState&);
    void updateStateFromVt (const juce::ValueTree& tree);
    void initialize();
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }

    // The 129 items of the target menu: "----------", then controllers 0..127 in eight
    // sub-menus of sixteen.
    static void fillTargetMenu (juce::ComboBox&);

    juce::SharedResourcePointer<VykCLAF_CcMenu> menuLook;
    juce::SharedResourcePointer<VykCLAF_MinMaxNumbBoxSlider> boxLook;
    int unitIndex = 0;
    VykComboBox targetMenu;
    juce::Slider rangeBox, minBox;
    VykModulatableKnob knob;
    juce::StringArray keys; // value, _moddep1, _moddep2, _modsrc1, _modsrc2, max, min, target
    std::vector<std::unique_ptr<vyk::SliderAttachment>> sliderAttachments;
    std::unique_ptr<vyk::ComboBoxAttachment> targetAttachment;
};

// Four strips.
class CcPageUnit : public VykMarquill2_GuiBase
{
public:
    CcPageUnit();
    void initialize();
    void calcGuiBaseStuff();
    void paint (juce::Graphics&) override;
    void resized() override { calcGuiBaseStuff(); }

    int pageIndex = 0;
    std::array<CcCtrlUnit, 4> strips;
};

// The two page buttons.
class CcPageButton : public VykMarquill2_GuiBase
{
public:
    CcPageButton();
    ~CcPageButton() override;

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics&) override;
    void resized() override { resize_guiBounds(); }
    void resize_guiBounds() override;

    juce::SharedResourcePointer<VykCLAF_PageButton> look;
    int currentPage = 0;
    juce::Slider pageSlider;
    std::array<juce::TextButton, 2> buttons;
    const juce::StringArray pageNames { "1", "2", "3", "4" };
};

// Panel of the MIDI CC unit: eight controller slots on two pages.
class VykMidiFX_CC : public VykMidiFxPanelBase
{
public:
    explicit VykMidiFX_CC (MidiFxCcData&);
    ~VykMidiFX_CC() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    MidiFxDataModelBase* unitModel() override { return &data; }
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    // Strip k (0..7) of the two pages.
    CcCtrlUnit& strip (int k) { return (k < 4 ? page1 : page2).strips[(size_t) (k & 3)]; }

    juce::SharedResourcePointer<VykCLAF_TabbedComp> tabLook;
    CcPageButton pageSelector;
    CcPageUnit page1, page2;
    juce::TabbedComponent pages { juce::TabbedButtonBar::TabsAtBottom };
    MidiFxCcData& data;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_CC)
};
