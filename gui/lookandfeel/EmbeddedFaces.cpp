/*
 * Supplies typefaces from font data compiled into the program, made on demand and looked up by
 * name. A name is mapped to a slot of a process-wide table, and an empty slot is filled by one
 * loader that is not called again for it once it has succeeded. On Linux that loader first tries a
 * FreeType reader, which keeps its face open and converts a glyph when the framework first asks
 * for it; elsewhere, or when FreeType refuses the data, the framework's own loader takes over.
 * FreeType faces hold a counted reference to one library object, because a face must be closed
 * before its library.
 */
#include "gui/lookandfeel/EmbeddedFaces.h"

#if VYK_HAS_BINARY_DATA
#include "BinaryData.h"
#endif

#if JUCE_LINUX
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace
{
#if JUCE_LINUX
// One FreeType library for the embedded faces, alive while any of them is.
struct FreeTypeLibrary : public juce::ReferenceCountedObject
{
    FreeTypeLibrary()
    {
        // A failed start leaves the handle null, which create() reads as "no FreeType" and the
        // destructor as "nothing to release".
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }
    ~FreeTypeLibrary() override
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Library library = nullptr;
};

// A typeface read by FreeType from font data that lives as long as the program (the
// embedded files). The framework's own typeface from memory would first scan every font
// folder of the system, which the editor never needs: this one makes the same glyph
// outlines, advances and kerning pairs, glyph by glyph as they are first drawn.
class EmbeddedTypeface : public juce::CustomTypeface
{
public:
    // Takes ownership of the open face and a share in the library it came from.
    EmbeddedTypeface (juce::ReferenceCountedObjectPtr<FreeTypeLibrary> lib, FT_Face f) : library (std::move (lib)), face (f)
    {
        // The descender is normally negative, so the difference is the full face height: an
        // ascender of 900 and a descender of -300 give an ascent of 900 / 1200 = 0.75. The space
        // is the default character.
        setCharacteristics (face->family_name, face->style_name,
                            (float) face->ascender / (float) (face->ascender - face->descender), L' ');
    }

    // The body runs before the members are destroyed, so the face is closed while the library
    // reference is still held.
    ~EmbeddedTypeface() override { FT_Done_Face (face); }

    // Returns null when FreeType cannot start or cannot read the data, and the caller then tries
    // another loader.
    static juce::Typeface::Ptr create (const char* data, int size)
    {
        // This static pointer holds a reference of its own, so the library outlasts the faces
        // until static destruction and is not started again for the next face.
        static juce::ReferenceCountedObjectPtr<FreeTypeLibrary> sharedLibrary;
        if (sharedLibrary == nullptr)
            sharedLibrary = new FreeTypeLibrary();
        if (sharedLibrary->library == nullptr)
            return {};

        FT_Face f = nullptr;
        // FreeType does not copy the bytes but reads them for as long as the face is open, so the
        // data must outlive the typeface.
        if (FT_New_Memory_Face (sharedLibrary->library, reinterpret_cast<const FT_Byte*> (data), (FT_Long) size, 0, &f) != 0)
            return {};
        // Character lookups need a selected map. A font without a Unicode map uses its first one
        // instead, if it has any.
        if (FT_Select_Charmap (f, FT_ENCODING_UNICODE) != 0 && f->num_charmaps > 0)
            FT_Set_Charmap (f, f->charmaps[0]);
        return new EmbeddedTypeface (sharedLibrary, f);
    }

    // Called by the framework for a character it has no glyph for yet; false means that none was
    // added. A character absent from the font has glyph index 0, so it gets the outline of the
    // font's missing-glyph shape.
    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);
        // Without scaling, the outline and the advance stay in font units, so one factor fits
        // both. Glyphs that are not outlines, such as bitmaps, cannot become a path and are
        // refused.
        if (FT_Load_Glyph (face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        const auto scale = 1.0f / (float) (face->ascender - face->descender);
        juce::Path shape;
        if (! outlineToPath (shape, face->glyph->outline, scale))
            return false;

        // The glyph must be added before its kerning, since the framework attaches a pair to a
        // glyph it already knows.
        addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);
        if (FT_HAS_KERNING (face))
            addKerningPairsOf (character, glyphIndex);
        return true;
    }

private:
    // Contours of on-curve points, conic (quadratic) and cubic control points, in font
    // units scaled to a face height of 1 with y pointing down.
    static bool outlineToPath (juce::Path& path, const FT_Outline& outline, float scaleX)
    {
        // Font coordinates grow upwards and path coordinates downwards, hence the opposite sign.
        const auto scaleY = -scaleX;
        const auto* points = outline.points;
        const auto* tags = outline.tags;

        for (int c = 0; c < outline.n_contours; ++c)
        {
            // The contour table holds the index of the last point of each contour: with ends 3 and
            // 7, the second contour covers points 4 to 7.
            const int start = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int end = outline.contours[c];

            for (int p = start; p <= end; ++p)
            {
                const auto x = scaleX * (float) points[p].x;
                const auto y = scaleY * (float) points[p].y;

                if (p == start)
                {
                    // A contour may begin with a control point, which the curve does not pass
                    // through. It then starts at the last point if that is on the curve, otherwise
                    // halfway between the two: controls at x = 0 and x = 10 start it at x = 5.
                    if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                    {
                        auto x2 = scaleX * (float) points[end].x;
                        auto y2 = scaleY * (float) points[end].y;
                        if (FT_CURVE_TAG (tags[end]) != FT_CURVE_TAG_ON)
                        {
                            x2 = (x + x2) * 0.5f;
                            y2 = (y + y2) * 0.5f;
                        }
                        path.startNewSubPath (x2, y2);
                    }
                    else
                    {
                        path.startNewSubPath (x, y);
                    }
                }

                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
                {
                    // An on-curve first point has already opened the sub-path, so it needs no line
                    // to itself.
                    if (p != start)
                        path.lineTo (x, y);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    const int next = p == end ? start : p + 1;
                    auto x2 = scaleX * (float) points[next].x;
                    auto y2 = scaleY * (float) points[next].y;
                    // Two conic controls in a row imply an on-curve point midway between them, and
                    // the next control is left for the following round. An on-curve next point is
                    // the end of this curve and is skipped, or it would add a line of zero length.
                    if (FT_CURVE_TAG (tags[next]) == FT_CURVE_TAG_CONIC)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }
                    else
                    {
                        ++p;
                    }
                    path.quadraticTo (x, y, x2, y2);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
                {
                    const int next1 = p + 1;
                    const int next2 = p == end - 1 ? start : p + 2;
                    // A cubic curve needs two controls followed by an on-curve point, which may be
                    // the start of the contour. The index test comes first so that no tag past the
                    // contour is taken as the second control; a broken sequence rejects the whole
                    // glyph.
                    if (p >= end || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC
                        || FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                        return false;
                    path.cubicTo (x, y, scaleX * (float) points[next1].x, scaleY * (float) points[next1].y,
                                  scaleX * (float) points[next2].x, scaleY * (float) points[next2].y);
                    // Together with the loop's own step this consumes three points: both controls
                    // and the end point.
                    p += 2;
                }
            }

            path.closeSubPath();
        }

        return true;
    }

    // The kerning of this glyph before every other character of the face.
    void addKerningPairsOf (juce::juce_wchar character, FT_UInt glyphIndex)
    {
        const auto height = (float) (face->ascender - face->descender);
        FT_UInt rightGlyph = 0;
        auto rightChar = FT_Get_First_Char (face, &rightGlyph);
        // FreeType reports the end of the character map with glyph index 0. The walk covers the
        // whole map for each glyph loaded, a cost paid once per character because the glyph is
        // then kept.
        while (rightGlyph != 0)
        {
            FT_Vector kerning;
            if (FT_Get_Kerning (face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar) rightChar, (float) kerning.x / height);
            rightChar = FT_Get_Next_Char (face, rightChar, &rightGlyph);
        }
    }

    juce::ReferenceCountedObjectPtr<FreeTypeLibrary> library;
    FT_Face face;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedTypeface)
};
#endif

