#pragma once

#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"

// The strip across the top of the editor: name, version, Menu, Preset (showing the
// preset name), previous/next preset, Save, Save as, Undo, Redo, the bottom-panel
// toggle and the maker's name. Every button forwards to the editor it is shown in;
// without an editor a click does nothing.
class VykMarquill2_MenuPanel : public VykMarquill2_GuiBase
{
public:
    // The build's version, as hosts see it.
    static constexpr const char* versionText = JucePlugin_VersionString;
    // Menu commands the Save confirmation answers with.
    static constexpr int saveCommand = 100000001, saveAsCommand = 100000002;

    explicit VykMarquill2_MenuPanel (juce::ValueTree uiState);
    ~VykMarquill2_MenuPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // A non-empty new preset name becomes the Preset button's text.
    void valueChanged (juce::Value&) override;
    // 0: save over the current preset; 1: save as a new one.
    void calloutBoxButtonIsClicked (int answer) override;
    void updateCompColor() override {}
    void resize_guiBounds() override;

    // The panel follows `name` (the preset-name value of the settings).
    void setPresetNameSrc (const juce::Value& name);
    // The Save confirmation, in a call-out at the Save button.
    void openOverWritePresetWndw();
    // The "Preset folder not found" notice at the Menu button.
    void OpenPresetFolderNotFoundWndw();

    enum WidgetIndex
    {
        nameLabel,
        versionDisplay,
        menuButton,
        presetButton,
        prevButton,
        nextButton,
        saveButton,
        saveAsButton,
        undoButton,
        redoButton,
        bottomButton,
        makerLabel,
        numWidgets
    };

    // The widget at an index of the table above.
    juce::Component& widget (int index);

    // Widget rectangles of the last layout, in table order.
    std::array<juce::Rectangle<int>, numWidgets> widgetBounds;

private:
    // Declared before the widgets that use them, so they outlive the widgets.
    juce::SharedResourcePointer<VykCLAF_PresetButton2> buttonLook;
    juce::SharedResourcePointer<VykCLAF_MenuLabel> labelLook;
    juce::Value presetName;
    juce::ValueTree uiState;

public:
    juce::Label name { {}, "VYK-Marquill2 free" };
    juce::TextButton version, menu, preset, prev, next, save, saveAs, undo, redo, bottom;
    juce::Label maker { {}, "Vykora" };

private:
    void forEachButton (const std::function<void (juce::TextButton&)>& f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarquill2_MenuPanel)
};
