// Small captions of the sequencer pages drawn in dim colours: the step numbers over the
// 16-step rows, the Euclid "Mod Range" label and the Hexa bar labels. Their colours are
// low in contrast by design, so they must at least keep their full size: drawn in the
// editor at its design size and at half of it, no glyph comes out smaller than the size
// the caption asks for.
#include "tests/gui/SeqAreaTestSupport.h"

using namespace vykseqtest;

namespace
{
// A software renderer that notes the font of every glyph it draws.
struct GlyphFontRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
    explicit GlyphFontRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        heights.push_back (getFont().getHeight());
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    float smallest() const { return heights.empty() ? 0.0f : *std::min_element (heights.begin(), heights.end()); }

    std::vector<float> heights;
};

// Paints a label with its look and returns the smallest glyph height drawn.
float smallestGlyphOf (juce::Label& label)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, label.getWidth()), juce::jmax (1, label.getHeight()), true);
    GlyphFontRecorder recorder (image);
    juce::Graphics g (recorder);
    label.getLookAndFeel().drawLabel (g, label);
    EXPECT_FALSE (recorder.heights.empty()) << label.getText();
    return recorder.smallest();
}
} // namespace

using SeqCaptionSizes = SeqAreaFixture;

TEST_F (SeqCaptionSizes, DimCaptionsKeepTheirSizes)
{
    open();
    for (const float scale : { 1.0f, 0.5f })
    {
        editor->setSize ((int) (1140.0f * scale), (int) (650.0f * scale));
        pumpMessages (20);

        // Step numbers: 0.89 of a cell's height.
        for (auto* strip : { (VykStepLedPanel*) &seq().acidEditor().ledStrip, (VykStepLedPanel*) &seq().m5816Editor().ledStrip,
                             (VykStepLedPanel*) &seq().step16Editor().ledStrip })
        {
            strip->setSize (strip->getWidth(), strip->getHeight()); // lay out even when not shown
            strip->calcGuiBaseStuff();
            ASSERT_EQ (strip->cells.getNumRectangles(), 16) << scale;
            juce::Image image (juce::Image::ARGB, juce::jmax (1, strip->getWidth()), juce::jmax (1, strip->getHeight()), true);
            GlyphFontRecorder recorder (image);
            juce::Graphics g (recorder);
            VykStepLedPanel::drawStepNumbers (g, strip->cells);
            ASSERT_FALSE (recorder.heights.empty());
            EXPECT_GE (recorder.smallest(), 0.89f * (float) strip->cells.getRectangle (0).getHeight() - 0.01f) << scale;
        }

        // "Mod Range": a point height of 0.78 of the label's height.
        for (auto& row : seq().euclidEditor().rows)
        {
            auto& label = row.rangeLabel;
            ASSERT_GT (label.getHeight(), 0) << scale;
            EXPECT_GE (smallestGlyphOf (label), 0.78f * (float) label.getHeight() - 0.01f) << scale;
        }

        // Hexa bar labels drawn as text: 0.8 of the label's height.
        auto& hexa = seq().hexaEditor();
        for (auto* group : { &hexa.centerStepAction, &hexa.stepOctave })
            for (int k = 0; k < group->barCount; ++k)
            {
                auto& label = group->labels[(size_t) k];
                if (label.getProperties().contains ("SVG"))
                    continue;
                ASSERT_GT (label.getHeight(), 0) << scale;
                EXPECT_GE (smallestGlyphOf (label), 0.8f * (float) label.getHeight() - 0.01f) << label.getText() << " " << scale;
            }
    }
}
