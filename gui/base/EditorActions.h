#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <tuple>

class PluginSettingState;

// What the panels of the areas may ask of the editor they are shown in: the few
// actions that reach beyond their own panel. The plug-in editor implements all of them;
// a stand-in editor may implement only those it needs, the others do nothing. A panel
// finds the actions with VykEditorActions::find, and outside an editor (a panel on its
// own, a pop-up on the desktop) finds none and does nothing. Message thread only.
class VykEditorActions
{
public:
    virtual ~VykEditorActions() = default;

    // The actions of the editor `c` is shown in, or nullptr.
    static VykEditorActions* find (const juce::Component& c) { return c.findParentComponentOfClass<VykEditorActions>(); }
    // The component of the editor `c` is shown in, or nullptr.
    static juce::Component* editorComponentOf (const juce::Component& c)
    {
        auto* actions = find (c);
        return actions != nullptr ? actions->getEditorComponent() : nullptr;
    }
    // The settings of the editor `c` is shown in, or nullptr.
    static PluginSettingState* settingsOf (const juce::Component& c)
    {
        auto* actions = find (c);
        return actions != nullptr ? actions->getSettings() : nullptr;
    }

    // The editor's own component (the implementing component itself by default):
    // call-outs and the editor's floating windows go on it.
    virtual juce::Component* getEditorComponent() { return dynamic_cast<juce::Component*> (this); }
    // The plug-in's settings (preset folders), saved with updateAndSaveSettingFile.
    virtual PluginSettingState* getSettings() { return nullptr; }

    // Windows the editor hosts.
    virtual void openMidiMapWndw() {}
    virtual void closeMidiMapWndw() {}
    virtual void closeModFloatWndw() {}
    virtual void closeMessageWndw() {}

    // Randomises (or resets, `reset`) row `target` of sequencer mode `mode`; `flag` is the
    // row's bank flag, `lockedSteps` the steps the randomiser keeps.
    virtual void randomiseSeqRow (int /*mode*/, int /*target*/, int /*reset*/, bool /*flag*/, juce::uint32 /*lockedSteps*/) {}
    // Shifts the step values of `mode` by one step: left for 0, right otherwise.
    virtual void rotateStepValues (int /*mode*/, int /*direction*/) {}
    // Publishes the scale effect's mapping to the sequencer's note names.
    virtual void publishScale (std::array<int, 12> /*table*/, std::tuple<int, bool> /*rootAndShift*/) {}
    // Copies pattern snapshot `from` over snapshot `to`.
    virtual void copySnapshot (int /*from*/, int /*to*/) {}
    // The recorder's last finished take (empty when there is none).
    virtual juce::MidiMessageSequence copyFinishedTake() { return {}; }
};
