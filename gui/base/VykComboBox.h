#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Combo box whose pop-up is sized from the editor, ticks the selected item and opens
// with it visible; an empty box offers a disabled "----".
class VykComboBox : public juce::ComboBox
{
public:
    explicit VykComboBox (juce::String tooltip = {});

    void showPopup() override;

    // Options of the pop-up for an editor of width editorWidth and n items.
    juce::PopupMenu::Options popupOptions (int editorWidth, int numItems);
    // Least number of columns for n items: 1 below 9, 2 up to 16, 4 from 17.
    static int minimumColumnsFor (int numItems) noexcept;

    // A long list (a note per item) opens with every item in view: as many columns as
    // the editor's height needs, and not scrolled to line the selected item up with
    // the box (which would push the last items out of view).
    void setShowsEveryItem (bool shouldShow) noexcept { showsEveryItem = shouldShow; }
    // The pop-up's options for an editor of the given size when every item is shown.
    juce::PopupMenu::Options everyItemOptions (int editorWidth, int editorHeight, int numItems);

    static void comboBoxPopupMenuFinishedCallback (int result, juce::ComboBox*);

    // For a box shown outside the editor (in a call-out window of its own): the pop-up is
    // sized from the editor that `componentInEditor` lies in. Without either, the box's
    // own window sizes it.
    void setPopupSizeSource (juce::Component* componentInEditor) { sizeSource = componentInEditor; }

private:
    juce::Component::SafePointer<juce::Component> sizeSource;
    bool showsEveryItem = false;
};
