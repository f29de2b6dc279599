#pragma once

#include "gui/sequencer/HexaHexagon.h"
#include "gui/sequencer/HexaBars.h"

// The editor page of the Hexa mode: the hexagon of pitch knobs on the right, the three
// weight-bar groups above and the three probability boxes below on the left.
class VykMarq2_HexaPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_HexaPanel (const juce::Value& stepPos);

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    // Binds every control. False when an ID is not a parameter.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // The note names of the seven knobs follow the current scale.
    void scaleIsUpdated();
    void calcGuiBaseStuff();

    juce::Path dividers;
    HexaSeq_MSlider stepAction { 5, 0 }, centerStepAction { 7, 1 }, stepOctave { 5, 2 };
    HexaSeq_HexaPanel hexagon;
    std::array<HexaSeq_NumbBox, 3> boxes;
};
