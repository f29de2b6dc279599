#pragma once

#include "gui/midifx/FxPresetMenu.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/PresetLink.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "engines/midifx/MidiFxBase.h"
#include "engines/midifx/RackOrder.h"
#include "gui/base/ParamAttachments.h"
#include "core/UnitParams.h"

class VykMidiFX_RackContentPanel;
class VykModulatableKnob;
class VykModulatableNumbBox;

// Common frame of the effect unit panels of the rack: a title strip on the left (power,
// minimise and menu buttons, the unit's name written bottom to top) and a body on the
// right for the unit's controls; the minimised form (only the strip); reordering by
// dragging the strip onto another unit; the right-click "Delete This FX" menu; the unit
// menu with the unit preset files. Message thread only.
class VykMidiFxPanelBase : public VykMarquill2_GuiBase,
                           public juce::DragAndDropContainer,
                           public juce::DragAndDropTarget
{
public:
    VykMidiFxPanelBase();
    ~VykMidiFxPanelBase() override;

    // The unit to its defaults (initializeControls: minimise off and power on, both
    // notified, then the unit's controls). Its preset file is no longer its Save target.
    void initialize();
    virtual void minimizedButtonClicked();

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // The unit's data model, for units whose tree is the model's values with power and
    // minimised state; units with a tree of their own return nullptr and override the
    // tree functions below.
    virtual MidiFxDataModelBase* unitModel() { return nullptr; }
    // Appends the unit tree (values, power, minimised state) to `parent`.
    virtual void addLocalVtToParentVt (juce::ValueTree& parent);
    // Applies the keys of a unit tree that are present; the others stay as they are.
    virtual void updateFxStateFromVt (const juce::ValueTree& tree);
    // Enables or disables the unit's controls.
    virtual void onoffButtonStateChange (bool on);
    // The unit tree as a preset document root with "presetname".
    virtual std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& name);
    virtual void createParamMap();
    // Binds the unit's controls to their host parameters (called once by the rack).
    virtual void setAttachments (juce::AudioProcessorValueTreeState&);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void calloutBoxButtonIsClicked (int answer) override;
    void paint (juce::Graphics&) override {}
    void resized() override {}

    void setPowerButtonAttach (juce::AudioProcessorValueTreeState&, const juce::String& id);
    // Power and minimise buttons from the tree's "fx_harm_onoff" and "minimized", when present.
    void loadGlobalState (const juce::ValueTree& tree);
    void paintGlobalStuff (juce::Graphics&);
    // Marker along the top edge while another unit is dragged over this one.
    void dDFocusPaint (juce::Graphics&);
    void resizeGlobalStuff();
    void prepareGlobalPart();
    void PanelDragAndDrop (const juce::MouseEvent&);

    void openMenu (juce::Button*);
    juce::PopupMenu getMyMenu (bool unused = false);
    void addFilesToMenu (juce::PopupMenu&, juce::String folder);
    void menuHandler (int id, juce::Component* unused = nullptr);
    // Loads entry `index` of the preset file list. False, changing nothing, for a file
    // that is refused (gone, no regular file, too large, no XML); a file that loads
    // becomes the unit's Save target.
    bool presetLoadHandler (int index);
    // The arrows: the file after (or before) `currentFile` in the list, passing over
    // refused files.
    void presetSelectArrow (bool next, juce::String& currentFile, juce::String& folder);
    // 1000: Save over the unit's preset file (save as when it has none); 1001: save as.
    void savePreset (int mode);

    bool isMinimised() const { return minimizeButton.getToggleState(); }
    bool isPoweredOn() const { return powerButton.getToggleState(); }
    int getUnitType() const noexcept { return unitType; }
    void setUnitType (int type) noexcept { unitType = juce::jlimit (0, vykrack::numUnitTypes - 1, type); }
    // The default preset folder of a unit type ("VYK-MidiFX/<leaf>" under the preset root).
    static juce::String defaultPresetFolder (int settingsIndex);
    // The drag description of a unit type.
    static juce::String dragDescription (int type) { return "midifx" + juce::String (type); }

    // Menu ids of the unit menu.
    enum MenuIds
    {
        saveId = vykfxpresets::saveId,
        saveAsId = vykfxpresets::saveAsId,
        openFolderId = vykfxpresets::openFolderId,
        setFolderId = vykfxpresets::setFolderId,
        initializeId,
        deleteId,
        firstPresetId
    };

    juce::SharedResourcePointer<VykCLAF_PowerButton2> powerLook;
    juce::SharedResourcePointer<VykCLAF_ShowHideArrowButton> minimizeLook;
    juce::SharedResourcePointer<VykCLAF_FxUnitLabel> titleLook;
    juce::SharedResourcePointer<VykCLAF_MenuButton> menuLook;

    juce::Rectangle<int> contentArea;
    juce::Rectangle<double> titleStripArea;
    juce::Path stripPath, bodyPath;
    juce::TextButton powerButton { "Power" }, minimizeButton, menuButton { "Menu" };
    juce::Label titleLabel;
    double widthFactor = 0.1;
    juce::StringArray dragDescriptions;
    bool dragOver = false;
    juce::StringArray presetFileList;
    juce::String presetFolder, presetExtension;
    // The unit preset Save writes over: the file last loaded from the menu or the arrows,
    // or saved with "Save as...", while the unit holds what came from it.
    VykPresetLink presetLink { VykStateArrivals::effectRack };
    const juce::Identifier powerKey { vykparams::idOf<vykparams::Harmonizer> (vykparams::Harmonizer::onoff) }, minimiseKey { "minimized" };

