/*
 * Tests the reading of XML that comes from outside: which texts are accepted, which are refused,
 * and what elements are built. Accepted texts are compared with a second reading, either by the
 * framework's own parser or by the guard's slower route through expat, so most expectations are
 * whole trees and not single values. parse(), wrap() and nested() make the input,
 * firstDifference() names the place where two trees part, and readerEdgeCases() supplies the texts
 * on which the readers and the partial reading must agree. A counter around expat's parser
 * creation shows which route was taken, as the results alone cannot.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "core/UntrustedXml.h"
#include <expat.h>

// Every expat parser the guard makes is counted (the program is linked with
// XML_ParserCreate wrapped).
static int expatParsersMade = 0;
// The linker's wrap option sends calls of XML_ParserCreate to the __wrap_ function and lets
// __real_ name the library's own. Both need C linkage, or their mangled names would not match what
// the linker looks for.
extern "C" XML_Parser __real_XML_ParserCreate (const XML_Char* encoding);
extern "C" XML_Parser __wrap_XML_ParserCreate (const XML_Char* encoding)
{
    // The count is never reset: a test notes it beforehand and compares afterwards.
    ++expatParsersMade;
    return __real_XML_ParserCreate (encoding);
}

namespace
{
// A chain of elements, one inside the other: nested (2) is <a><a></a></a>. The root counts as the
// first level, so the number is directly comparable with maxDepth.
std::string nested (int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

// Passes the size along with the pointer, so a zero byte inside the text reaches the guard instead
// of ending the string early.
std::unique_ptr<juce::XmlElement> parse (const std::string& s, const vyk::UntrustedXmlLimits& limits = {})
{
    return vyk::parseUntrustedXml (s.data(), s.size(), limits);
}

// Builds a host blob by hand: magic number, text length, text and, if wanted, a terminating zero.
// Each part can be made wrong on its own. A negative statedLength stands for the true length,
// because 0 is itself a length worth testing.
juce::MemoryBlock wrap (const std::string& text, bool terminatingZero = true, juce::uint32 magic = 0x21324356,
                        juce::int64 statedLength = -1)
{
    juce::MemoryOutputStream out;
    // writeInt puts the low byte first, so the default magic appears in the blob as the letters
    // VC2!, the mark readerEdgeCases() looks for.
    out.writeInt ((int) magic);
    // The length counts the text alone, without the header or the terminating zero.
    out.writeInt ((int) (statedLength >= 0 ? statedLength : (juce::int64) text.size()));
    out.write (text.data(), text.size());
    if (terminatingZero)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// Where two elements first differ (tag, text, an attribute's name, value or place, the
// number of children), or nothing when they are the same.
std::string firstDifference (const juce::XmlElement& a, const juce::XmlElement& b, const std::string& path = "")
{
    // The path grows with the recursion: for the element c that is the second child of the root r
    // it reads /r[1]/c, with child indexes from 0.
    const auto here = path + "/" + (a.isTextElement() ? std::string ("#text") : a.getTagName().toStdString());
    if (a.isTextElement() != b.isTextElement() || a.getTagName() != b.getTagName())
        return here + ": tag " + b.getTagName().toStdString();
    // Both are known to be of the same kind by now. A text element has neither attributes nor
    // children to compare, so the answer is final here.
    if (a.isTextElement())
        return a.getText() == b.getText() ? std::string() : here + ": text \"" + a.getText().toStdString() + "\" / \"" + b.getText().toStdString() + "\"";
    if (a.getNumAttributes() != b.getNumAttributes())
        return here + ": " + std::to_string (a.getNumAttributes()) + " / " + std::to_string (b.getNumAttributes()) + " attributes";
    // Compared place by place, so the same attributes in another order count as a difference.
    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (a.getAttributeName (i) != b.getAttributeName (i) || a.getAttributeValue (i) != b.getAttributeValue (i))
            return here + ": attribute " + a.getAttributeName (i).toStdString() + "=\"" + a.getAttributeValue (i).toStdString() + "\" / "
                   + b.getAttributeName (i).toStdString() + "=\"" + b.getAttributeValue (i).toStdString() + "\"";
    if (a.getNumChildElements() != b.getNumChildElements())
        return here + ": " + std::to_string (a.getNumChildElements()) + " / " + std::to_string (b.getNumChildElements()) + " children";
    // The first difference found in document order ends the search, and its path is handed up
    // unchanged through the callers.
    for (int i = 0; i < a.getNumChildElements(); ++i)
        if (auto d = firstDifference (*a.getChildElement (i), *b.getChildElement (i), here + "[" + std::to_string (i) + "]"); ! d.empty())
            return d;
    return {};
}

// The assertions leave this function, not the calling test, and they need it to return void. The
// first comparison says where the trees differ; the second asks the framework's own comparison,
// with attribute order counting.
void expectSameTree (const juce::XmlElement* built, const juce::XmlElement* reference)
{
    ASSERT_NE (built, nullptr);
    ASSERT_NE (reference, nullptr);
    EXPECT_EQ (firstDifference (*built, *reference), "");
    EXPECT_TRUE (built->isEquivalentTo (reference, false));
}

// Returns the file's bytes, unpacked if it is a gz file. A file that cannot be loaded gives an
// empty string, so callers that need the contents have to check for that.
std::string readFile (const juce::File& f)
{
    juce::MemoryBlock data;
    if (! f.loadFileAsData (data))
        return {};
    if (f.hasFileExtension ("gz"))
    {
        // The stream refers to the bytes in data without copying them, so data may be replaced
        // only once everything has been unpacked into out.
        juce::MemoryInputStream packed (data, false);
        // The first false-flagged argument matters for ownership: packed lives on the stack, so
        // the decompressor must not delete it.
        juce::GZIPDecompressorInputStream unpacked (&packed, false, juce::GZIPDecompressorInputStream::gzipFormat);
        juce::MemoryOutputStream out;
        out.writeFromInputStream (unpacked, -1);
        data = out.getMemoryBlock();
    }
    // Built with its size, because a blob has zero bytes in it.
    return std::string (static_cast<const char*> (data.getData()), data.getSize());
}
// Texts at the edges of what the readers accept: the framework's written forms, every
// part of the plain form and its neighbours, nesting at the limit, the golden states and
// the fuzz corpus (each also cut short).
std::vector<std::string> readerEdgeCases()
{
    juce::XmlElement written ("STATE");
    juce::String everyAscii;
    // Starts at 1, since a zero character would end the string.
    for (juce::juce_wchar c = 1; c < 128; ++c)
        everyAscii += juce::String::charToString (c);
    written.setAttribute ("ascii", everyAscii);
    written.setAttribute ("wide", juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f\xe2\x9c\x93 \xf0\x9d\x84\x9e"));
    written.setAttribute ("empty", juce::String());
    written.createNewChildElement ("child")->setAttribute ("ascii", 1.5);
    written.createNewChildElement ("child")->addTextElement ("text");
    const auto declaration = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    // The entries carry no verdict of their own: the tests compare two readings of each text and
    // ask that they agree, be it on a tree or on a refusal. Many stand in pairs on either side of
    // a rule, such as &#x42; and &#X41;, or nested (128) and nested (129).
    std::vector<std::string> cases = {
        written.toString().toStdString(),
        written.toString (juce::XmlElement::TextFormat().singleLine()).toStdString(),
        "<a/>",
        "<a></a>",
        "<a ></a >",
        "<a/ >",
        "<a x=\"1\"/>",
        "<a x=\"1\" />",
        "<a\tx=\"1\"\r\n/>",
        "<a x=\"\"/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x = \"1\"/>",
        "<a x='1'/>",
        "<a x=\"1\" x=\"1\"/>",
        "<a x=\"1\" y=\"2\" x=\"3\"/>",
        "<a><b x=\"1\" y=\"2\"/><b y=\"3\" x=\"4\"/><c><b x=\"5\"/></c></a>",
        "<a x=\"&amp;&lt;&gt;&quot;&apos;\"/>",
        "<a x=\"&#65;&#x42;&#xe9;&#xE9;&#x1F600;&#10;&#13;&#9;&#32;\"/>",
        "<a x=\"&#0;\"/>",
        "<a x=\"&#8;\"/>",
        "<a x=\"&#xD800;\"/>",
        "<a x=\"&#xFFFE;\"/>",
        "<a x=\"&#xFFFF;\"/>",
        "<a x=\"&#xFFFD;\"/>",
        "<a x=\"&#x10FFFF;\"/>",
        "<a x=\"&#x110000;\"/>",
        "<a x=\"&#X41;\"/>",
        "<a x=\"&#;\"/>",
        "<a x=\"&#x;\"/>",
        "<a x=\"&#65\"/>",
        "<a x=\"&am;\"/>",
        "<a x=\"&ampx;\"/>",
        "<a x=\"&x;\"/>",
        "<a x=\"&#0000065;\"/>",
        "<a x=\"&#00000065;\"/>",
        "<a x=\"&#x0000041;\"/>",
        "<a x=\"&#99999999999;\"/>",
        "<a x=\"a&\"/>",
        "<a x=\"a>b\"/>",
        "<a x=\"<\"/>",
        "<a x=\"a\tb\nc\r\nd\"/>",
        "<a x=\"\xc3\xa9\"/>",
        "<a x=\"\x7f\"/>",
        "<a>text</a>",
        "<a> </a>",
        "<a>\n<b/>\n\t</a>",
        "<a><!--c--></a>",
        "<a><?p?></a>",
        "<a><![CDATA[x]]></a>",
        "<a>&#32;</a>",
        "<a>&amp;</a>",
        "<a></b>",
        "<a><b></a></b>",
        "<a>",
        "<a><b>",
        "<a/><b/>",
        "<a/> x",
        "<a/>\n\n",
        " <a/>",
        "\n<a/>",
        "<a/><!--c-->",
        declaration + "<a/>",
        declaration + "\n\n<a x=\"1\"/>\n",
        declaration,
        "<?xml version=\"1.0\"?><a/>",
        " " + declaration + "<a/>",
        declaration + declaration + "<a/>",
        "\xef\xbb\xbf" + declaration + "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><a/>",
        "<1a/>",
        "<a 1=\"x\"/>",
        "<a-b.c:d e-f.g:h=\"1\"/>",
        "<:a/>",
        "<a:/>",
        "<a\xc3\xa9/>",
        "<xml/>",
        "<XML/>",
        "<xmlns/>",
        "<a xmlns=\"x\"/>",
        "<a xml:lang=\"en\" xmlns:b=\"\"/>",
        "<a:b:c/>",
        "<a b:=\"1\"/>",
        "<a x=\"1",
        "<a x=",
        "<a x",
        "<a",
        "<",
        "<a/",
        "</a>",
        "<a></a",
        "<a></",
        "<a x=\"1\"",
        "<a x=\"1\"/",
        nested (127),
        nested (128),
        nested (129),
        "<a><b><c/></b></a>",
    };
    // These are siblings, not levels: <r><d0/><d1/> and so on up to d127, which gives many
    // different tag names at the second level.
    std::string deep;
    for (int i = 0; i < 128; ++i)
        deep += "<d" + std::to_string (i) + "/>";
    cases.push_back ("<r>" + deep + "</r>");

    // Attribute names are checked for repeats element by element, in a table that grows
    // with the largest element and is emptied for the next: a repeat after the table
    // grew, names again in the next elements, and elements that fill the table a little
    // or much.
    const auto attributes = [] (int from, int to)
    {
        // attributes (0, 2) gives a0="0" a1="1", with the end excluded. Each one begins with a
        // space, so the result can directly follow a tag name.
        std::string a;
        for (int i = from; i < to; ++i)
            a += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
        return a;
    };
    // The repeated name is once the first of a thousand and once the last, so both an early and a
    // late entry must still be found after the table has grown.
    cases.push_back ("<r" + attributes (0, 1000) + " a0=\"x\"/>");
    cases.push_back ("<r" + attributes (0, 1000) + " a999=\"x\"/>");
    // The first ending is well-formed although a5 also occurs in elements before it; the second
    // repeats a5 within one element and must be refused. An entry left over from an earlier
    // element would spoil the first, a table emptied too often the second.
    for (const auto& last : { std::string ("<b a5=\"1\" a6=\"2\"/>"), std::string ("<b a5=\"1\" a5=\"2\"/>") })
    {
        // Attribute counts of 1000, 2 and 200 in turn, then the ending: a big table is used again
        // for small elements. The next line goes the other way, from 3 to 300.
        cases.push_back ("<r><b" + attributes (0, 1000) + "/><b" + attributes (0, 2) + "/><b" + attributes (500, 700) + "/>" + last + "</r>");
        cases.push_back ("<r" + attributes (0, 3) + "><b" + attributes (0, 3) + "/><b" + attributes (0, 300) + "/>" + last + "</r>");
    }

    const juce::File data (VYK_TEST_DATA_DIR);
    auto files = data.getChildFile ("golden").findChildFiles (juce::File::findFiles, false, "state*;fresh-state*");
    // Searches the corpus with its subfolders and takes blobs as well as plain texts.
    files.addArray (data.getSiblingFile ("fuzz").getChildFile ("corpus").findChildFiles (juce::File::findFiles, true, "state-*;blob-*"));
    for (const auto& f : files)
    {
        auto text = readFile (f);
        // Takes off a blob's header, four bytes of magic and four of length. Building from c_str()
        // ends the text at its first zero byte, which drops the terminating zero too.
        if (text.rfind ("VC2!", 0) == 0 && text.size() > 8)
            text = std::string (text.c_str() + 8);
        // Of the cuts below, those inside the text are used: find gives npos when there is no
        // quote, and size() - 3 wraps round to a huge number for a text shorter than three
        // characters. Both fail the comparison with the size.
        cases.push_back (text);
        // The same text cut short inside its first and last attributes, and inside its end.
        for (const auto cut : { text.find ('"'), text.rfind ('"'), text.size() - 3 })
            if (cut < text.size())
                cases.push_back (text.substr (0, cut));
    }

    return cases;
}
} // namespace

// These texts are ones the framework's parser also reads correctly, so its tree can serve as the
// reference.
TEST (UntrustedXml, AcceptsWellFormedShallowUtf8AsTheFrameworkParsesIt)
{
    const std::string cases[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<STATE x=\"1\" y=\"-2.5\"><c>text &amp; &#x41;</c></STATE>\n",
        "<a n=\"Gr\xc3\xbc\xc3\x9f\x65 \xe2\x9c\x93 \xf0\x9d\x84\x9e\"/>", // two-, three- and four-byte characters
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", // read as UTF-8 whatever it declares
        "<a><![CDATA[<not a tag>]]></a>",
        nested (128), // the deepest allowed
        // A byte-order mark and white space before the declaration or the root, in the
        // plain form and otherwise.
        "\xef\xbb\xbf<STATE x=\"1\"><c y=\"2\"/></STATE>",
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STATE x=\"1\"/>\n",
        " \r\n\t<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STATE x=\"1\"/>",
        "\xef\xbb\xbf\n\n<?xml version=\"1.0\"?><!-- saved --><STATE x=\"1\"/>",
        "\n  <STATE x=\"1\"><c>text</c></STATE>",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substr (0, 60));
        auto xml = parse (text);
        // Both pointers are dereferenced below, so a refusal must end the test.
        ASSERT_NE (xml, nullptr);
        // The framework's text parser itself skips the white space but not the mark.
        const auto withoutMark = text.rfind ("\xef\xbb\xbf", 0) == 0 ? text.substr (3) : text;
        auto reference = juce::parseXML (juce::String::fromUTF8 (withoutMark.data(), (int) withoutMark.size()));
        ASSERT_NE (reference, nullptr);
        EXPECT_TRUE (xml->isEquivalentTo (reference.get(), false));
    }
    // Reads the value itself, without the framework's parser as a go-between. The final e is
    // written as \x65 because a plain e after \x9f would be taken as a further hex digit.
    EXPECT_EQ (parse ("<a n=\"Gr\xc3\xbc\xc3\x9f\x65\"/>")->getStringAttribute ("n"), juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f\x65"));

    // Well-formed, but the framework's parser loops on a processing instruction among an
    // element's text: only the plain form reaches it.
    auto withInstruction = parse ("<a>x<?end?>y<!-- c --><![CDATA[<z>]]><b q=\"1&#10;2\"/>\r\n</a>");
    ASSERT_NE (withInstruction, nullptr);
    // Text, instruction, comment and CDATA section give a single text element, as neither the
    // instruction nor the comment splits it. The element b is the second child, and the line break
    // after it is dropped as white space.
    ASSERT_EQ (withInstruction->getNumChildElements(), 2);
    EXPECT_EQ (withInstruction->getFirstChildElement()->getText(), "xy<z>");
    // A line break given by reference survives; one typed directly into the attribute would have
    // become a space.
    EXPECT_EQ (withInstruction->getChildByName ("b")->getStringAttribute ("q"), "1\n2");

    auto withMark = parse ("\xef\xbb\xbf<?xml version=\"1.0\"?><a x=\"1\"/>"); // a byte order mark
    ASSERT_NE (withMark, nullptr);
    EXPECT_EQ (withMark->getIntAttribute ("x"), 1);

    auto viaString = vyk::parseUntrustedXml (juce::String ("<root v=\"3\"/>"));
    ASSERT_NE (viaString, nullptr);
    EXPECT_EQ (viaString->getIntAttribute ("v"), 3);
}

// The building and the checking entry point must both refuse each text, without hanging or running
// past its end.
TEST (UntrustedXml, RefusesWhatCouldHangCrashOrOverreadTheParser)
{
    // Some strings need care when edited: the one with a zero byte states its length of 8, since
    // the literal alone would end at the zero, and the last is split in two so that abc is not
    // swallowed by the hex escape before it.
    const struct
    {
        const char* why;
        std::string text;
    } cases[] = {
        { "empty", "" },
        { "only space", "   \n" },
        { "only a byte-order mark", "\xef\xbb\xbf" },
        { "a byte-order mark and space", "\xef\xbb\xbf \n" },
        { "two byte-order marks", "\xef\xbb\xbf\xef\xbb\xbf<a/>" },
        { "a byte-order mark after space", " \xef\xbb\xbf<a/>" },
        { "a declaration after the root", "<a/><?xml version=\"1.0\"?>" },
        { "unclosed", "<a><b></b>" },
        { "mismatched", "<a></b>" },
        { "two roots", "<a/><b/>" },
        { "text after the root", "<a/>junk" },
        { "duplicate attribute", "<a x=\"1\" x=\"2\"/>" },
        { "unquoted attribute", "<a x=1/>" },
        { "looped the framework's parser", "<8 >88<?88<?>7  <?:'07A88<8A?!  <?:'08<?>7  ,8888> " },
        { "one level too deep", nested (129) },
        { "50000 levels", nested (50000) },
        { "non-ASCII element name", "<\xc3\xa9t\xc3\xa9/>" },
        { "non-ASCII attribute name", "<a \xc3\xa9=\"1\"/>" },
        { "document type", "<!DOCTYPE a><a/>" },
        { "entity definitions", "<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;&x;\">]><a>&y;</a>" },
        { "undefined entity", "<a>&x;</a>" },
        { "character reference to zero", "<a>&#0;</a>" },
        { "zero byte", std::string ("<a>\0</a>", 8) },
        { "byte 0xff", "<a n=\"\xff\"/>" },
        { "lone continuation byte", "<a n=\"\x80\"/>" },
        { "overlong slash", "<a n=\"\xc0\xaf\"/>" },
        { "overlong three-byte", "<a n=\"\xe0\x80\xaf\"/>" },
        { "surrogate", "<a n=\"\xed\xa0\x80\"/>" },
        { "above U+10FFFF", "<a n=\"\xf4\x90\x80\x80\"/>" },
        { "truncated at the end", "<a/>\xf0\x9f\x98" },
        { "invalid byte then filler", "<VYKMARQUILL2FREE seq_velo=\"0.25\" presetName=\"x\xf0"
                                      "abc\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (parse (c.text), nullptr);
        // The check that builds nothing has to come to the same verdict as the parser.
        EXPECT_FALSE (vyk::isAcceptableUntrustedXml (c.text.data(), c.text.size()));
    }
    // A null pointer is refused even when the size beside it claims ten bytes.
    EXPECT_EQ (vyk::parseUntrustedXml (nullptr, 10), nullptr);
}

TEST (UntrustedXml, SizeAndDepthLimitsAreTheCallersToTighten)
{
    vyk::UntrustedXmlLimits small;
    // The limit is inclusive: 3 + 5 + 4 bytes make 12 and pass, one more character makes 13 and is
    // refused.
    small.maxBytes = 12;
    EXPECT_NE (parse ("<a>12345</a>", small), nullptr); // 12 bytes
    EXPECT_EQ (parse ("<a>123456</a>", small), nullptr);

    vyk::UntrustedXmlLimits shallow;
    // The root is level one, so two nested elements just fit and three do not.
    shallow.maxDepth = 2;
    EXPECT_NE (parse (nested (2), shallow), nullptr);
    EXPECT_EQ (parse (nested (3), shallow), nullptr);

    // The default size limit: text beyond it is refused before it is read.
    std::string huge = "<a>" + std::string (vyk::UntrustedXmlLimits().maxBytes, 'x') + "</a>";
    // The tags add seven bytes to a filling that already has the full size.
    EXPECT_EQ (parse (huge), nullptr);
    // Cuts away the end tag and some of the filling, leaving four bytes for a new end tag. The
    // text is then exactly at the limit and must be accepted.
    huge.resize (vyk::UntrustedXmlLimits().maxBytes - 4);
    huge += "</a>";
    EXPECT_NE (parse (huge), nullptr);
}

TEST (UntrustedXml, HostBlobIsUnwrappedAsTheFrameworkWrapsIt)
{
    // First a blob the framework itself has written, which must come back as the same element;
    // then blobs made by hand, each with one thing out of the ordinary.
    juce::XmlElement state ("STATE");
    state.setAttribute ("v", 0.5);
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary (state, framework);
    auto back = vyk::parseUntrustedXmlBlob (framework.getData(), framework.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&state, false));

    // A stated length is an upper bound, not a promise: 1000 over four bytes of text is cut back
    // to the data and loads, while 3 leaves <a/ and fails. A zero byte ends the text earlier
    // still, so what follows it is not read as XML.
    const struct
    {
        const char* why;
        juce::MemoryBlock blob;
        bool loads;
    } cases[] = {
        { "no terminating zero", wrap ("<a/>", false), true },
        { "stated length beyond the data", wrap ("<a/>", true, 0x21324356, 1000), true },
        { "zero inside: the text ends there", wrap (std::string ("<a/>\0<b", 7)), true },
        { "stated length cuts the text", wrap ("<a/>", true, 0x21324356, 3), false },
        { "wrong magic", wrap ("<a/>", true, 0x21324357), false },
        { "header only", wrap ("", false), false },
        { "stated length zero", wrap ("<a/>", true, 0x21324356, 0), false },
        { "hostile text inside", wrap (nested (50000)), false },
        { "invalid UTF-8 at the very end", wrap ("<a n=\"\xf0\x9f\x98", false), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        auto xml = vyk::parseUntrustedXmlBlob (c.blob.getData(), c.blob.getSize());
        EXPECT_EQ (xml != nullptr, c.loads);
        // For the rows that must be refused, null is the right answer and there is nothing to look
        // at.
        if (xml != nullptr)
        {
            EXPECT_TRUE (xml->hasTagName ("a"));
        }
    }
    EXPECT_EQ (vyk::parseUntrustedXmlBlob (nullptr, 100), nullptr);
    // Eight bytes of a valid blob are its header alone, without any text.
    EXPECT_EQ (vyk::parseUntrustedXmlBlob (framework.getData(), 8), nullptr);
}

TEST (UntrustedXml, BuildsTheElementsTheFrameworksParserBuildsFromThePlainForm)
{
    // Each text beside its plain form (elements, attributes and escaped text only), which
    // the framework's parser reads correctly: the guard's elements must be the ones that
    // parser builds from it, attribute order and text included.
    std::string deep;
    // Levels d0 to d126 make 127, and the leaf inside them is the 128th, the deepest the default
    // limit allows.
    for (int i = 0; i < 127; ++i)
        deep += "<d" + std::to_string (i) + " n=\"" + std::to_string (i) + "\">";
    deep += "<x:leaf a=\"&amp;\">t&#233;xt</x:leaf>";
    // The decrement is in the condition, so the end tags run from d126 down to d0, the reverse of
    // the opening order.
    for (int i = 127; --i >= 0;)
        deep += "</d" + std::to_string (i) + ">";
    // The reference text has the character itself, in two UTF-8 bytes, where the guarded text has
    // the six characters of its reference.
    std::string deepPlain = deep;
    deepPlain.replace (deepPlain.find ("&#233;"), 6, "\xc3\xa9");

    // The rows spell out the rules for white space. In text, \r\n and a lone \r both become \n,
    // while &#13; stays a carriage return; in attributes a tab or line break becomes one space,
    // \r\n included. Text made of white space alone is dropped, even if written by reference, but
    // no-break and ideographic spaces do not count as white space.
    const struct
    {
        const char* what;
        std::string text, plain;
    } cases[] = {
        { "entities and character references in attributes",
          "<a x=\"&lt;&amp;&gt;&quot;&apos;\" y=\"&#65;&#x42;&#xe9;&#x1F600;\" z=\"a&#10;b&#13;c&#9;d\"/>",
          "<a x=\"&lt;&amp;&gt;&quot;'\" y=\"AB\xc3\xa9\xf0\x9f\x98\x80\" z=\"a&#10;b&#13;c&#9;d\"/>" },
        { "white space in attributes becomes spaces", "<a x=\"a\tb\nc\r\nd\" y=\"\"/>", "<a x=\"a b c d\" y=\"\"/>" },
        { "single-quoted attribute", "<a x='say \"hi\"'/>", "<a x=\"say &quot;hi&quot;\"/>" },
        { "CDATA section", "<a>x<![CDATA[<b>&amp;]]>y</a>", "<a>x&lt;b&gt;&amp;amp;y</a>" },
        { "comments and instructions inside text", "<a>x<!--c-->y<?pi z?>z</a>", "<a>xyz</a>" },
        { "mixed text", "<a> lead <b/> mid &amp; <c>in</c>tail </a>", "<a> lead <b/> mid &amp; <c>in</c>tail </a>" },
        { "white space between elements", "<a>\n  <b/>\n\t<c> </c>\r\n</a>", "<a><b/><c/></a>" },
        { "white space by reference", "<a>&#32;&#13;&#10;&#9;<b/></a>", "<a><b/></a>" },
        { "carriage returns", "<a>x\r\ny\rz&#13;w</a>", "<a>x\ny\nz&#13;w</a>" },
        { "no-break and ideographic spaces", "<a>&#160;<b>\xe3\x80\x80</b></a>", "<a>\xc2\xa0<b>\xe3\x80\x80</b></a>" },
        { "greater-than in text", "<a>a>b</a>", "<a>a&gt;b</a>" },
        { "non-ASCII text", "<a>Gr\xc3\xbc\xc3\x9f\xe2\x9c\x93 \xf0\x9d\x84\x9e</a>", "<a>Gr\xc3\xbc\xc3\x9f\xe2\x9c\x93 \xf0\x9d\x84\x9e</a>" },
        { "namespaces and colons", "<ns:a xmlns:ns=\"urn:x\" ns:b=\"1\"><ns:c d.e-f_g=\"2\"/></ns:a>",
          "<ns:a xmlns:ns=\"urn:x\" ns:b=\"1\"><ns:c d.e-f_g=\"2\"/></ns:a>" },
        { "empty elements", "<a><b></b><c/><d>\n</d></a>", "<a><b/><c/><d/></a>" },
        { "names repeated across elements, in other orders", "<a><s x=\"1\" y=\"2\"/><s y=\"3\" x=\"4\"/><s x=\"5\"/></a>",
          "<a><s x=\"1\" y=\"2\"/><s y=\"3\" x=\"4\"/><s x=\"5\"/></a>" },
        { "mark, declaration and what lies around the root", "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!--c--><a/><!--d--><?e?>\n", "<a/>" },
        { "nesting at the limit", deep, deepPlain },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto built = parse (c.text);
        auto reference = juce::parseXML (juce::String::fromUTF8 (c.plain.data(), (int) c.plain.size()));
        expectSameTree (built.get(), reference.get());
    }

    // The states and presets we keep are already plain: the framework's parser reads them
    // as they are.
    const juce::File data (VYK_TEST_DATA_DIR);
    auto files = data.getChildFile ("golden").findChildFiles (juce::File::findFiles, false, "state*;fresh-state*");
    files.addArray (data.getSiblingFile ("fuzz").getChildFile ("corpus").findChildFiles (juce::File::findFiles, false, "state-*.xml"));
    // Without a least number of files, a moved or empty folder would let the loop below pass
    // unnoticed.
    ASSERT_GE (files.size(), 5);
    for (const auto& f : files)
    {
        SCOPED_TRACE (f.getFileName());
        auto text = readFile (f);
        ASSERT_FALSE (text.empty());
        std::unique_ptr<juce::XmlElement> built;
        // A file that begins with a tag is plain text; the others are host blobs.
        if (text.rfind ("<", 0) == 0)
            built = parse (text);
        else
        {
            built = vyk::parseUntrustedXmlBlob (text.data(), text.size());
            // Done after the blob has been read, because it overwrites it. The framework's parser
            // gets the text behind the eight header bytes, up to the terminating zero.
            text = std::string (text.c_str() + 8);
        }
        // The reference tree is a temporary that lives until the end of this statement, long
        // enough for the comparison.
        expectSameTree (built.get(), juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size())).get());
    }
}

TEST (UntrustedXml, PlainFormIsReadAsExpatReadsIt)
{
    // Text in the framework's plain form is read without expat; anything near that form's
    // edges must still be accepted or refused, and built, exactly as expat does it.
    const auto cases = readerEdgeCases();
    vyk::UntrustedXmlLimits direct, throughExpat;
    throughExpat.readPlainFormDirectly = false;
    // The second pair allows only two levels, so the readers must also agree on refusing for
    // depth: <a><b><c/></b></a> passes the first pair and fails the second.
    for (const auto& limits : { std::pair { direct, throughExpat }, std::pair { vyk::UntrustedXmlLimits { 1 << 20, 2, true }, vyk::UntrustedXmlLimits { 1 << 20, 2, false } } })
        for (const auto& text : cases)
        {
            SCOPED_TRACE (text.substr (0, 80));
            auto read = parse (text, limits.first);
            auto reference = parse (text, limits.second);
            // A refusal by both is agreement too. A disagreement ends the test, as the trees below
            // could not be compared.
            ASSERT_EQ (read != nullptr, reference != nullptr);
            EXPECT_EQ (vyk::isAcceptableUntrustedXml (text.data(), text.size(), limits.first), reference != nullptr);
            if (read != nullptr)
            {
                EXPECT_EQ (firstDifference (*read, *reference), "");
            }
        }
}

TEST (UntrustedXml, ADocumentReadInPartsIsTheWholeReadingLessWhatWasLeftOut)
{
    // A reader that asks for parts of a document gets the elements of the whole reading
    // without the rest, and every text is accepted or refused as the whole reading does:
    // what is built never changes what is checked. Both readers, over the edge cases.
    // The parts asked for: some root attributes and some root children (by name), with
    // the whole document or its outline (an empty element per root child built).
    const auto keepsAttribute = [] (std::string_view name)
    { return name.size() % 2 == 0; };
    // Leaves out root children whose names begin with b. The test for an empty name comes first,
    // so that tag[0] is not read from nothing.
    const auto keepsChild = [] (std::string_view tag)
    { return tag.empty() || tag[0] != 'b'; };
    // Works out the expected result from the whole reading, by copying what the filters keep in
    // its original order.
    const auto leaveOut = [&] (const juce::XmlElement& whole, bool wholeDocument)
    {
        auto root = std::make_unique<juce::XmlElement> (whole.getTagName());
        for (int i = 0; i < whole.getNumAttributes(); ++i)
            if (keepsAttribute (whole.getAttributeName (i).toStdString()))
                root->setAttribute (whole.getAttributeName (i), whole.getAttributeValue (i));
        // The filters apply to the root's children alone: a kept child is copied with everything
        // inside it, even elements whose names begin with b. Texts are copied one by one, so the
        // two around a child that is left out stay separate. The outline has no text and just the
        // bare tag of each kept child.
        for (auto* child : whole.getChildIterator())
        {
            if (child->isTextElement())
            {
                if (wholeDocument)
                    root->addChildElement (new juce::XmlElement (*child));
            }
            else if (keepsChild (child->getTagName().toStdString()))
                root->addChildElement (wholeDocument ? new juce::XmlElement (*child) : new juce::XmlElement (child->getTagName()));
        }
        return root;
    };

    auto cases = readerEdgeCases();
    // Text among the root's children that are left out, and inside them.
    cases.push_back ("<r>x<b>in<c/>in</b>y<c>z</c><!-- c -->w<b/>v</r>");
    // Here bb and dddd are kept for their even lengths, as is c with the b inside it. The outline
    // is <r bb="2" dddd="4"><c/></r>.
    cases.push_back ("<r a=\"1\" bb=\"2\" ccc=\"3\" dddd=\"4\">x<c>y<b>z</b></c></r>");

    vyk::UntrustedXmlLimits direct, throughExpat;
    throughExpat.readPlainFormDirectly = false;
    for (const auto& limits : { direct, throughExpat })
        for (const auto& text : cases)
        {
            SCOPED_TRACE (text.substr (0, 80));
            // Each reader is measured against its own whole reading.
            const auto whole = parse (text, limits);
            for (const bool wholeDocument : { true, false })
            {
                SCOPED_TRACE (wholeDocument ? "the whole document" : "the outline");
                // Starts afresh for each reading, so the count below belongs to one document.
                int asked = 0;
                vyk::UntrustedXmlParts parts;
                parts.rootAttribute = keepsAttribute;
                parts.rootChild = keepsChild;
                parts.wholeDocument = [&] (const juce::XmlElement& root)
                {
                    // Asked once, of the root with the attributes kept and nothing inside
                    // (of a text refused later too).
                    ++asked;
                    // For a refused text there is no whole tree to compare with, though the
                    // question may still have been asked before the fault was reached.
                    if (whole != nullptr)
                    {
                        // The outline without its children is the root with its kept attributes,
                        // which is all that should exist at this moment.
                        auto bare = leaveOut (*whole, false);
                        bare->deleteAllChildElements();
                        EXPECT_EQ (firstDifference (root, *bare), "");
                    }
                    EXPECT_EQ (root.getNumChildElements(), 0);
                    return wholeDocument;
                };
                const auto read = vyk::parseUntrustedXml (text.data(), text.size(), parts, limits);
                // Covers texts whose fault lies in a part that was not asked for: they must still
                // be refused.
                ASSERT_EQ (read != nullptr, whole != nullptr);
                if (read == nullptr)
                    continue;
                // Checked for accepted texts only, because a refusal may come before the root has
                // been read.
                EXPECT_EQ (asked, 1);
                EXPECT_EQ (firstDifference (*read, *leaveOut (*whole, wholeDocument)), "");
            }
        }
}

TEST (UntrustedXml, ThePlainFormIsReadWithoutExpat)
{
    // The plain reader hands text it does not take to expat, which then gives the same
    // result: only the cost tells them apart. Elements that repeat the names of those
    // before them (a snapshot tree's units) must not look to it like an element that
    // repeats a name, whatever the size of the elements before.
    std::string units = "<r>";
    // The first element has 1000 attributes, the second 200 and the other ten have three each, so
    // the names a0 to a2 come back in all twelve.
    for (int u = 0; u < 12; ++u)
    {
        units += "<unit";
        for (int i = 0; i < (u == 0 ? 1000 : u == 1 ? 200
                                                    : 3);
             ++i)
            units += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
        units += "/>";
    }
    units += "</r>";
    const std::string golden = readFile (juce::File (VYK_TEST_DATA_DIR).getChildFile ("golden").getChildFile ("state.xml"));
    // Makes sure that the file was found and is of a realistic size, since readFile() gives an
    // empty string when it cannot load one.
    ASSERT_GT (golden.size(), 100000u);
    for (const auto& text : { units, golden })
    {
        // Taken anew for each text; it covers both calls below, so neither the check nor the
        // building may have made a parser.
        const int before = expatParsersMade;
        EXPECT_TRUE (vyk::isAcceptableUntrustedXml (text.data(), text.size()));
        EXPECT_NE (parse (text), nullptr);
        EXPECT_EQ (expatParsersMade, before) << text.substr (0, 60);
    }
    // And what it leaves, expat reads.
    const int before = expatParsersMade;
    // A comment is outside the plain form, so this text has to go to expat. Exactly one more
    // parser shows that the counter works and that the hand-over happens once.
    EXPECT_NE (parse ("<r><!-- c --></r>"), nullptr);
    EXPECT_EQ (expatParsersMade, before + 1);
}
