#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/EditorModels.h"
#include "gui/base/LazyPage.h"
#include "gui/base/SeqAreaActions.h"
#include "gui/sequencer/CtrlPanel.h"
#include "gui/sequencer/ModeButton.h"
#include "gui/sequencer/HexaPanel.h"
#include "gui/sequencer/EuclidPanel.h"
#include "gui/sequencer/DarkPanel.h"
#include "gui/sequencer/AcidPanel.h"
#include "gui/sequencer/Step16Panel.h"
#include "gui/sequencer/M5816Panel.h"
#include "gui/sequencer/ClockSetPanel.h"
#include "gui/sequencer/BottomModSelPanel.h"
#include "gui/sequencer/FloatingModWindow.h"
#include "gui/modulation/ModMainPanel.h"
#include "gui/modulation/ModFloatingWndw.h"
#include "gui/performance/SnapMainPanel.h"
#include "gui/performance/MidiTrigPanel.h"
#include "gui/performance/MidiMapMainPanel.h"

// The sequencer area of the editor: control strip, mode selector, one editor page per
// sequencer mode, clock panel, the bottom strip (modulation strip, snapshots, MIDI
// trigger, MIDI map) with its selector, and the floating modulation window. Binds its
// children at construction, lays them out in proportion to its size and draws the
// frames behind them into a cached image. Drags that start inside it run in it.
// Message thread only.
class VykMarq2_SeqModeMainPanel : public VykMarquill2_GuiBase,
                                  public juce::DragAndDropContainer,
                                  public juce::ValueTree::Listener,
                                  public VykSeqAreaActions
{
public:
    static constexpr int numModes = 6, numBottomPages = 4;
    static const juce::Identifier bottomPageProperty;

    VykMarq2_SeqModeMainPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree uiState, int colourSet,
                               const juce::Value& stepPos, const juce::Value& chainerPos, const VykSeqAreaModels&,
                               juce::ValueTree midiMapState);
    ~VykMarq2_SeqModeMainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

    void calcGuiBaseStuff();
    void createBgImg();

    // After "Initialize All Param Values": the floating window's unit editors are told.
    void initButtonClicked();
    // The scale changed: the Hexa note names follow.
    void scaleIsUpdated();
    // After a state or preset load: the modulation strip and window reload what they show.
    void presetChanged();
    // A unit tile's click: shows the window with unit 0..3, retitles it for another unit,
    // hides it for the unit it shows.
    void openModFloatWndw (int unit) override;
    // Removes the floating window from the editor when it is shown.
    void closeModFloatWndw();
    bool isModFloatWndwShown() const;

    // Shows the editor and control panel of mode 0..5 and refreshes the Hexa note names.
    void showMode (int mode) override;
    // Shows bottom page 0..3 and stores it as "modsnapwndw" (no undo).
    void showBottomPage (int page) override;
    int getAreaHeight() const override { return getHeight(); }
    // "modsnapwndw" of a UI-state tree: 0 when missing or not a number, else within 0..3.
    static int storedBottomPage (const juce::ValueTree& uiState);

    // Layout results (see calcGuiBaseStuff).
    juce::Rectangle<float> ctrlBox, clockBox, modeArea, bottomTabsArea, modeSelArea, bottomSelArea;
    juce::Rectangle<int> ctrlBounds, clockBounds, modeTabsBounds, bottomTabsBounds, modeSelBounds, bottomSelBounds,
        floatBounds;

    CtrlPanel ctrlPanel;
    ModeButton2 modeSelector;
    juce::TabbedComponent modeTabs { juce::TabbedButtonBar::TabsAtTop };
    // The mode pages, each built when first shown or first asked for.
    VykLazyPage<VykMarq2_AcidPanel> acidPage;
    VykLazyPage<VykMarq2_DarkPanel> darkPage;
    VykLazyPage<VykMarq2_M5816Panel> m5816Page;
    VykLazyPage<VykMarq2_Step16Panel> step16Page;
    VykLazyPage<VykMarq2_HexaPanel> hexaPage;
    VykLazyPage<VykMarq2_EuclidPanel> euclidPage;
    VykMarq2_AcidPanel& acidEditor() { return acidPage.get(); }
    VykMarq2_DarkPanel& darkEditor() { return darkPage.get(); }
    VykMarq2_M5816Panel& m5816Editor() { return m5816Page.get(); }
    VykMarq2_Step16Panel& step16Editor() { return step16Page.get(); }
    VykMarq2_HexaPanel& hexaEditor() { return hexaPage.get(); }
    VykMarq2_EuclidPanel& euclidEditor() { return euclidPage.get(); }
    // The page of mode 0..5 if it has been built, else nullptr.
    VykMarquill2_GuiBase* builtModePage (int mode) const;
    ClockSetPanel clockPanel;
    VykMarq2_SnapMainPanel snapPanel;
    VykMarq2_ModMainPanel modStrip;
    VykMarq2_MidiTrigMainPanel trigPanel;
    VykMarq2_MidiMapMainPanel midiMapPanel;
    juce::TabbedComponent bottomTabs { juce::TabbedButtonBar::TabsAtTop };
    BottomModSelPanel bottomSelector;
    juce::Image bgImage;
    MyDocumentWindow floatWindow;
    ModFloatingWndw floatContent;
    const juce::StringArray windowTitles { "MOD1", "MOD2", "MOD3", "MOD4" };
    juce::ValueTree uiState;
    juce::CriticalSection imageLock;

private:
    template <class Fn>
    void forEachModePage (Fn&& fn)
    {
        fn (acidPage);
        fn (darkPage);
        fn (m5816Page);
        fn (step16Page);
        fn (hexaPage);
        fn (euclidPage);
    }

    // Binds a new mode page and gives it the area's colours.
    template <class Page>
    std::unique_ptr<Page> bindModePage (std::unique_ptr<Page> page, juce::AudioProcessorValueTreeState& apvts)
    {
        page->setAttachments (apvts);
        page->colorSet = colorSet;
        page->colorMapping();
        return page;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_SeqModeMainPanel)
};
