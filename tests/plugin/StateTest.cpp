#include "support/ProcessorRig.h"
#include "core/UntrustedXml.h"
#include "support/CpuTime.h"
#include "support/RtHooks.h"
#include <functional>
#include <thread>

namespace
{
using vyktest::loadBlob;
using vyktest::param;
using vyktest::Proc;
using vyktest::saveBlob;
using vyktest::set;
using vyktest::waitUntil;

// A processor with edits in every part of the state.
void edit (Proc& p)
{
    set (p, "seq_clock", 3.0f);
    set (p, "seq_midich", 9.0f);
    set (p, "record_leng", 16.0f);
    set (p, "fx_tp", 5.0f);
    set (p, "fx_oct", -1.0f);
    set (p, "snapshot_snap", 2.0f);
    set (p, "seq_velo", 0.9f);
    set (p, "seq_acc_moddep2", -0.4f);
    set (p, "mod_unit4_onoff", 1.0f); // a parameter from beyond the original table
    p.params().midiFxTree.setProperty ("midifx_order", "MIDIFX:40 20", nullptr);
    p.params().midiFxTree.setProperty ("viewposfactorx", 0.25, nullptr);
    p.params().scaleTree.setProperty ("scale_map", "SCALE:1 0 1 0 1 1 0 1 0 1 0 1", nullptr);
    p.params().uiStateTree.setProperty ("modsnapwndw", 1, nullptr);
    p.params().uiStateTree.setProperty ("bottompanel", 3, nullptr);
    p.settings().presetNameValue = "Edited";
}
} // namespace

TEST (State, ElementLayout)
{
    Proc p;
    edit (p);
    auto xml = p.getXmlStateForSaveingPreset();
    EXPECT_TRUE (xml.hasTagName ("VYKMARQUILL2FREE"));
    EXPECT_EQ (xml.getAttributeName (0), "pluginVersion");
    EXPECT_NEAR (xml.getDoubleAttribute ("pluginVersion"), 1.4, 1.0e-6);
    EXPECT_EQ (xml.getAttributeName (1), "presetName");
    EXPECT_EQ (xml.getAttributeName (2), "seq_mode");
    EXPECT_EQ (xml.getAttributeName (2 + 391), "seq_resync");
    EXPECT_DOUBLE_EQ (xml.getDoubleAttribute ("seq_clock"), 3.0);

    juce::StringArray children;
    for (auto* c : xml.getChildIterator())
        children.add (c->getTagName());
    ASSERT_GE (children.size(), 4);
    EXPECT_EQ (children[0], "SeqCtrl_Snapshot");
    const int ui = children.indexOf ("uistate");
    EXPECT_GT (ui, 0);
    EXPECT_EQ (children[ui + 1], "midifx");
    EXPECT_EQ (children[ui + 2], "scale");

    juce::String text;
    p.getStateAsText (text);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    auto parsed = juce::parseXML (text);
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&xml, false));
}

TEST (State, RoundTripGivesTheSameBytes)
{
    Proc a;
    edit (a);
    const auto blob = saveBlob (a);

    Proc b;
    b.params().uiStateTree.setProperty ("bottompanel", 2, nullptr);
    loadBlob (b, blob);
    EXPECT_EQ (param (b, "seq_clock"), 3.0f);
    EXPECT_EQ (param (b, "seq_midich"), 9.0f); // first restore: everything loads
    EXPECT_EQ (param (b, "record_leng"), 16.0f);
    EXPECT_EQ (param (b, "mod_unit4_onoff"), 1.0f);
    EXPECT_EQ (b.settings().currentSnapshot, 2);
    EXPECT_FLOAT_EQ (b.seqCtrlData.units[2].velo.value.load(), 0.9f);
    EXPECT_FLOAT_EQ (b.seqCtrlData.units[2].acc.modDep[1].load(), -0.4f);
    EXPECT_EQ (b.params().midiFxTree["midifx_order"].toString(), "MIDIFX:40 20");
    EXPECT_EQ (b.params().midiFxOrderValue.toString(), "MIDIFX:40 20");
    EXPECT_EQ (b.params().scaleTree["scale_map"].toString(), "SCALE:1 0 1 0 1 1 0 1 0 1 0 1");
    EXPECT_EQ ((int) b.params().uiStateTree["modsnapwndw"], 1);
    EXPECT_EQ ((int) b.params().uiStateTree["bottompanel"], 2); // the running instance's choice survives
    EXPECT_EQ (b.settings().presetNameValue.toString(), "Edited*"); // with the mark a's edits have on their way
    EXPECT_FALSE (b.settings().isFirstRestore);
    EXPECT_FALSE (b.settings().isLoadingState);

    b.params().uiStateTree.setProperty ("bottompanel", 3, nullptr);
    EXPECT_EQ (saveBlob (b), blob);
}

TEST (State, LaterLoadKeepsChannelLengthAndLockedRack)
{
    Proc source;
    edit (source);
    const auto blob = saveBlob (source);

    for (int lock : { 0, 1 })
    {
        Proc p;
        p.settings().isFirstRestore = false;
        p.params().midiFxTree.setProperty ("midifx_lock", lock, nullptr);
        set (p, "seq_midich", 2.0f);
        set (p, "record_leng", 4.0f);
        set (p, "fx_oct", 2.0f);
        const auto& arrivals = p.settings().stateArrivals;
        const auto others = arrivals.count (VykStateArrivals::everythingElse), rack = arrivals.count (VykStateArrivals::effectRack);
        loadBlob (p, blob);

        SCOPED_TRACE (lock);
        // The panels' own presets stop being their Save targets: all but the locked rack's.
        EXPECT_EQ (arrivals.count (VykStateArrivals::everythingElse), others + 1);
        EXPECT_EQ (arrivals.count (VykStateArrivals::effectRack), rack + (lock ? 0 : 1));
        EXPECT_EQ (param (p, "seq_midich"), 2.0f);
        EXPECT_EQ (param (p, "record_leng"), 4.0f);
        EXPECT_EQ (param (p, "seq_clock"), 3.0f);
        EXPECT_EQ (param (p, "fx_oct"), lock ? 2.0f : -1.0f);
        EXPECT_EQ (param (p, "fx_tp"), lock ? 0.0f : 5.0f);
        EXPECT_EQ (p.params().midiFxTree["midifx_order"].toString(), lock ? "MIDIFX:20 10 40" : "MIDIFX:40 20");
        EXPECT_EQ (p.params().scaleTree["scale_map"].toString().isEmpty(), lock == 1);

        EXPECT_FALSE (p.mainEngine->allNotesOffRequest.load());
        EXPECT_TRUE (waitUntil ([&p]
                                { return p.mainEngine->allNotesOffRequest.load(); })); // notes off shortly after
    }

    // On the first restore the lock does not hold.
    Proc first;
    first.params().midiFxTree.setProperty ("midifx_lock", 1, nullptr);
    const auto rackLoads = first.settings().stateArrivals.count (VykStateArrivals::effectRack);
    loadBlob (first, blob);
    EXPECT_EQ (param (first, "fx_oct"), -1.0f);
    EXPECT_EQ (first.settings().stateArrivals.count (VykStateArrivals::effectRack), rackLoads + 1);
    EXPECT_EQ (param (first, "seq_midich"), 9.0f);
    vykhost::pumpMessages (30);
    EXPECT_FALSE (first.mainEngine->allNotesOffRequest.load());
}

