#pragma once

// Stand-ins for the step-LFO and envelope editors of the floating modulation window
// until those editors exist: an empty page with the operations the unit editor calls.
// Replace them by the real panels.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"
#include "engines/modulation/StepLfoData.h"
#include "engines/modulation/MpeData.h"

class VykModPlaceholderPage : public VykMarquill2_GuiBase
{
public:
    VykModPlaceholderPage (const juce::String& title, int unit) : caption (title)
    {
        unitIndex = juce::jlimit (0, 3, unit);
        setOpaque (true);
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (fixedColor (89));
        g.setColour (fixedColor (94 + unitIndex));
        g.setFont (juce::Font ("SemiBold", juce::jmax (1.0f, (float) getHeight() * 0.08f), juce::Font::bold));
        g.drawText (caption, getLocalBounds(), juce::Justification::centred);
    }

private:
    juce::String caption;
};

class VykMod_StepLfoPanel : public VykModPlaceholderPage
{
public:
    VykMod_StepLfoPanel (StepLfoData<float>&, int unit) : VykModPlaceholderPage ("Step LFO", unit) {}
    bool setAttachments (juce::AudioProcessorValueTreeState&, int) { return true; }
};

class VykMod2_MpePanel : public VykModPlaceholderPage
{
public:
    VykMod2_MpePanel (MpeData<float>&, int unit) : VykModPlaceholderPage ("Envelope", unit) {}
    bool setAttachment (juce::AudioProcessorValueTreeState&, int) { return true; }
    // Reloads the points from the model after a load.
    void presetChanged() { ++presetChangeCount; }
    // Clears every point.
    void initButtonClicked() { ++initCount; }

    int presetChangeCount = 0, initCount = 0;
};
