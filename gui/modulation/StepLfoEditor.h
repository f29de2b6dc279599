#pragma once

#include "gui/modulation/StepLfoRows.h"
#include "plugin/ParamBase.h"
#include "gui/base/ParamAttachments.h"
#include "gui/base/PresetLink.h"

class VykMod_StepLfoPanel;

// A randomise ("R") / clear ("C") pair for one edit target of the step-LFO editor
// (0 values, 1 shapes, 2 on/off, 3 rates); it hands the request to the editor frame.
class VykMod_RndRstButton : public VykMarquill2_GuiBase
{
public:
    VykMod_RndRstButton();
    void paint (juce::Graphics&) override;
    void resized() override;
    void updateCompColor() override;

    juce::SharedResourcePointer<VykMod2_CLAF_FlatPushButton> look;
    juce::TextButton randomizeButton { "R" }, clearButton { "C" };
    int targetIndex = 0;
};

// The bottom strip of the step-LFO editor: preset menu button, loop speed, start, size,
// swing, step-rate mode, the four randomise/clear pairs and the two shift arrows.
class VykStepLfo_ControlPanel : public VykMarquill2_GuiBase
{
public:
    VykStepLfo_ControlPanel();
    ~VykStepLfo_ControlPanel() override;

    void setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& startId, const juce::String& sizeId,
                        const juce::String& speedId, const juce::String& stepRateModeId, const juce::String& swingId);
    void initializeVtState();
    void setValueTreeState (juce::ValueTree tree);
    void updateValueTreeState();
    // Shifts every per-step row inside the pattern window (0 towards step 1, 1 towards 16).
    void shift (int direction);
    // Start and size, truncated and limited to 0..15.
    juce::Point<int> window() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateCompColor() override;

    juce::ValueTree rowTree;
    // Looks come before the controls that use them, so they outlive them.
    juce::SharedResourcePointer<VykMod2_CLAF_NumbBoxSlider2> numbBoxLook;
    juce::SharedResourcePointer<VykMod2_CLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<VykMod2_CLAF_FlatPushButton> pushLook;
    juce::SharedResourcePointer<VykMod2_CLAF_MenuButton> menuButtonLook;
    juce::SharedResourcePointer<VykMod2_CLAF_StepRateModeButton> modeLook;
    juce::Slider startSlider, sizeSlider, swingSlider;
    juce::ComboBox loopSpeedMenu;
    juce::TextButton shiftLeftButton { "<" }, shiftRightButton { ">" }, stepRateModeButton, menuButton;
    VykMod_RndRstButton rndRstPairs[4];

    static const juce::StringArray& speedLabels();

private:
    VykMod_StepLfoPanel* frame() const { return findParentComponentOfClass<VykMod_StepLfoPanel>(); }

    juce::OwnedArray<vyk::SliderAttachment> sliderAttachments;
    std::unique_ptr<vyk::ComboBoxAttachment> loopSpeedAttachment;
    std::unique_ptr<vyk::ButtonAttachment> stepRateModeAttachment;
    juce::Rectangle<int> captionSpd, captionMode, captionTargets[4];
};

// Presets (".vykrillo3", root "rillo3") and clipboard text (root "steplfo") of the
// step-LFO editor. Owns the five rows; each preset or clipboard tree holds their row
// trees as children 0..4 in this order.
class VykStepLfo_PresetMenuHandler
{
public:
    explicit VykStepLfo_PresetMenuHandler (VykMod_StepLfoPanel& owner);
    virtual ~VykStepLfo_PresetMenuHandler() = default;

    juce::PopupMenu getMyPresetMenu();
    void presetMenuHandler (int result);
    void presetSaveHandler (int result);
    // Loads entry `index` of the listed files. False, changing nothing, for a file that is
    // refused (gone, no regular file, too large, no XML); a file that loads becomes the
    // editor's Save target.
    bool presetLoadHandler (int index);
    void getStateAsString (juce::String& text);
    // Gives each row its child of the element (by position); missing children leave their
    // row alone. Returns whether anything was loaded.
    bool loadFromXml (const juce::XmlElement& xml);
    juce::String presetFolder() const;

    // The step-LFO preset Save writes over: the file last loaded or saved with "Save
    // as...", while the editor holds what came from it.
    VykPresetLink presetLink { VykStateArrivals::everythingElse };
    juce::String lastSaveFolder;
    juce::StringArray presetPaths;
    juce::Value presetNameValue;
    const juce::String presetExtension { ".vykrillo3" };

    VykStepLfo_StepPanel stepPanel { 0 };
    VykStepLfo_LockButtonPanel lockPanel;
    VykStepLfo_StepRatePanel ratePanel;
    VykStepLfo_StepOnOffPanel onOffPanel;
    VykStepLfo_ControlPanel controlPanel;

protected:
    juce::XmlElement rowsAsXml (const juce::String& rootTag);
    void saveAsDialog();
    // Writes the five rows into `file` as "Save as..." does (with the file's name as
    // "presetname") and makes that name the preset name. False when the write failed.
    bool writePresetTo (const juce::File& file);

    VykMod_StepLfoPanel& owner;
};

// The step-LFO editor of one modulation unit (the "SLFO" page of the unit editor):
// shape palette, step bars, lock, rate and on/off rows and the control strip.
// Built with the unit's StepLfoData and unit index 0..3; setAttachments binds the
// "mod<N>_slfo_*" parameters and returns whether they all exist. Randomise and clear act on the unlocked steps of the
// pattern window.
class VykMod_StepLfoPanel : public VykStepLfo_PresetMenuHandler, public VykMarquill2_GuiBase
{
public:
    VykMod_StepLfoPanel (StepLfoData<float>& data, int unitIndex);
    ~VykMod_StepLfoPanel() override;

    // False (and nothing bound) when any of the unit's step-LFO IDs is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState& state, int unitIndex);
    void trigRdnRst (int target, bool randomise, float amount);
    void openPopupMenu();
    // Answer of the overwrite question: 0 overwrite, 1 save as a new file.
    void calloutBoxButtonIsClicked (int answer) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int) override;
    void resize_guiBounds() override;

    VykStepLfo_WaveSelectPanel2 waveSelectPanel;
    std::array<bool, 16> lockList {};
    juce::Random rng;
    VykParamRandomizer randomizer;
    // Tests fix the generators; otherwise every randomise reseeds them from the system.
    bool reseedFromSystem = true;

private:
    StepLfoData<float>& stepLfoData;
    juce::Rectangle<int> areas[6];
};
