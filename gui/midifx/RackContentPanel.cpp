/*
 * Keeps an ordered list of effect unit panels, lays them out between add slots and mirrors the
 * order in a state tree. An edit changes shownUnits, rebuilds the slots if the count changed, asks
 * for a new layout and then saves the order string. Loading runs the other way: the rack is
 * emptied, the preset's children are handed to their panels, and recallMidiFxState refills the
 * strip from the string. The list holds plain pointers, as the panels belong to the units array
 * and outlive their removal from the strip.
 */
#include "gui/midifx/RackContentPanel.h"
#include "gui/midifx/MidiFxMainPanel.h"
#include "gui/midifx/RackShownUnits.h"

VykMidiFX_RackContentPanel::VykMidiFX_RackContentPanel (juce::AudioProcessorValueTreeState& p, juce::UndoManager& undo,
                                                        juce::ValueTree midifx, juce::ValueTree velocurve,
                                                        juce::ValueTree scale, const VykRackModels& m,
                                                        juce::ValueTree midiMapState)
    : midifxTree (midifx),
      defaultRackTree ("midifx"),
      params (p),
      undoManager (undo),
      velocurveTree (velocurve),
      scaleTree (scale),
      midiMapTree (midiMapState),
      models (m)
{
    // Used by deleteAll. The tree has no children, so loading it brings an order but no unit
    // settings.
    defaultRackTree.setProperty (orderKey, "MIDIFX:20 10 40", nullptr);

    setOpaque (true);
    // There is no parent yet, so this first layout runs with an empty area; real sizes come with a
    // later calcChildBounds.
    recallMidiFxState();
}

VykMidiFX_RackContentPanel::~VykMidiFX_RackContentPanel()
{
    // Must come first, because the order string is made from shownUnits and the panels' minimised
    // states.
    saveMidiFxState();
    for (auto* unit : shownUnits)
        removeChildComponent (unit);
    shownUnits.clear();
    addSlots.clear();
}

const juce::StringArray& VykMidiFX_RackContentPanel::unitTreeTypes()
{
    static constexpr const char* types[] = { "MidiFX_Octave", "MidiFX_Transpose", "MidiFX_Harmonizer", "MidiFX_Scale",
                                             "MidiFX_Velocity", "MidiFX_Chance", "MidiFX_NoteEcho", "MidiFX_MidiCtrl",
                                             "MidiFX_MidiCC" };
    // Only the count is checked. The order must also match the cases in makeUnitPanel and the
    // names in AddComp::unitNames.
    static_assert (std::size (types) == vykrack::numUnitTypes, "one unit tree type per effect unit type");
    static const juce::StringArray list (types, vykrack::numUnitTypes);
    return list;
}

std::unique_ptr<VykMidiFxPanelBase> VykMidiFX_RackContentPanel::makeUnitPanel (int type)
{
    switch (type)
    {
        case 1:
            return std::make_unique<VykMidiFX_Transp> (models.transp, midiMapTree);
        case 2:
            return std::make_unique<VykMidiFX_Harmonizer> (models.harmonizer);
        case 3:
        {
            auto scaler = std::make_unique<VykMidiFX_Scaler> (scaleTree, models.scale);
            // A panel built late has missed earlier presetChanged calls, which update built panels
            // only, so it reads the stored label here.
            if (midifxTree.isValid())
                scaler->setLableText (midifxTree.getProperty ("midifx_scalelabel", "Scale").toString());
            return scaler;
        }
        case 4:
            return std::make_unique<VykMidiFX_Velo> (velocurveTree, undoManager, models.velo);
        case 5:
            return std::make_unique<VykMidiFX_TrigChance> (models.noteChance);
        case 6:
            return std::make_unique<VykMidiFX_NoteEcho> (models.noteEcho);
        case 7:
            return std::make_unique<VykMidiFX_MidiCtrl> (models.midiCtrl);
        case 8:
            return std::make_unique<VykMidiFX_CC> (models.cc);
        default:
            return std::make_unique<VykMidiFX_Oct> (models.oct);
    }
}

