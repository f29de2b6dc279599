/*
 * Draws a plus sign that lights up under the mouse and turns a click into a new unit in the rack.
 * mouseDown builds the menu from what the parent rack shows now, and the choice comes back later
 * through addMenuResult, which hands the type and this slot's position to the rack.
 */
#include "gui/midifx/RackAddSlot.h"
#include "gui/midifx/RackContentPanel.h"

AddComp::AddComp (int index) : slotIndex (index)
{
    setTooltip ("Click to insert a midi effect unit here");
    setOpaque (true);
}

const juce::StringArray& AddComp::unitNames()
{
    static constexpr const char* texts[] = { "Octave", "Transposer", "Harmonizer", "Scaler", "Velocity",
                                             "Note Chance", "Note Echo", "Midi Control", "Midi CC" };
    // This checks the count only. The order must follow the unit type numbers too, because the
    // index becomes the menu id.
    static_assert (std::size (texts) == vykrack::numUnitTypes, "one name per effect unit type");
    static const juce::StringArray names (texts, vykrack::numUnitTypes);
    return names;
}

juce::Path AddComp::plusIcon (juce::Rectangle<float> area)
{
    // A plus sign with bars a fifth of its size thick, square and centred.
    juce::Path p;
    p.addRectangle (0.0f, 2.0f, 5.0f, 1.0f);
    p.addRectangle (2.0f, 0.0f, 1.0f, 5.0f);
    // A 12 by 300 slot scales the 5 by 5 plus by 2.4 and centres it at y 144 to 156. An empty area
    // leaves it unscaled.
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        p.applyTransform (p.getTransformToScaleToFit (area, true));
    return p;
}

void AddComp::resized()
{
    iconPath = plusIcon (getLocalBounds().toFloat());
}

void AddComp::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::panelBackground));
    if (hover)
    {
        const auto r = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRoundedRectangle (r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()), 2.0f);
    }
    g.setColour (fixedColor (vykcolor::panelBackground).brighter (hover ? 2.5f : 0.48f));
    g.fillPath (iconPath);
}

juce::PopupMenu AddComp::getAddMenu()
{
    // Outside a rack the flags keep their last values, which start as false.
    if (auto* rack = findParentComponentOfClass<VykMidiFX_RackContentPanel>())
        for (int t = 0; t < vykrack::numUnitTypes; ++t)
            present[t] = rack->isShown (t);

    juce::PopupMenu menu;
    for (int t = 0; t < vykrack::numUnitTypes; ++t)
        menu.addItem (1000 + t, unitNames()[t], ! present[t], false);
    return menu;
}

void AddComp::addMenuResult (int result)
{
    // A dismissed menu gives 0 and is ignored; 1003 adds type 3. Adding makes the rack rebuild its
    // slots, which deletes this object, so nothing may touch a member after the call.
    if (result >= 1000)
        if (auto* rack = findParentComponentOfClass<VykMidiFX_RackContentPanel>())
            rack->addMidiFxItem (result - 1000, slotIndex);
}

void AddComp::mouseDown (const juce::MouseEvent& e)
{
    auto menu = getAddMenu();
    if (getParentComponent() == nullptr || getWidth() < 1 || getHeight() < 1)
        return;
    // withTargetComponent sets the target area to the slot's bounds, so the mouse position has to
    // be set after it to win.
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (getWidth() * 0.075f))
                             .withStandardItemHeight ((int) (getHeight() * 0.13f))
                             .withMaximumNumColumns (16)
                             .withTargetComponent (this)
                             .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 0, 0 });
    // The menu is asynchronous and the rack may replace its slots meanwhile; the safe pointer is
    // then null.
    juce::Component::SafePointer<AddComp> safe (this);
    menu.showMenuAsync (options, [safe] (int result)
                        {
        if (safe != nullptr)
            safe->addMenuResult (result); });
}

void AddComp::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}
void AddComp::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}
void AddComp::mouseUp (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}
