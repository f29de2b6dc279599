#include "core/UntrustedXml.h"
#include <expat.h>
#include <climits>
#include <cstring>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vyk
{
bool isStrictUtf8 (const void* utf8, size_t n) noexcept
{
    const auto* s = static_cast<const unsigned char*> (utf8);
    size_t i = 0;
    while (i < n)
    {
        // Eight plain ASCII characters, none of them zero, at a time.
        constexpr juce::uint64 ones = 0x0101010101010101ull, highBits = 0x8080808080808080ull;
        if (n - i >= 8)
        {
            juce::uint64 word;
            std::memcpy (&word, s + i, sizeof (word));
            if ((word & highBits) == 0 && ((word - ones) & ~word & highBits) == 0)
            {
                i += 8;
                continue;
            }
        }

        const unsigned char c = s[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        // 0xc0, 0xc1 and 0xf5.. would only start overlong or out-of-range forms.
        size_t extra = 0;
        unsigned int lo = 0x80, hi = 0xbf;
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c >= 0xe0 && c <= 0xef)
            extra = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            extra = 3;
        else
            return false;

        if (n - i <= extra)
            return false;

        // The second byte carries the range limits of the three- and four-byte forms.
        if (c == 0xe0)
            lo = 0xa0; // overlong below U+0800
        if (c == 0xed)
            hi = 0x9f; // U+D800..U+DFFF are surrogates
        if (c == 0xf0)
            lo = 0x90; // overlong below U+10000
        if (c == 0xf4)
            hi = 0x8f; // above U+10FFFF
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

namespace
{
    // ASCII names only: the framework's parser reads other name characters by the locale.
    bool isPlainName (const XML_Char* name) noexcept
    {
        auto isStart = [] (char c)
        { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; };
        if (name == nullptr || ! isStart (*name))
            return false;
        for (auto* c = name + 1; *c != 0; ++c)
            if (! isStart (*c) && ! (*c >= '0' && *c <= '9') && *c != '-' && *c != '.')
                return false;
        return true;
    }

    // The framework's own parser adds each attribute and child to the end of an element's
    // list in one step; the public setters walk the list to its end for each one, which
    // for an element with thousands of attributes is millions of steps. The builder below
    // reaches the two lists (and an element's link to the next) as the parser does, with nodes made and later deleted as the
    // parser's are. (An explicit instantiation may name private members: the pointers to
    // them are taken there. A framework whose element names them differently does not
    // compile with this file.)
    struct AttributeListTag
    {
    };
    struct ChildListTag
    {
    };
    struct NextElementTag
    {
    };

    template <typename Tag, auto member>
    struct ElementListAccess
    {
        friend auto elementList (Tag) { return member; }
    };

    template struct ElementListAccess<AttributeListTag, &juce::XmlElement::attributes>;
    template struct ElementListAccess<ChildListTag, &juce::XmlElement::firstChildElement>;
    template struct ElementListAccess<NextElementTag, &juce::XmlElement::nextListItem>;
    auto elementList (AttributeListTag);
    auto elementList (ChildListTag);
    auto elementList (NextElementTag); // the link from an element to the next one in its parent's list

    using AttributeList = std::remove_reference_t<decltype (std::declval<juce::XmlElement&>().*elementList (AttributeListTag {}))>;
    using ChildList = std::remove_reference_t<decltype (std::declval<juce::XmlElement&>().*elementList (ChildListTag {}))>;

    template <typename Node>
    Node* newAttribute (juce::LinkedListPointer<Node>&, const juce::Identifier& name, const juce::String& value)
    {
        return new Node (name, value);
    }

    // Text between elements is kept as the framework's parser keeps it by default: only
    // when some character of it is not white space.
    bool holdsNonWhitespace (const std::string& text)
    {
        for (auto p = juce::CharPointer_UTF8 (text.c_str()); ! p.isEmpty();)
        {
            if (! juce::CharacterFunctions::isWhitespace (p.getAndAdvance()))
                return true;
        }
        return false;
    }

    // Expat checks the text and, unless only the checks are wanted, builds the elements
    // from what it reads: names, attribute values with their references resolved, and
    // the text between elements (CDATA sections as text; comments, processing
    // instructions and the declaration left out). The framework's parser never sees the
    // text: it misreads some well-formed text (a processing instruction among an
    // element's text can make it loop) and recurses once per nesting level.
    // An element being built: its children are added to the end of its list.
    struct OpenElement
    {
        explicit OpenElement (juce::XmlElement& e) : children (e.*elementList (ChildListTag {})) {}
        ChildList::Appender children;
    };

    struct TreeBuilder
    {
        using Open = OpenElement;

        XML_Parser parser = nullptr;
        int maxDepth = 0;
        bool build = true, refused = false;
        const UntrustedXmlParts* parts = nullptr;
        std::optional<bool> wholeAnswered; // the answer for this root, when already asked
        bool whole = true; // false once the root asked for the outline only
        std::unique_ptr<juce::XmlElement> root;
        // The elements not yet ended, outermost first; nullptr for one whose content is
        // not built.
        std::vector<std::unique_ptr<Open>> open;
        std::string text; // the text since the last tag
        // Attribute names as identifiers by where expat keeps them: it hands out one
        // address per name for the whole text. The name is compared too, so a reused
        // address never gives a wrong name. An open-addressed table, as most names are
        // seen once and a node per name cost more than the pool's own look-up saves.
        struct NameSlot
        {
            const XML_Char* address = nullptr;
            juce::Identifier identifier;
        };
        std::vector<NameSlot> names;
        size_t namesUsed = 0;

        static size_t slotOf (const XML_Char* address, size_t mask) noexcept
        {
            return (size_t) (((juce::uint64) (juce::pointer_sized_uint) address * 0x9e3779b97f4a7c15ull) >> 24) & mask;
        }

        const juce::Identifier& identifierFor (const XML_Char* name)
        {
            if (2 * (namesUsed + 1) > names.size())
            {
                std::vector<NameSlot> larger (juce::jmax ((size_t) 1024, names.size() * 2));
                for (auto& slot : names)
                    if (slot.address != nullptr)
                        for (size_t i = slotOf (slot.address, larger.size() - 1);; i = (i + 1) & (larger.size() - 1))
                            if (larger[i].address == nullptr)
                            {
                                larger[i] = std::move (slot);
                                break;
                            }
                names = std::move (larger);
            }
            const size_t mask = names.size() - 1;
            for (size_t i = slotOf (name, mask);; i = (i + 1) & mask)
            {
                auto& slot = names[i];
                if (slot.address == nullptr)
                {
                    slot.address = name;
                    slot.identifier = juce::Identifier (name);
                    ++namesUsed;
                    return slot.identifier;
                }
                if (slot.address == name)
                {
                    if (std::strcmp (slot.identifier.getCharPointer().getAddress(), name) != 0)
                        slot.identifier = juce::Identifier (name);
                    return slot.identifier;
                }
            }
        }

        void addText()
        {
            if (! text.empty() && ! open.empty() && open.back() != nullptr && holdsNonWhitespace (text))
                open.back()->children.append (juce::XmlElement::createTextElement (juce::String::fromUTF8 (text.data(), (int) text.size())));
            text.clear();
        }

        static void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char** atts)
        {
            auto& self = *static_cast<TreeBuilder*> (user);
            if (self.refused)
                return;
            if ((int) self.open.size() >= self.maxDepth || ! isPlainName (name))
                return self.refuse();
            for (auto** a = atts; a != nullptr && a[0] != nullptr; a += 2)
                if (! isPlainName (a[0]))
                    return self.refuse();
            self.addText();
            const bool isRoot = self.open.empty();
            if (! self.build || (! isRoot && self.open.back() == nullptr) || (self.open.size() == 1 && ! self.buildsRootChild (name)))
            {
                self.open.push_back (nullptr);
                return;
            }

            auto element = std::make_unique<juce::XmlElement> (name);
            if (isRoot || self.whole)
            {
                auto& attributes = element.get()->*elementList (AttributeListTag {});
                AttributeList::Appender appender (attributes);
                const bool filtered = isRoot && self.parts != nullptr && self.parts->rootAttribute;
                for (auto** a = atts; a != nullptr && a[0] != nullptr; a += 2)
                {
                    if (filtered && ! self.parts->rootAttribute (a[0]))
                        continue;
                    // Copied as bytes: the text is known to be valid UTF-8.
                    const juce::CharPointer_UTF8 value (a[1]), end (a[1] + std::strlen (a[1]));
                    appender.append (newAttribute (attributes, self.identifierFor (a[0]), juce::String (value, end)));
                }
            }

            auto* raw = element.get();
            if (isRoot)
            {
                self.root = std::move (element);
                if (self.parts != nullptr && self.parts->wholeDocument)
                    self.whole = self.wholeAnswered ? *self.wholeAnswered : self.parts->wholeDocument (*raw);
            }
            else
                self.open.back()->children.append (element.release());
            self.open.push_back (isRoot || self.whole ? std::make_unique<Open> (*raw) : nullptr);
        }

        static void XMLCALL onEnd (void* user, const XML_Char*)
        {
            // Expat can still report the end of the element being refused.
            auto& self = *static_cast<TreeBuilder*> (user);
            if (self.refused || self.open.empty())
                return;
            if (self.build)
                self.addText();
            self.open.pop_back();
        }

        static void XMLCALL onText (void* user, const XML_Char* s, int n)
        {
            auto& self = *static_cast<TreeBuilder*> (user);
            if (self.build && self.whole && ! self.refused && n > 0 && ! self.open.empty() && self.open.back() != nullptr)
                self.text.append (s, (size_t) n);
        }

        // A document type declaration can define entities; our files never carry one.
        static void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<TreeBuilder*> (user)->refuse();
        }

        bool buildsRootChild (const XML_Char* tag) const { return parts == nullptr || ! parts->rootChild || parts->rootChild (tag); }

        void refuse()
        {
            if (! refused)
                XML_StopParser (parser, XML_FALSE);
            refused = true;
        }
    };

    // Text in the plain form the framework writes (its declaration, elements, attributes
    // in double quotes with the five named references and character references, only
    // white space between elements) is read here in one pass, into the same elements
    // expat's reading builds. Whatever lies outside that form - comments, instructions,
    // CDATA, text, other white space or any non-ASCII byte inside an attribute, names
    // repeated in one element, nesting beyond the limit, anything malformed - is left to
    // expat, which then accepts or refuses it: this reader never refuses, so it only
    // accepts text that expat accepts too.
    class PlainFormReader
    {
    public:
        PlainFormReader (const char* text, size_t numBytes, int depthLimit, bool buildElements, const UntrustedXmlParts& partsToBuild)
            : begin (text), p (text), end (text + numBytes), maxDepth (depthLimit), build (buildElements), parts (partsToBuild)
        {
        }

        // Whether the whole document was asked for, once the root was read: expat reads
        // the same root from text this reader leaves to it, and the question is not asked
        // again.
        std::optional<bool> wholeAnswered;

        // The root element (nullptr when only checking), or nothing when the text is not
        // in the plain form.
        std::optional<std::unique_ptr<juce::XmlElement>> read()
        {
            static constexpr std::string_view declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
            if ((size_t) (end - p) >= declaration.size() && std::string_view (p, declaration.size()) == declaration)
                p += declaration.size();
            skipSpace();
            if (! startTag())
                return {};
            while (! open.empty())
            {
                skipSpace();
                if (end - p < 2 || *p != '<')
                    return {};
                if (p[1] == '/')
                {
                    if (! endTag())
                        return {};
                }
                else if (! startTag())
                    return {};
            }
            skipSpace();
            if (p != end)
                return {};
            return std::move (root);
        }

    private:
        enum : unsigned char
        {
            nameStart = 1,
            nameChar = 2,
            space = 4,
            plainValue = 8 // taken into an attribute value as it is
        };

        static constexpr std::array<unsigned char, 256> classes = []
        {
            std::array<unsigned char, 256> c {};
            for (int i = 0x20; i < 0x7f; ++i)
                c[(size_t) i] = plainValue;
            for (const char q : { '"', '&', '<' })
                c[(size_t) q] = 0;
            for (int i = 0; i < 256; ++i)
            {
                const bool letter = (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || i == '_' || i == ':';
                if (letter)
                    c[(size_t) i] |= nameStart | nameChar;
                if ((i >= '0' && i <= '9') || i == '-' || i == '.')
                    c[(size_t) i] |= nameChar;
            }
            for (const char w : { ' ', '\t', '\n', '\r' })
                c[(size_t) w] |= space;
            return c;
        }();

        static bool is (char c, unsigned char cls) noexcept { return (classes[(unsigned char) c] & cls) != 0; }

        void skipSpace() noexcept
        {
            while (p < end && is (*p, space))
                ++p;
        }

        // The ASCII name at the reading position, or an empty view when there is none.
        std::string_view name() noexcept
        {
            if (p >= end || ! is (*p, nameStart))
                return {};
            const char* start = p++;
            while (p < end && is (*p, nameChar))
                ++p;
            return { start, (size_t) (p - start) };
        }

        // Reads "<name attributes>" or "<name attributes/>" from the '<'.
        bool startTag()
        {
            if (end - p < 2 || *p != '<' || (int) open.size() >= maxDepth)
                return false;
            ++p;
            const auto tag = name();
            if (tag.empty())
                return false;

            // The element is built when its parent's content is (a child of the root when
            // asked for); its attributes unless it is a child in the outline; the root's
            // only those asked for.
            const bool isRoot = open.empty();
            std::unique_ptr<juce::XmlElement> element;
            AttributeList* attributes = nullptr;
            std::optional<AttributeList::Appender> appender;
            if (build && (isRoot || open.back().element != nullptr) && (open.size() != 1 || ! parts.rootChild || parts.rootChild (tag)))
            {
                element = std::make_unique<juce::XmlElement> (juce::String::CharPointerType (tag.data()),
                                                              juce::String::CharPointerType (tag.data() + tag.size()));
                if (isRoot || whole)
                {
                    attributes = &(element.get()->*elementList (AttributeListTag {}));
                    appender.emplace (*attributes);
                }
            }
            const bool filtered = isRoot && parts.rootAttribute;

            for (;;)
            {
                if (p >= end)
                    return false;
                const bool spaced = is (*p, space);
                skipSpace();
                if (p >= end)
                    return false;
                if (*p == '>' || *p == '/')
                    break;
                // Attributes are set apart by white space.
                if (! spaced)
                    return false;
                const auto attributeName = name();
                if (attributeName.empty() || end - p < 2 || p[0] != '=' || p[1] != '"')
                    return false;
                p += 2;
                const auto hash = hashOf (attributeName);
                if (! firstOfName (attributeName, hash))
                    return false; // a second attribute of that name
                if (! value())
                    return false;
                if (appender && (! filtered || parts.rootAttribute (attributeName)))
                    appender->append (newAttribute (*attributes, identifierOf (attributeName, hash), valueText()));
            }
            forgetNames();

            const bool empty = *p == '/';
            if (empty && (end - p < 2 || p[1] != '>'))
                return false;
            p += empty ? 2 : 1;

            auto* raw = element.get();
            if (isRoot)
            {
                if (rootDone)
                    return false;
                root = std::move (element);
                rootDone = true;
                if (raw != nullptr && parts.wholeDocument)
                    whole = *(wholeAnswered = parts.wholeDocument (*raw));
            }
            else if (raw != nullptr)
                open.back().element->children.append (element.release());
            if (! empty)
                open.push_back ({ tag, raw != nullptr && (isRoot || whole) ? std::make_unique<OpenElement> (*raw) : nullptr });
            return true;
        }

        // Reads "</name>" (white space allowed before the '>') for the innermost element.
        bool endTag()
        {
            p += 2;
            if (name() != open.back().tag)
                return false;
            skipSpace();
            if (p >= end || *p != '>')
                return false;
            ++p;
            open.pop_back();
            return true;
        }

        // Reads an attribute's value and its closing quote; its text is then in
        // [valueStart, valueEnd), or in `decoded` when it held references.
        bool value()
        {
            valueStart = p;
            while (p < end && is (*p, plainValue))
                ++p;
            if (p < end && *p == '"')
            {
                valueEnd = p++;
                hasReferences = false;
                return true;
            }
            decoded.assign (valueStart, p);
            hasReferences = true;
            while (p < end)
            {
                if (*p == '"')
                {
                    ++p;
                    return true;
                }
                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (is (*p, plainValue))
                    decoded += *p++;
                else
                    return false;
            }
            return false;
        }

        juce::String valueText() const
        {
            if (hasReferences)
                return juce::String (juce::CharPointer_UTF8 (decoded.data()), juce::CharPointer_UTF8 (decoded.data() + decoded.size()));
            if (valueStart == valueEnd)
                return {};
            return juce::String (juce::CharPointer_UTF8 (valueStart), juce::CharPointer_UTF8 (valueEnd));
        }

        // A named or character reference from its '&', appended to `decoded` as UTF-8.
        bool reference()
        {
            ++p;
            static constexpr std::pair<std::string_view, char> named[] = {
                { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
            };
            for (const auto& [text, c] : named)
                if ((size_t) (end - p) >= text.size() && std::string_view (p, text.size()) == text)
                {
                    p += text.size();
                    decoded += c;
                    return true;
                }

            if (p >= end || *p != '#')
                return false;
            ++p;
            const bool hex = p < end && *p == 'x';
            if (hex)
                ++p;
            juce::uint32 code = 0;
            int digits = 0;
            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const char c = *p;
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0 || digits >= 7)
                    return false;
                code = code * (hex ? 16u : 10u) + (juce::uint32) d;
            }
            if (p >= end || digits == 0)
                return false;
            ++p;

            // The characters a document may hold.
            const bool allowed = code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff)
                                 || (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
            if (! allowed)
                return false;
            char bytes[4];
            const auto n = juce::CharPointer_UTF8 (bytes).getBytesRequiredFor ((juce::juce_wchar) code);
            juce::CharPointer_UTF8 (bytes).write ((juce::juce_wchar) code);
            decoded.append (bytes, n);
            return true;
        }

        static size_t hashOf (std::string_view s) noexcept
        {
            juce::uint64 h = 0xcbf29ce484222325ull;
            for (const char c : s)
                h = (h ^ (unsigned char) c) * 0x100000001b3ull;
            return (size_t) (h ^ (h >> 29));
        }

        // The name that starts `offset` bytes into the text.
        std::string_view nameAt (juce::uint32 offset) const noexcept
        {
            const char* const start = begin + offset;
            const char* e = start;
            while (e < end && is (*e, nameChar))
                ++e;
            return { start, (size_t) (e - start) };
        }

        // False when the element being read already has an attribute named `name`. Its
        // names are kept in an open-addressed table of where each starts in the text (plus
        // one; zero is a free slot), four bytes a slot: an element with hundreds of
        // thousands of attributes fills megabytes, and each page of them costs a fault
        // to the system when first touched. The table is emptied for the next element:
        // slot by slot while the element filled few, whole when it filled many.
        bool firstOfName (std::string_view name, size_t hash)
        {
            if (2 * (namesSeen + 1) > seen.size())
            {
                std::vector<juce::uint32> larger (juce::jmax ((size_t) 256, seen.size() * 2));
                for (const auto offset : seen)
                    if (offset != 0)
                        for (size_t i = hashOf (nameAt (offset - 1)) & (larger.size() - 1);; i = (i + 1) & (larger.size() - 1))
                            if (larger[i] == 0)
                            {
                                larger[i] = offset;
                                break;
                            }
                seen = std::move (larger);
                manySeen = true;
            }
            const size_t mask = seen.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask)
            {
                if (seen[i] == 0)
                {
                    seen[i] = (juce::uint32) (name.data() - begin) + 1;
                    ++namesSeen;
                    if (seenSlots.size() < seen.size() / 16)
                        seenSlots.push_back ((juce::uint32) i);
                    else
                        manySeen = true;
                    return true;
                }
                if (nameAt (seen[i] - 1) == name)
                    return false;
            }
        }

        void forgetNames()
        {
            if (manySeen)
                std::fill (seen.begin(), seen.end(), 0u);
            else
                for (const auto i : seenSlots)
                    seen[i] = 0;
            seenSlots.clear();
            namesSeen = 0;
            manySeen = false;
        }

        // Attribute names as identifiers, each looked up in the pool once per text, when
        // an attribute of that name is first built. An open-addressed table: most names
        // are seen once, and a node per name costs more than the pool's own look-up saves.
        struct NameSlot
        {
            std::string_view text;
            juce::Identifier identifier;
        };

        const juce::Identifier& identifierOf (std::string_view name, size_t hash)
        {
            if (2 * (namesBuilt + 1) > identifiers.size())
            {
                std::vector<NameSlot> larger (juce::jmax ((size_t) 256, identifiers.size() * 2));
                for (auto& slot : identifiers)
                    if (! slot.text.empty())
                        for (size_t i = hashOf (slot.text) & (larger.size() - 1);; i = (i + 1) & (larger.size() - 1))
                            if (larger[i].text.empty())
                            {
                                larger[i] = std::move (slot);
                                break;
                            }
                identifiers = std::move (larger);
            }
            const size_t mask = identifiers.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask)
            {
                auto& slot = identifiers[i];
                if (slot.text == name)
                    return slot.identifier;
                if (slot.text.empty())
                {
                    slot.text = name;
                    slot.identifier = juce::Identifier (juce::String::CharPointerType (name.data()),
                                                        juce::String::CharPointerType (name.data() + name.size()));
                    ++namesBuilt;
                    return slot.identifier;
                }
            }
        }

        struct Open
        {
            std::string_view tag;
            std::unique_ptr<OpenElement> element; // nullptr when its content is not built
        };

        const char* const begin;
        const char* p;
        const char* const end;
        const int maxDepth;
        const bool build;
        const UntrustedXmlParts& parts;
        bool whole = true; // false once the root asked for the outline only
        std::unique_ptr<juce::XmlElement> root;
        bool rootDone = false;
        std::vector<Open> open; // the elements not yet ended, outermost first
        std::vector<juce::uint32> seen; // the names of the element being read
        std::vector<juce::uint32> seenSlots; // the slots of `seen` filled, while few
        size_t namesSeen = 0;
        bool manySeen = false;
        std::vector<NameSlot> identifiers;
        size_t namesBuilt = 0;
        const char* valueStart = nullptr;
        const char* valueEnd = nullptr;
        bool hasReferences = false;
        std::string decoded;
    };

    // The document's root element, or nothing when the text fails a check. With `build`
    // false only the checks run and a successful result holds no element to use.
    std::optional<std::unique_ptr<juce::XmlElement>> readChecked (const void* utf8, size_t numBytes,
                                                                  const UntrustedXmlLimits& limits, bool build,
                                                                  const UntrustedXmlParts& parts = {})
    {
        if (utf8 == nullptr || numBytes == 0 || numBytes > limits.maxBytes || numBytes > (size_t) INT_MAX
            || limits.maxDepth < 1)
            return {};

        const auto* text = static_cast<const char*> (utf8);
        if (! isStrictUtf8 (text, numBytes))
            return {};

        // A byte-order mark and white space before the declaration or the root are read
        // past, as the framework's reading of a file and other readers do (expat alone refuses
        // white space before a declaration).
        if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            numBytes -= 3;
        }
        while (numBytes > 0 && (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r'))
        {
            ++text;
            --numBytes;
        }
        // Only one mark, and only first: expat would read past another one here.
        if (numBytes == 0 || (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0))
            return {};

        std::optional<bool> wholeAnswered;
        if (limits.readPlainFormDirectly)
        {
            PlainFormReader reader (text, numBytes, limits.maxDepth, build, parts);
            if (auto plain = reader.read())
                return plain;
            wholeAnswered = reader.wholeAnswered;
        }

        // The declared encoding is ignored: the text is always read as UTF-8.
        XML_Parser parser = XML_ParserCreate ("UTF-8");
        if (parser == nullptr)
            return {};

        TreeBuilder b;
        b.parser = parser;
        b.maxDepth = limits.maxDepth;
        b.build = build;
        b.parts = &parts;
        b.wholeAnswered = wholeAnswered;
        b.open.reserve ((size_t) juce::jmin (limits.maxDepth, 256));
        XML_SetUserData (parser, &b);
        XML_SetElementHandler (parser, TreeBuilder::onStart, TreeBuilder::onEnd);
        XML_SetCharacterDataHandler (parser, TreeBuilder::onText);
        XML_SetStartDoctypeDeclHandler (parser, TreeBuilder::onDoctype);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);

        const bool ok = XML_Parse (parser, text, (int) numBytes, XML_TRUE) == XML_STATUS_OK && ! b.refused;
        XML_ParserFree (parser);
        if (! ok)
            return {};
        return std::move (b.root);
    }
} // namespace

