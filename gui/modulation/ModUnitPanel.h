#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/DraggableItem.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/base/ParamAttachments.h"

// Level bar of a unit tile: the published level (0..1) as a bar from the left edge.
class ModSigDispCom : public juce::Component
{
public:
    ModSigDispCom();

    // Shows a new level (clamped to 0..1; a non-finite level reads 0). Nothing happens
    // when the level has not changed.
    void setCurVal (float level);
    float getCurVal() const noexcept { return curVal; }
    // The cached bar image (rebuilt only when the level or the size changes).
    juce::Image getBarImage() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Colour barColour { 0xff0073a8 }, bgColour { 0xff1e2123 };

private:
    void rebuildImage();

    float curVal = 0.0f;
    juce::Image barImage;
    juce::CriticalSection imageLock;
};

// One tile of the modulation strip: power switch, level bar, the button that opens the
// floating window on this unit and the drag handle "Mod" + unit number.
class VykMarq2_ModUnitPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_ModUnitPanel (int unitIndex);
    ~VykMarq2_ModUnitPanel() override;

    // Binds the power button to "mod_unit" + N + "_onoff"; false when the ID is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState&);

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<VykCLAF_PowerButton2> powerLook;
    juce::SharedResourcePointer<VykCLAF_ModPanelPopupButton> openLook;
    const int unit;
    juce::TextButton powerButton { "Power" }, openButton;
    DraggableItemBase dragHandle;
    ModSigDispCom levelBar;
    // Called after the unit is switched on or off.
    std::function<void()> onPowerChanged;

private:
    // Level bar, drag handle and open button show exactly while the unit is on.
    void applyPowerState();
    void rebuildTileImage();

    juce::Rectangle<int> powerRect, levelRect, openRect, dragRect;
    juce::Path framePath;
    juce::Image tileImage;
    juce::CriticalSection imageLock;
    std::unique_ptr<vyk::ButtonAttachment> powerAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_ModUnitPanel)
};
