#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include "gui/base/GuiBase.h"
#include "gui/base/VykComboBox.h"
#include "gui/lookandfeel/LookAndFeelBase.h"

// The "Midi Input Map" window: a document window inside the editor whose close button
// asks the editor to hide it.
class MyDocumentWindowForMap : public juce::DocumentWindow
{
public:
    MyDocumentWindowForMap (const juce::String& title, juce::Colour background, int requiredButtons, bool addToDesktop);
    ~MyDocumentWindowForMap() override;

    void closeButtonPressed() override;

private:
    juce::SharedResourcePointer<VykCLAF_Base> defaultLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyDocumentWindowForMap)
};

// The MIDI note map editor: a picture of all 128 keys with a bracket under each assigned
// range, and three choosers for the lowest transpose key, the lowest snapshot key and the
// trigger note. A choice is written at once into the map tree ("----" writes 128,
// unassigned). The choosers are set from the tree only when the panel is built.
// Message thread only.
class VykTevrin2_MidiMapPanel : public VykMarquill2_GuiBase
{
public:
    static constexpr juce::uint32 backgroundArgb = 0xff2e3d4a;
    static constexpr int unassignedId = 129;

    explicit VykTevrin2_MidiMapPanel (juce::ValueTree mapTree);
    ~VykTevrin2_MidiMapPanel() override;

    // Writes the choice of `combo` into the tree and repaints.
    void MapMenuIsChanged (juce::ComboBox* combo);

    void paint (juce::Graphics&) override;
    void resized() override;
    // An open chooser pop-up closes with the window.
    void parentHierarchyChanged() override;

    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
    juce::Rectangle<int> upperArea, lowerArea;
    juce::Rectangle<float> transposeBracket, snapshotBracket, triggerBracket;
    juce::Rectangle<float> noteLabelRow;
    juce::Label labels[3];
    VykComboBox choosers[3];
    const juce::Identifier propertyNames[3] { "midimap_tp", "midimap_snap", "midimap_trig" };
    const juce::Colour background { backgroundArgb };
    juce::ValueTree tree;

    // Bounds of the warning line as last painted.
    juce::Rectangle<int> warningBand;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykTevrin2_MidiMapPanel)
};