TEST (State, ALoadTellsTheHostOfTheParametersItChanges)
{
    // A host hears of each parameter a load changes, once, and of no other: a state sets
    // all 2,450 of them.
    struct HostEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changes.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<int> changes;
    } host;

    Proc source;
    set (source, "seq_clock", 3.0f);
    set (source, "mod_unit4_onoff", 1.0f);
    const auto blob = saveBlob (source);

    Proc p;
    p.addListener (&host);
    loadBlob (p, blob);
    p.removeListener (&host);
    std::sort (host.changes.begin(), host.changes.end());
    std::vector<int> expected { vyktest::paramIndex (p, "seq_clock"), vyktest::paramIndex (p, "mod_unit4_onoff") };
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (host.changes, expected);
    EXPECT_EQ (param (p, "seq_clock"), 3.0f);
    EXPECT_EQ (param (p, "mod_unit4_onoff"), 1.0f);

    // Loaded again, nothing changes and the host hears nothing.
    host.changes.clear();
    p.addListener (&host);
    loadBlob (p, blob);
    p.removeListener (&host);
    EXPECT_TRUE (host.changes.empty());
}

TEST (State, MissingPartsFollowTheirRules)
{
    Proc p;
    set (p, "snapshot_snap", 0.0f);
    set (p, "seq_velo", 0.7f); // unit 0
    set (p, "mod_unit4_onoff", 1.0f);
    p.params().scaleTree.setProperty ("scale_map", "SCALE:keep", nullptr);

    juce::XmlElement e ("VYKMARQUILL2FREE");
    e.setAttribute ("seq_mode", 4.0);
    p.loadStateFromXML (&e);
    EXPECT_EQ (param (p, "seq_mode"), 4.0f);
    EXPECT_EQ (param (p, "seq_clock"), 0.0f); // missing: 0, not the default 7
    EXPECT_EQ (param (p, "seq_size"), 0.0f);
    EXPECT_EQ (param (p, "mod_unit4_onoff"), 0.0f); // added parameters take their default
    EXPECT_EQ (p.settings().presetNameValue.toString(), "--------");
    EXPECT_EQ (p.params().scaleTree["scale_map"].toString(), "SCALE:keep");
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[0].size.value.load(), 0.0f); // as the parameter pass left it
}

TEST (State, HostileAndBrokenStates)
{
    Proc p;
    set (p, "seq_clock", 3.0f);
    set (p, "seq_shuffle", 0.6f);

    // Not the framework's wrapper, truncated, empty, wrong magic: nothing loads.
    const auto good = saveBlob (p);
    const std::vector<juce::MemoryBlock> broken = {
        juce::MemoryBlock ("garbage", 7),
        juce::MemoryBlock (good.getData(), good.getSize() / 2),
        juce::MemoryBlock(),
        juce::MemoryBlock (8, true),
    };
    for (const auto& b : broken)
    {
        p.setStateInformation (b.getData(), (int) b.getSize());
        EXPECT_EQ (param (p, "seq_clock"), 3.0f);
    }

    // Another program's element: none of our attributes or trees. Tags compare exactly:
    // ours or our trees' in other letter case are another program's too.
    const auto foreign = [] (const char* tag, const char* child)
    {
        juce::XmlElement e (tag);
        e.setAttribute ("volume", 0.5);
        if (child != nullptr)
            e.createNewChildElement (child)->setAttribute ("midifx_order", "MIDIFX:20");
        return e;
    };
    const juce::XmlElement foreignElements[] = { foreign ("SOMETHING_ELSE", nullptr), foreign ("VykMarquill2Free", nullptr),
                                                 foreign ("SOMETHING_ELSE", "UISTATE"), foreign ("SOMETHING_ELSE", "MidiFx"),
                                                 foreign ("SOMETHING_ELSE", "seqctrl_snapshot") };
    for (auto e : foreignElements)
    {
        SCOPED_TRACE (e.toString());
        p.loadStateFromXML (&e);
        EXPECT_EQ (param (p, "seq_clock"), 3.0f);
    }
    // Under our tag, a tree in other letter case is not that tree.
    const auto order = p.params().midiFxTree["midifx_order"].toString();
    ASSERT_NE (order, "MIDIFX:20");
    auto ours = foreign ("VYKMARQUILL2FREE", "MIDIFX");
    ours.setAttribute ("seq_clock", 3.0);
    p.loadStateFromXML (&ours);
    EXPECT_EQ (p.params().midiFxTree["midifx_order"].toString(), order);

    // Our attributes under another tag load; bad numbers fall back or are limited.
    juce::XmlElement hostile ("OTHER");
    hostile.setAttribute ("seq_clock", "nan");
    hostile.setAttribute ("seq_shuffle", "1e300");
    hostile.setAttribute ("seq_pshift", -1.0e9);
    hostile.setAttribute ("snapshot_snap", 99.0);
    hostile.setAttribute ("mpetblstr1", "!!!not base64");
    auto* snaps = hostile.createNewChildElement ("SeqCtrl_Snapshot");
    auto* s = snaps->createNewChildElement ("snap12");
    s->setAttribute ("seq_reset", "1e12");
    s->setAttribute ("seq_dir_modsrc1", "-7");
    auto* fx = hostile.createNewChildElement ("midifx");
    fx->setAttribute ("midifx_order", juce::String::repeatedString ("20 ", 10000));
    fx->setAttribute ("viewposfactorx", "inf");
    hostile.createNewChildElement ("unknown_child")->setAttribute ("x", 1);
    p.loadStateFromXML (&hostile);

    EXPECT_EQ (param (p, "seq_clock"), 7.0f); // non-finite: the default
    EXPECT_EQ (param (p, "seq_shuffle"), 1.0f);
    EXPECT_EQ (param (p, "seq_pshift"), -24.0f);
    EXPECT_EQ (param (p, "snapshot_snap"), 11.0f);
    EXPECT_EQ (p.settings().currentSnapshot, 11);
    EXPECT_EQ (p.seqCtrlData.units[11].reset.value.load(), 1024.0f);
    EXPECT_EQ (p.seqCtrlData.units[11].dir.modSrc[0].load(), 0);
    EXPECT_LE (p.params().midiFxTree["midifx_order"].toString().length(), 256);
    EXPECT_TRUE (std::isfinite ((double) p.params().midiFxTree["viewposfactorx"]));
}

