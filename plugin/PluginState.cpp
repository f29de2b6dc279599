// The plug-in state: one XML element with every parameter, the snapshot trees, the
// interface, effect-rack and scale trees and the envelope state of the modulation units.
#include "plugin/PluginProcessor.h"
#include "core/SnapshotTree.h"
#include "core/UntrustedXml.h"
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
const juce::String defaultPresetName ("--------");
const juce::String defaultFxOrder ("MIDIFX:20 10 40");
constexpr int maxFxOrderLength = 256;
constexpr int numBottomPages = 4;

// A whole-number setting of the interface tree, limited to lo..hi after `toWhole` made a
// whole number of it; a value that is not a finite number falls back to 0. A value
// already in that form keeps the text it was written with.
template <typename ToWhole>
void limitWholeNumber (juce::ValueTree& tree, const juce::Identifier& key, int lo, int hi, ToWhole toWhole)
{
    if (! tree.hasProperty (key))
        return;
    const auto text = tree[key].toString();
    const double d = text.getDoubleValue();
    const int n = std::isfinite (d) ? (int) juce::jlimit ((double) lo, (double) hi, toWhole (d)) : 0;
    if (text != juce::String (n))
        tree.setProperty (key, n, nullptr);
}

void limitInterfaceState (juce::ValueTree& ui)
{
    limitWholeNumber (ui, "modsnapwndw", 0, numBottomPages - 1, [] (double d)
                      { return d; });
    // 0 is a momentary button, any other whole number a toggle.
    for (int k = 1; k <= 4; ++k)
        limitWholeNumber (ui, "macrobutton_mode" + juce::String (k), 0, 1, [] (double d)
                          { return std::abs (d) >= 1.0 ? 1.0 : 0.0; });
}

// The parameters' positions by name, the same for every instance: made once in the
// process and only read after. Identifiers are pooled: one address per name, so an
// attribute's name is found by its address.
const std::unordered_map<const void*, int>& parameterIndexOfName (int numParams)
{
    static const auto byName = [numParams]
    {
        std::unordered_map<const void*, int> m;
        for (int i = 0; i < numParams; ++i)
            m.emplace (VykValueTreeHandler::getParamIdentifier (i).getCharPointer().getAddress(), i);
        return m;
    }();
    return byName;
}

// The parameter values of a state element, and the texts of some other attributes, read
// in one pass over its attributes. Looking each of thousands of parameters up in the
// element itself walks its list of attributes every time. The first of two attributes
// with one name counts, as in the element's own look-up.
class ParameterAttributeValues
{
public:
    ParameterAttributeValues (const juce::XmlElement& element, int numParams, const std::vector<juce::Identifier>& textNames)
        : values ((size_t) juce::jmax (0, numParams)), found ((size_t) juce::jmax (0, numParams), false), texts (textNames.size())
    {
        const auto& indexOf = parameterIndexOfName (numParams);
        vyk::forEachAttribute (element, [&] (const juce::Identifier& name, const juce::String& value)
                               {
            for (size_t k = 0; k < textNames.size(); ++k)
                if (name == textNames[k] && ! texts[k])
                    texts[k] = value;

            // A parameter's value is read as the framework's attribute set reads it: an
            // attribute named "base64:" and a name holds that name's value as decoded
            // bytes, whose text is their encoding.
            if (name.getCharPointer().compareUpTo (juce::CharPointer_ASCII ("base64:"), 7) == 0)
            {
                juce::MemoryBlock bytes;
                if (bytes.fromBase64Encoding (value))
                {
                    const juce::Identifier decodedName (name.toString().substring (7));
                    take (indexOf, decodedName, juce::var (bytes).toString(), numParams);
                    return;
                }
            }
            take (indexOf, name, value, numParams); });
    }

    // The text of the attribute that `textNames[k]` named, or nothing without one.
    const std::optional<juce::String>& text (size_t k) const { return texts[k]; }

    // Parameter `index`'s value as a number, or `fallback` without the attribute.
    double get (int index, double fallback) const { return found[(size_t) index] ? values[(size_t) index] : fallback; }

private:
    void take (const std::unordered_map<const void*, int>& indexOf, const juce::Identifier& name, const juce::String& value, int numParams)
    {
        const auto it = indexOf.find (name.getCharPointer().getAddress());
        if (it == indexOf.end() || it->second >= numParams || found[(size_t) it->second])
            return;
        found[(size_t) it->second] = true;
        values[(size_t) it->second] = vykdata::numberFromText (value.toRawUTF8());
    }

