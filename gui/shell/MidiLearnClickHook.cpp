#include "gui/shell/MidiLearnClickHook.h"

VykMidiLearnClickHook::VykMidiLearnClickHook (juce::Component& w, VykMidiLearnHandler& h) : window (&w), handler (h)
{
    w.addMouseListener (this, true);
}

VykMidiLearnClickHook::~VykMidiLearnClickHook()
{
    if (auto* w = window.getComponent())
        w->removeMouseListener (this);
}

void VykMidiLearnClickHook::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu() || event.eventComponent == nullptr)
        return;
    handler.handleRightClick (event, event.eventComponent->getLocalBounds());
}