TEST (State, InterfaceRackAndEnvelopeValuesAreLimitedOnLoad)
{
    // A state whose envelope of unit 1 has two points; each case writes one value into
    // it and loads it.
    Proc source;
    for (auto [x, y] : { std::pair { 0.0, 1.0 }, std::pair { 0.5, 0.5 } })
    {
        juce::ValueTree point ("poinst" + juce::String (source.mpeData[0].envPointTree.getNumChildren() + 1));
        point.setProperty ("xfactor", x, nullptr);
        point.setProperty ("yfactor", y, nullptr);
        point.setProperty ("breakflag", true, nullptr);
        source.mpeData[0].envPointTree.appendChild (point, nullptr);
    }
    const auto base = source.getXmlStateForSaveingPreset();
    Proc p; // every case loads the whole state, so one instance serves them all

    const double dropped = std::numeric_limits<double>::quiet_NaN(); // the point is gone
    struct Case
    {
        const char* tree;
        const char* attribute;
        const char* written;
        double loaded;
    };
    const Case cases[] = {
        { "uistate", "modsnapwndw", "nan", 0.0 },
        { "uistate", "modsnapwndw", "inf", 0.0 },
        { "uistate", "modsnapwndw", "1e308", 3.0 },
        { "uistate", "modsnapwndw", "-2", 0.0 },
        { "uistate", "modsnapwndw", "2", 2.0 },
        { "uistate", "macrobutton_mode1", "nan", 0.0 },
        { "uistate", "macrobutton_mode2", "-inf", 0.0 },
        { "uistate", "macrobutton_mode3", "1e308", 1.0 },
        { "uistate", "macrobutton_mode4", "-1", 1.0 }, // any other whole number toggles
        { "uistate", "macrobutton_mode4", "0.5", 0.0 },
        { "uistate", "macrobutton_mode1", "1", 1.0 },
        { "midifx", "viewposfactorx", "1e23", 1.0 },
        { "midifx", "viewposfactorx", "-1e308", 0.0 },
        { "midifx", "viewposfactorx", "nan", 0.0 },
        { "midifx", "viewposfactorx", "0.625", 0.625 },
        { "mpe1", "xfactor", "nan", dropped },
        { "mpe1", "yfactor", "-inf", dropped },
        { "mpe1", "yfactor", "1e308", 1.0 },
        { "mpe1", "xfactor", "-0.5", 0.0 },
        { "mpe1", "xfactor", "0.75", 0.75 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tree) + " " + c.attribute + "=" + c.written);
        auto xml = base;
        auto* tree = xml.getChildByName (c.tree);
        ASSERT_NE (tree, nullptr);
        const bool envelope = juce::String (c.tree).startsWith ("mpe");
        auto* target = envelope ? tree->getChildByName ("poinst2") : tree;
        ASSERT_NE (target, nullptr);
        target->setAttribute (c.attribute, c.written);

        p.loadStateFromXML (&xml);

        auto loadedTree = envelope ? p.mpeData[0].envPointTree : juce::String (c.tree) == "uistate" ? p.params().uiStateTree
                                                                                                    : p.params().midiFxTree;
        if (std::isnan (c.loaded))
        {
            EXPECT_EQ (loadedTree.getNumChildren(), 1);
            EXPECT_FALSE (loadedTree.getChildWithName ("poinst2").isValid());
            continue;
        }
        const auto loadedTarget = envelope ? loadedTree.getChildWithName ("poinst2") : loadedTree;
        const auto text = loadedTarget[c.attribute].toString();
        EXPECT_EQ (text.getDoubleValue(), c.loaded) << text;
    }
}

