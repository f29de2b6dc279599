/*
 * Ties MIDI controllers to parameters chosen by right-clicking their controls. A click resolves to
 * a parameter ID, the menu starts a timed request, and takeLearnedController() turns the
 * controller that ccMap caught into an assignment. ccAssignTable holds the assignments and ccMap
 * gets them as parameter indices, so an edit of the table has to end in rebuildCcMap(). The public
 * methods that touch the table take assignLock; trimTable() and rebuildCcMap() rely on their
 * caller holding it. The learnable list and paramIndexForId decide which IDs are accepted, so both
 * belong in place before loadAssignments() runs.
 */
#include "plugin/MidiLearnHandler.h"
#include <unordered_set>
#include "plugin/ParameterMark.h"
#include "core/UnitParams.h"
#include "core/UntrustedXml.h"

VykMidiLearnHandler::VykMidiLearnHandler() = default;

const juce::StringArray& VykMidiLearnHandler::modulationIds()
{
    // Built on the first call, while C++ makes any other thread wait; later calls return the same
    // object, so references to it stay valid.
    static const juce::StringArray ids = []
    {
        using namespace vykparams;
        juce::StringArray learnableIds;
        for (int unit = 1; unit <= ModGlobal::numUnits; ++unit)
        {
            for (int p : { Lfo::wave, Lfo::rate, Lfo::sync })
                learnableIds.add (idOf<Lfo> (p, unit));

            // The weights lie in consecutive rows, so ProbLfo::weights + i is the row for wave i.
            for (int i = 0; i < ProbLfo::numWaves; ++i)
                learnableIds.add (idOf<ProbLfo> (ProbLfo::weights + i, unit));
            for (int p : { ProbLfo::rateRangeOn, ProbLfo::rateRangeMin, ProbLfo::rateRangeMax, ProbLfo::phaseRangeOn,
                           ProbLfo::phaseRangeMin, ProbLfo::phaseRangeMax, ProbLfo::rate, ProbLfo::sync })
                learnableIds.add (idOf<ProbLfo> (p, unit));

            for (int p : { StepLfo::patternWave, StepLfo::speed, StepLfo::start, StepLfo::size, StepLfo::swing,
                           StepLfo::stepRateMode })
                learnableIds.add (idOf<StepLfo> (p, unit));
            // Each of these constants is the first row of a run with one row per step: with steps
            // counted from 0, step 2 of the wave run is StepLfo::wave + 2.
            for (int step = 0; step < StepLfo::numSteps; ++step)
                for (int row : { StepLfo::wave, StepLfo::value, StepLfo::lock, StepLfo::on, StepLfo::mode1Rate,
                                 StepLfo::mode2Rate })
                    learnableIds.add (idOf<StepLfo> (row + step, unit));

            for (int p : { Sah::sourceWave, Sah::sourceRate, Sah::sourceSync, Sah::sourcePhase, Sah::samplingRate,
                           Sah::samplingSync })
                learnableIds.add (idOf<Sah> (p, unit));
        }

        for (int i = 0; i < Macro::numMacros; ++i)
            learnableIds.add (idOf<Macro> (Macro::macro + i));
        return learnableIds;
    }();
    return ids;
}

juce::StringArray VykMidiLearnHandler::withModulationIds (const juce::StringArray& ids)
{
    // A copy, since the shared list must not grow.
    juce::StringArray all = modulationIds();
    // A hash of what is there: the processor adds every parameter at once.
    std::unordered_set<juce::String> known (all.begin(), all.end());
    all.ensureStorageAllocated (all.size() + ids.size());
    for (const auto& id : ids)
        if (known.insert (id).second)
            all.add (id);
    return all;
}

void VykMidiLearnHandler::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes the timeout a single shot. The assignments
    // stay as they were.
    stopTimer();
    isLearning = false;
    ccMap.disarm();
}

