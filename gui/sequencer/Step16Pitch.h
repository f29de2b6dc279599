#pragma once

#include "gui/sequencer/PitchRow.h"
#include "gui/sequencer/StepColumns.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/LabelLooks.h"

// The Step16 pitch row: per step a vertical pitch bar with its two modulation circles
// under it and the note name below. The bars take no clicks: the row hands a press to
// the bar under the pointer, and a sideways drag moves the stroke from bar to bar, so
// one stroke draws a pitch contour.
class Step16Seq_Pitchx16Panel : public VykPitchRow,
                                public juce::SettableTooltipClient
{
public:
    // Bar n binds to "step16_pitch" n with its two slots.
    Step16Seq_Pitchx16Panel();
    ~Step16Seq_Pitchx16Panel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Index of the first bar whose rectangle holds the point, or -1.
    int barAt (juce::Point<int>) const;

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_Step16StepSlider> barLook;
    juce::RectangleList<int> barList, labelList;
    juce::Slider* currentBar = nullptr;
    int dragRow = 0, dragLeftX = 1, dragRightX = -1;

private:
    // The bar slider of step n and its rectangle in this row.
    juce::Slider& bar (int n) { return knobs[(size_t) n]->knob; }
    juce::Rectangle<int> barBounds (int n) const;
    juce::MouseEvent forBar (const juce::MouseEvent&, juce::Slider&) const;
};