    std::vector<double> values;
    std::vector<bool> found;
    std::vector<std::optional<juce::String>> texts;
};

// A text a state keeps, cut to the length a state holds. At their longest, with every
// character written as its longest reference (ten bytes), the kept texts take about 2 MB
// of the 8 MB a load reads: whatever a save writes, a load takes whole.
juce::String cutText (const juce::String& text, int maxLength)
{
    return text.length() > maxLength ? text.substring (0, maxLength) : text;
}

juce::var cutText (const juce::var& value, int maxLength)
{
    return value.isString() ? juce::var (cutText (value.toString(), maxLength)) : value;
}

// What this plug-in writes into one of its state trees: the tree's attributes and, for
// trees of points, how many point children and which of their attributes.
struct TreeShape
{
    std::initializer_list<const char*> attributes;
    int maxChildren = 0;
    std::initializer_list<const char*> childAttributes = {};
};

const TreeShape interfaceShape { { "modsnapwndw", "bottompanel", "macrobutton_mode1", "macrobutton_mode2",
                                   "macrobutton_mode3", "macrobutton_mode4" } };
const TreeShape scaleShape { { "scale_map" } };
const TreeShape envelopeShape { { "presetname", "loadedpresetpath" }, MpeData<float>::maxPoints, { "xfactor", "yfactor", "breakflag" } };
const TreeShape veloCurveShape { { "tablestr" }, 1024, { "xfactor", "yfactor", "breakflag" } };

// Sets on `tree` the attributes of `xml` that `names` lists, in the order the element has
// them, each text cut to `maxLength`. The element's attributes are read in one pass.
void copyNamedAttributes (juce::ValueTree& tree, const juce::XmlElement& xml, std::initializer_list<const char*> names,
                          int maxLength)
{
    juce::NamedValueSet all;
    all.setFromXmlAttributes (xml);
    for (int i = 0; i < all.size(); ++i)
    {
        const auto& name = all.getName (i);
        for (auto* wanted : names)
            if (name.toString() == wanted)
            {
                tree.setProperty (name, cutText (all.getValueAt (i), maxLength), nullptr);
                break;
            }
    }
}

// The texts of a tree as it is saved cut as a load cuts them, and its points beyond
// those a load takes left out.
void cutToShape (juce::XmlElement& xml, const TreeShape& shape)
{
    const auto cutAttributes = [] (juce::XmlElement& e, std::initializer_list<const char*> names, int maxLength)
    {
        for (auto* name : names)
            if (e.hasAttribute (name))
            {
                const auto text = e.getStringAttribute (name);
                if (text.length() > maxLength)
                    e.setAttribute (name, text.substring (0, maxLength));
            }
    };
    cutAttributes (xml, shape.attributes, VykmarQuill2_freeAudioProcessor::maxStateText);
    if (shape.childAttributes.size() == 0)
        return;
    int children = 0;
    for (auto* child = xml.getFirstChildElement(); child != nullptr;)
    {
        auto* following = child->getNextElement();
        if (! child->isTextElement() && children++ >= shape.maxChildren)
            xml.removeChildElement (child, true);
        else
            cutAttributes (*child, shape.childAttributes, VykmarQuill2_freeAudioProcessor::maxStatePointText);
        child = following;
    }
}

// A state tree as this plug-in wrote it: the element's known attributes, and its first
// child elements with their known attributes and nothing below them. Whatever else a
// state carries is dropped as it loads. Kept, it would be saved again with every save,
// and the framework writes a tree's attributes one by one, each time walking the ones
// written before: tens of thousands of them froze the host for minutes.
juce::ValueTree treeOfShape (const juce::XmlElement& xml, const TreeShape& shape)
{
    juce::ValueTree tree (xml.getTagName());
    copyNamedAttributes (tree, xml, shape.attributes, VykmarQuill2_freeAudioProcessor::maxStateText);
    int children = 0;
    for (auto* child : xml.getChildIterator())
    {
        if (children >= shape.maxChildren)
            break;
        if (child->isTextElement())
            continue;
        juce::ValueTree point (child->getTagName());
        copyNamedAttributes (point, *child, shape.childAttributes, VykmarQuill2_freeAudioProcessor::maxStatePointText);
        tree.appendChild (point, nullptr);
        ++children;
    }
    return tree;
}

