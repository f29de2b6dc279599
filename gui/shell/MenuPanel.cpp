/*
 * Builds a row of buttons between two labels, lays it out from left to right and routes clicks to
 * the editor found among the panel's parents. One table drives the set-up of the buttons and the
 * release of their look, while widget() holds the separate order that the layout follows. The
 * preset name comes in through a shared juce::Value, whose changes become the Preset button's
 * text. Save goes through a confirmation first, and its answer returns to
 * calloutBoxButtonIsClicked(), which passes a menu command to the editor.
 */
#include "gui/shell/MenuPanel.h"
#include "gui/shell/MainPanel.h"
#include "gui/shell/PluginEditor.h"
#include "gui/base/EditorActions.h"
#include "plugin/SettingsState.h"

namespace
{
const juce::Colour offCaption (0xffbbbbbb);

// One row of button set-up. The member pointer names a button without needing a panel, so the
// table can be a constant shared by all panels.
struct ButtonSetup
{
    juce::TextButton VykMarquill2_MenuPanel::*button;
    const char* text;
    const char* componentId;
    const char* tooltip;
    // Bits of juce::Button's connected-edge flags, telling the look which sides adjoin a
    // neighbour.
    int edges;
};

constexpr int left = juce::Button::ConnectedOnLeft, right = juce::Button::ConnectedOnRight;

// Holds a row for each TextButton member. A new button needs one too, or it is never added to the
// panel, styled, or detached from its look in the destructor.
const ButtonSetup buttonSetups[] = {
    { &VykMarquill2_MenuPanel::version, "", "", "", right },
    { &VykMarquill2_MenuPanel::menu, "Menu", "menu", "Menu", left },
    { &VykMarquill2_MenuPanel::preset, "Preset", "preset", "Preset", right },
    { &VykMarquill2_MenuPanel::prev, "<", "preset_left", "Preset Change Arrow", left | right },
    { &VykMarquill2_MenuPanel::next, ">", "preset_right", "Preset Change Arrow", left | right },
    { &VykMarquill2_MenuPanel::save, "Save", "save", "Overwrites the existing preset", left | right },
    { &VykMarquill2_MenuPanel::saveAs, "Save as", "saveas", "Saves as a new preset", left },
    { &VykMarquill2_MenuPanel::undo, "Undo", "undo", "Undo", right },
    { &VykMarquill2_MenuPanel::redo, "Redo", "redo", "Redo", left },
    { &VykMarquill2_MenuPanel::bottom, "Bottom", "", "Show/hide bottom panel", 0 },
};

// Width factors of the widgets after the version display, relative to its width.
const float widthFactors[] = { 0.45f, 3.0f, 0.285f, 0.285f, 0.69f, 0.89f, 0.6f, 0.6f, 0.38f };
} // namespace

