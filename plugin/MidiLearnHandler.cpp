#include "plugin/MidiLearnHandler.h"

VykMidiLearnHandler::VykMidiLearnHandler()
{
    prepare();
}

void VykMidiLearnHandler::prepare()
{
    learnableIds.clearQuick();
    for (auto id : { "mod1_lfo_wave", "mod1_lfo_rate", "mod1_lfo_sync" })
        learnableIds.add (id);

    for (int i = 1; i <= 8; ++i)
        learnableIds.add ("mod1_plfo_wp" + juce::String (i));
    for (auto id : { "mod1_plfo_raterngonoff", "mod1_plfo_raterngmin", "mod1_plfo_raterngmax", "mod1_plfo_phrngonoff",
                     "mod1_plfo_phrngmin", "mod1_plfo_phrngmax", "mod1_plfo_rate", "mod1_plfo_sync" })
        learnableIds.add (id);

    for (auto id : { "mod1_slfo_wave", "mod1_slfo_spd", "mod1_slfo_start", "mod1_slfo_size", "mod1_slfo_swg",
                     "mod1_slfo_stepratemode" })
        learnableIds.add (id);
    for (int step = 1; step <= 16; ++step)
        for (auto base : { "mod1_slfo_w", "mod1_slfo_vl", "mod1_slfo_lk", "mod1_slfo_on", "mod1_slfo_m1_r", "mod1_slfo_m2_r" })
            learnableIds.add (base + juce::String (step));

    for (auto id : { "mod1_sah_srcwave", "mod1_sah_srcrate", "mod1_sah_srcsync", "mod1_sah_srcph",
                     "mod1_sah_dstrate", "mod1_sah_dstsync" })
        learnableIds.add (id);
}

void VykMidiLearnHandler::timerCallback()
{
    stopTimer();
    isLearning = false;
}

juce::String VykMidiLearnHandler::findLearnableId (const juce::Component* clicked) const
{
    if (clicked == nullptr)
        return {};
    if (learnableIds.contains (clicked->getName()))
        return clicked->getName();
    if (auto* parent = clicked->getParentComponent())
        if (learnableIds.contains (parent->getName()))
            return parent->getName();
    return {};
}

void VykMidiLearnHandler::handleRightClick (const juce::MouseEvent& event, juce::Rectangle<int> area)
{
    const auto id = findLearnableId (event.eventComponent);
    if (id.isEmpty())
        return;
    learnTargetId = id;
    handleMidiLearnMenu (event, area, id);
}

juce::PopupMenu VykMidiLearnHandler::getMyMidiLearnMenu (juce::String id) const
{
    const int cc = ccAssignTable.indexOf (id);
    juce::PopupMenu menu;
    menu.addItem (1, "Midi Learn", true);
    menu.addItem (2, "Midi UnLearn", true);
    menu.addSeparator();
    menu.addItem (3, "Assigned CC: " + (cc >= 0 ? juce::String (cc) : juce::String ("---")), false);
    return menu;
}

void VykMidiLearnHandler::handleMidiLearnMenu (const juce::MouseEvent& event, juce::Rectangle<int>, juce::String id)
{
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth (78)
                       .withStandardItemHeight (35)
                       .withMaximumNumColumns (4)
                       .withTargetComponent (event.eventComponent)
                       .withTargetScreenArea (juce::Rectangle<int> (juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition()));
    // Learning itself is not offered: the chosen item only records the request.
    getMyMidiLearnMenu (id).showMenuAsync (options, [this] (int result) {
        if (result == 1)
        {
            isLearning = true;
            startTimer (5000);
        }
    });
}