// Envelope points lie in the unit square: a point with a coordinate that is not a finite
// number is dropped, others are limited to 0..1. Coordinates in range keep their text.
void limitEnvelopePoints (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto point = tree.getChild (i);
        bool finite = true;
        for (auto* key : { "xfactor", "yfactor" })
            if (point.hasProperty (key))
                finite = finite && std::isfinite (point[key].toString().getDoubleValue());
        if (! finite)
        {
            tree.removeChild (i, nullptr);
            continue;
        }
        for (auto* key : { "xfactor", "yfactor" })
            if (point.hasProperty (key))
            {
                const double v = point[key].toString().getDoubleValue();
                if (v < 0.0 || v > 1.0)
                    point.setProperty (key, juce::jlimit (0.0, 1.0, v), nullptr);
            }
    }
}
double pluginVersion()
{
    return (double) juce::String (JucePlugin_VersionString).getFloatValue();
}

// The version, preset name and parameter attributes of a state, as one save wrote them.
class ParameterAttributes
{
public:
    ParameterAttributes (const juce::String& tag, const std::vector<double>& parameterValues)
        : element (tag), values (parameterValues)
    {
        element.setAttribute ("pluginVersion", pluginVersion());
        element.setAttribute ("presetName", juce::String());
        for (size_t i = 0; i < values.size(); ++i)
            element.setAttribute (VykValueTreeHandler::getParamIdentifier ((int) i), values[i]);
    }

    // Gives an empty element of the same tag these attributes, with `parameterValues`
    // for the parameters (the preset name left empty); false for any other element.
    bool copyTo (juce::XmlElement& target, const std::vector<double>& parameterValues) const
    {
        if (target.getNumAttributes() != 0 || target.getNumChildElements() != 0
            || target.getTagName() != element.getTagName() || parameterValues.size() != values.size())
            return false;
        target = element;
        for (size_t i = 0; i < values.size(); ++i)
            if (std::memcmp (&values[i], &parameterValues[i], sizeof (double)) != 0) // -0 is written apart from 0
                target.setAttribute (VykValueTreeHandler::getParamIdentifier ((int) i), parameterValues[i]);
        return true;
    }

private:
    juce::XmlElement element;
    std::vector<double> values;
};
} // namespace

using vyk::treeFromXml;

const std::vector<juce::Identifier>& VykmarQuill2_freeAudioProcessor::stateTextNames()
{
    // The preset name, then the envelope units' table strings.
    static const std::vector<juce::Identifier> names = []
    {
        std::vector<juce::Identifier> n { "presetName" };
        for (size_t u = 0; u < std::tuple_size_v<decltype (envelopeStates)>; ++u)
            n.emplace_back ("mpetblstr" + juce::String (u + 1));
        return n;
    }();
    return names;
}

bool VykmarQuill2_freeAudioProcessor::readsStateAttribute (std::string_view name)
{
    // Looked up by text: a reader meets the names before they are pooled. The views are
    // of the pooled names, which the parameter table and the list of texts keep.
    static const auto parameters = []
    {
        std::unordered_set<std::string_view> set;
        for (int i = 0; i < sharedProfile().size(); ++i)
            set.emplace (getParamIdentifier (i).getCharPointer().getAddress());
        return set;
    }();
    static const auto texts = []
    {
        std::unordered_set<std::string_view> set;
        for (const auto& n : stateTextNames())
            set.emplace (n.getCharPointer().getAddress());
        return set;
    }();
    // A parameter's value may come as its name marked "base64:" (see ParameterAttributeValues).
    constexpr std::string_view base64 ("base64:");
    if (name.substr (0, base64.size()) == base64)
        return parameters.count (name.substr (base64.size())) != 0;
    return parameters.count (name) != 0 || texts.count (name) != 0;
}

