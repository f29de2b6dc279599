#include "core/UntrustedXml.h"
#include <expat.h>
#include <climits>
#include <cstring>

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
            if (c >= 0xc2 && c <= 0xdf)      extra = 1;
            else if (c >= 0xe0 && c <= 0xef) extra = 2;
            else if (c >= 0xf0 && c <= 0xf4) extra = 3;
            else return false;

            if (n - i <= extra)
                return false;

            // The second byte carries the range limits of the three- and four-byte forms.
            if (c == 0xe0) lo = 0xa0;   // overlong below U+0800
            if (c == 0xed) hi = 0x9f;   // U+D800..U+DFFF are surrogates
            if (c == 0xf0) lo = 0x90;   // overlong below U+10000
            if (c == 0xf4) hi = 0x8f;   // above U+10FFFF
            if (s[i + 1] < lo || s[i + 1] > hi)
                return false;
            for (size_t k = 2; k <= extra; ++k)
                if ((s[i + k] & 0xc0) != 0x80)
                    return false;
            i += extra + 1;
        }
        return true;
    }

    struct ExpatCheck
    {
        XML_Parser parser = nullptr;
        int depth = 0, maxDepth = 0;
        bool refused = false;

        static void XMLCALL onStart (void* user, const XML_Char*, const XML_Char**)
        {
            auto& self = *static_cast<ExpatCheck*> (user);
            if (++self.depth > self.maxDepth)
                self.refuse();
        }

        static void XMLCALL onEnd (void* user, const XML_Char*)
        {
            --static_cast<ExpatCheck*> (user)->depth;
        }

        // A document type declaration can define entities; our files never carry one.
        static void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<ExpatCheck*> (user)->refuse();
        }

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }
    };

    bool passesExpat (const char* text, size_t n, int maxDepth)
    {
        // The declared encoding is ignored: the text is always read as UTF-8.
        XML_Parser parser = XML_ParserCreate ("UTF-8");
        if (parser == nullptr)
            return false;

        ExpatCheck check;
        check.parser = parser;
        check.maxDepth = maxDepth;
        XML_SetUserData (parser, &check);
        XML_SetElementHandler (parser, ExpatCheck::onStart, ExpatCheck::onEnd);
        XML_SetStartDoctypeDeclHandler (parser, ExpatCheck::onDoctype);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);

        const bool ok = XML_Parse (parser, text, (int) n, XML_TRUE) == XML_STATUS_OK && ! check.refused;
        XML_ParserFree (parser);
        return ok;
    }
}

bool isAcceptableUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > limits.maxBytes || numBytes > (size_t) INT_MAX
        || limits.maxDepth < 1)
        return false;

    const auto* text = static_cast<const char*> (utf8);
    return isStrictUtf8 (reinterpret_cast<const unsigned char*> (text), numBytes)
        && passesExpat (text, numBytes, limits.maxDepth);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes, const UntrustedXmlLimits& limits)
{
    if (! isAcceptableUntrustedXml (utf8, numBytes, limits))
        return {};

    // Checked text only: well-formed, shallow, valid UTF-8 without zero bytes. A byte
    // order mark, which the framework's text parser does not expect, is left out.
    auto* text = static_cast<const char*> (utf8);
    if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }
    return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const UntrustedXmlLimits& limits)
{
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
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
}