bool isAcceptableUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
{
    return readChecked (utf8, numBytes, limits, false).has_value();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
{
    return parseUntrustedXml (utf8, numBytes, UntrustedXmlParts {}, limits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlParts& parts,
                                                     const UntrustedXmlLimits& limits)
{
    auto root = readChecked (utf8, numBytes, limits, true, parts);
    return root ? std::move (*root) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const UntrustedXmlLimits& limits)
{
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

namespace
{
    // The framework's deleteAllTextElements finds each text element again from the start
    // of the list to remove it: text between each of thousands of children took minutes.
    // The list is walked once here, unlinking text elements where they are.
    void dropText (juce::XmlElement& xml)
    {
        for (auto* link = &(xml.*elementList (ChildListTag {})); link->get() != nullptr;)
        {
            if (link->get()->isTextElement())
                delete link->removeNext();
            else
            {
                dropText (*link->get());
                link = &(link->get()->*elementList (NextElementTag {}));
            }
        }
    }

    bool holdsText (const juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
            if (child->isTextElement() || holdsText (*child))
                return true;
        return false;
    }
} // namespace

void forEachAttribute (const juce::XmlElement& element,
                       const std::function<void (const juce::Identifier&, const juce::String&)>& visit)
{
    for (auto* a = (element.*elementList (AttributeListTag {})).get(); a != nullptr; a = a->nextListItem.get())
        visit (a->name, a->value);
}

bool hasTag (const juce::XmlElement& element, juce::StringRef tag) noexcept
{
    return element.getTagName() == tag;
}

juce::XmlElement* childWithTag (const juce::XmlElement& parent, juce::StringRef tag) noexcept
{
    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tag))
            return child;
    return nullptr;
}

juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    // Only an element with text is copied to drop it (a snapshot tree has thousands of
    // attributes, each a node of its own in a copy).
    if (! holdsText (xml))
        return juce::ValueTree::fromXml (xml);
    juce::XmlElement copy (xml);
    dropText (copy);
    return juce::ValueTree::fromXml (copy);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlob (const void* data, size_t numBytes, const UntrustedXmlLimits& limits)
{
    return parseUntrustedXmlBlob (data, numBytes, UntrustedXmlParts {}, limits);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlob (const void* data, size_t numBytes, const UntrustedXmlParts& parts,
                                                         const UntrustedXmlLimits& limits)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    if (data == nullptr || numBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const size_t stated = juce::ByteOrder::littleEndianInt (bytes + 4);
    size_t length = juce::jmin (stated, numBytes - 8);

    // The text ends at its terminating zero, as the framework reads it.
    if (const void* zero = std::memchr (bytes + 8, 0, length))
        length = (size_t) (static_cast<const char*> (zero) - (bytes + 8));

    return parseUntrustedXml (bytes + 8, length, parts, limits);
}
} // namespace vyk