// A project whose interface, scale, envelope or curve tree is padded with tens of
// thousands of attributes (and envelope points with more points, attributes and children
// than the plug-in writes) loads what the plug-in wrote and drops the rest: every later
// save is the size of an unpadded one. Kept, each save walked the padding once per
// attribute and froze the host for minutes.
TEST (State, PaddedTreesLoadWhatThePluginWroteAndSaveSmall)
{
    Proc source;
    source.params().uiStateTree.setProperty ("modsnapwndw", 2, nullptr);
    source.params().scaleTree.setProperty ("scale_map", "SCALE:0 -1 2 3 -1 5 -1 7 -1 9 10 -1", nullptr);
    for (auto* tree : { &source.mpeData[2].envPointTree, &source.params().veloCurveTree })
    {
        tree->removeAllChildren (nullptr);
        for (auto [x, y] : { std::pair { 0.0, 0.75 }, std::pair { 1.0, 0.25 } })
        {
            juce::ValueTree point ("poinst" + juce::String (tree->getNumChildren() + 1));
            point.setProperty ("xfactor", x, nullptr);
            point.setProperty ("yfactor", y, nullptr);
            point.setProperty ("breakflag", true, nullptr);
            tree->appendChild (point, nullptr);
        }
    }
    const auto clean = saveBlob (source);
    const auto cleanXml = juce::AudioProcessor::getXmlFromBinary (clean.getData(), (int) clean.getSize());
    ASSERT_NE (cleanXml, nullptr);
    const auto cleanText = cleanXml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    // The padding is written as text, into a buffer that grows by doubling: building it
    // through the framework's element, or by appending to a framework string (which grows
    // to the exact size each time), would itself take minutes.
    std::string padText, pointsText;
    for (int i = 0; i < 40000; ++i)
        padText += " pad" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    for (int i = 0; i < 300; ++i)
        pointsText += "<extra" + std::to_string (i) + " xfactor=\"0.5\" yfactor=\"0.5\"/>";
    const juce::String pad (padText), extraPoints (pointsText);

    struct Case
    {
        const char* tree;
        bool points;
    };
    for (const auto& c : { Case { "uistate", false }, Case { "scale", false }, Case { "mpe3", true },
                           Case { "velocurve", true } })
    {
        SCOPED_TRACE (c.tree);
        const juce::String open = "<" + juce::String (c.tree);
        ASSERT_TRUE (cleanText.contains (open + " ") || cleanText.contains (open + ">"));
        auto text = cleanText.replaceFirstOccurrenceOf (open, open + pad);
        if (c.points)
        {
            // The first point gets the padding and a child, and more points follow it.
            const auto inside = text.indexOf (text.indexOf (open) + 1, "<poinst1") + 8;
            text = text.substring (0, inside) + pad + text.substring (inside);
            text = text.replaceFirstOccurrenceOf ("<poinst2", "<poinst2 pad=\"1\"><child x=\"1\"/></poinst2><poinst3");
            text = text.replaceFirstOccurrenceOf ("</" + juce::String (c.tree) + ">", extraPoints + "</" + c.tree + ">");
        }

        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        blob << text;
        blob.writeByte (0);

        Proc p;
        p.setStateInformation (blob.getData(), (int) blob.getDataSize());
        const auto saved = saveBlob (p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_LT (saved.getSize(), clean.getSize() + (c.points ? 20000 : 100));

        const auto* tree = xml->getChildByName (c.tree);
        const auto* cleanTree = cleanXml->getChildByName (c.tree);
        ASSERT_NE (tree, nullptr);
        EXPECT_FALSE (tree->hasAttribute ("pad0") || tree->hasAttribute ("pad39999"));
        EXPECT_EQ (tree->getNumAttributes(), cleanTree->getNumAttributes());
        for (int i = 0; i < cleanTree->getNumAttributes(); ++i)
            EXPECT_EQ (tree->getStringAttribute (cleanTree->getAttributeName (i)), cleanTree->getAttributeValue (i));
        if (! c.points)
            continue;

        EXPECT_LE (tree->getNumChildElements(), 3 + 300);
        if (juce::String (c.tree).startsWith ("mpe"))
        {
            EXPECT_EQ (tree->getNumChildElements(), MpeData<float>::maxPoints);
        }
        for (auto* point : tree->getChildIterator())
        {
            EXPECT_EQ (point->getNumChildElements(), 0) << point->getTagName();
            for (int i = 0; i < point->getNumAttributes(); ++i)
                EXPECT_TRUE (juce::StringArray ({ "xfactor", "yfactor", "breakflag" }).contains (point->getAttributeName (i)))
                    << point->getTagName() << " " << point->getAttributeName (i);
        }
        const auto* first = tree->getChildElement (0);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getTagName(), "poinst1");
        EXPECT_EQ (first->getDoubleAttribute ("yfactor"), 0.75);
    }
}

namespace
{
// A host's state blob holding `text` as it is.
juce::MemoryBlock blobOf (const std::string& text)
{
    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) text.size() + 1);
    blob.write (text.data(), text.size());
    blob.writeByte (0);
    return blob.getMemoryBlock();
}

// `start` followed by U+10FFFF, the character a save writes longest ("&#1114111;"), up to
// `length` characters.
juce::String writtenLongest (const juce::String& start, int length)
{
    return start + juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x10ffff), juce::jmax (0, length - start.length()));
}

// Gives `tree` `count` points from (0, 1) to (1, 0), each number and flag as long as a
// state holds it.
void fillPoints (juce::ValueTree& tree, int count)
{
    const int pointText = VykmarQuill2_freeAudioProcessor::maxStatePointText;
    tree.removeAllChildren (nullptr);
    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree point ("poinst" + juce::String (i + 1));
        const double x = count > 1 ? (double) i / (count - 1) : 0.0;
        point.setProperty ("xfactor", writtenLongest (juce::String (x, 6), pointText), nullptr);
        point.setProperty ("yfactor", writtenLongest (juce::String (1.0 - x, 6), pointText), nullptr);
        point.setProperty ("breakflag", writtenLongest ("1", pointText), nullptr);
        tree.appendChild (point, nullptr);
    }
}
} // namespace

// The texts a state keeps (the preset name, the rack's scale label, the scale map, the
// envelopes' names and paths, the curve's table text, the points' numbers and flags) are
// cut to the length a state holds as it loads, whatever their characters: a save holds
// them so, and loads again to the same save.
TEST (State, KeptTextsAreCutToTheLengthAStateHolds)
{
    Proc source;
    fillPoints (source.mpeData[0].envPointTree, 2);
    fillPoints (source.params().veloCurveTree, 3);
    const auto base = source.getXmlStateForSaveingPreset();
    ASSERT_NE (base.getChildByName ("velocurve"), nullptr);

    struct Case
    {
        const char* tree; // nullptr: the state's own element
        const char* point; // nullptr: the tree itself
        const char* attribute;
        const char* start;
        int length;
    };
    const int text = Proc::maxStateText, point = Proc::maxStatePointText;
    const Case cases[] = {
        { nullptr, nullptr, "presetName", "", text },
        { "midifx", nullptr, "midifx_scalelabel", "", text },
        { "scale", nullptr, "scale_map", "SCALE:1 0 1 ", text },
        { "mpe1", nullptr, "presetname", "", text },
        { "mpe1", nullptr, "loadedpresetpath", "/", text },
        { "velocurve", nullptr, "tablestr", "", text },
        { "mpe1", "poinst2", "xfactor", "0.5", point },
        { "mpe1", "poinst1", "breakflag", "1", point },
        { "velocurve", "poinst2", "yfactor", "0.25", point },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attribute);
        auto xml = base;
        const auto find = [&c] (juce::XmlElement& state)
        {
            auto* e = c.tree == nullptr ? &state : state.getChildByName (c.tree);
            return e != nullptr && c.point != nullptr ? e->getChildByName (c.point) : e;
        };
        auto* target = find (xml);
        ASSERT_NE (target, nullptr);
        target->setAttribute (c.attribute, writtenLongest (c.start, c.length + 100));

        Proc p;
        ASSERT_TRUE (p.loadStateFromXML (&xml));
        auto saved = p.getXmlStateForSaveingPreset();
        auto* kept = find (saved);
        ASSERT_NE (kept, nullptr);
        EXPECT_EQ (kept->getStringAttribute (c.attribute), writtenLongest (c.start, c.length));

        Proc again;
        ASSERT_TRUE (again.loadStateFromXML (&saved));
        EXPECT_EQ (again.getXmlStateForSaveingPreset().toString(), saved.toString());
    }
}

