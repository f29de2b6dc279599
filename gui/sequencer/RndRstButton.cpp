#include "gui/sequencer/RndRstButton.h"
#include "plugin/ParameterMark.h"
#include "gui/base/EditorActions.h"

VykRndRstButton::VykRndRstButton()
{
    setTooltip ("Left click = Randomize the step values, Right click = initialize the step values");
    // Return or space on a focused button would click it.
    setWantsKeyboardFocus (false);
    // Its right-click initialises: no MIDI learn for the panel it sits on.
    getProperties().set (vyk::ownRightClickProperty, true);
}

void VykRndRstButton::paintButton (juce::Graphics& g, bool isMouseOver, bool)
{
    juce::TextButton::paintButton (g, isMouseOver, false);
}

int VykRndRstButton::resetForCurrentModifiers()
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    return (mods.isCtrlDown() || mods.isRightButtonDown()) ? 1 : 0;
}

void VykRndRstButton::mouseDown (const juce::MouseEvent&)
{
    const int reset = resetForCurrentModifiers();
    if (isInPlace && ! isInPlace (*this))
        return;
    if (auto* editor = VykEditorActions::find (*this))
        editor->randomiseSeqRow (mode, target, reset, flag, lockedSteps ? lockedSteps() : 0u);
}
