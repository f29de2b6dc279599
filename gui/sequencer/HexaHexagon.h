#pragma once

#include "gui/base/ModulatableKnob.h"
#include "gui/sequencer/RndRstButton.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"

// Pitch knob of one Hexa cell ("hexa_pitch" 1..7, 0..12): its main knob shows the pitch
// as a note name of the current scale (property "Pitch"); the two modulation circles sit
// at the ends of the strip below it. Transparent, so the hexagon figure shows behind it.
class HexaSeq_Knob : public VykModulatableKnob
{
public:
    HexaSeq_Knob();

    void paint (juce::Graphics&) override {}
    void resized() override;
    void colorMapping() override;
    // Sets the note name again from the current value (after the scale changed).
    void scaleIsUpdated();
};

// The square right-hand area of the Hexa editor: hexagon outline with spokes, seven round
// cells with their pitch knobs, numbered LEDs, the dot on the playing cell, and the
// randomise button. The figure is drawn into a cached image at each layout.
class HexaSeq_HexaPanel : public VykMarquill2_GuiBase
{
public:
    static constexpr int numCells = 7;

    explicit HexaSeq_HexaPanel (const juce::Value& stepPos);
    ~HexaSeq_HexaPanel() override;

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    // The running cell moved: the dot follows (only while the panel is showing).
    void valueChanged (juce::Value&) override;
    void colorMapping() override;

    // Binds knob k to "hexa_pitch" k + 1 and its slots. False when an ID is missing.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void calcGuiBaseStuff();
    void createImg (juce::RectangleList<float> cells);

    // Looks first: the children below hold them.
    juce::SharedResourcePointer<VykCLAF_HexaKnob> knobLook;
    juce::SharedResourcePointer<VykCLAF_HexaStepLedLabel> ledLook;
    juce::SharedResourcePointer<VykCLAF_RcButton2> buttonLook;
    juce::RectangleList<float> cellRects, ledRects;
    std::array<HexaSeq_Knob, numCells> knobs;
    juce::Label indicator;
    VykRndRstButton randomButton;
    juce::Image figure;
    juce::Value stepValue;
    juce::CriticalSection imageLock;
};