bool VykmarQuill2_freeAudioProcessor::readsStateChild (std::string_view tag)
{
    // The trees loadStateFromXML and restoreState take (the snapshot trees of every
    // mode by their common end).
    constexpr std::string_view snapshot ("_Snapshot");
    if (tag.size() >= snapshot.size() && tag.substr (tag.size() - snapshot.size()) == snapshot)
        return true;
    for (const std::string_view tree : { "uistate", "midifx", "scale", "velocurve", "midilearn" })
        if (tag == tree)
            return true;
    // "mpe1" .. "mpeN", without a string made for each child of a long foreign document.
    constexpr size_t units = std::tuple_size_v<decltype (envelopeStates)>;
    static_assert (units < 10);
    return tag.size() == 4 && tag.substr (0, 3) == "mpe" && tag[3] >= '1' && (size_t) (tag[3] - '0') <= units;
}

bool VykmarQuill2_freeAudioProcessor::rootMarksOurState (const juce::XmlElement& element)
{
    // The attributes are walked once against the table of our names: asking the element
    // for each of thousands of names walks its whole list every time, minutes for a
    // foreign element with hundreds of thousands of attributes.
    if (vyk::hasTag (element, stateTag))
        return true;
    const auto& ours = parameterIndexOfName (sharedProfile().size());
    bool holdsOurs = false;
    vyk::forEachAttribute (element, [&] (const juce::Identifier& name, const juce::String&)
                           { holdsOurs = holdsOurs || ours.count (name.getCharPointer().getAddress()) != 0; });
    return holdsOurs;
}

bool VykmarQuill2_freeAudioProcessor::looksLikeOurState (const juce::XmlElement& element)
{
    // The one rule for every state read (host restore, preset, the headless host). The
    // tag is not required, but an element with none of our parameters and none of our
    // trees is some other program's data: loading it would zero every parameter. Tags
    // compare exactly: ours in other letter case is another tag, loaded like any other
    // when the element holds our parameters or trees.
    if (rootMarksOurState (element))
        return true;
    for (auto* child : element.getChildIterator())
        if (child->getTagName().endsWith ("_Snapshot") || vyk::hasTag (*child, "uistate") || vyk::hasTag (*child, "midifx"))
            return true;
    return false;
}

std::unique_ptr<juce::XmlElement> VykmarQuill2_freeAudioProcessor::readState (const void* data, size_t numBytes, bool blob)
{
    const auto parse = [&] (const vyk::UntrustedXmlParts& parts)
    { return blob ? vyk::parseUntrustedXmlBlob (data, numBytes, parts) : vyk::parseUntrustedXml (data, numBytes, parts); };

    // Most of a document is built only once its root marks it as ours. Another
    // program's element with hundreds of thousands of attributes (or children with
    // them) is then checked and dropped instead of built, each attribute a node, a
    // value and a pooled name: seconds at the size limit.
    bool whole = false;
    vyk::UntrustedXmlParts parts;
    parts.rootAttribute = readsStateAttribute;
    parts.rootChild = readsStateChild;
    parts.wholeDocument = [&whole] (const juce::XmlElement& root)
    { return whole = rootMarksOurState (root); };
    auto xml = parse (parts);
    if (xml == nullptr || whole || ! looksLikeOurState (*xml))
        return xml;
    // Another tag, without our parameters but with our trees: read again, whole.
    parts.wholeDocument = nullptr;
    return parse (parts);
}

void VykmarQuill2_freeAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Snapshot and transpose keys the audio thread has played, and a snapshot switch it
    // has seen, reach the parameters on the message thread moments later. A save there
    // takes them first, so that it holds what plays whenever the timer runs.
    if (onMessageThread())
    {
        keys.followKeys();
        if (snapshotPush.takeRequest())
            snapshotIsChanged();
    }

    const juce::ScopedLock sl (stateLock);
    juce::XmlElement element (stateTypeName);
    saveStateToXML (element);
    // An edit marks the preset name as tweaked a moment later, on the message thread: the
    // state carries a mark on its way already, so that what a save holds never depends on
    // when that timer runs.
    if (tweakPending.load())
        element.setAttribute ("presetName", cutText (tweakedPresetName (presetNameValue.toString()), maxStateText));
    // MIDI-learn assignments belong to the project, not to presets: only the host's
    // state carries them, and only when there are any.
    if (auto learn = createAssignmentsXml())
        element.addChildElement (learn.release());
    copyXmlToBinary (element, destData);
}

