/*
 * Wires a column of row buttons and two arrows to whatever ModePage encloses it. The page is
 * looked up through the parent chain at the time of a press, not stored, so the column can be
 * built before it is placed. A row button asks the page for its lock mask and passes that on with
 * its mode and row; an arrow calls the page's stepShift() directly. Outside such a page the arrows
 * do nothing.
 */
#pragma once

#include "gui/base/GuiBase.h"
#include "gui/sequencer/RndRstButton.h"
#include "gui/lookandfeel/IconButtonLooks.h"

#include <array>
#include <vector>

// The left column shared by the step-mode editors: one "R" button per row and the two
// shift arrows on top. ModePage is the mode page the column sits in (it provides
// getLockMask() and stepShift()); the derived column only places the buttons.
template <typename ModePage, size_t NumRows>
class VykRndColumn : public VykMarquill2_GuiBase
{
public:
    // The buttons drop their looks here, while the two shared pointers still keep them alive.
    ~VykRndColumn() override
    {
        for (auto& b : rndButtons)
            b.setLookAndFeel (nullptr);
        leftButton.setLookAndFeel (nullptr);
        rightButton.setLookAndFeel (nullptr);
    }

    // The column is opaque, so this has to cover its whole area.
    void paint (juce::Graphics& g) override { g.fillAll (bgColor); }

    void colorMapping() override
    {
        bgColor = themeColor (vykcolor::rowBackground);
        // Gathered as base-class pointers so that the arrows and the row buttons get their colours
        // in one loop.
        std::vector<juce::Button*> all { &leftButton, &rightButton };
        for (auto& b : rndButtons)
            all.push_back (&b);
        for (auto* b : all)
        {
            b->setColour (juce::TextButton::buttonOnColourId, accentColor);
            b->setColour (juce::TextButton::textColourOnId, accentColor);
            b->setColour (juce::TextButton::buttonColourId, bgColor);
            b->setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::randomButtonText));
        }
        repaint();
    }

    juce::SharedResourcePointer<VykCLAF_RcButton2> rndLook;
    juce::SharedResourcePointer<VykCLAF_FxArrowButton> arrowLook;
    std::array<VykRndRstButton, NumRows> rndButtons;
    juce::TextButton leftButton, rightButton;

protected:
    // mode is the sequencer mode the buttons randomise; the tips go on the arrows.
    VykRndColumn (int mode, const juce::String& leftTip, const juce::String& rightTip)
    {
        for (int k = 0; k < (int) rndButtons.size(); ++k)
        {
            auto& b = rndButtons[(size_t) k];
            b.mode = mode;
            // Rows count from 0 in array order, so the derived column should place the buttons in
            // that same order.
            b.target = k;
            b.isInPlace = [] (const juce::Component& c)
            { return c.findParentComponentOfClass<ModePage>() != nullptr; };
            // Capturing the button by reference is sound because the array is a member and its
            // elements stay put. "template" is needed as the type of b depends on the template
            // parameters. A mask of 5 (binary 101) stands for steps 1 and 3; without a page the
            // mask is 0, no step locked.
            b.lockedSteps = [&b]
            {
                auto* page = b.template findParentComponentOfClass<ModePage>();
                return page != nullptr ? page->getLockMask() : 0u;
            };
            addAndMakeVisible (b);
            b.setButtonText ("R");
            b.setLookAndFeel (&rndLook.get());
            b.setOpaque (true);
        }
        leftButton.setButtonText ("<");
        leftButton.setTooltip (leftTip);
        rightButton.setButtonText (">");
        rightButton.setTooltip (rightTip);
        for (auto* a : { &leftButton, &rightButton })
        {
            addAndMakeVisible (*a);
            a->setLookAndFeel (&arrowLook.get());
            a->setOpaque (true);
        }
        // The argument is the direction: 0 for left here, 1 for right below.
        leftButton.onClick = [this]
        {
            if (auto* page = this->template findParentComponentOfClass<ModePage>())
                page->stepShift (0);
        };
        rightButton.onClick = [this]
        {
            if (auto* page = this->template findParentComponentOfClass<ModePage>())
                page->stepShift (1);
        };
        setOpaque (true);
    }
};