VykMidiFxPanelBase& VykMidiFX_RackContentPanel::unitPanel (int type)
{
    // An unknown type falls back to 0, so there is a panel to return a reference to.
    type = juce::isPositiveAndBelow (type, vykrack::numUnitTypes) ? type : 0;
    auto& unit = units[(size_t) type];
    if (unit == nullptr)
    {
        unit = makeUnitPanel (type);
        unit->setAttachments (params);
        // isShown, deleteFxItem and the saved order identify a panel by this number.
        unit->setUnitType (type);
    }
    return *unit;
}

VykMidiFxPanelBase* VykMidiFX_RackContentPanel::builtUnitPanel (int type) const
{
    return juce::isPositiveAndBelow (type, vykrack::numUnitTypes) ? units[(size_t) type].get() : nullptr;
}

bool VykMidiFX_RackContentPanel::isShown (int type) const
{
    for (auto* unit : shownUnits)
        if (unit->getUnitType() == type)
            return true;
    return false;
}

void VykMidiFX_RackContentPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::panelBackground));
}

//============================================================================== layout
int VykMidiFX_RackContentPanel::calcChildBounds (juce::Rectangle<int> area)
{
    layoutArea = area;
    layoutList.clear();
    // For a 1010 by 210 area, m is 6, slotW 12, slotH 198 and unitH 196. With one unit of
    // widthFactor 0.12, the slot is at x 6, the unit at 24 with width 121 and the last slot at
    // 151. That slot ends at 163, and the margin of 15 makes the returned width 178.
    const int W = juce::jmax (0, area.getWidth()), H = juce::jmax (0, area.getHeight());
    const int m = juce::jmax ((int) ((float) H * 0.03f), 2);
    const int slotW = juce::jmax (0, (int) ((float) W * 0.012f));
    const int slotH = juce::jmax (H - 2 * m, 0);
    const int unitH = H - 2 * m > 2 ? H - 2 * m - 2 : 0;

    int x = m;
    for (size_t i = 0; i <= shownUnits.size(); ++i)
    {
        layoutList.push_back ({ x, m, slotW, slotH });
        x += slotW + m;
        if (i < shownUnits.size())
        {
            auto* unit = shownUnits[i];
            const float f = unit->isMinimised() ? minimisedWidth : (float) unit->widthFactor;
            layoutList.push_back ({ x, m + 2, (int) (f * (float) W), unitH });
            x += (int) (f * (float) W) + m;
        }
    }

    // Even entries are slots and odd ones units: entry 4 is addSlots[2], entry 3 is shownUnits[1].
    // A slot index out of range yields nullptr and is skipped, so the slots should be rebuilt
    // before a layout.
    for (size_t i = 0; i < layoutList.size(); ++i)
    {
        juce::Component* c = (i % 2 == 0) ? (juce::Component*) addSlots[(int) (i / 2)]
                                          : (juce::Component*) shownUnits[i / 2];
        if (c == nullptr)
            continue;
        if (c->getBounds() == layoutList[i])
            c->resized(); // the unit's form (minimised or not) may have changed at the same size
        else
            c->setBounds (layoutList[i]);
    }

    // The loop above runs at least once, so an empty rack still has one entry here.
    const auto& last = layoutList.back();
    return last.getRight() + juce::jmax ((int) ((float) W * 0.015f), 5);
}

void VykMidiFX_RackContentPanel::relayout (bool layoutWithoutMainPanel)
{
    auto* main = findParentComponentOfClass<VykMidiFX_MainPanel>();
    if (main == nullptr)
    {
        // Without a main panel above, the strip is laid out again in the last area it was given.
        if (layoutWithoutMainPanel)
            calcChildBounds (layoutArea);
        return;
    }
    // Stored before resized() runs, so it is the position from before the new layout.
    main->storeViewPosition();
    main->resized();
}