protected:
    // Minimise off, power on and the unit's own controls to their defaults.
    virtual void initializeControls() {}
    // The unit tree of `model` with the power and minimised states added.
    juce::ValueTree makeUnitTree (MidiFxDataModelBase& model) const;
    // Value, then per slot source before depth, from the keys id, id_modsrcN, id_moddepN.
    static void loadModKnobKeys (VykModulatableKnob& knob, const juce::ValueTree& tree, const juce::String& id);
    // The same for a modulatable number box.
    static void loadModBoxKeys (VykModulatableNumbBox& box, const juce::ValueTree& tree, const juce::String& id);
    // The settings' preset folder of this unit (empty without an editor).
    bool readFolderSetting (juce::String& folder) const;

    int unitType = 0;

private:
    VykMidiFX_RackContentPanel* findRack() const;
    bool isSameRack (const SourceDetails&) const;
    // Writes the preset document to `file`. False when the write failed.
    bool writePreset (const juce::File& file);
    // The scale unit shows the name of the preset it holds in its title.
    void showPresetName (const juce::File& file);

    std::unique_ptr<vyk::ButtonAttachment> powerAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFxPanelBase)
};

// A unit whose controls stand on plates (the harmonizer's voices, the MIDI control
// strips, the note-chance groups): the unit's body, the title strip of the base, the
// plates that calcGuiBaseStuff lays out in framePath (none while minimised), the
// drag-and-drop focus; and the unit's data model.
template <class Data>
class VykMidiFxPlatedPanel : public VykMidiFxPanelBase
{
public:
    explicit VykMidiFxPlatedPanel (Data& d) : data (d) {}

    MidiFxDataModelBase* unitModel() override { return &data; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (fixedColor (vykcolor::fxPanelBackground));
        paintGlobalStuff (g);
        if (! framePath.isEmpty())
        {
            g.setColour (fixedColor (vykcolor::fxInnerBackground));
            g.fillPath (framePath);
        }
        dDFocusPaint (g);
    }

    void resized() override
    {
        resizeGlobalStuff();
        calcGuiBaseStuff();
    }

    // Lays out the unit's controls below the title strip and their plates.
    virtual void calcGuiBaseStuff() = 0;

    juce::Path framePath;
    Data& data;
};
