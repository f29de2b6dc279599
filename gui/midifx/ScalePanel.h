#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "core/ChoiceNames.h"
#include "gui/midifx/ScaleMapEditor.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/base/ParamAttachments.h"

// Panel of the scale unit: the map editor on the left; on the right the arrows that
// step through the scale preset files, the root as a note name, the root knob and the
// root-shift switch. A unit tree applies only the map (and power and minimise): the
// root and the root shift stay as they are.
class VykMidiFX_Scaler : public VykMidiFxPanelBase
{
public:
    VykMidiFX_Scaler (juce::ValueTree scaleTree, MidiFxScaleData&);
    ~VykMidiFX_Scaler() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    // The title (the name of the scale preset last loaded).
    void setLableText (const juce::String& text) { titleLabel.setText (text, juce::dontSendNotification); }
    // After a whole-state load.
    void presetChanged() { mapEditor.presetChanged(); }

    void initializeControls() override;
    void addLocalVtToParentVt (juce::ValueTree& parent) override;
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& name) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    // The knob's root, truncated and limited to 0..11.
    int currentRoot() const;

    juce::SharedResourcePointer<VykCLAF_NumbLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_RootShiftButton> rootShiftLook;
    juce::SharedResourcePointer<VykCLAF_ArrowButton> arrowLook;
    MapEditor mapEditor;
    juce::Label rootLabel;
    VykModulatableKnob rootKnob;
    juce::TextButton rootShiftButton { "Root\nShift" }, prevButton { "<" }, nextButton { ">" };
    juce::Path backgroundPath;
    const juce::StringArray& noteNames = vykchoices::noteNames();
    MidiFxScaleData& scaleData;

private:
    void rootChanged();
    std::unique_ptr<vyk::ButtonAttachment> rootShiftAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_Scaler)
};