void VykMidiFX_RackContentPanel::rebuildAddSlots()
{
    // A slot's index is fixed at construction, so a changed unit count needs new slots: n units
    // take n + 1. This deletes the old ones, including a slot whose menu choice led here.
    addSlots.clear();
    for (int i = 0; i <= (int) shownUnits.size(); ++i)
        addAndMakeVisible (addSlots.add (new AddComp (i)));
}

void VykMidiFX_RackContentPanel::removeAllShown (bool initialiseThem)
{
    // Copy: initialising a unit can relayout the rack.
    const auto units = shownUnits;
    // This is the local copy, which hides the member array of the same name. No panel is
    // destroyed, so unitPanel returns the same one later, still attached.
    for (auto* unit : units)
    {
        if (initialiseThem)
            unit->initialize();
        removeChildComponent (unit);
    }
    shownUnits.clear();
}

//============================================================================== order string
void VykMidiFX_RackContentPanel::saveMidiFxState()
{
    std::vector<vykrack::Slot> slots;
    for (auto* unit : shownUnits)
        slots.push_back ({ unit->getUnitType(), unit->isMinimised() });
    // The null undo manager keeps order changes out of the undo history.
    if (midifxTree.isValid())
        midifxTree.setProperty (orderKey, vykrack::writeOrder (slots), nullptr);
}

void VykMidiFX_RackContentPanel::recallMidiFxState()
{
    // A missing or empty order leaves the shown units as they are; only slots and layout are
    // renewed.
    const auto order = midifxTree.getProperty (orderKey, juce::String()).toString();
    if (order.isNotEmpty())
    {
        removeAllShown (false);
        for (const auto& slot : vykrack::shownUnits (order))
        {
            auto& unit = unitPanel (slot.type);
            shownUnits.push_back (&unit);
            addAndMakeVisible (unit);
            // Set silently, so that no notification can cause a save while the strip is only
            // partly filled.
            unit.minimizeButton.setToggleState (slot.minimised, juce::dontSendNotification);
        }
    }
    rebuildAddSlots();
    relayout();
}

//============================================================================== editing
void VykMidiFX_RackContentPanel::addMidiFxItem (int type, int position)
{
    // Each type can be in the rack only once, so a second request changes nothing but still saves.
    if (! juce::isPositiveAndBelow (type, vykrack::numUnitTypes) || isShown (type))
    {
        saveMidiFxState();
        return;
    }
    auto& unit = unitPanel (type);
    // With three units, position 3 appends and a larger one is cut to 3.
    position = juce::jlimit (0, (int) shownUnits.size(), position);
    shownUnits.insert (shownUnits.begin() + position, &unit);
    addAndMakeVisible (unit);
    rebuildAddSlots();
    relayout();
    saveMidiFxState();
}

void VykMidiFX_RackContentPanel::deleteFxItem (int type)
{
    auto it = std::find_if (shownUnits.begin(), shownUnits.end(),
                            [type] (VykMidiFxPanelBase* u)
                            { return u->getUnitType() == type; });
    if (it == shownUnits.end())
    {
        saveMidiFxState();
        return;
    }
    auto* unit = *it;
    // Reset before removal: the panel lives on in the units array and would otherwise come back
    // with its old settings.
    unit->initialize();
    removeChildComponent (unit);
    // Searched for again, because initialize() can act back on the rack and the earlier iterator
    // is not relied on.
    shownUnits.erase (std::find (shownUnits.begin(), shownUnits.end(), unit));
    rebuildAddSlots();
    relayout();
    saveMidiFxState();
}

void VykMidiFX_RackContentPanel::fxOrderChanged (int draggedType, int targetType)
{
    if (shownUnits.size() < 2)
    {
        saveMidiFxState();
        return;
    }
    auto indexOf = [this] (int type)
    {
        for (size_t i = 0; i < shownUnits.size(); ++i)
            if (shownUnits[i]->getUnitType() == type)
                return (int) i;
        return -1;
    };
    // A unit that is no longer in the rack (or a target that is not) moves nothing.
    vykrack::moveEntry (shownUnits, indexOf (draggedType), indexOf (targetType));
    // The slots stay, since a move changes neither the number of units nor the position a slot
    // stands for.
    relayout();
    saveMidiFxState();
}

