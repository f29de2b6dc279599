#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/EditorModels.h"
#include "gui/midifx/RackAddSlot.h"
#include "gui/midifx/RackShownUnits.h"
#include "gui/midifx/OctavePanel.h"
#include "gui/midifx/TransposePanel.h"
#include "gui/midifx/HarmonizerPanel.h"
#include "gui/midifx/ScalePanel.h"
#include "gui/midifx/VelocityPanel.h"
#include "gui/midifx/NoteChancePanel.h"
#include "gui/midifx/NoteEchoPanel.h"
#include "gui/midifx/MidiCtrlPanel.h"
#include "gui/midifx/CcPanel.h"

// The horizontal strip of the effect rack: the units in the rack from left to right with
// an add slot before, between and after them. It owns one panel of each unit type for the
// editor's lifetime and keeps the rack order and every shown unit's minimised state in
// "midifx_order" of the "midifx" tree, which it re-reads only when told to. Message thread only.
class VykMidiFX_RackContentPanel : public VykMarquill2_GuiBase,
                                   public juce::DragAndDropContainer
{
public:
    VykMidiFX_RackContentPanel (juce::AudioProcessorValueTreeState&, juce::UndoManager&, juce::ValueTree midifx,
                                juce::ValueTree velocurve, juce::ValueTree scale, const VykRackModels&,
                                juce::ValueTree midiMapState);
    ~VykMidiFX_RackContentPanel() override;

    // Lays the strip out in `area` (only its size counts); returns the width it needs.
    int calcChildBounds (juce::Rectangle<int> area);
    void recallMidiFxState();
    void saveMidiFxState();
    void addMidiFxItem (int type, int position);
    void deleteFxItem (int type);
    void fxOrderChanged (int draggedType, int targetType);
    void fxUnitPanelStateChanged();
    void minimizeAllFxPanels();
    void maximizeAllFxPanels();
    void deleteAll();
    void loadFxRackStateFromVt (const juce::ValueTree& rackPreset);
    void presetChanged();
    bool isScaleFxActive() const;
    void calloutBoxButtonIsClicked (int answer) override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // The panel of a unit type (0..8), built and bound now if it was not yet.
    VykMidiFxPanelBase& unitPanel (int type);
    bool isShown (int type) const;
    const std::vector<VykMidiFxPanelBase*>& getShownUnits() const noexcept { return shownUnits; }
    const juce::OwnedArray<AddComp>& getAddSlots() const noexcept { return addSlots; }

    std::vector<juce::Rectangle<int>> layoutList;
    juce::Rectangle<int> layoutArea;

    // The unit panels by type; each is built when first asked for (when its unit first
    // goes into the rack).
    VykMidiFX_Oct& octave() { return static_cast<VykMidiFX_Oct&> (unitPanel (0)); }
    VykMidiFX_Transp& transpose() { return static_cast<VykMidiFX_Transp&> (unitPanel (1)); }
    VykMidiFX_Harmonizer& harmonizer() { return static_cast<VykMidiFX_Harmonizer&> (unitPanel (2)); }
    VykMidiFX_Scaler& scaler() { return static_cast<VykMidiFX_Scaler&> (unitPanel (3)); }
    VykMidiFX_Velo& velocity() { return static_cast<VykMidiFX_Velo&> (unitPanel (4)); }
    VykMidiFX_TrigChance& noteChance() { return static_cast<VykMidiFX_TrigChance&> (unitPanel (5)); }
    VykMidiFX_NoteEcho& noteEcho() { return static_cast<VykMidiFX_NoteEcho&> (unitPanel (6)); }
    VykMidiFX_MidiCtrl& midiCtrl() { return static_cast<VykMidiFX_MidiCtrl&> (unitPanel (7)); }
    VykMidiFX_CC& cc() { return static_cast<VykMidiFX_CC&> (unitPanel (8)); }
    // The panel of a unit type when it has been built, else nullptr.
    VykMidiFxPanelBase* builtUnitPanel (int type) const;

    // The unit trees' types in unit type order: how a rack preset names its units.
    static const juce::StringArray& unitTreeTypes();
    juce::ValueTree midifxTree, defaultRackTree;
    const juce::Identifier orderKey { "midifx_order" };
    static constexpr float minimisedWidth = 0.028f;

private:
    std::unique_ptr<VykMidiFxPanelBase> makeUnitPanel (int type);
    void rebuildAddSlots();
    void relayout (bool layoutWithoutMainPanel = true);
    void removeAllShown (bool initialiseThem);

    juce::AudioProcessorValueTreeState& params;
    juce::UndoManager& undoManager;
    juce::ValueTree velocurveTree, scaleTree, midiMapTree;
    VykRackModels models;
    std::array<std::unique_ptr<VykMidiFxPanelBase>, vykrack::numUnitTypes> units;
    std::vector<VykMidiFxPanelBase*> shownUnits;
    juce::OwnedArray<AddComp> addSlots;
    juce::CriticalSection loadLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_RackContentPanel)
};
