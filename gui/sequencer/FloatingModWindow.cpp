#include "gui/sequencer/FloatingModWindow.h"
#include "gui/shell/PluginEditor.h"

MyDocumentWindow::MyDocumentWindow()
    : juce::DocumentWindow ("Test", juce::Colour (0xff000000), juce::DocumentWindow::minimiseButton, false)
{
}

void MyDocumentWindow::closeButtonPressed()
{
    if (auto* editor = findParentComponentOfClass<VykmarQuill2_freeAudioProcessorEditor>())
        editor->closeModFloatWndw();
}
