/*
 * Divides a 16-step editor into margins, randomise column, LED band and step columns, in whole
 * pixels. compute settles the column width first, centres the group of 16 in the step area, then
 * trims the randomise column if the group reaches it. rowList turns a column list into cells of
 * one row's height, and at reads single cells with a bounds check.
 */
#include "gui/sequencer/StepColumns.h"

namespace
{
int frac (float f, int v) noexcept { return juce::jmax (0, (int) (f * (float) v)); }
} // namespace

juce::Rectangle<int> VykStepColumns::at (const juce::RectangleList<int>& list, int n) noexcept
{
    // JUCE's addWithoutMerging drops empty rectangles, so a list built for a zero width or height
    // has no entry here to return.
    if (n < 0 || n >= list.getNumRectangles())
        return {};
    return list.getRectangle (n);
}

juce::RectangleList<int> VykStepColumns::rowList (const juce::RectangleList<int>& base, int h)
{
    juce::RectangleList<int> out;
    const int w = at (base, 0).getWidth();
    for (int n = 0; n < numSteps; ++n)
        out.addWithoutMerging ({ at (base, n).getX(), 0, w, juce::jmax (0, h) });
    return out;
}

VykStepColumns VykStepColumns::compute (int w, int h, float ledFraction)
{
    VykStepColumns c;
    w = juce::jmax (0, w);
    h = juce::jmax (0, h);
    auto A = juce::Rectangle<int> (0, 0, w, h).reduced (1);
    A.setWidth (juce::jmax (0, A.getWidth()));
    A.setHeight (juce::jmax (0, A.getHeight()));
    A.removeFromRight (juce::jmin (A.getWidth(), frac (0.006f, A.getWidth())));
    A.removeFromBottom (juce::jmin (A.getHeight(), juce::jmax (1, frac (0.01f, h))));
    c.inner = A;

    auto rest = A;
    auto R = rest.removeFromLeft (juce::jmin (rest.getWidth(), frac (0.038f, A.getWidth())));
    c.stepArea = rest;
    const int Ws = rest.getWidth();

    c.ledBand = juce::jmin (A.getHeight(), frac (ledFraction, A.getHeight()));
    const int cw = frac (0.0615f, Ws);
    // With Ws = 956, cw is 58 and the columns with their 15 one-pixel gaps take 943; half of the
    // 13 spare pixels moves x1 6 pixels in. In a narrow editor the gaps exceed the spare width and
    // x1 falls left of the step area.
    const int x1 = rest.getX() + (int) ((double) (Ws - 16 * cw - 15) * 0.5);
    const int top = A.getY() + c.ledBand;
    const int ch = A.getHeight() - c.ledBand;
    for (int n = 0; n < numSteps; ++n)
        c.columns.addWithoutMerging ({ x1 + n * (cw + 1), top, cw, ch });

    const int right16 = x1 + 15 * (cw + 1) + cw;
    c.ledStrip = { x1, A.getY() + 1, juce::jmax (0, right16 - x1), juce::jmax (0, c.ledBand - 2) };

    if (x1 <= R.getRight())
    {
        if (R.getX() < x1)
            R.setRight (x1 - 1);
        else
            R = { x1 - 1, R.getY(), 0, R.getHeight() };
    }
    c.rndColumn = R;

    // Relative to the rows' left edge, which is the step area's: when the randomise column
    // had to be cut, its new right edge is not where the rows start.
    c.relative = c.columns;
    c.relative.offsetAll (-rest.getX(), -top);
    return c;
}
