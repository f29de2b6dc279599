// The drawn velocity curve belongs to the project: saved beside the scale map, played
// after a reload without an editor, and absent from states that never drew one.
#include "support/ProcessorRig.h"

namespace
{
using vyktest::Proc;
using vyktest::set;

// Velocities of the note-ons of a short Hexa run through the velocity unit.
std::vector<int> velocities (Proc& p)
{
    set (p, "seq_mode", 4.0f);
    EXPECT_TRUE (vyktest::setRackOrder (p, "MIDIFX:50"));
    vykhost::Options o;
    o.lengthSeconds = 1.0;
    std::vector<int> v;
    for (const auto& e : vykhost::render (p, o).events)
        if (e.message.isNoteOn())
            v.push_back (e.message.getVelocity());
    return v;
}

// A curve that halves every velocity: from (0, bottom) to (1, half way up).
juce::ValueTree halfCurve()
{
    juce::ValueTree t ("velocurve");
    for (auto [x, y] : { std::pair { 0.0, 1.0 }, std::pair { 1.0, 0.5 } })
    {
        juce::ValueTree c ("point1");
        c.setProperty ("xfactor", x, nullptr);
        c.setProperty ("yfactor", y, nullptr);
        c.setProperty ("breakflag", true, nullptr);
        t.appendChild (c, nullptr);
    }
    return t;
}
} // namespace

TEST (VeloCurveState, DrawnCurvePlaysAfterReloadWithoutEditor)
{
    std::vector<int> plain;
    {
        Proc p;
        plain = velocities (p);
    }
    ASSERT_FALSE (plain.empty());

    juce::MemoryBlock blob;
    {
        Proc p;
        p.params().veloCurveTree.copyPropertiesAndChildrenFrom (halfCurve(), nullptr);
        blob = vyktest::saveBlob (p);
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        auto* curve = xml->getChildByName ("velocurve");
        ASSERT_NE (curve, nullptr);
        EXPECT_EQ (curve->getNumChildElements(), 2);
        // Written right after the scale tree.
        juce::StringArray tags;
        for (auto* child : xml->getChildIterator())
            tags.add (child->getTagName());
        EXPECT_EQ (tags.indexOf ("velocurve"), tags.indexOf ("scale") + 1);
    }

    Proc reloaded;
    vyktest::loadBlob (reloaded, blob);
    EXPECT_EQ (reloaded.params().veloCurveTree.getNumChildren(), 2);
    const auto halved = velocities (reloaded);
    ASSERT_EQ (halved.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR (halved[i], plain[i] / 2.0, 1.5) << i;
}

TEST (VeloCurveState, UntouchedCurveIsNotSavedAndOldStatesPlayTheIdentity)
{
    Proc fresh;
    const auto freshBlob = vyktest::saveBlob (fresh);
    auto xml = juce::AudioProcessor::getXmlFromBinary (freshBlob.getData(), (int) freshBlob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("velocurve"), nullptr);

    // A project with a drawn curve loads a state from before curves were saved.
    Proc p;
    p.params().veloCurveTree.copyPropertiesAndChildrenFrom (halfCurve(), nullptr);
    vyktest::loadBlob (p, freshBlob);
    EXPECT_TRUE (vykvelocurve::isDefaultTree (p.params().veloCurveTree));
    for (int i : { 0, 300, 1023 })
        EXPECT_NEAR (p.midiFxVeloData.curveCopy[i], i / 1023.0f, 1.0e-5f);

    // A curve tree without any usable point counts as none.
    auto bad = std::make_unique<juce::XmlElement> (*xml);
    auto* curve = bad->createNewChildElement ("velocurve");
    curve->createNewChildElement ("point1")->setAttribute ("xfactor", "nan");
    juce::MemoryBlock badBlob;
    juce::AudioProcessor::copyXmlToBinary (*bad, badBlob);
    p.params().veloCurveTree.copyPropertiesAndChildrenFrom (halfCurve(), nullptr);
    vyktest::loadBlob (p, badBlob);
    EXPECT_TRUE (vykvelocurve::isDefaultTree (p.params().veloCurveTree));
    EXPECT_NEAR (p.midiFxVeloData.curveCopy[512], 512 / 1023.0f, 1.0e-5f);
}