juce::String VykMidiLearnHandler::findLearnableId (const juce::Component* clicked, juce::Point<int> at) const
{
    if (clicked == nullptr)
        return {};
    // A bound control answers for itself, learnable or not: a modulation circle inside a
    // knob offers nothing rather than its knob's parameter.
    const auto bound = vyk::boundParameterIdAt (clicked, at);
    if (bound.isNotEmpty())
        return learnableIds().contains (bound) ? bound : juce::String();
    if (learnableIds().contains (clicked->getName()))
        return clicked->getName();
    // The search goes up one level only; a grandparent's name is not tried.
    if (auto* parent = clicked->getParentComponent())
        if (learnableIds().contains (parent->getName()))
            return parent->getName();
    return {};
}

void VykMidiLearnHandler::handleRightClick (const juce::MouseEvent& event, juce::Rectangle<int> area)
{
    const auto id = findLearnableId (event.eventComponent, event.getPosition());
    if (id.isEmpty())
        return;
    learnTargetId = id;
    handleMidiLearnMenu (event, area, id);
}

juce::PopupMenu VykMidiLearnHandler::getMyMidiLearnMenu (juce::String id) const
{
    const int cc = getAssignedController (id);
    juce::PopupMenu menu;
    menu.addItem (1, "Midi Learn", true);
    menu.addItem (2, "Midi UnLearn", true);
    menu.addSeparator();
    menu.addItem (3, "Assigned CC: " + (cc >= 0 ? juce::String (cc) : juce::String ("---")), false);
    return menu;
}

void VykMidiLearnHandler::handleMidiLearnMenu (const juce::MouseEvent& event, juce::Rectangle<int>, juce::String id)
{
    // The pop-up opens beside the pointer, not under it: a right button held down and let
    // go where it was pressed chooses nothing (an item takes a click of its own).
    const auto mouse = event.getScreenPosition();
    // The order of the calls matters: withTargetComponent() also sets the target area to the
    // component's bounds, which withTargetScreenArea() then replaces. With the pointer at (100,
    // 50) the area is 5 by 5 pixels from (98, 48).
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth (78)
                       .withStandardItemHeight (35)
                       .withMaximumNumColumns (4)
                       .withTargetComponent (event.eventComponent)
                       .withTargetScreenArea (juce::Rectangle<int> (mouse.x, mouse.y, 1, 1).expanded (2));
    // The menu answers later, when the handler may be gone. The weak pointer expires with
    // aliveToken and is tested before any member is touched, and the ID is captured by value. A
    // dismissed menu gives 0, which does nothing.
    getMyMidiLearnMenu (id).showMenuAsync (options, [this, id, alive = std::weak_ptr<int> (aliveToken)] (int result)
                                           {
        if (! alive.expired())
            handleMidiLearnMenuResult (result, id); });
}

void VykMidiLearnHandler::handleMidiLearnMenuResult (int result, const juce::String& id)
{
    if (result == 1)
        startLearning (id);
    else if (result == 2)
        unlearn (id);
}

void VykMidiLearnHandler::startLearning (const juce::String& id)
{
    // A refused ID leaves a request that is already waiting untouched. An accepted one replaces
    // its target and restarts the full waiting time.
    if (id.isEmpty() || ! learnableIds().contains (id))
        return;
    learnTargetId = id;
    isLearning = true;
    ccMap.arm();
    startTimer (learnTimeoutMs);
}

int VykMidiLearnHandler::getAssignedController (const juce::String& id) const
{
    const juce::ScopedLock sl (assignLock);
    // Unassigned controllers are empty entries, so searching for an empty ID would return the
    // first free controller instead of -1.
    return id.isEmpty() ? -1 : ccAssignTable.indexOf (id);
}

void VykMidiLearnHandler::unlearn (const juce::String& id)
{
    const juce::ScopedLock sl (assignLock);
    if (id.isEmpty())
        return;
    // Entries are cleared, not removed: removal would shift the later IDs to lower controller
    // numbers.
    for (auto& entry : ccAssignTable)
        if (entry == id)
            entry.clear();
    trimTable();
    rebuildCcMap();
}

void VykMidiLearnHandler::trimTable()
{
    // Drops empty entries from the end only. A table of empty, A, empty, empty becomes empty, A;
    // the gap before A stays because it keeps A at controller 1.
    while (ccAssignTable.size() > 0 && ccAssignTable[ccAssignTable.size() - 1].isEmpty())
        ccAssignTable.remove (ccAssignTable.size() - 1);
}

