/*
 * Follows the rhythms from the engine to a display. On a step the engine rebuilds the tracks
 * marked dirty and, if a rhythm or rotation changed, offers a rotated copy through a locked
 * exchange in the shared data. The display takes that copy by trading in its own list, which also
 * clears the new flag. When the lock is busy the engine plays on, keeps the publication pending
 * and tries again on later blocks, with or without a step.
 */
#include "EuclidTestRig.h"
#include <thread>
#include "support/BusyLock.h"

namespace
{
std::string text (const EuclidPattern& p)
{
    std::string s;
    for (int i = 0; i < p.length; ++i)
        s += p.steps[(size_t) i] == 1 ? 'x' : '.';
    return s;
}

// One string per track; index 0 is track 1.
std::vector<std::string> texts (const EuclidPatternSet& set)
{
    std::vector<std::string> out;
    for (auto& p : set)
    {
        std::string s;
        for (int i = 0; i < p.length; ++i)
            s += p.steps[(size_t) i] == 1 ? 'x' : '.';
        out.push_back (s);
    }
    return out;
}

// The reverse of text. The string sets the length and must fit in the pattern's steps.
EuclidPattern pattern (const std::string& s)
{
    EuclidPattern p;
    p.length = (int) s.size();
    for (size_t i = 0; i < s.size(); ++i)
        p.steps[i] = s[i] == 'x' ? 1 : 0;
    return p;
}

} // namespace

using EuclidPublish = EuclidRig;

TEST_F (EuclidPublish, NothingBeforeTheFirstStep)
{
    EXPECT_FALSE (data.published.isNew());
    EuclidPatternSet display;
    EXPECT_FALSE (data.takePatterns (display));
    data.published.access ([] (const EuclidPatternSet& set)
                           {
        for (auto& p : set)
            EXPECT_EQ (p.length, 0); });
}

TEST_F (EuclidPublish, FirstStepPublishesTheRhythmsAsPlayed)
{
    step();
    ASSERT_TRUE (data.published.isNew());
    EuclidPatternSet display;
    ASSERT_TRUE (data.takePatterns (display));
    EXPECT_FALSE (data.published.isNew());
    // Rotation is already applied here: track 2's x...x... and track 3's x...x...x... are both
    // turned by 2.
    EXPECT_EQ (texts (display), (std::vector<std::string> { "x...x...x...x...", "..x...x.", "..x...x...x.", "xxx.xxx." }));

    // Nothing changed: the next step publishes nothing.
    step();
    EXPECT_FALSE (data.published.isNew());
}

TEST_F (EuclidPublish, RotationChangePublishesWithoutARebuild)
{
    step();
    EuclidPatternSet display;
    // Takes the first publication away, so a later success can only come from a new one.
    data.takePatterns (display);

    set (trk (1, "_rot"), 1);
    EXPECT_FALSE (data.trkPatternDirty[0].load()); // rotation alone asks for no rebuild
    step();
    ASSERT_TRUE (data.takePatterns (display));
    EXPECT_EQ (texts (display)[0], ".x...x...x...x..");
    EXPECT_EQ (text (engine.getPatterns()[0]), "x...x...x...x..."); // the engine keeps it unrotated

    // Unlike rotation, a pulse value asks for a rebuild, for its own track alone, and the mark
    // stays until the next step has done it.
    set (trk (2, "_pulse"), 2);
    EXPECT_TRUE (data.trkPatternDirty[1].load());
    EXPECT_FALSE (data.trkPatternDirty[2].load());
    step();
    EXPECT_FALSE (data.trkPatternDirty[1].load());
    ASSERT_TRUE (data.takePatterns (display));
    EXPECT_EQ (texts (display)[1], "x.x..x.."); // x..x..x. rotated by 2
}

TEST_F (EuclidPublish, RotationRulesOfThePublication)
{
    struct Case
    {
        int rot;
        const char* published;
    };
    // Rotation is taken modulo the length: 14 mod 5 = 4 moves pulses 0 and 1 to 4 and 0, which
    // gives x...x. A negative value counts as 0; turning back by 2 would give ...xx instead.
    const Case cases[] = { { 0, "xx..." }, { 5, "xx..." }, { 6, ".xx.." }, { 3, "...xx" }, { -2, "xx..." }, { 14, "x...x" } };
    for (const auto& c : cases)
    {
        EuclidPatternSet in {};
        in[0] = pattern ("xx...");
        ASSERT_TRUE (data.setTrkPatterns (in, { c.rot, 0, 0, 0 }));
        EuclidPatternSet display;
        ASSERT_TRUE (data.takePatterns (display));
        EXPECT_EQ (texts (display)[0], c.published) << "rotation " << c.rot;
    }
}

TEST_F (EuclidPublish, DisplayHandsBackItsOldList)
{
    step();
    EuclidPatternSet display {};
    // No default track plays x. so finding it in the model afterwards shows that the two lists
    // were exchanged.
    display[0] = pattern ("x.");
    ASSERT_TRUE (data.takePatterns (display));
    // The model keeps what the display gave back.
    EXPECT_TRUE (data.published.access ([] (const EuclidPatternSet& p)
                                        { return p[0] == pattern ("x."); }));
}

TEST_F (EuclidPublish, BusyLockMakesTheEngineRetryOnTheNextBlock)
{
    {
        // Held to the end of this inner scope, so both the step and the empty block below meet a
        // taken lock.
        vyktest::BusyLock display (data.published.getLock());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto notes = step();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 200.0); // did not wait for the lock
        EXPECT_EQ (notes.size(), 2u); // and still played
        EXPECT_FALSE (data.published.isNew());
        EXPECT_TRUE (engine.isPublishPending());

        block (false); // still busy: still pending
        EXPECT_TRUE (engine.isPublishPending());
    }

    // The single entry is the rest of a block without a step; the pending patterns go out in the
    // same call.
    const auto notes = block (false); // lock free again: published without a step
    EXPECT_EQ (notes.size(), 1u);
    EXPECT_FALSE (engine.isPublishPending());
    EuclidPatternSet display;
    ASSERT_TRUE (data.takePatterns (display));
    EXPECT_EQ (texts (display)[3], "xxx.xxx.");
    EXPECT_EQ (engine.getCurStep(), 1); // the retry did not move the sequence
}
