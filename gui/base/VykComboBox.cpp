/*
 * Opens the combo box's menu asynchronously, with row height, width and column count derived from
 * the editor's size. showPopup ticks the current item, picks the options by where the box is
 * shown, and leaves the choice to comboBoxPopupMenuFinishedCallback, which closes the popup state
 * and sets the id.
 */
#include "gui/base/VykComboBox.h"
#include "gui/base/EditorActions.h"

VykComboBox::VykComboBox (juce::String tooltip)
{
    if (tooltip.isNotEmpty())
        setTooltip (tooltip);
}

int VykComboBox::minimumColumnsFor (int n) noexcept
{
    return n < 9 ? 1 : (n <= 16 ? 2 : 4);
}

juce::PopupMenu::Options VykComboBox::popupOptions (int W, int n)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withItemThatMustBeVisible (getSelectedId())
        .withMinimumWidth (juce::jmax (20, (int) (W * 0.055)))
        .withMaximumNumColumns (16)
        .withMinimumNumColumns (minimumColumnsFor (n))
        .withStandardItemHeight (juce::jmax (12, (int) (W * 0.023)));
}

juce::PopupMenu::Options VykComboBox::everyItemOptions (int W, int H, int n)
{
    // Item id 0 clears the request to keep the selected item in view, which would shift the menu.
    auto options = popupOptions (W, n).withItemThatMustBeVisible (0);
    // The menu may use the editor's height less its border and the framework's margin.
    const int border = getLookAndFeel().getPopupMenuBorderSizeWithOptions (options);
    const int usable = H - 2 * border - 24;
    const int rows = juce::jmax (1, (usable - 1) / options.getStandardItemHeight());
    // Rounds the column count up. With W = 1010, H = 600 and a border of 2, items are 23 high and
    // 572 pixels are usable, giving 24 rows; 128 items then need (128 + 23) / 24 = 6 columns.
    const int columns = juce::jlimit (1, options.getMaximumNumColumns(), (n + rows - 1) / rows);
    return options.withMinimumNumColumns (juce::jmax (minimumColumnsFor (n), columns));
}

void VykComboBox::showPopup()
{
    auto* menu = getRootMenu();
    if (getNumItems() == 0)
    {
        addItem ("----", 1);
        setItemEnabled (1, false);
    }
    else
    {
        const int selected = getSelectedId();
        for (juce::PopupMenu::MenuItemIterator it (*menu, true); it.next();)
        {
            auto& item = it.getItem();
            // Separators and headers have id 0, and so does an empty selection; without the first
            // test they would be ticked when nothing is selected.
            item.isTicked = item.itemID != 0 && item.itemID == selected;
        }
    }

    auto options = popupOptions (0, getNumItems());
    if (auto* editor = VykEditorActions::editorComponentOf (*this))
    {
        options = (showsEveryItem ? everyItemOptions (editor->getWidth(), editor->getHeight(), getNumItems())
                                  : popupOptions (editor->getWidth(), getNumItems()))
                      .withParentComponent (editor);
    }
    else
    {
        // A box in a window of its own (a call-out): the pop-up is a window of its own
        // too. A box on no screen shows nothing and stays ready to open again.
        if (! isShowing())
        {
            hidePopup();
            return;
        }
        juce::Component* reference = getTopLevelComponent();
        // sizeSource is a safe pointer, so a deleted component reads as null and the box's own
        // window is used.
        if (sizeSource != nullptr)
            if (auto* sourceEditor = VykEditorActions::editorComponentOf (*sizeSource))
                reference = sourceEditor;
        options = popupOptions (reference->getWidth(), getNumItems());
    }
    menu->setLookAndFeel (&getLookAndFeel());
    menu->showMenuAsync (options, juce::ModalCallbackFunction::forComponent (comboBoxPopupMenuFinishedCallback,
                                                                             static_cast<juce::ComboBox*> (this)));
}

void VykComboBox::comboBoxPopupMenuFinishedCallback (int result, juce::ComboBox* combo)
{
    // The box may be deleted while its menu is open; forComponent then passes null.
    if (combo == nullptr)
        return;
    combo->hidePopup();
    // A result of 0 means the menu was dismissed, which keeps the selection.
    if (result != 0)
        combo->setSelectedId (result, juce::sendNotificationAsync);
}