juce::Typeface::Ptr makeTypeface (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return juce::Font::getDefaultTypefaceForFont (juce::Font());
#if JUCE_LINUX
    // A null result is not final: control falls through to the framework's loader below.
    if (auto face = EmbeddedTypeface::create (data, size))
        return face;
#endif
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// The faces are made on first use and live until the framework shuts down, not until the
// library is unloaded: their glyph caches would outlive the framework's leak checks.
struct EmbeddedFaces : private juce::DeletedAtShutdown
{
    // Clears the static pointer, so a later getInstance() makes a new table instead of returning
    // the deleted one.
    ~EmbeddedFaces() override { clearSingletonInstance(); }

    // The values index the array of faces and numFaces gives its size, so it must stay last.
    enum Face
    {
        regular,
        medium,
        semiBold,
        bold,
        mogra,
        chelsea,
        numFaces
    };

    juce::Typeface::Ptr get (Face face)
    {
        auto& t = faces[(size_t) face];
        if (t == nullptr)
            t = make (face);
        return t;
    }

    // The false argument permits a new instance after shutdown has deleted the old one, as when a
    // plug-in is opened again in the same process.
    JUCE_DECLARE_SINGLETON (EmbeddedFaces, false)

private:
    static juce::Typeface::Ptr make (Face face)
    {
#if VYK_HAS_BINARY_DATA
        switch (face)
        {
            case regular:
                return makeTypeface (BinaryData::AsapRegular_ttf, BinaryData::AsapRegular_ttfSize);
            case medium:
                return makeTypeface (BinaryData::AsapMedium_ttf, BinaryData::AsapMedium_ttfSize);
            case semiBold:
                return makeTypeface (BinaryData::AsapSemiBold_ttf, BinaryData::AsapSemiBold_ttfSize);
            case bold:
                return makeTypeface (BinaryData::AsapBold_ttf, BinaryData::AsapBold_ttfSize);
            case mogra:
                return makeTypeface (BinaryData::MograRegular_ttf, BinaryData::MograRegular_ttfSize);
            case chelsea:
                return makeTypeface (BinaryData::ChelseaMarketRegular_ttf, BinaryData::ChelseaMarketRegular_ttfSize);
            // Not a face; it is listed so that the switch covers the whole enum, and it leads to
            // the default face below.
            case numFaces:
                break;
        }
#endif
        // Builds without the font files fall back to one default face for every name.
        juce::ignoreUnused (face);
        return makeTypeface (nullptr, 0);
    }

    std::array<juce::Typeface::Ptr, numFaces> faces;
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedFaces)
} // namespace

juce::Typeface::Ptr embeddedFace (const juce::String& name)
{
    // Names are compared exactly, including case, so "bold" ends at the regular face.
    auto* faces = EmbeddedFaces::getInstance();
    if (name == "Medium")
        return faces->get (EmbeddedFaces::medium);
    if (name == "SemiBold")
        return faces->get (EmbeddedFaces::semiBold);
    if (name == "Bold" || name == "Black")
        return faces->get (EmbeddedFaces::bold);
    if (name == "Logo")
        return faces->get (EmbeddedFaces::mogra);
    if (name == "Numb")
        return faces->get (EmbeddedFaces::chelsea);
    return faces->get (EmbeddedFaces::regular); // "Thin", "Light", "Regular", placeholders and unknown names
}
