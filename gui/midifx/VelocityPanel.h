#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/midifx/VeloCurveEditor.h"
#include "gui/base/ModNumberBox.h"
#include "engines/midifx/VelocityData.h"

// Grid display of the velocity curve: a cached grid image (quarter and sixteenth lines)
// with the curve editor on its inner area.
class VeloShapePanel : public VykMarquill2_GuiBase
{
public:
    VeloShapePanel (juce::ValueTree curveTree, juce::UndoManager&);

    // After a preset or state load: the editor takes the points of the curve tree.
    void presetChanged();
    void enablementChanged() override;
    void resized() override;
    void resize_guiBounds() override;
    void createImage();
    void paint (juce::Graphics&) override;

    VykEnvPointsControlField curveEditor;
    juce::Path mainGrid, fineGrid;
    float gridLineWidth = 1.0f;
    juce::Rectangle<int> innerArea;
    juce::Image gridImage;
    juce::CriticalSection imageLock;
};

// Panel of the velocity unit: the curve display on the left, the random spread ("Rnd")
// and the target velocity range ("Hi", "Lo") on the right. Each curve the editor
// renders reaches the unit's data model shortly after.
class VykMidiFX_Velo : public VykMidiFxPanelBase,
                       public juce::ValueTree::Listener
{
public:
    VykMidiFX_Velo (juce::ValueTree curveTree, juce::UndoManager&, MidiFxVeloData&);
    ~VykMidiFX_Velo() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    void addLocalVtToParentVt (juce::ValueTree& parent) override;
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& name) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void timerCallback (int id) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    // After a whole-state load.
    void presetChanged() { shapePanel.presetChanged(); }
    // A rendered table from the curve editor; handed to the data model 10 ms later.
    void takeRenderedCurve (const juce::Array<float>& table);

    VeloShapePanel shapePanel;
    juce::Label rndLabel, rangeLabel;
    VykModulatableNumbBox rndBox { "----", true, 2 };
    VykModulatableNumbBox hiBox { "----", true, 2 }, loBox { "----", true, 2 };
    juce::Label hiLabel, loLabel;
    juce::ValueTree curveTree;
    juce::UndoManager& undoManager;
    juce::Array<float> transfer;
    juce::Path backgroundShape;
    MidiFxVeloData& data;

private:
    juce::ValueTree unitTree();
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_Velo)
};
