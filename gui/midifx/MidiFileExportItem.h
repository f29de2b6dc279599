#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include "gui/base/ColorTheme.h"

// The recorder's export icon: a press writes the take as "file.mid" (the recorder's take
// file, VykMarq2_RecorderEngine::midiFileBytes) into the user's private temporary folder
// and starts an external drag of that file to the host. Message thread only.
class DdMidiFileItem : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::SettableTooltipClient
{
public:
    DdMidiFileItem (const juce::String& name, juce::Colour iconColour);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}

    // Copies the take, writes the file and starts the drag. False when no file was
    // written or the drag did not start.
    bool exportAndDrag();

    // The private folder of the export (mode 0700, owned by this user, never a link),
    // created when missing; an invalid File when it cannot be had safely.
    static juce::File privateExportFolder();
    // Writes `bytes` as "file.mid" in the private folder without following links:
    // through a new temporary name that then replaces the target. The file, or an
    // invalid File when nothing was written.
    static juce::File writeExportFile (const juce::MemoryBlock& bytes);
    // The MIDI-file icon fitted into an area.
    static juce::Path midiFileIcon (juce::Rectangle<float> area);

    // Starts the external drag of the files (the operating system's drag and drop);
    // tests replace it.
    static std::function<bool (const juce::StringArray&, juce::Component*)>& dragStarter();

    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    juce::String itemName;
    juce::Colour iconColour, backgroundColour { 0xff202020 };
    juce::Path iconPath;
    juce::Rectangle<int> itemBounds;
    juce::Rectangle<float> itemBoundsF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DdMidiFileItem)
};