// The largest state a load takes, once saved, loads again whole, as a host's state and as
// a preset: every text it keeps at its longest, of the character written longest, every
// list of points full, and the preset name filling what is left of the 8 MB a load
// reads. An 8 MB preset name was taken, saved as 8.5 MB, and that save was refused: a
// project saved after it reopened without its state.
TEST (State, TheLargestStateALoadTakesLoadsAgainOnceSaved)
{
    const int text = Proc::maxStateText;
    Proc source;
    auto& params = source.params();
    params.midiFxTree.setProperty ("midifx_scalelabel", writtenLongest ("", text), nullptr);
    params.scaleTree.setProperty ("scale_map", writtenLongest ("SCALE:1 0 1 0 1 1 0 1 0 1 0 1 ", text), nullptr);
    fillPoints (params.veloCurveTree, 1024);
    params.veloCurveTree.setProperty ("tablestr", writtenLongest ("", text), nullptr);
    for (auto& mpe : source.mpeData)
    {
        fillPoints (mpe.envPointTree, MpeData<float>::maxPoints);
        mpe.envPointTree.setProperty ("presetname", writtenLongest ("", text), nullptr);
        mpe.envPointTree.setProperty ("loadedpresetpath", writtenLongest ("/", text), nullptr);
    }
    source.settings().presetNameValue = juce::String();
    auto body = source.getXmlStateForSaveingPreset().toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();

    // The preset name fills the state up to the limit, of the character written longest.
    const auto limit = vyk::UntrustedXmlLimits().maxBytes;
    const std::string emptyName = "presetName=\"\"", longest = "\xf4\x8f\xbf\xbf";
    const auto at = body.find (emptyName);
    ASSERT_NE (at, std::string::npos);
    ASSERT_LT (body.size(), limit / 2);
    const auto room = limit - body.size();
    std::string name;
    name.reserve (room);
    while (name.size() + longest.size() <= room)
        name += longest;
    name.append (room - name.size(), 'n');
    body.insert (at + emptyName.size() - 1, name);
    ASSERT_EQ (body.size(), limit);

    const auto blob = blobOf (body);
    Proc p;
    ASSERT_TRUE (p.restoreState (blob.getData(), (int) blob.getSize()));
    ASSERT_EQ (p.params().veloCurveTree.getNumChildren(), 1024);

    // As a host's state.
    const auto saved = saveBlob (p);
    Proc reopened;
    ASSERT_TRUE (reopened.restoreState (saved.getData(), (int) saved.getSize())) << saved.getSize() << " bytes";
    EXPECT_EQ (saveBlob (reopened), saved);
    EXPECT_EQ (reopened.settings().presetNameValue.toString().length(), text);
    EXPECT_EQ (reopened.mpeData[3].envPointTree.getNumChildren(), MpeData<float>::maxPoints);

    // As a preset, in the form a preset is written.
    const auto preset = p.getXmlStateForSaveingPreset().toString();
    const auto presetText = preset.toStdString();
    Proc fromPreset;
    auto element = Proc::readState (presetText.data(), presetText.size(), false);
    ASSERT_NE (element, nullptr) << presetText.size() << " bytes";
    ASSERT_TRUE (fromPreset.loadStateFromXML (element.get()));
    EXPECT_EQ (fromPreset.getXmlStateForSaveingPreset().toString(), preset);
}

TEST (State, HostileBlobsAreRefusedAndTheInstancePlaysOn)
{
    // The fuzz reproducers: blobs that looped the parser, overflowed the stack with 50000
    // nested elements or made it read past invalid UTF-8 at the very end, and invalid
    // UTF-8 inside an otherwise complete state, are refused and change nothing. Kept
    // texts (state-*) are well-formed: they load, and quickly.
    auto wrapped = [] (const void* text, size_t size)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (text, size);
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    struct Input
    {
        juce::String name;
        juce::MemoryBlock blob;
    };
    std::vector<Input> refused, loaded;
    for (const auto& f : juce::File (VYK_FUZZ_CORPUS_DIR).getChildFile ("crashes").findChildFiles (juce::File::findFiles, false, "*-*"))
    {
        juce::MemoryBlock mb;
        ASSERT_TRUE (f.loadFileAsData (mb));
        if (f.getFileName().startsWith ("state-"))
            loaded.push_back ({ f.getFileName(), wrapped (mb.getData(), mb.getSize()) });
        else
            refused.push_back ({ f.getFileName(), mb });
    }
    ASSERT_GE (refused.size(), 3u);
    ASSERT_GE (loaded.size(), 1u);
    const std::string invalid = "<VYKMARQUILL2FREE seq_velo=\"0.25\" presetName=\"x\xf0"
                                "abc\"/>";
    refused.push_back ({ "invalid UTF-8 inside", wrapped (invalid.data(), invalid.size()) });

    Proc p;
    set (p, "seq_velo", 0.9f);
    set (p, "seq_mode", 4.0f); // Hexa: a note on every step
    const auto before = saveBlob (p);
    for (const auto& in : refused)
    {
        SCOPED_TRACE (in.name);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        loadBlob (p, in.blob);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);
        EXPECT_TRUE (saveBlob (p) == before);
    }
    for (const auto& in : loaded)
    {
        SCOPED_TRACE (in.name);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        loadBlob (p, in.blob);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);
    }
    loadBlob (p, before);

    vykhost::Options o;
    o.lengthSeconds = 2.0;
    const auto result = vykhost::render (p, o);
    EXPECT_TRUE (result.audioWasSilent);
    EXPECT_TRUE (std::any_of (result.events.begin(), result.events.end(), [] (const auto& e)
                              { return e.message.isNoteOn(); }));
}

// An edit marks the preset name as tweaked a moment later, on the message thread. A save
// holds the same whenever it comes: just after the edit, or once the mark is made, for
// an edit from the message thread and from another (a host's audio thread).
TEST (State, ASaveDoesNotDependOnWhenTheTweakedMarkIsMade)
{
    for (const bool fromAnotherThread : { false, true })
    {
        SCOPED_TRACE (fromAnotherThread ? "edit from another thread" : "edit on the message thread");
        Proc p;
        p.settings().presetNameValue = "Mine";
        if (fromAnotherThread)
            std::thread ([&p]
                         { set (p, "seq_clock", 3.0f); })
                .join();
        else
            set (p, "seq_clock", 3.0f);
        const auto atOnce = saveBlob (p);
        ASSERT_TRUE (waitUntil ([&p]
                                { return p.settings().presetNameValue.toString() == "Mine*"; }));
        EXPECT_EQ (saveBlob (p), atOnce);
    }

    // A state loaded after an edit is not marked: the edit was made to what it replaced.
    Proc fresh;
    fresh.settings().presetNameValue = "Loaded";
    const auto loaded = saveBlob (fresh);
    Proc p;
    set (p, "seq_clock", 3.0f);
    loadBlob (p, loaded);
    EXPECT_EQ (saveBlob (p), loaded);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Loaded");
}

