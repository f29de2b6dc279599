#pragma once

#include "gui/base/GuiBase.h"
#include "engines/midifx/RackOrder.h"

// The narrow "+" slot before, between and after the rack's units. A click opens the
// menu of the unit types; one not yet in the rack is inserted at this slot's position.
class AddComp : public VykMarquill2_GuiBase,
                public juce::SettableTooltipClient
{
public:
    explicit AddComp (int slotIndex);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The add menu: one item per unit type (id 1000 + type), greyed out when present.
    juce::PopupMenu getAddMenu();
    // A menu result of 1000 or more inserts that unit type here.
    void addMenuResult (int result);

    // Names of the unit types in the add menu.
    static const juce::StringArray& unitNames();
    // The "+" icon fitted into an area.
    static juce::Path plusIcon (juce::Rectangle<float> area);

    juce::Path iconPath;
    bool hover = false;
    const int slotIndex;
    bool present[vykrack::numUnitTypes] = {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddComp)
};
