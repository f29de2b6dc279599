#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/base/ColorTheme.h"
#include "gui/lookandfeel/FxUnitShared.h"

// Implemented by the main panel: maps a pitch class through the current scale, so that
// note names shown by any panel inside it follow the scale mapping.
class VykScaledPitchSource
{
public:
    virtual ~VykScaledPitchSource() = default;
    virtual int getScaledPitchVal (int pitch) const = 0;
};

class VykMarquill2_GuiBase;

// Builds the contents of the two ready-made call-out windows of the panel base (the
// overwrite question and the "Preset folder not found" notice). The editor shell
// installs its window classes here; while nothing is installed the panels open nothing.
struct VykNoticeWindowFactory
{
    // Overwrite question owned by `owner`; the answer goes to owner.calloutBoxButtonIsClicked.
    std::function<std::unique_ptr<juce::Component> (VykMarquill2_GuiBase& owner, const juce::String& text,
                                                    juce::Colour background, juce::Colour text_,
                                                    juce::Colour button, juce::Colour buttonOn,
                                                    juce::Colour buttonTextOff, juce::Colour buttonTextOn)>
        makeOverwriteWindow;
    // Message window: text, box colour, text colour and four further colours.
    std::function<std::unique_ptr<juce::Component> (const juce::String& text, juce::Colour box, juce::Colour text_,
                                                    juce::Colour, juce::Colour, juce::Colour, juce::Colour)>
        makeMessageWindow;

    static VykNoticeWindowFactory& get();
};

// Base of every panel of the editor: listener hooks, numbered timers, an asynchronous
// updater, the layout and colour hooks, the uniform knob set-up, note-name helpers, two
// call-out windows and the shared colour table. Message thread only.
class VykMarquill2_GuiBase : public juce::Component,
                             public juce::AsyncUpdater,
                             public juce::MultiTimer,
                             public juce::Slider::Listener,
                             public juce::Button::Listener,
                             public juce::ComboBox::Listener,
                             public juce::Value::Listener
{
public:
    VykMarquill2_GuiBase();
    ~VykMarquill2_GuiBase() override;

    // Hooks for the panels; all empty here except setBaseColor and makePanelKnob.
    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void valueChanged (juce::Value&) override;
    // Stores the base colour, then calls updateCompColor().
    virtual void setBaseColor (juce::Colour& newColor);
    // Answer of the overwrite window: 0 = "Overwrite", 1 = "Save as new".
    virtual void calloutBoxButtonIsClicked (int button);
    // Takes the panel's colours from the colour table for the current colour set.
    virtual void colorMapping();
    // Applies the panel's colours to its children.
    virtual void updateCompColor();
    // Stores the local bounds in guiBounds / guiBoundsF and lays out the children;
    // every panel's resized() calls it first.
    virtual void resize_guiBounds();
    void handleAsyncUpdate() override;
    // Uniform rotary knob: added and visible, named (the looks read the name), rotary
    // arc 1.2 pi .. 2.8 pi, range 0..1, no text box. The last two arguments are unused.
    virtual void makePanelKnob (juce::Slider& slider, juce::LookAndFeel_V4& look, juce::String name,
                                juce::String tooltip, bool flag = false, juce::Component* parent = nullptr);

    // Name of a MIDI note with its octave, numbered as the host numbers octaves
    // (note 60: C3 in most hosts, C4 in Pro Tools, Cakewalk and Reaper, C5 in FL Studio).
    juce::String getNoteStr (int note) const;
    // Pitch-class name of a value (through the main panel's scale mapping when inside it);
    // "--" for negative values.
    juce::String getPitchDisp (double value) const;

    // Asks whether to overwrite an existing preset file, in a call-out on the editor, with
    // the buttons "Overwrite" and "Save as new", or "OK" and "Cancel" for `okCancel`. The
    // answer (0 for the first button) comes to calloutBoxButtonIsClicked; Return answers
    // 0, Escape nothing. The first button's tooltip names `target`, the file it writes
    // over, when one is given.
    void openOverWritePresetWndw (juce::Component& anchor, bool okCancel = false, const juce::File& target = {});
    // Tells the user that the preset folder does not exist, in a call-out on the editor.
    void openPresetFolderNotFoundWndw (juce::Component& anchor);
    // The size of that notice on `editor`.
    virtual juce::Point<int> presetFolderNoticeSize (const juce::Component& editor) const;

    // Entry k of the colour table for this panel's colour set, and without the set.
    juce::Colour themeColor (int k) const noexcept { return colorTheme->getColor (k + colorSet); }
    juce::Colour fixedColor (int k) const noexcept { return colorTheme->getColor (k); }

    juce::Rectangle<int> guiBounds;
    juce::Rectangle<double> guiBoundsF;
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    juce::SharedResourcePointer<FxUnitShared> fxUnitShared;
    juce::Colour baseColor { 0xffffffff };
    juce::Colour bgColor { 0xff202020 };
    juce::Colour accentColor { 0xff0068b7 };
    int colorSet = 0;
    int unitIndex = 0;

    // The plug-in editor this panel is shown in, or nullptr.
    juce::Component* findEditor() const;

    // Takes the image of a drag that has just been dropped off the screen at once. The
    // framework fades it out, and a window on the desktop cannot fade without a
    // compositor, so it would stay drawn over the target (and over a question the drop
    // opens) until the fade ends. Called first thing by drop targets.
    static void removeDropImages();

    // Shows `content` (already sized) in a call-out on `editor`, pointing at `anchor`,
    // above all of the editor's own windows.
    static juce::CallOutBox& launchCallOut (std::unique_ptr<juce::Component> content,
                                            juce::Component& anchor, juce::Component& editor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarquill2_GuiBase)
};
