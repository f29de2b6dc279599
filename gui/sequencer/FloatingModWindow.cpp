/*
 * Keeps a child window's title strip reachable by running its bounds through a constrainer on
 * layout changes, and passes the close button on to the editor.
 */
#include "gui/sequencer/FloatingModWindow.h"
#include "gui/base/EditorActions.h"

MyDocumentWindow::MyDocumentWindow()
    : juce::DocumentWindow ("Test", juce::Colour (0xff000000), juce::DocumentWindow::minimiseButton, false)
{
    setConstrainer (&titleInside);
}

void MyDocumentWindow::resized()
{
    juce::DocumentWindow::resized();
    // Nothing may leave the parent at the top or the sides; at the bottom the title strip stays.
    constexpr int whole = 1 << 24;
    // An amount larger than the window demands that the whole of that side stays inside.
    titleInside.setMinimumOnscreenAmounts (whole, whole, juce::jmax (1, getTitleBarHeight()), whole);
}

void MyDocumentWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();
    keepTitleInside();
}

void MyDocumentWindow::parentSizeChanged() { keepTitleInside(); }

void MyDocumentWindow::keepTitleInside()
{
    // Nothing moves by itself here: passing the current bounds through the constrainer corrects
    // them. Empty bounds are skipped.
    if (getParentComponent() != nullptr && ! getBounds().isEmpty())
        setBoundsConstrained (getBounds());
}

void MyDocumentWindow::closeButtonPressed()
{
    if (auto* editor = VykEditorActions::find (*this))
        editor->closeModFloatWndw();
}
