#pragma once

#include "gui/midifx/FxPresetMenu.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/PresetLink.h"
#include "gui/base/EditorModels.h"
#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/midifx/RackContentPanel.h"
#include "gui/midifx/RecorderPanel.h"

// The MIDI-effect area of the editor: the rack strip in a horizontally scrolling
// viewport inside a rounded frame, a tab with the rack's "Menu" (rack presets, minimise
// and maximise all, initialise) and "Lock" buttons, and the MIDI recorder at the right.
// Keeps the scroll position as a fraction of the strip width in "viewposfactorx" and the
// lock in "midifx_lock" of the "midifx" tree. Message thread only.
class VykMidiFX_MainPanel : public VykMarquill2_GuiBase,
                            public juce::DragAndDropTarget,
                            public juce::ScrollBar::Listener
{
public:
    VykMidiFX_MainPanel (juce::AudioProcessorValueTreeState&, juce::UndoManager&, juce::ValueTree midifx,
                         juce::ValueTree velocurve, juce::ValueTree scale, const VykRackModels&,
                         juce::ValueTree midiMapState);
    ~VykMidiFX_MainPanel() override;

    // The plug-in menu's initialise command: the default rack, unless the rack is locked.
    void reset();
    // After a whole-state load: the rack follows the restored trees.
    void presetChanged();
    void scaleLabelIsChanged (const juce::String& text);

    // 1000: overwrite the current rack preset; 1001: save as a new file.
    void savePreset (int mode);
    void openMidiFxMenu (juce::Button*);
    juce::PopupMenu getMyMidiFxMenu();
    void midiFxMenuHandler (int id);
    void addFilesToMenu (juce::PopupMenu&, const juce::String& folder);
    // Loads entry `index` of the preset file list. False, changing nothing, for a file
    // that is refused (gone, no regular file, too large, no XML); a rack preset that
    // loads becomes the rack's Save target.
    bool presetLoadHandler (int index);
    std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& name);
    void openPresetFolderNotFoundWndw();
    // Three tenths of this panel's height wide and a tenth high, grown in those
    // proportions as far as its text needs to be read.
    juce::Point<int> presetFolderNoticeSize (const juce::Component& editor) const override;
    void loadViewPos();
    // Stores the view position as a fraction of the strip width (when the tree has the key).
    void storeViewPosition();

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int id) override;
    void scrollBarMoved (juce::ScrollBar*, double) override;
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragMove (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override {}

    VykMidiFX_RackContentPanel* getContentPanel() const noexcept { return contentPanel.get(); }

    enum MenuIds
    {
        saveId = vykfxpresets::saveId,
        saveAsId = vykfxpresets::saveAsId,
        openFolderId = vykfxpresets::openFolderId,
        setFolderId = vykfxpresets::setFolderId,
        initializeId,
        minimizeAllId,
        maximizeAllId,
        firstPresetId
    };
    static constexpr int scrollTimer = 0, scrollStoreMs = 300;

    juce::SharedResourcePointer<VykCLAF_Base> baseLook;
    juce::SharedResourcePointer<VykCLAF_MenuButton> menuButtonLook;
    juce::SharedResourcePointer<VykCLAF_LockButton2> lockButtonLook;

    juce::Rectangle<int> viewportArea, buttonArea, recorderArea;
    juce::Rectangle<float> rackFrame, tabArea, recorderFrame;
    juce::Path framePath, recorderFramePath;
    juce::Viewport viewport { {} };
    std::unique_ptr<VykMidiFX_RackContentPanel> contentPanel;
    juce::TextButton menuButton { "Menu" };
    VykMarq2_RecorderPanel recorderPanel;
    juce::TextButton lockButton { "Lock" };
    juce::ValueTree midifxTree;
    const juce::Identifier viewPosKey { "viewposfactorx" }, lockKey { "midifx_lock" };
    juce::StringArray presetFileList;
    juce::String presetFolder, presetExtension { ".midifxrack" };
    // The rack preset Save writes over: the one last loaded or saved, while the rack holds
    // what came from it (the rack menu's "Initialize" and any load from elsewhere end it).
    VykPresetLink presetLink { VykStateArrivals::effectRack };

private:
    double viewFraction() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_MainPanel)
};