void VykmarQuill2_freeAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool VykmarQuill2_freeAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // The host's blob is outside data: it reaches the XML parser only through the guard.
    std::unique_ptr<juce::XmlElement> xml;
    if (data != nullptr && sizeInBytes > 0)
        xml = readState (data, (size_t) sizeInBytes, true);
    return restoreState (xml.get());
}

bool VykmarQuill2_freeAudioProcessor::restoreState (juce::XmlElement* xml)
{
    bool loaded = false, windowLeftOpen = false;
    if (xml != nullptr && looksLikeOurState (*xml))
    {
        loadAssignments (vyk::childWithTag (*xml, "midilearn"));
        loaded = loadStateFromXML (xml); // sets isLoadingState while it loads
        windowLeftOpen = isFirstRestore;
    }

    // A load that left the first-restore window open (see loadStateFromXML) leaves its
    // end where it was; any other ends it soon.
    if (windowLeftOpen)
        return loaded;
    if (onMessageThread())
        startNumberedTimer (firstRestoreTimer, 500);
    else
    {
        firstRestoreTimerRequest.store (true);
        requestForwarding();
    }
    return loaded;
}

void VykmarQuill2_freeAudioProcessor::saveStateToXML (juce::XmlElement& element)
{
    // Rebuilds the shared snapshot trees: one save or load at a time.
    const juce::ScopedLock sl (stateLock);
    std::vector<double> values ((size_t) paramIDList.size());
    for (int i = 0; i < paramIDList.size(); ++i)
    {
        float value = 0.0f;
        getValueFromValueTree (value, i);
        values[(size_t) i] = (double) (std::isfinite (value) ? value : paramProfile.getDefVal (i));
    }

    // The element's attributes are a list that each new attribute is added to the end of
    // by walking it: thousands of parameters written one by one walk it millions of
    // times. They are copied in one pass from the ones the first save in the process
    // wrote, and only values that differ from those are written again.
    static const ParameterAttributes first (stateTypeName, values);
    if (! first.copyTo (element, values))
    {
        element.setAttribute ("pluginVersion", pluginVersion());
        element.setAttribute ("presetName", juce::String());
        for (size_t i = 0; i < values.size(); ++i)
            element.setAttribute (getParamIdentifier ((int) i), values[i]);
    }
    element.setAttribute ("presetName", cutText (presetNameValue.toString(), maxStateText));

    seqCtrlData.updateSnapVt();
    if (auto xml = seqCtrlData.snapshotTree.createXml())
        element.addChildElement (xml.release());

    for (const auto& m : modes)
        if (m.updateSnapVt && m.snapshotTree)
        {
            m.updateSnapVt();
            if (auto xml = m.snapshotTree().createXml())
                element.addChildElement (xml.release());
        }

    // Each tree is saved as the loader takes it, so a state reloads unchanged.
    for (auto* tree : { &uiStateTree, &midiFxTree, &scaleTree })
        if (tree->isValid())
            if (auto xml = tree->createXml())
            {
                if (tree == &uiStateTree)
                    cutToShape (*xml, interfaceShape);
                if (tree == &scaleTree)
                    cutToShape (*xml, scaleShape);
                if (tree == &midiFxTree && xml->hasAttribute ("midifx_order"))
                    xml->setAttribute ("midifx_order", xml->getStringAttribute ("midifx_order").substring (0, maxFxOrderLength));
                if (tree == &midiFxTree && xml->hasAttribute ("midifx_scalelabel"))
                    xml->setAttribute ("midifx_scalelabel", cutText (xml->getStringAttribute ("midifx_scalelabel"), maxStateText));
                element.addChildElement (xml.release());
            }

    // The velocity curve only when it was drawn: an untouched curve is the identity,
    // which a state without the tree loads as well.
    if (veloCurveTree.isValid() && ! vykvelocurve::isDefaultTree (veloCurveTree))
        if (auto xml = veloCurveTree.createXml())
        {
            cutToShape (*xml, veloCurveShape);
            element.addChildElement (xml.release());
        }

    for (auto& env : envelopeStates)
        if (env.copyPointTree)
            if (auto xml = env.copyPointTree().createXml())
            {
                cutToShape (*xml, envelopeShape);
                element.addChildElement (xml.release());
            }

    for (size_t u = 0; u < envelopeStates.size(); ++u)
        if (envelopeStates[u].tableAsString)
            element.setAttribute ("mpetblstr" + juce::String (u + 1), envelopeStates[u].tableAsString());
}

