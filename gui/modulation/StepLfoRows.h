#pragma once

#include <algorithm>
#include <array>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "engines/modulation/StepLfoData.h"
#include "gui/base/ParamAttachments.h"
#include "gui/base/MotionTimer.h"

// The per-step rows of the step-LFO editor: the step bars with the shape palette, the
// lock row, the on/off row and the rate row. Every row keeps a row tree (the form in
// which presets and the clipboard carry it), can be dimmed outside the pattern window
// (start step, size = number of further steps, wrapping from step 16 to step 1) and
// rotates its values inside that window by one step. Message thread only.
namespace vykslfo
{
constexpr int numSteps = 16;
// The 13 step shapes, palette order = shape index.
const juce::StringArray& shapeNames();
// A tree property read as a finite number limited to lo..hi; `def` when missing or bad.
double readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double def, double lo, double hi);
// Rotates the window values: direction 0 moves each value one step towards step 1,
// any other direction one step towards step 16 (values wrap inside the window).
template <typename T>
void rotateWindow (std::vector<T>& values, int direction)
{
    const int size = (int) values.size() - 1;
    if (size < 1)
        return;
    const int amount = (direction == 0 && size > 1 ? size : 1) % (size + 1);
    std::rotate (values.begin(), values.end() - amount, values.end());
}
// Step index of window position i.
inline int windowStep (int start, int i) { return (start + i) % numSteps; }
} // namespace vykslfo

// Common part of the per-step rows: the row tree and the step columns copied from the
// step bars.
class VykStepLfo_RowBase : public VykMarquill2_GuiBase, public juce::SettableTooltipClient
{
public:
    juce::ValueTree rowTree;
    juce::Array<juce::Rectangle<int>> columnRects;

protected:
    // The step columns of the editor's step bars, with this row's height.
    void copyColumns();
};

// A bar of one step: shape (text-value suffix "0".."12") scaled by its value.
class IndexSlider : public juce::Slider
{
public:
    IndexSlider() : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox) {}
    int index = 0;
    void paint (juce::Graphics&) override;
};

// A palette button that drags its shape ("steplfo" + index) onto the step bars.
class WaveSelButton : public juce::TextButton
{
public:
    int shapeIndex = 0;
    void mouseDrag (const juce::MouseEvent&) override;
};

// The shape palette: 13 buttons; the lit one is stored in "mod<N>_slfo_wave".
class VykStepLfo_WaveSelectPanel2 : public VykMarquill2_GuiBase, public juce::DragAndDropContainer
{
public:
    explicit VykStepLfo_WaveSelectPanel2 (int unitIndex);
    ~VykStepLfo_WaveSelectPanel2() override;

    // Binds the selection to its parameter and lights the stored shape; from then on the
    // lit button follows the parameter.
    void setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Looks come before the controls that use them, so they outlive them.
    juce::SharedResourcePointer<VykMod2_CLAF_SLfoButton2> shapeLook;
    std::array<WaveSelButton, 13> shapeButtons;
    int selectedShape = 0;
    juce::Slider selectionSlider;

private:
    std::unique_ptr<vyk::SliderAttachment> attachment;
};

// The 16 step bars: press or drag sets the value of the bar under the pointer, palette
// drops set a step's shape, and a highlight follows the engine's running step.
class VykStepLfo_StepPanel : public VykStepLfo_RowBase, public juce::DragAndDropTarget
{
public:
    explicit VykStepLfo_StepPanel (int unitIndex);
    ~VykStepLfo_StepPanel() override;