VykMarquill2_MenuPanel::VykMarquill2_MenuPanel (juce::ValueTree ui)
    : uiState (ui)
{
    setOpaque (true);
    const auto fill = fixedColor (vykcolor::windowFill);

    for (const auto& setup : buttonSetups)
    {
        auto& b = this->*setup.button;
        addAndMakeVisible (b);
        b.setLookAndFeel (&buttonLook.get());
        b.setColour (juce::TextButton::buttonColourId, fill);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
        b.setColour (juce::TextButton::textColourOffId, offCaption);
        b.setColour (juce::TextButton::textColourOnId, fill.darker (1.0f));
        b.setOpaque (true);
        b.setButtonText (setup.text);
        b.setComponentID (setup.componentId);
        b.setTooltip (setup.tooltip);
        b.setConnectedEdges (setup.edges);
        // A click leaves the keyboard where it was: Return must not press the last
        // button again (over the About box, say).
        b.setWantsKeyboardFocus (false);
        b.setMouseClickGrabsKeyboardFocus (false);
    }
    version.setButtonText (juce::String ("ver ") + versionText);
    // The version is a button in appearance only; the mouse passes through it to the panel.
    version.setInterceptsMouseClicks (false, false);

    // Clicks reach the editor through a safe pointer: a menu or call-out that outlives
    // this panel finds nothing to call.
    auto withEditor = [safe = juce::Component::SafePointer<VykMarquill2_MenuPanel> (this)] (auto action)
    {
        return [safe, action]
        {
            if (safe == nullptr)
                return;
            // Looked up at click time, because the panel has no parent yet while its constructor
            // runs.
            if (auto* editor = safe->findParentComponentOfClass<VykmarQuill2_freeAudioProcessorEditor>())
                action (*editor, *safe);
        };
    };
    using Editor = VykmarQuill2_freeAudioProcessorEditor;
    using Panel = VykMarquill2_MenuPanel;
    menu.onClick = withEditor ([] (Editor& e, Panel& p)
                               { e.openPluginMenu (&p.menu); });
    preset.onClick = withEditor ([] (Editor& e, Panel& p)
                                 { e.openPresetMenu (&p.preset); });
    prev.onClick = withEditor ([] (Editor& e, Panel&)
                               { e.presetArrow (0); });
    next.onClick = withEditor ([] (Editor& e, Panel&)
                               { e.presetArrow (1); });
    save.onClick = withEditor ([] (Editor&, Panel& p)
                               { p.openOverWritePresetWndw(); });
    saveAs.onClick = withEditor ([] (Editor& e, Panel&)
                                 { e.menuItemSelected (saveAsCommand); });
    undo.onClick = withEditor ([] (Editor& e, Panel&)
                               { e.triggerUndoRedo (0); });
    redo.onClick = withEditor ([] (Editor& e, Panel&)
                               { e.triggerUndoRedo (1); });
    // JUCE flips the toggle before calling onClick, so the state read here is already the one the
    // user asked for.
    bottom.onClick = withEditor ([] (Editor& e, Panel& p)
                                 { e.showHideBottomPanel (p.bottom.getToggleState()); });

    bottom.setClickingTogglesState (true);
    // Set silently, since a notification would run onClick as if the user had clicked.
    bottom.setToggleState (VykMarquill2_MainPanel::isBottomPanelShown (uiState), juce::dontSendNotification);

    for (auto* label : { &name, &maker })
    {
        label->setLookAndFeel (&labelLook.get());
        label->setColour (juce::Label::backgroundColourId, fill);
        label->setColour (juce::Label::textColourId, offCaption);
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false);
        label->setOpaque (true);
        addAndMakeVisible (*label);
    }
}

VykMarquill2_MenuPanel::~VykMarquill2_MenuPanel()
{
    presetName.removeListener (this);
    forEachButton ([] (juce::TextButton& b)
                   { b.setLookAndFeel (nullptr); });
    name.setLookAndFeel (nullptr);
    maker.setLookAndFeel (nullptr);
}

// Visits the buttons in table order, not in layout order.
void VykMarquill2_MenuPanel::forEachButton (const std::function<void (juce::TextButton&)>& f)
{
    for (const auto& setup : buttonSetups)
        f (this->*setup.button);
}

juce::Component& VykMarquill2_MenuPanel::widget (int index)
{
    // Must stay in the order of WidgetIndex, because resized() pairs this array with widgetBounds
    // by index. An index out of range is clamped to the first or last widget.
    juce::Component* widgets[] = { &name, &version, &menu, &preset, &prev, &next, &save, &saveAs,
                                   &undo, &redo, &bottom, &maker };
    return *widgets[juce::jlimit (0, (int) numWidgets - 1, index)];
}

void VykMarquill2_MenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::windowFill));
}

void VykMarquill2_MenuPanel::resized()
{
    resize_guiBounds();
    for (int i = 0; i < numWidgets; ++i)
        widget (i).setBounds (widgetBounds[(size_t) i]);
}

