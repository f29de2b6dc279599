#pragma once

#include "gui/base/ModulatableKnob.h"
#include "gui/lookandfeel/LabelLooks.h"

#include <array>
#include <memory>

// The pitch row common to the step-mode editors: per step a pitch control with its two
// modulation slots and the note name under it. The derived row styles and places the
// controls; the knobs and labels here are made and added in step order.
class VykPitchRow : public VykMarquill2_GuiBase
{
public:
    ~VykPitchRow() override;

    // Step n binds to paramPrefix n (1-based) with its two slots.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    // Rotates the step values (with their slots) one step left (0) or right (1).
    void stepShift (int direction);
    void updateNoteNames();

    juce::SharedResourcePointer<VykCLAF_SeqPitchLabel> labelLook;
    std::array<std::unique_ptr<VykModulatableKnob>, 16> knobs;
    std::array<juce::Label, 16> labels;
    juce::RectangleList<int> baseList;

protected:
    explicit VykPitchRow (const juce::String& paramPrefix);

private:
    const juce::String paramPrefix;
};
