#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

// The framework's parameter group as the plug-in's wrappers walk it: nested groups,
// parameters found and listed in order, the tree moved from one group to another, and
// every parameter deleted once with the group that holds it.
namespace
{
int parametersAlive = 0;

struct Counted : juce::AudioParameterFloat
{
    explicit Counted (const char* id) : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f)
    {
        ++parametersAlive;
    }
    ~Counted() override { --parametersAlive; }
};

using Group = juce::AudioProcessorParameterGroup;

juce::StringArray idsOf (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    juce::StringArray ids;
    for (auto* p : parameters)
        ids.add (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID);
    return ids;
}

// root: p1, g1 (p2, g2 (p3)), p4
std::unique_ptr<Group> makeTree()
{
    auto g2 = std::make_unique<Group> ("g2", "G2", "|", std::make_unique<Counted> ("p3"));
    auto g1 = std::make_unique<Group> ("g1", "G1", "|", std::make_unique<Counted> ("p2"), std::move (g2));
    auto root = std::make_unique<Group> ("root", "Root", "|", std::make_unique<Counted> ("p1"), std::move (g1));
    root->addChild (std::make_unique<Counted> ("p4"));
    return root;
}

// What a wrapper reads of a tree: each child's kind and parent, the lists, the groups of
// a parameter.
void expectTree (const Group& root)
{
    juce::StringArray kinds;
    for (const auto* node : root)
    {
        EXPECT_EQ (node->getParent(), &root);
        if (auto* p = node->getParameter())
            kinds.add ("p " + p->getName (10));
        else if (auto* g = node->getGroup())
            kinds.add ("g " + g->getID());
        EXPECT_NE (node->getParameter() == nullptr, node->getGroup() == nullptr);
    }
    EXPECT_EQ (kinds, juce::StringArray ({ "p p1", "g g1", "p p4" }));
    EXPECT_EQ (idsOf (root.getParameters (true)), juce::StringArray ({ "p1", "p2", "p3", "p4" }));
    EXPECT_EQ (idsOf (root.getParameters (false)), juce::StringArray ({ "p1", "p4" }));

    const auto groups = root.getSubgroups (true);
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->getID(), "g1");
    EXPECT_EQ (groups[1]->getID(), "g2");
    EXPECT_EQ (groups[0]->getParent(), &root);
    EXPECT_EQ (groups[1]->getParent(), groups[0]);

    auto* p3 = root.getParameters (true)[2];
    EXPECT_EQ (root.getGroupsForParameter (p3), (juce::Array<const Group*> { groups[0], groups[1] }));
    EXPECT_TRUE (root.getGroupsForParameter (root.getParameters (false)[1]).isEmpty());
}
} // namespace

TEST (ParameterGroup, TreesListFindMoveAndDeleteTheirParametersOnce)
{
    {
        auto root = makeTree();
        EXPECT_EQ (parametersAlive, 4);
        expectTree (*root);

        // Moved into a new group: the tree and its parentage go with it.
        Group moved (std::move (*root));
        EXPECT_EQ (root->getParameters (true).size(), 0);
        expectTree (moved);

        // Moved over a group that had a parameter of its own: that one goes.
        Group other ("other", "Other", "|", std::make_unique<Counted> ("p5"));
        EXPECT_EQ (parametersAlive, 5);
        other = std::move (moved);
        EXPECT_EQ (parametersAlive, 4);
        EXPECT_EQ (other.getID(), "root");
        expectTree (other);

        root.reset();
        EXPECT_EQ (parametersAlive, 4);
    }
    EXPECT_EQ (parametersAlive, 0);

    // Thousands of children, as a processor's own group holds them.
    {
        Group many;
        std::vector<juce::AudioProcessorParameter*> added;
        for (int i = 0; i < 3000; ++i)
        {
            auto p = std::make_unique<Counted> ("p");
            added.push_back (p.get());
            many.addChild (std::move (p));
        }
        const auto listed = many.getParameters (false);
        ASSERT_EQ (listed.size(), 3000);
        EXPECT_TRUE (std::equal (added.begin(), added.end(), listed.begin()));
        EXPECT_EQ (many.getGroupsForParameter (added.back()).size(), 0);
    }
    EXPECT_EQ (parametersAlive, 0);
}
