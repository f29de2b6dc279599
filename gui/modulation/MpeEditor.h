#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/modulation/MpeEnvEditor.h"
#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/base/ParamAttachments.h"
#include "gui/base/PresetLink.h"

class VykMod2_MpePanel;

// The preset bar of the envelope editor: previous arrow, the preset name (opens the
// preset menu), next arrow.
class VykMPE_PresetPanel : public VykMarquill2_GuiBase
{
public:
    VykMPE_PresetPanel();
    ~VykMPE_PresetPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void updateCompColor() override;
    void resize_guiBounds() override;

    juce::TextButton prevButton { "<" }, nextButton { ">" }, nameButton { "Preset" };
    juce::Value presetNameValue;

private:
    juce::SharedResourcePointer<VykMod2_CLAF_PresetButton> look;
};

// The controls and the preset work of the envelope editor: the envelope panel, the preset
// bar, the three speed controls, the current preset file and the listed files. The
// envelope modulator panel derives from it first.
class VykMPE_PresetMenuHandler
{
public:
    VykMPE_PresetMenuHandler (MpeData<float>& data, int unitIndex, VykMod2_MpePanel& owner);
    virtual ~VykMPE_PresetMenuHandler() = default;

    juce::PopupMenu getMyPresetMenu();
    void presetMenuHandler (int id);
    void presetSaveHandler (int id);
    // Loads entry `index` of the listed files. False, changing nothing, for a file that is
    // refused (gone, no regular file, too large, no XML, no usable point); a file that
    // loads becomes the envelope's Save target.
    bool presetLoadHandler (int index);
    int presetSelectArrow (bool next, const juce::String& currentPath);

    // The envelope preset folder of the plug-in's settings; empty outside an editor.
    juce::String presetFolder() const;

    VykMPE_EnvPanel envPanel;
    VykMPE_PresetPanel presetPanel;
    juce::ComboBox syncRateBox;
    juce::Slider freeRateSlider;
    juce::TextButton syncButton;
    // The envelope preset Save writes over: the file last loaded or saved, while the
    // envelope holds what came from it (clearing the points ends it, as any load from
    // elsewhere does).
    VykPresetLink presetLink { VykStateArrivals::everythingElse };
    juce::StringArray presetFiles;
    juce::Value presetNameValue;
    const juce::String presetFileExtension { ".vykmpe" };

protected:
    // Looks of the speed menu, the free-speed box and the sync switch; the menu look also
    // draws the preset menu.
    juce::SharedResourcePointer<VykMod2_CLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<VykMod2_CLAF_NumbBoxSlider2> numbBoxLook;
    juce::SharedResourcePointer<VykMod2_CLAF_FlatButton> flatLook;

    void saveAsDialog();
    // False when the write failed.
    bool writePresetTo (const juce::File& file);

    VykMod2_MpePanel& ownerPanel;
};

// The multi-point envelope editor of one modulation unit (the "MPE" page of the unit
// editor): the drawn envelope with its play position, the scan speed (free or synced),
// the randomise, clear and shift buttons and the preset bar with its menu.
//
// Built with the unit's MpeData and unit index 0..3; setAttachment binds
// "mod<N>_mpenv_frate", "_srate" and "_sync". presetChanged() reloads the points after a
// state load, initButtonClicked() clears them. The data model's tableValue is the
// trigger: 0 randomises, 1 clears, and the panel then writes -1.
class VykMod2_MpePanel : public VykMPE_PresetMenuHandler, public VykMarquill2_GuiBase
{
public:
    VykMod2_MpePanel (MpeData<float>& data, int unitIndex);
    ~VykMod2_MpePanel() override;

    // False when any of the three IDs is unknown (that control stays unbound).
    bool setAttachment (juce::AudioProcessorValueTreeState& state, int unitIndex);
    void presetChanged() { envPanel.presetChanged(); }
    // After a whole state loaded: the points come from the state and the preset bar shows
    // the name the state gives them ("Preset" for none), unless an envelope preset was
    // loaded since. Save asks for a name.
    void stateArrived();
    // Clears the points; the table and the point tree follow at once, so that a reload
    // still pending from an earlier load cannot bring the old points back.
    void initButtonClicked()
    {
        clearPoints();
        envPanel.pointsField.flushPending();
    }
    // Writes the points, the preset name and the preset path into the point tree.
    void updateValueTree();
    void openPresetMenu (juce::Button* target);

    // Answer of the overwrite question: 0 overwrite, 1 save as a new file.
    void calloutBoxButtonIsClicked (int answer) override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void updateCompColor() override {}
    void resize_guiBounds() override;

    VykMPE_EnvPointsControlField& field() noexcept { return envPanel.pointsField; }

    juce::TextButton actionButtons[4];
    juce::Label speedLabel;
    juce::OwnedArray<vyk::SliderAttachment> sliderAttachments;
    juce::OwnedArray<vyk::ComboBoxAttachment> comboBoxAttachments;
    juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;

    static const juce::StringArray& syncRateLabels();

private:
    friend class VykMPE_PresetMenuHandler;
    void updateSpeedVisibility();
    // One default point, the name "init*": the envelope's preset file is no longer its
    // Save target.
    void clearPoints();

    juce::SharedResourcePointer<VykMod2_CLAF_PresetButton> buttonLook;
    juce::SharedResourcePointer<VykMod2_CLAF_ParamLabel> labelLook;
    MpeData<float>& mpeData;
    juce::Value triggerValue;
    juce::ValueTree stateTree;
    juce::Rectangle<int> envArea, labelArea, speedArea, syncArea, presetArea, buttonAreas[4];
};
