#pragma once

#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/TextButtonLooks.h"

// The "Midi Map" tab: what the MIDI note map does, the button that opens the map editor
// window and an overview image of the three mapped functions (transpose keys, snapshot
// keys, trigger note). It only reads the map; every change of it redraws the image once.
// Message thread only.
class VykMarq2_MidiMapMainPanel : public VykMarquill2_GuiBase,
                                  public juce::ValueTree::Listener
{
public:
    explicit VykMarq2_MidiMapMainPanel (juce::ValueTree midiMapState);
    ~VykMarq2_MidiMapMainPanel() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void handleAsyncUpdate() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();
    // Rebuilds the overview image from the map.
    void createImg();

    // Title and text of column i (0 transpose, 1 snapshot, 2 trigger) as last drawn.
    juce::String getColumnTitle (int i) const { return columnTitles[i]; }
    juce::String getColumnText (int i) const { return columnTexts[i]; }
    int getImageBuildCount() const noexcept { return imageBuildCount; }

    juce::SharedResourcePointer<VykCLAF_MultilineLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_MidiMapButton> buttonLook;
    juce::Rectangle<int> imageArea;
    juce::Array<juce::Rectangle<int>> columns;
    juce::Label descriptionLabel;
    juce::TextButton editorButton { "Map Editor" };
    juce::Image overviewImage;

private:
    int margin = 1, innerHeight = 0, imageBuildCount = 0;
    juce::StringArray columnTitles { "", "", "" }, columnTexts { "", "", "" };
    juce::ValueTree mapTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_MidiMapMainPanel)
};
