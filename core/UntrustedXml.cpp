#include "core/UntrustedXml.h"
#include <expat.h>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace vyk
{
namespace
{
    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no zero byte.
    bool isStrictUtf8 (const unsigned char* s, size_t n) noexcept
    {
        size_t i = 0;
        while (i < n)
        {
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

    // Expat checks the text and writes it out again in the plain form the framework's
    // parser is known to read: elements, attributes and escaped text only. Comments,
    // processing instructions, CDATA sections and the declaration never reach it; the
    // framework's parser misreads some of them in well-formed text (a processing
    // instruction among an element's text can make it loop).
    struct Canonicaliser
    {
        XML_Parser parser = nullptr;
        int depth = 0, maxDepth = 0;
        bool refused = false;
        std::string out;

        void escape (const XML_Char* s, size_t n, bool inAttribute)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const char c = s[i];
                switch (c)
                {
                    case '&':
                        out += "&amp;";
                        break;
                    case '<':
                        out += "&lt;";
                        break;
                    case '>':
                        out += "&gt;";
                        break;
                    case '"':
                        out += inAttribute ? "&quot;" : "\"";
                        break;
                    case '\r':
                        out += "&#13;";
                        break;
                    case '\n':
                        out += inAttribute ? "&#10;" : "\n";
                        break;
                    case '\t':
                        out += inAttribute ? "&#9;" : "\t";
                        break;
                    default:
                        out += c;
                        break;
                }
            }
        }

        static void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char** atts)
        {
            auto& self = *static_cast<Canonicaliser*> (user);
            if (++self.depth > self.maxDepth || ! isPlainName (name))
                return self.refuse();
            self.out += '<';
            self.out += name;
            for (auto** a = atts; a != nullptr && a[0] != nullptr; a += 2)
            {
                if (! isPlainName (a[0]))
                    return self.refuse();
                self.out += ' ';
                self.out += a[0];
                self.out += "=\"";
                self.escape (a[1], std::strlen (a[1]), true);
                self.out += '"';
            }
            self.out += '>';
        }

        static void XMLCALL onEnd (void* user, const XML_Char* name)
        {
            auto& self = *static_cast<Canonicaliser*> (user);
            --self.depth;
            self.out += "</";
            self.out += name;
            self.out += '>';
        }

        static void XMLCALL onText (void* user, const XML_Char* s, int n)
        {
            static_cast<Canonicaliser*> (user)->escape (s, (size_t) juce::jmax (0, n), false);
        }

        // A document type declaration can define entities; our files never carry one.
        static void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<Canonicaliser*> (user)->refuse();
        }

        void refuse()
        {
            if (! refused)
                XML_StopParser (parser, XML_FALSE);
            refused = true;
        }
    };

    // The checked text in plain form, or nothing when the text fails a check.
    std::optional<std::string> canonicalise (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
    {
        if (utf8 == nullptr || numBytes == 0 || numBytes > limits.maxBytes || numBytes > (size_t) INT_MAX
            || limits.maxDepth < 1)
            return {};

        const auto* text = static_cast<const char*> (utf8);
        if (! isStrictUtf8 (reinterpret_cast<const unsigned char*> (text), numBytes))
            return {};

        // The declared encoding is ignored: the text is always read as UTF-8.
        XML_Parser parser = XML_ParserCreate ("UTF-8");
        if (parser == nullptr)
            return {};

        Canonicaliser c;
        c.parser = parser;
        c.maxDepth = limits.maxDepth;
        XML_SetUserData (parser, &c);
        XML_SetElementHandler (parser, Canonicaliser::onStart, Canonicaliser::onEnd);
        XML_SetCharacterDataHandler (parser, Canonicaliser::onText);
        XML_SetStartDoctypeDeclHandler (parser, Canonicaliser::onDoctype);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);

        const bool ok = XML_Parse (parser, text, (int) numBytes, XML_TRUE) == XML_STATUS_OK && ! c.refused;
        XML_ParserFree (parser);
        if (! ok)
            return {};
        return std::move (c.out);
    }
} // namespace

bool isAcceptableUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
{
    return canonicalise (utf8, numBytes, limits).has_value();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
{
    const auto plain = canonicalise (utf8, numBytes, limits);
    if (! plain)
        return {};
    return juce::parseXML (juce::String::fromUTF8 (plain->data(), (int) plain->size()));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const UntrustedXmlLimits& limits)
{
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

namespace
{
    void dropText (juce::XmlElement& xml)
    {
        xml.deleteAllTextElements();
        for (auto* child : xml.getChildIterator())
            dropText (*child);
    }

    bool holdsText (const juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
            if (child->isTextElement() || holdsText (*child))
                return true;
        return false;
    }
} // namespace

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
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    if (data == nullptr || numBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const size_t stated = juce::ByteOrder::littleEndianInt (bytes + 4);
    size_t length = juce::jmin (stated, numBytes - 8);

    // The text ends at its terminating zero, as the framework reads it.
    if (const void* zero = std::memchr (bytes + 8, 0, length))
        length = (size_t) (static_cast<const char*> (zero) - (bytes + 8));

    return parseUntrustedXml (bytes + 8, length, limits);
}
} // namespace vyk