bool VykmarQuill2_freeAudioProcessor::firstRestoreWindowPlayedOut() const noexcept
{
    // Counted in audio, not in time since the instance was made: a host that takes long
    // to restore its project (many instances, a busy machine) has not played this one in
    // the meantime, and its restore is still the first.
    const double rate = getSampleRate();
    return rate > 0.0 && (double) samplesProcessed.load (std::memory_order_relaxed) >= firstRestoreWindowSeconds * rate;
}

bool VykmarQuill2_freeAudioProcessor::loadStateFromXML (juce::XmlElement* element)
{
    if (element == nullptr || ! looksLikeOurState (*element))
        return false;

    const juce::ScopedLock sl (stateLock);

    // Edits made before the load were made to what it replaces: their tweaked mark is
    // dropped (a mark timer still running finds nothing pending).
    tweakPending.store (false);
    tweakTimerRequest.store (false);
    isLoadingState = true;
    const ParameterAttributeValues attributes (*element, paramIDList.size(), stateTextNames());
    presetNameValue = cutText (attributes.text (0).value_or (defaultPresetName), maxStateText);
    // A state brings its preset's name but no file: whatever the state was before (a
    // preset file loaded from the menu, say), Save must not write this one over it, so it
    // asks for a name. The preset manager names the file after loading one of its own.
    presetFilePath.clear();

    const int lock = midiFxTree.getProperty ("midifx_lock", 0).toString().getIntValue();
    const bool firstRestore = isFirstRestore && ! firstRestoreWindowPlayedOut();
    // A parameter's value in the state, as the loop below sets it.
    const auto stateValue = [&attributes, this] (int i)
    {
        // A missing attribute gives 0 for the original parameters; parameters added
        // later keep their default so that older states load as they sounded.
        const float fallback = i < VykMidiFX_ParamProfile::numCoreParams ? 0.0f : paramProfile.getDefVal (i);
        double value = attributes.get (i, fallback);
        if (! std::isfinite (value))
            value = paramProfile.getDefVal (i);
        return (float) juce::jlimit (-1.0e9, 1.0e9, value);
    };
    // Whether the state holds the value the parameter has now.
    const auto holdsCurrent = [&stateValue, this] (int i)
    {
        auto* param = getParameterAt (i);
        return param != nullptr && param->convertTo0to1 (param->getNormalisableRange().snapToLegalValue (stateValue (i))) == param->getValue();
    };
    // A first restore and a later load differ only in the channel and the take length
    // while the rack is unlocked: a load that brings this instance's own leaves the
    // first-restore window open. The framework's LV2 hosting makes a new instance at every
    // prepareToPlay and restores the old one's state into it; the host's own restore that
    // follows is still the first.
    const bool windowStaysOpen = firstRestore && lock <= 0 && holdsCurrent (idxMidiCh) && holdsCurrent (idxRecordLeng);

    for (int i = 0; i < paramIDList.size(); ++i)
    {
        if (! firstRestore)
        {
            if (i == idxMidiCh || i == idxRecordLeng)
                continue;
            if (lock > 0 && isKeptByRackLock (i))
                continue;
        }

        setChangedValueToValueTree (i, stateValue (i));
    }

    if (auto* child = vyk::childWithTag (*element, "SeqCtrl_Snapshot"))
        seqCtrlData.loadSnapshotStateFromVt (treeFromXml (*child));

    for (const auto& m : modes)
        if (m.loadSnapshotStateFromVt)
            if (auto* child = vyk::childWithTag (*element, m.name + "_Snapshot"))
                m.loadSnapshotStateFromVt (treeFromXml (*child));

    if (firstRestore || lock <= 0)
    {
        if (auto* child = vyk::childWithTag (*element, "midifx"))
        {
            const auto fx = treeFromXml (*child);
            // An order string is a handful of short tokens; anything longer is not ours.
            midiFxTree.setProperty ("midifx_order", fx.getProperty ("midifx_order", defaultFxOrder).toString().substring (0, maxFxOrderLength), nullptr);
            // The rack's scroll position is a fraction of its width.
            double viewPos = (double) fx.getProperty ("viewposfactorx", 0.0);
            midiFxTree.setProperty ("viewposfactorx", std::isfinite (viewPos) ? juce::jlimit (0.0, 1.0, viewPos) : 0.0, nullptr);
            midiFxTree.setProperty ("midifx_scalelabel", cutText (fx.getProperty ("midifx_scalelabel", "Scale"), maxStateText), nullptr);
            midiFxOrderValue = midiFxTree.getProperty ("midifx_order").toString();
            // The value tells the rack asynchronously; the first block after the load
            // already plays the loaded order.
            if (mainEngine != nullptr && mainEngine->midiFxEngine != nullptr)
                mainEngine->midiFxEngine->setOrder (midiFxOrderValue.toString());
        }
        if (auto* child = vyk::childWithTag (*element, "scale"))
        {
            scaleTree.copyPropertiesAndChildrenFrom (treeOfShape (*child, scaleShape), nullptr);
            midiFxScaleData.setNewScaleWithString (scaleTree.getProperty ("scale_map", juce::String()).toString());
        }
        loadVeloCurve (vyk::childWithTag (*element, "velocurve"));
    }

    const auto keep = uiStateTree.getProperty ("bottompanel", 1).toString().getIntValue();
    if (auto* child = vyk::childWithTag (*element, "uistate"))
    {
        uiStateTree.copyPropertiesAndChildrenFrom (treeOfShape (*child, interfaceShape), nullptr);
        uiStateTree.setProperty ("bottompanel", keep, nullptr);
        limitInterfaceState (uiStateTree);
    }

    for (size_t u = 0; u < envelopeStates.size(); ++u)
    {
        auto& env = envelopeStates[u];
        const auto n = juce::String (u + 1);
        if (env.loadPointTree)
            if (auto* child = vyk::childWithTag (*element, "mpe" + n))
            {
                auto points = treeOfShape (*child, envelopeShape);
                limitEnvelopePoints (points);
                env.loadPointTree (points);
            }
        if (env.loadTableFromString)
        {
            auto text = attributes.text (u + 1).value_or (juce::String());
            env.loadTableFromString (text);
        }
    }

    // What the panels held came from elsewhere now: the preset files they loaded stop
    // being their Save targets (the effect units' and the rack's only when the lock did
    // not keep them). Counted after the load, so that a panel loading a file of its own
    // meanwhile ends up asking for a name rather than writing over that file.
    stateArrivals.arrived (firstRestore || lock <= 0);

    if (auto* editor = getActiveEditor())
        editor->postCommandMessage (1);

    if (! firstRestore)
    {
        if (onMessageThread())
            startNumberedTimer (allNotesOffTimer, 5);
        else
            mainEngine->allNotesOffRequest.store (true);
    }

    if (! windowStaysOpen)
        isFirstRestore = false;
    isLoadingState = false;
    return true;
}

void VykmarQuill2_freeAudioProcessor::loadVeloCurve (const juce::XmlElement* curve)
{
    // A state from before the curve was saved, or one whose curve has no usable point,
    // plays the identity curve.
    auto tree = curve != nullptr ? treeOfShape (*curve, veloCurveShape) : juce::ValueTree();
    juce::Array<float> table;
    if (! tree.isValid() || ! vykvelocurve::render (tree, table))
    {
        tree = vykvelocurve::makeDefaultTree();
        vykvelocurve::render (tree, table);
    }
    veloCurveTree.copyPropertiesAndChildrenFrom (tree, nullptr);
    midiFxVeloData.setArray (table);
}

void VykmarQuill2_freeAudioProcessor::getStateAsText (juce::String& text)
{
    juce::XmlElement element (stateTypeName);
    saveStateToXML (element);
    text = element.toString();
}

juce::XmlElement VykmarQuill2_freeAudioProcessor::getXmlStateForSaveingPreset()
{
    juce::XmlElement element (stateTypeName);
    saveStateToXML (element);
    return element;
}
