#pragma once

// Stand-ins for the Dark and Euclid editors until their own
// panels exist: empty pages of the mode area's fill with the operations the sequencer
// area calls. Replace each class by the real editor.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"
#include "engines/sequencer/EuclidSeqData.h"

class VykSeqModeEditorPlaceholder : public VykMarquill2_GuiBase
{
public:
    explicit VykSeqModeEditorPlaceholder (const juce::Value& stepPos) { stepValue.referTo (stepPos); setOpaque (true); }

    void setAttachments (juce::AudioProcessorValueTreeState&) {}
    void colorMapping() override { bgColor = themeColor (9); repaint(); }
    void paint (juce::Graphics& g) override { g.fillAll (bgColor); }

    juce::Value stepValue;
};

class VykMarq2_DarkPanel : public VykSeqModeEditorPlaceholder { using VykSeqModeEditorPlaceholder::VykSeqModeEditorPlaceholder; };

class VykMarq2_EuclidPanel : public VykSeqModeEditorPlaceholder
{
public:
    VykMarq2_EuclidPanel (EuclidSeqData& data, const juce::Value& stepPos)
        : VykSeqModeEditorPlaceholder (stepPos), euclidData (data) {}

    EuclidSeqData& euclidData;
};