// Snapshot and transpose keys, and a snapshot switch a host makes from its audio thread,
// reach the parameters through the message thread moments later. A save made before that
// holds them already: a project saved right after a key plays what was playing.
TEST (State, ASaveHoldsKeysAndSwitchesPlayedJustBeforeIt)
{
    const auto keys = [] (Proc& p, int note)
    {
        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        p.processBlock (audio, midi);
    };
    struct Case
    {
        const char* what;
        std::function<void (Proc&)> play;
        std::vector<std::pair<const char*, float>> saved;
    };
    const Case cases[] = {
        { "snapshot key", [&keys] (Proc& p)
          { set (p, "snapshot_snapmidi", 1.0f); keys (p, 40); },
          { { "snapshot_snap", 4.0f }, { "seq_velo", 0.9f } } },
        { "transpose key", [&keys] (Proc& p)
          { set (p, "fx_tp_midictrl", 1.0f); keys (p, 84); },
          { { "fx_tp", 12.0f } } },
        { "switch on the audio thread", [] (Proc& p)
          { std::thread ([&p]
                         { set (p, "snapshot_snap", 4.0f); })
                .join(); },
          { { "snapshot_snap", 4.0f }, { "seq_velo", 0.9f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Proc p;
        // Snapshot 4 holds a velocity of its own; snapshot 1 plays.
        set (p, "snapshot_snap", 4.0f);
        set (p, "seq_velo", 0.9f);
        set (p, "snapshot_snap", 0.0f);
        ASSERT_FLOAT_EQ (param (p, "seq_velo"), 0.5f);

        c.play (p);
        Proc loaded;
        loadBlob (loaded, saveBlob (p));
        for (const auto& [id, value] : c.saved)
            EXPECT_FLOAT_EQ (param (loaded, id), value) << id;
    }
}

TEST (State, FirstRestoreWindowEnds)
{
    Proc p;
    EXPECT_TRUE (p.settings().isFirstRestore);
    p.setStateInformation ("x", 1); // no element: only the window timer starts
    EXPECT_TRUE (p.settings().isFirstRestore);
    EXPECT_TRUE (waitUntil ([&p]
                            { return ! p.settings().isFirstRestore; }));
}

// The first-restore window is measured in audio played, not in time: a host that takes
// long to restore its project (many instances, a busy machine) still sets the channel and
// the take length, while a load after seconds of playing keeps them.
TEST (State, FirstRestoreWindowEndsWithPlayedAudioOnly)
{
    Proc source;
    edit (source);
    const auto project = saveBlob (source);

    vyktest::ProcessorRig idle;
    vykhost::pumpMessages (3500); // longer than any window in time would be
    loadBlob (idle.p, project);
    EXPECT_EQ (idle.param ("seq_midich"), 9.0f);
    EXPECT_EQ (idle.param ("record_leng"), 16.0f);

    vyktest::ProcessorRig played;
    played.set ("seq_midich", 2.0f);
    played.set ("record_leng", 4.0f);
    for (int b = 0; b * played.blockSize < 3 * 48000; ++b)
        played.block();
    loadBlob (played.p, project);
    EXPECT_EQ (played.param ("seq_midich"), 2.0f);
    EXPECT_EQ (played.param ("record_leng"), 4.0f);
    EXPECT_EQ (played.param ("seq_clock"), 3.0f);
}

// The framework's LV2 hosting makes a new instance at every prepareToPlay and restores
// the old instance's state into it, before the host restores its project. That restore
// brings the new instance's own channel and take length: it must leave the first-restore
// window open, so that the project's restore after it still sets them. A restore that
// brings other ones, or one into a locked rack, ends the window as before.
TEST (State, ARestoreOfTheInstancesOwnChannelLeavesTheFirstRestoreOpen)
{
    Proc source;
    edit (source);
    const auto project = saveBlob (source);
    Proc blank;
    const auto fresh = saveBlob (blank);

    Proc p;
    loadBlob (p, fresh);
    EXPECT_TRUE (p.settings().isFirstRestore);
    vykhost::pumpMessages (700); // no early end of the window either
    EXPECT_TRUE (p.settings().isFirstRestore);
    loadBlob (p, project);
    EXPECT_EQ (param (p, "seq_midich"), 9.0f);
    EXPECT_EQ (param (p, "record_leng"), 16.0f);
    EXPECT_FALSE (p.settings().isFirstRestore);

    struct Case
    {
        const char* what;
        std::function<void (Proc&)> before;
    };
    const Case cases[] = {
        { "another channel", [] (Proc& q)
          { set (q, "seq_midich", 3.0f); } },
        { "another take length", [] (Proc& q)
          { set (q, "record_leng", 4.0f); } },
        { "a locked rack", [] (Proc& q)
          { q.params().midiFxTree.setProperty ("midifx_lock", 1, nullptr); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Proc q;
        c.before (q);
        loadBlob (q, fresh);
        EXPECT_FALSE (q.settings().isFirstRestore);
    }
}

TEST (State, EnvelopeTreesAndTablesOfAllUnits)
{
    Proc a;
    for (int u = 0; u < 4; ++u)
    {
        juce::ValueTree point ("point");
        point.setProperty ("xfactor", 0.1 * (u + 1), nullptr);
        a.mpeData[(size_t) u].envPointTree.appendChild (point, nullptr);
        std::vector<float> table (1024);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = (float) ((i * (size_t) (u + 3)) % 1024) / 1023.0f;
        ASSERT_TRUE (a.mpeData[(size_t) u].setNewTable (table.data(), (int) table.size()));
    }
    const auto xml = a.getXmlStateForSaveingPreset();
    for (int u = 1; u <= 4; ++u)
    {
        EXPECT_NE (xml.getChildByName ("mpe" + juce::String (u)), nullptr);
        EXPECT_TRUE (xml.hasAttribute ("mpetblstr" + juce::String (u)));
    }

    juce::MemoryBlock blob;
    a.getStateInformation (blob);
    Proc b;
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    for (size_t u = 0; u < 4; ++u)
    {
        EXPECT_TRUE (b.mpeData[u].envPointTree.isEquivalentTo (a.mpeData[u].envPointTree)) << u;
        EXPECT_EQ (b.mpeData[u].getMpEnvTabelStateAsString(), a.mpeData[u].getMpEnvTabelStateAsString()) << u;
    }

    // A state without the table strings leaves the tables as they are.
    const auto before = b.mpeData[1].getMpEnvTabelStateAsString();
    juce::XmlElement bare ("VYKMARQUILL2FREE");
    bare.setAttribute ("seq_mode", 0.0);
    bare.setAttribute ("mpetblstr2", "4096.garbage");
    b.loadStateFromXML (&bare);
    EXPECT_EQ (b.mpeData[1].getMpEnvTabelStateAsString(), before);
}

// The tables a state brings (effect order, scale map, velocity curve, envelope table) are
// handed to the audio side by the load itself: the first block after a load plays them,
// whether or not a message loop runs between blocks, exactly as the instance the state
// came from plays them. Scale before transpose lets the C notes through and plays them
// as C#; the default order (transpose first) would make them C# and the scale would
// block them.
TEST (State, LoadedTablesPlayFromTheFirstBlock)
{
    auto noteEvents = [] (const vykhost::Result& r)
    {
        std::vector<std::pair<juce::int64, juce::String>> events;
        for (const auto& e : r.events)
            if (e.message.isNoteOnOrOff())
                events.emplace_back (e.sample, e.message.getDescription());
        return events;
    };

    Proc source;
    ASSERT_TRUE (vyktest::setRackOrder (source, "MIDIFX:40 20"));
    source.params().scaleTree.setProperty ("scale_map", "SCALE:0 -1 2 3 4 5 6 7 8 9 10 11", nullptr);
    set (source, "fx_tp", 1.0f);
    const auto blob = saveBlob (source);
    vykhost::Options reference;
    reference.lengthSeconds = 0.5;
    const auto expected = noteEvents (vykhost::render (source, reference));
    ASSERT_FALSE (expected.empty());
    EXPECT_EQ (expected.front().first, 0);
    EXPECT_TRUE (expected.front().second.contains ("C#")) << expected.front().second;

    struct Case
    {
        int messageMs;
        int blockSize;
    };
    for (const auto& c : { Case { 0, 512 }, Case { 2, 512 }, Case { 1, 64 } })
    {
        SCOPED_TRACE ("message loop " + juce::String (c.messageMs) + " ms, blocks of " + juce::String (c.blockSize));
        Proc p;
        loadBlob (p, blob);
        vykhost::Options o = reference;
        o.blockSize = c.blockSize;
        o.messageLoopMsPerBlock = c.messageMs;
        EXPECT_EQ (noteEvents (vykhost::render (p, o)), expected);
    }
}

TEST (State, AttributesLoadAsTheFrameworksAttributeSetReadsThem)
{
    // A state's attributes are read in one pass. What loads must be what the framework's
    // attribute set gives: an attribute "base64:<name>" whose text decodes stands for
    // <name> with the decoded bytes, and of two attributes with one name the first counts.
    // The reference is the same state with those rules already applied.
    auto reference = [] (const juce::XmlElement& state)
    {
        juce::NamedValueSet set;
        set.setFromXmlAttributes (state);
        juce::XmlElement plain (state.getTagName());
        for (int i = 0; i < set.size(); ++i)
            if (! plain.hasAttribute (set.getName (i).toString()))
                plain.setAttribute (set.getName (i), set.getValueAt (i).toString());
        for (auto* child : state.getChildIterator())
            plain.addChildElement (new juce::XmlElement (*child));
        return plain;
    };

    const std::string golden = juce::File (VYK_TEST_DATA_DIR).getChildFile ("golden").getChildFile ("state.xml").loadFileAsString().toStdString();
    // Bytes in the framework's encoding ("<size>.<characters>"), whose text reads as a number.
    const auto bytes = juce::MemoryBlock ("\x01\x02\x03", 3).toBase64Encoding().toStdString();
    const auto oneByte = juce::MemoryBlock ("\x01", 1).toBase64Encoding().toStdString();
    const std::string cases[] = {
        "<VYKMARQUILL2FREE base64:seq_velo=\"" + oneByte + "\" seq_velo=\"0.5\" seq_clock=\"2\" presetName=\"a\"/>",
        "<VYKMARQUILL2FREE seq_velo=\"0.5\" base64:seq_velo=\"" + oneByte + "\" base64:seq_clock=\"" + bytes + "\" presetName=\"a\"/>",
        "<VYKMARQUILL2FREE base64:seq_velo=\"not base64!\" seq_clock=\"3\"/>",
        "<VYKMARQUILL2FREE presetName=\"first\" seq_clock=\"1\" mpetblstr1=\"\" base64:mod_unit4_onoff=\"" + oneByte + "\"/>",
        golden,
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substr (0, 100));
        auto state = vyk::parseUntrustedXml (text.data(), text.size());
        ASSERT_NE (state, nullptr);
        auto plain = reference (*state);

        Proc loaded, expected;
        loaded.loadStateFromXML (state.get());
        expected.loadStateFromXML (&plain);
        for (int i = 0; i < loaded.params().paramIDList.size(); ++i)
        {
            float a = 0.0f, b = 0.0f;
            loaded.params().getValueFromValueTree (a, i);
            expected.params().getValueFromValueTree (b, i);
            EXPECT_EQ (a, b) << loaded.params().paramIDList[i];
        }
        EXPECT_EQ (loaded.settings().presetNameValue.toString(), expected.settings().presetNameValue.toString());
        EXPECT_EQ (saveBlob (loaded), saveBlob (expected));
    }
}

// An element with hundreds of thousands of attributes or children, another program's or
// ours padded, is refused or loaded in time that grows with its size, not with its size
// times the number of our parameters (each looked for by walking every attribute: two
// minutes at 8 MB), times the properties a snapshot unit reads, or with the square of the
// number of children (text between them removed one by one: over an hour at 8 MB).
// Processor time (waiting for a core does not count) at 0.5 MB and at 8 MB (the limit):
// sixteen times the size takes sixteen to forty times as long (larger tables and lists
// miss the caches more often), where a cost that grows with the square of the size takes
// 256 times as long. And 8 MB takes far less than the minutes it took.
TEST (State, LargeStatesLoadInTimeThatGrowsWithTheirSize)
{
    // Attributes "a<n>" up to `bytes` of text, built in a buffer that grows by doubling.
    const auto padding = [] (size_t bytes)
    {
        std::string pad;
        for (int i = 0; pad.size() < bytes; ++i)
            pad += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
        return pad;
    };
    const char* const snapshotTrees[] = { "SeqCtrl_Snapshot", "Acid_Snapshot", "Dark_Snapshot", "M5816_Snapshot",
                                          "Step16_Snapshot", "Hexa_Snapshot", "Euclid_Snapshot" };
    struct Case
    {
        const char* what;
        std::function<std::string (size_t)> text;
        bool loads;
        // Padding a load does not read is checked and left out, never built: the text is
        // read about once, well under a second at 8 MB (5.6 s while it was built).
        bool paddingLeftOut = false;
    };
    const Case cases[] = {
        { "another program's element", [&] (size_t n)
          { return "<OTHER" + padding (n) + "/>"; },
          false, true },
        { "our element, padded", [&] (size_t n)
          { return "<VYKMARQUILL2FREE seq_velo=\"0.25\"" + padding (n) + "/>"; },
          true, true },
        { "another tag with our parameter last", [&] (size_t n)
          { return "<OTHER" + padding (n) + " seq_velo=\"0.25\"/>"; },
          true, true },
        { "every snapshot unit padded", [&] (size_t n)
          {
              std::string text = "<VYKMARQUILL2FREE seq_velo=\"0.25\">";
              const auto unitPad = padding (n / (12 * std::size (snapshotTrees)));
              for (auto* tree : snapshotTrees)
              {
                  text += std::string ("<") + tree + ">";
                  for (int u = 1; u <= 12; ++u)
                      text += "<snap" + std::to_string (u) + unitPad + "/>";
                  text += std::string ("</") + tree + ">";
              }
              return text + "</VYKMARQUILL2FREE>";
          },
          true },
        { "text between a snapshot tree's children", [&] (size_t n)
          {
              std::string text = "<VYKMARQUILL2FREE seq_velo=\"0.25\"><SeqCtrl_Snapshot>";
              while (text.size() < n)
                  text += "x<b/>";
              return text + "</SeqCtrl_Snapshot></VYKMARQUILL2FREE>";
          },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        double took[2] = {};
        for (int s = 0; s < 2; ++s)
        {
            const auto text = c.text (s == 0 ? 490000 : 7900000);
            ASSERT_LE (text.size(), vyk::UntrustedXmlLimits().maxBytes);
            const auto blob = blobOf (text);
            Proc p;
            set (p, "seq_velo", 0.9f);
            const auto start = vyktest::threadCpuMs();
            EXPECT_EQ (p.restoreState (blob.getData(), (int) blob.getSize()), c.loads);
            took[s] = vyktest::threadCpuMs() - start;
            EXPECT_EQ (param (p, "seq_velo"), c.loads ? 0.25f : 0.9f);
        }
        // A load that grows with the square of the size took 134 s at 8 MB. Linear loading
        // takes 1-2 s of CPU alone and up to 11 s beside a full parallel test run where
        // the attributes are built (those of the snapshot units: each allocates, and page
        // faults count as the thread's time; the root's that a load does not read are
        // checked and left out): the bound leaves room for that and still catches the
        // square.
        EXPECT_LT (took[1], (c.paddingLeftOut ? 1000.0 : 40000.0) * vyktest::cpuBoundScale) << c.what;
        EXPECT_LT (took[1], 100.0 * std::max (took[0], 1.0)) << took[0] << " ms at 0.5 MB, " << took[1] << " ms at 8 MB";
    }
}

// Another program's state at the size limit is refused in well under a second: only our
// parameters and trees are built of a state, and of one that is not ours only its
// outline (a foreign element with 480,000 attributes took 134 s once, and 1-3 s while
// every attribute was still built - a node, a value and a pooled name each). In the plain
// form the framework writes and in a form only expat reads; with the attributes on the
// root, on a child, on a child whose tag a load reads, and as hundreds of thousands of
// children. Processor time (waiting for a core does not count): under a second, or for
// text only expat reads, no more than twice what the guard's check of it takes (expat's
// own reading of 480,000 new attribute names is most of a second on a loaded machine).
// And the blocks allocated, which do not depend on the load of the machine: a few
// hundred, where building the element allocates one or more for each attribute or child.
TEST (State, ForeignStatesAreRefusedWithoutBeingBuilt)
{
    const auto padding = [] (char quote)
    {
        std::string pad;
        for (int i = 0; pad.size() < 7900000; ++i)
            pad += " a" + std::to_string (i) + "=" + quote + std::to_string (i) + quote;
        return pad;
    };
    std::string children = "<OTHER>";
    while (children.size() < 7900000)
        children += "<b/>";
    children += "</OTHER>";
    const std::pair<const char*, std::string> cases[] = {
        { "attributes on the root", "<OTHER" + padding ('"') + "/>" },
        { "attributes on the root, a form only expat reads", "<OTHER" + padding ('\'') + "/>" },
        { "attributes on a child", "<OTHER><x" + padding ('"') + "/></OTHER>" },
        { "attributes on a child whose tag a load reads", "<OTHER><scale" + padding ('"') + "/></OTHER>" },
        { "children", children },
    };
    // The tables of our names are made at the first state read in the process.
    Proc first;
    const auto small = blobOf ("<OTHER a=\"1\"><b/></OTHER>");
    EXPECT_FALSE (first.restoreState (small.getData(), (int) small.getSize()));

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_LE (text.size(), vyk::UntrustedXmlLimits().maxBytes);
        auto start = vyktest::threadCpuMs();
        ASSERT_TRUE (vyk::isAcceptableUntrustedXml (text.data(), text.size()));
        const auto checked = vyktest::threadCpuMs() - start;
        const auto blob = blobOf (text);
        Proc p;
        set (p, "seq_velo", 0.9f);
        vykrt::Counts allocated;
        start = vyktest::threadCpuMs();
        {
            vykrt::ScopedCount count (allocated);
            EXPECT_FALSE (p.restoreState (blob.getData(), (int) blob.getSize()));
        }
        const auto took = vyktest::threadCpuMs() - start;
        EXPECT_EQ (param (p, "seq_velo"), 0.9f);
        EXPECT_LT (took, std::max (1000.0 * vyktest::cpuBoundScale, 2.0 * checked)) << checked << " ms to check the text";
        EXPECT_LT (allocated.allocations, 1000);
    }
}