void VykMidiFX_RackContentPanel::fxUnitPanelStateChanged()
{
    // With false, a state change reported while there is no main panel only saves and does not lay
    // out.
    relayout (false);
    saveMidiFxState();
}

void VykMidiFX_RackContentPanel::minimizeAllFxPanels()
{
    if (! shownUnits.empty())
    {
        // Toggled silently, so the whole rack needs one layout and one save instead of one per
        // unit.
        for (auto* unit : shownUnits)
            unit->minimizeButton.setToggleState (true, juce::dontSendNotification);
        relayout();
    }
    saveMidiFxState();
}

void VykMidiFX_RackContentPanel::maximizeAllFxPanels()
{
    if (! shownUnits.empty())
    {
        for (auto* unit : shownUnits)
            unit->minimizeButton.setToggleState (false, juce::dontSendNotification);
        relayout();
    }
    saveMidiFxState();
}

void VykMidiFX_RackContentPanel::deleteAll()
{
    removeAllShown (true);
    rebuildAddSlots();
    relayout();
    // What the rack shows afterwards follows from the default tree's order string.
    loadFxRackStateFromVt (defaultRackTree);
}

void VykMidiFX_RackContentPanel::loadFxRackStateFromVt (const juce::ValueTree& rackPreset)
{
    const juce::ScopedLock sl (loadLock);
    removeAllShown (true);
    rebuildAddSlots();
    relayout();

    // A preset without an order gives an empty string, and the recall at the end then leaves the
    // rack empty.
    const auto order = rackPreset.getProperty (orderKey, juce::String()).toString();
    if (midifxTree.isValid())
        midifxTree.setProperty (orderKey, order, nullptr);

    for (const auto& child : rackPreset)
    {
        // A child "MidiFX_Scale" gives type 3; unknown names are skipped. A unit missing from the
        // order still gets its settings but is not shown.
        const int type = unitTreeTypes().indexOf (child.getType().toString());
        if (type < 0)
            continue;
        // The unit takes its settings from the rack preset: its own preset file is no
        // longer what it holds (the units shown before were initialised above).
        auto& unit = unitPanel (type);
        unit.presetLink.end();
        unit.updateFxStateFromVt (child);
    }
    // A unit's state change may have written the (still empty) rack's order meanwhile.
    if (midifxTree.isValid())
        midifxTree.setProperty (orderKey, order, nullptr);
    recallMidiFxState();
}

void VykMidiFX_RackContentPanel::presetChanged()
{
    // Panels not built yet read the state when they are.
    if (auto* velo = builtUnitPanel (4))
        static_cast<VykMidiFX_Velo*> (velo)->presetChanged();
    // Casting a null pointer keeps it null, so the test also covers a panel that is not built.
    if (auto* scale = static_cast<VykMidiFX_Scaler*> (builtUnitPanel (3)))
    {
        scale->presetChanged();
        if (midifxTree.isValid())
            scale->setLableText (midifxTree.getProperty ("midifx_scalelabel", "Scale").toString());
    }
    recallMidiFxState();
}

bool VykMidiFX_RackContentPanel::isScaleFxActive() const
{
    // A scaler outside the rack does not count, even if its panel exists and is powered on.
    for (auto* unit : shownUnits)
        if (unit->getUnitType() == 3 && unit->isPoweredOn())
            return true;
    return false;
}

void VykMidiFX_RackContentPanel::calloutBoxButtonIsClicked (int answer)
{
    if (auto* main = findParentComponentOfClass<VykMidiFX_MainPanel>())
    {
        // Answers other than 0 and 1 do nothing.
        if (answer == 0)
            main->savePreset (1000);
        else if (answer == 1)
            main->savePreset (1001);
    }
}
