#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/DraggableItem.h"
#include "gui/base/MomentaryButton.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/base/ParamAttachments.h"

// Macro knob k (0..3) with its drag handle "Macro" + (k + 1); writes "mod_macro" + (k + 1).
class VykMarq2_MacroKnobUnit : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_MacroKnobUnit (int k);
    ~VykMarq2_MacroKnobUnit() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::SharedResourcePointer<VykCLAF_MacroKnob> knobLook;
    const int index;
    DraggableItemBase dragHandle;
    juce::Slider knob;

private:
    std::unique_ptr<vyk::SliderAttachment> attachment;
};

class VykMarq2_MacroKnobPanel : public VykMarquill2_GuiBase
{
public:
    VykMarq2_MacroKnobPanel();
    void paint (juce::Graphics&) override;
    void resized() override;

    std::array<std::unique_ptr<VykMarq2_MacroKnobUnit>, 4> units;
};

// The macro button: a left press switches it on (momentary) or over (toggle); in
// momentary mode the release switches it off again. Other presses do nothing.
class VykMarq2_MacroMomentaryButton : public MomentaryButton
{
public:
    using MomentaryButton::MomentaryButton;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool pressed = false;
};

// Macro button k (0..3) with its label and drag handle "Macro" + (k + 5); writes
// "mod_macro" + (k + 5).
class VykMarq2_MacroButtonUnit : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_MacroButtonUnit (int k);
    ~VykMarq2_MacroButtonUnit() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // Momentary (on while held) or toggle (each click switches), with the tooltip saying
    // which.
    void setMomentary (bool);

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::SharedResourcePointer<VykCLAF_MacroButton> buttonLook;
    juce::SharedResourcePointer<VykCLAF_MacroButtonLabel> labelLook;
    const int index;
    DraggableItemBase dragHandle;
    VykMarq2_MacroMomentaryButton button;
    juce::Label nameLabel;

private:
    std::unique_ptr<vyk::ButtonAttachment> attachment;
};

// The four macro buttons; each is momentary or toggle by the UI-state property
// "macrobutton_mode" + (k + 1) (0 momentary, anything else toggle).
class VykMarq2_MacroButtonPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_MacroButtonPanel (juce::ValueTree uiState);

    // Re-reads the button modes.
    void presetChanged();
    void paint (juce::Graphics&) override;
    void resized() override;

    std::array<std::unique_ptr<VykMarq2_MacroButtonUnit>, 4> units;

private:
    void readModes();
    juce::ValueTree ui;
};
