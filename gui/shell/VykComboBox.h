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

    static void comboBoxPopupMenuFinishedCallback (int result, juce::ComboBox*);

    // For a box shown outside the editor (in a call-out window of its own): the pop-up is
    // sized from the editor that `componentInEditor` lies in. Without either, the box's
    // own window sizes it.
    void setPopupSizeSource (juce::Component* componentInEditor) { sizeSource = componentInEditor; }

private:
    juce::Component::SafePointer<juce::Component> sizeSource;
};
