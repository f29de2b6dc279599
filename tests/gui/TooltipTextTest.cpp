// The tooltips of every page of the editor, as the tooltip bar shows them.
#include "tests/gui/EditorTestSupport.h"
#include "gui/shell/SeqModeMainPanel.h"

namespace
{
using namespace vykgui;

// Walks the component tree depth first, the component itself before its children. Visibility is
// not tested, so hidden children are read too. Each distinct text is kept once, so calls for
// several pages can share one array.
void collectTooltips (juce::Component& c, juce::StringArray& out)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        out.addIfNotAlreadyThere (client->getTooltip());
    for (auto* child : c.getChildren())
        collectTooltips (*child, out);
}
} // namespace

using TooltipTexts = EditorFixture;

// Words misspelt in tooltips before; none shows on any page, and the tooltips that held
// them read as meant.
TEST_F (TooltipTexts, EveryPageIsSpeltRight)
{
    open();
    auto& seq = *mainPanel().seqArea;
    juce::StringArray tips;
    for (int mode = 0; mode < VykMarq2_SeqModeMainPanel::numModes; ++mode)
    {
        seq.showMode (mode);
        pumpMessages (10);
        collectTooltips (*editor, tips);
    }
    for (int page = 0; page < VykMarq2_SeqModeMainPanel::numBottomPages; ++page)
    {
        seq.showBottomPage (page);
        pumpMessages (10);
        collectTooltips (*editor, tips);
    }
    // The modulator editor is read once for each of the five type values, as its tooltips may
    // differ by type.
    for (int type = 0; type < 5; ++type)
    {
        auto* p = proc->params().getValueTreeState().getParameter ("mod_unit1_type");
        // The parameter takes a normalised value, so the type index is converted to 0..1 first.
        p->setValueNotifyingHost (p->convertTo0to1 ((float) type));
        // A window still open from an earlier pass is kept, and only the type changes under it.
        if (! seq.isModFloatWndwShown())
            seq.openModFloatWndw (0);
        pumpMessages (10);
        collectTooltips (*editor, tips);
    }

    for (const auto& tip : tips)
        for (const char* misspelt : { "speedn", "whithin", "modlation", "seqwuncer", "velues", "saturetion", "Jitte:" })
            EXPECT_FALSE (tip.containsIgnoreCase (misspelt)) << tip;
    // Unlike the substring search above, this matches a whole tooltip, case and spacing included.
    for (const char* meant : { "Rate: Sets the sampling speed",
                               "Saturation  :  switches saturation on/off",
                               "Randomize: Randomizes target parameter values",
                               "Jitter: Adds some randomness to the LFO signal",
                               "Drag and drop this component to a small circle below parameter knob for creating a modulation assignment",
                               "Reverse: The sequencer will change the running direction to backward after plays this step" })
        EXPECT_TRUE (tips.contains (meant)) << meant;
    // Duplicates were dropped while collecting, so this counts different texts holding the phrase,
    // not the controls that show them.
    int within = 0;
    for (const auto& tip : tips)
        within += tip.contains ("will be randomized within selected range") ? 1 : 0;
    EXPECT_EQ (within, 2);
}