    void initializeVtState();
    void setValueTreeState (juce::ValueTree tree);
    void updateValueTreeState();
    void setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& shapePrefix,
                        const juce::String& valuePrefix);
    void shiftStepVal (int direction, int start, int size);
    void setStepStartAndSize (juce::Point<int> window);
    // The running step comes from here (polled every 40 ms while showing and moving; see
    // stepTimer).
    void setRunningStepSource (const std::atomic<int>* src) { runningStep = src; }
    // Moves the highlight to a step (values outside 0..15 go to the nearest, -1 is ignored).
    void showStep (int step);

    IndexSlider* getSliderAtLocation (juce::Point<int> p);
    int columnAt (juce::Point<int> p) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void timerCallback (int) override;
    void updateCompColor() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;

    std::array<bool, 16> lockList {};
    juce::SharedResourcePointer<VykMod2_CLAF_StepLedLabel> highlightLook;
    juce::SharedResourcePointer<VykMod2_CLAF_WaveSlider> barLook;
    std::array<IndexSlider, 16> stepBars;
    std::array<juce::Slider, 16> waveSliders;
    juce::Label stepHighlight;
    int shownStep = 0;
    // Follows the running step while the panel shows and the unit runs (the owner adds
    // the transport's and the unit's on values).
    VykMotionTimer stepTimer { *this, 0, 40 };

private:
    void editAt (juce::Point<int> p);
    void dropAt (const SourceDetails&);

    juce::StringArray dropDescriptions;
    const std::atomic<int>* runningStep = nullptr;
    juce::OwnedArray<vyk::SliderAttachment> attachments;
};

// Lock or on/off row: 16 toggles painted by press and drag.
class VykStepLfo_ToggleRow : public VykStepLfo_RowBase
{
public:
    VykStepLfo_ToggleRow (const juce::String& treeType, const juce::String& keyPrefix, bool defaultOn, bool followX);
    ~VykStepLfo_ToggleRow() override;

    void initializeVtState();
    void setValueTreeState (juce::ValueTree tree);
    void updateValueTreeState();
    void setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& prefix);
    void shiftStepVal (int direction, int start, int size);
    void setStepStartAndSize (juce::Point<int> window);
    juce::TextButton* getButtonAtLocation (juce::Point<int> p);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::SharedResourcePointer<VykMod2_CLAF_StepLockButton> lockLook;
    juce::SharedResourcePointer<VykMod2_CLAF_StepOnOffButton> onOffLook;
    std::array<juce::TextButton, 16> buttons;

protected:
    void setStep (int k, bool on);

    const juce::String type, prefix;
    const bool defaultState, followHorizontally;
    juce::TextButton* dragButton = nullptr;
    bool dragState = false;
    juce::OwnedArray<vyk::ButtonAttachment> attachments;
};

// The lock row. Locked steps are left alone by drops, bar edits, randomise and clear;
// a change refreshes the editor's lock lists 100 ms later.
class VykStepLfo_LockButtonPanel : public VykStepLfo_ToggleRow
{
public:
    VykStepLfo_LockButtonPanel();
    void getStepLockList (std::array<bool, 16>& locks) const;
    void timerCallback (int) override;
    void updateCompColor() override;
};

// The on/off row: a step that is off makes no signal.
class VykStepLfo_StepOnOffPanel : public VykStepLfo_ToggleRow
{
public:
    VykStepLfo_StepOnOffPanel();
    void updateCompColor() override;
};

// The rate row: per step a note-length menu (mode 1) and a multiplier knob (mode 2).
class VykStepLfo_StepRatePanel : public VykStepLfo_RowBase
{
public:
    VykStepLfo_StepRatePanel();
    ~VykStepLfo_StepRatePanel() override;

    void initializeVtState();
    void setValueTreeState (juce::ValueTree tree);
    void updateValueTreeState();
    void setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& menuPrefix,
                        const juce::String& knobPrefix);
    void shiftStepVal (int direction, int start, int size);
    void setStepStartAndSize (juce::Point<int> window);
    void updateStepRateMode();

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateCompColor() override;

    juce::SharedResourcePointer<VykMod2_CLAF_StepLfoFlatMenu> menuLook;
    juce::SharedResourcePointer<VykMod2_CLAF_NumbBoxSlider2> knobLook;
    std::array<juce::ComboBox, 16> rateMenus;
    std::array<juce::Slider, 16> rateKnobs;
    int stepRateMode = 0;

    static const juce::StringArray& rateLabels();

private:
    juce::OwnedArray<vyk::ComboBoxAttachment> menuAttachments;
    juce::OwnedArray<vyk::SliderAttachment> knobAttachments;
};