bool VykMidiLearnHandler::assignController (int controller, const juce::String& id)
{
    const juce::ScopedLock sl (assignLock);
    // All checks come before the first change, so a refused call leaves the table alone. Without a
    // paramIndexForId the ID's index is not checked, and rebuildCcMap() gives the controller the
    // target -1.
    if (! juce::isPositiveAndBelow (controller, VykMidiCcMap::firstModeController) || id.isEmpty()
        || ! learnableIds().contains (id) || (paramIndexForId && paramIndexForId (id) < 0))
        return false;

    for (auto& entry : ccAssignTable)
        if (entry == id)
            entry.clear();
    // StringArray::set() appends when the index is past the end, which would put the ID on the
    // wrong controller. For controller 7 and a table of two entries, six empty ones are added
    // first.
    while (ccAssignTable.size() <= controller)
        ccAssignTable.add ({});
    ccAssignTable.set (controller, id);
    // Clearing the ID's former entry can leave empty entries at the end, as when it moves from
    // controller 20 to 7.
    trimTable();
    rebuildCcMap();
    return true;
}

void VykMidiLearnHandler::rebuildCcMap()
{
    // Goes over every controller, not just the table's length, so that ones no longer assigned are
    // reset to -1. Reading a StringArray past its end gives an empty string.
    for (int cc = 0; cc < VykMidiCcMap::numControllers; ++cc)
    {
        const auto id = ccAssignTable[cc];
        ccMap.setTarget (cc, id.isNotEmpty() && paramIndexForId ? paramIndexForId (id) : -1);
    }
}

int VykMidiLearnHandler::takeLearnedController()
{
    int value = 0;
    // Taken before isLearning is tested, so a controller that turns up after the timeout is
    // dropped rather than assigned.
    const int cc = ccMap.takeLearned (value);
    if (cc < 0 || ! isLearning)
        return -1;

    // One controller ends the request even when assignController() refuses it; the result is then
    // -1 and learning has to be started again.
    stopTimer();
    isLearning = false;
    return assignController (cc, learnTargetId) ? value : -1;
}

std::unique_ptr<juce::XmlElement> VykMidiLearnHandler::createAssignmentsXml() const
{
    const juce::ScopedLock sl (assignLock);
    std::unique_ptr<juce::XmlElement> xml;
    for (int cc = 0; cc < ccAssignTable.size(); ++cc)
    {
        if (ccAssignTable[cc].isEmpty())
            continue;
        // The element is made at the first assignment found, which leaves the result null for an
        // empty table.
        if (xml == nullptr)
            xml = std::make_unique<juce::XmlElement> ("midilearn");
        auto* e = xml->createNewChildElement ("cc");
        e->setAttribute ("number", cc);
        e->setAttribute ("param", ccAssignTable[cc]);
    }
    return xml;
}

void VykMidiLearnHandler::loadAssignments (const juce::XmlElement* element)
{
    // Held for the whole load, so no other thread sees a half-filled table. assignController()
    // takes it again, which works because a JUCE CriticalSection is re-entrant.
    const juce::ScopedLock sl (assignLock);
    ccAssignTable.clear();
    if (element != nullptr)
    {
        int count = 0;
        for (auto* e : element->getChildIterator())
        {
            if (! vyk::hasTag (*e, "cc"))
                continue;
            // Counts malformed "cc" elements too, which bounds the work an overlong list can
            // cause.
            if (++count > VykMidiCcMap::numControllers)
                break;
            const auto number = e->getStringAttribute ("number").trim();
            // Accepts one to three digits, so "007" reads as 7 while "-1" and "7x" are skipped.
            // Values up to 999 can pass here; assignController() applies the real limit.
            if (number.isEmpty() || ! number.containsOnly ("0123456789") || number.length() > 3)
                continue;
            assignController (number.getIntValue(), e->getStringAttribute ("param"));
        }
    }
    // Needed when nothing was assigned above: without it ccMap would keep the targets of the table
    // just cleared.
    rebuildCcMap();
}
