#pragma once

#include "gui/base/GuiBase.h"

// The thin strip above a 16-step editor's rows: numbers the 16 step columns, frames the
// beats (steps 1, 5, 9, 13) and lights the step the engine plays. It follows the
// processor's running-step value (0..15, or -1 for none) while it is showing; painting
// only draws a cached image.
class VykStepLedPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykStepLedPanel (const juce::Value& stepPos);
    ~VykStepLedPanel() override;

    void setBaseBoundsList (const juce::RectangleList<int>&);
    void calcGuiBaseStuff();
    void createBgImage (const juce::RectangleList<int>& cells);
    // The numbers 1..16 in their cells, at 0.89 of the first cell's height.
    static void drawStepNumbers (juce::Graphics&, const juce::RectangleList<int>& cells);
    void createImage (int step, const juce::RectangleList<int>& cells);
    void valueChanged (juce::Value&) override;
    void colorMapping() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    // The lit step for a delivered value: at most 15, negative values none (-1).
    static int clampStep (int value) noexcept { return value < 0 ? -1 : juce::jmin (value, 15); }

    juce::RectangleList<int> baseList, cells;
    juce::Value stepValue;
    juce::Colour ledOffColour { 0xff202020 };
    juce::Image ledImage, bgImage;
    int litStep = -1;
    juce::CriticalSection imageLock;
};

class AcidSeq_StepLedPanel : public VykStepLedPanel
{
public:
    explicit AcidSeq_StepLedPanel (const juce::Value& v) : VykStepLedPanel (v) { setPaintingIsUnclipped (true); }
};

class M5816Seq_StepLedPanel : public VykStepLedPanel
{
public:
    explicit M5816Seq_StepLedPanel (const juce::Value& v) : VykStepLedPanel (v) { setOpaque (true); }
};

class Step16Seq_StepLedPanel : public VykStepLedPanel
{
public:
    explicit Step16Seq_StepLedPanel (const juce::Value& v) : VykStepLedPanel (v) { setOpaque (true); }
};