void VykMarquill2_MenuPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int x = guiBounds.getX(), y = guiBounds.getY(), w = guiBounds.getWidth(), h = guiBounds.getHeight();
    const int p = juce::jmax ((int) ((float) w * 0.006f), 2);
    const int g = juce::jmax ((int) ((float) w * 0.005f), 2);
    // The row ends 2 px above the bottom edge. The jmin keeps rowH from going negative in a very
    // low panel: h = 1 gives a row height of 0. Example: h = 23 gives a top offset of 3 and a row
    // height of 18.
    const int top = juce::jmin (y + (int) ((float) h * 0.15f), y + h - 2);
    const int rowH = (y + h - 2) - top;

    // cx is the next free x and r the width still free. place() and gap() move both by the same
    // amount, so cx + r stays at the right margin, and widgets that no longer fit shrink down to
    // zero width.
    int cx = x + p;
    int r = juce::jmax (w - 2 * p, 0);
    // Counts the place() calls, which must match numWidgets: name, version, the nine factors and
    // the maker label make twelve. An extra factor without an extra widget would write past the
    // end of widgetBounds.
    size_t index = 0;
    auto place = [&] (int width)
    {
        width = juce::jmin (r, width);
        widgetBounds[index++] = { cx, top, width, rowH };
        cx += width;
        r -= width;
    };
    auto gap = [&]
    {
        const int d = juce::jmin (g, r);
        cx += d;
        r -= d;
    };

    place ((int) ((float) w * 0.145f));
    gap();
    // The version's width is the unit for the factors. Example: w = 1140 leaves r = 1128, the name
    // takes 165 and the gap 5, so v = 9% of 958 = 86; Menu then gets 38 and Preset 258.
    const int v = juce::jmin (r, (int) ((float) r * 0.09f));
    place (v);
    for (float factor : widthFactors)
    {
        gap();
        place ((int) ((float) v * factor));
    }
    gap();
    // The maker label takes whatever is left, which absorbs the rounding of the widths before it.
    place (r);
}

void VykMarquill2_MenuPanel::setPresetNameSrc (const juce::Value& source)
{
    // Removing the listener first means a repeated call leaves a single registration.
    presetName.removeListener (this);
    presetName.referTo (source);
    presetName.addListener (this);
    // The listener was not attached while the value was redirected, so the starting text is
    // fetched by hand. An empty name leaves the button's present text.
    const auto text = presetName.toString();
    if (text.isNotEmpty())
        preset.setButtonText (text);
}

void VykMarquill2_MenuPanel::valueChanged (juce::Value& v)
{
    const auto text = v.toString();
    if (text.isNotEmpty())
        preset.setButtonText (text);
}

void VykMarquill2_MenuPanel::calloutBoxButtonIsClicked (int answer)
{
    // The panel may have left its editor by the time the answer arrives, in which case the answer
    // is dropped. Answers other than 0 and 1 do nothing.
    auto* editor = findParentComponentOfClass<VykmarQuill2_freeAudioProcessorEditor>();
    if (editor == nullptr)
        return;
    if (answer == 0)
        editor->menuItemSelected (saveCommand);
    else if (answer == 1)
        editor->menuItemSelected (saveAsCommand);
}

void VykMarquill2_MenuPanel::openOverWritePresetWndw()
{
    juce::File current; // the preset "Overwrite" writes, when there is one
    // Without settings, or with an empty or relative path, current stays an empty File.
    if (auto* settings = VykEditorActions::settingsOf (*this); settings != nullptr && juce::File::isAbsolutePath (settings->presetFilePath))
        current = juce::File (settings->presetFilePath);
    // The qualifier is needed because this method hides the base class's function of the same
    // name. The call-out is anchored at the Save button.
    VykMarquill2_GuiBase::openOverWritePresetWndw (save, false, current);
}

void VykMarquill2_MenuPanel::OpenPresetFolderNotFoundWndw()
{
    openPresetFolderNotFoundWndw (menu);
}
