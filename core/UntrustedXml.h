#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <functional>
#include <memory>
#include <string_view>

// The one entry for XML text that comes from outside the plug-in (host state blobs, the
// settings file, preset files, clipboard pastes). The framework's XML parser recurses
// once per nesting level, can loop forever on some text and reads past the end of
// invalid UTF-8, so it never sees such text. The text must pass these checks: a size
// limit, valid UTF-8, no document type declaration (no entity definitions), ASCII element
// and attribute names, and well-formedness and a nesting limit checked by expat, which
// parses without recursion (text in the plain form the framework writes is read by a
// reader of that form alone, which leaves anything else to expat). The elements are built from what expat reads, in the form the
// framework's parser gives the same document written plainly (elements, attributes and
// escaped text): references resolved, CDATA sections as text, text between elements
// that is only white space left out, comments, processing instructions and the
// declaration dropped. Callable from any thread except the audio thread (it allocates).
namespace vyk
{
struct UntrustedXmlLimits
{
    size_t maxBytes = 8u * 1024u * 1024u; // text longer than this is refused unread
    int maxDepth = 128; // the root element is depth 1
    // Text in the plain form the framework writes is read without expat (the same checks
    // hold and the same elements result); false sends every text through expat.
    bool readPlainFormDirectly = true;
};

// Parses `numBytes` bytes of UTF-8 XML text (no terminating zero needed; a zero byte
// inside the text makes it invalid). A byte-order mark and white space before the
// declaration or the root element are read past. Returns the document's root element,
// or nullptr when the text fails any check.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes,
                                                     const UntrustedXmlLimits& limits = {});

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text,
                                                     const UntrustedXmlLimits& limits = {});

// Unwraps a host state blob in the framework's binary form (the 32-bit little-endian
// number 0x21324356, the 32-bit little-endian text length, the text, a zero byte) and
// parses its text as above. Anything else gives nullptr.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlob (const void* data, size_t numBytes,
                                                         const UntrustedXmlLimits& limits = {});

// The parts of a document a reader uses, for text whose elements cost more to build than
// to check (hundreds of thousands of attributes allocate a node, a value and a pooled
// name each). The whole text is checked as above all the same: what is left out here is
// only not built. The default builds everything.
struct UntrustedXmlParts
{
    // The root element's attributes that are built, by name; unset builds them all.
    std::function<bool (std::string_view name)> rootAttribute;
    // The root element's children that are built, by tag, with all that is inside them;
    // unset builds them all.
    std::function<bool (std::string_view tag)> rootChild;
    // Asked once the root element's start tag has been read, of the root with the
    // attributes built and no children yet. False builds only the outline of the rest: an
    // empty element for each of the root's children that are built, nothing of what is
    // inside them (their attributes, their children, text). Unset builds everything.
    std::function<bool (const juce::XmlElement& root)> wholeDocument;
};

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlParts& parts,
                                                     const UntrustedXmlLimits& limits = {});
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlob (const void* data, size_t numBytes, const UntrustedXmlParts& parts,
                                                         const UntrustedXmlLimits& limits = {});

// Whether the bytes are strict UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no zero byte.
bool isStrictUtf8 (const void* utf8, size_t numBytes) noexcept;

// The checks alone, for callers that only need to know whether text would be accepted.
bool isAcceptableUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits = {});

// Calls `visit (name, value)` for each attribute of an element, in order, in one pass:
// the framework's access by index walks the element's list from its start each time.
void forEachAttribute (const juce::XmlElement& element,
                       const std::function<void (const juce::Identifier&, const juce::String&)>& visit);

// Tag names compare exactly. The framework's hasTagName and getChildByName also take a
// tag that differs only in letter case (asserting that it should not come): another
// program's element is not ours because its tag looks like ours.
bool hasTag (const juce::XmlElement& element, juce::StringRef tag) noexcept;
// The first child element whose tag is exactly `tag`, or nullptr.
juce::XmlElement* childWithTag (const juce::XmlElement& parent, juce::StringRef tag) noexcept;

// A value tree of an element read from outside. Text between its elements means nothing
// to a tree and is left out: the framework's conversion refuses text.
juce::ValueTree treeFromXml (const juce::XmlElement&);
} // namespace vyk
