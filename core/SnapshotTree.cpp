#include "core/SnapshotTree.h"
#include "core/ParamDecl.h"
#include <array>
#include <charconv>
#include <cstddef>
#include <type_traits>

namespace vykdata
{
namespace
{
    bool valuesEqual (const juce::var& a, const juce::var& b)
    {
        const bool aNum = a.isInt() || a.isInt64() || a.isDouble() || a.isBool();
        const bool bNum = b.isInt() || b.isInt64() || b.isDouble() || b.isBool();
        if (aNum && bNum)
            return (double) a == (double) b;
        return a == b;
    }

    // The leading number of a text, or nothing when it does not start with one; NaN
    // when the number is not finite.
    std::optional<double> leadingNumber (const juce::var& v)
    {
        if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        {
            const double d = (double) v;
            return std::isfinite (d) ? d : std::numeric_limits<double>::quiet_NaN();
        }
        const auto text = v.toString();
        auto start = text.getCharPointer().findEndOfWhitespace();
        const auto c = *start;
        if (! (juce::CharacterFunctions::isDigit (c) || c == '-' || c == '+' || c == '.'))
            return std::nullopt;
        const double d = numberFromText (start.getAddress());
        return std::isfinite (d) ? d : std::numeric_limits<double>::quiet_NaN();
    }
} // namespace

double numberFromText (const char* text) noexcept
{
    if (text == nullptr)
        return 0.0;
    // The framework's reader keeps up to 18 significant figures (every figure after the
    // point counts) and hands them to the C library's correctly rounded conversion; a
    // plain decimal within that is converted here as exactly, without the copying.
    const char* s = text;
    while (*s == ' ' || (*s >= 9 && *s <= 13))
        ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    const char* const start = s;
    int figures = 0;
    bool nonZero = false, point = false;
    for (;; ++s)
    {
        if (*s >= '0' && *s <= '9')
        {
            nonZero = nonZero || *s != '0';
            if (nonZero || point)
                ++figures;
        }
        else if (*s == '.' && ! point)
            point = true;
        else
            break;
    }

    // Zero keeps or drops its sign by the text's form there; exponents, long numbers,
    // "nan" and "inf" go the framework's way as well.
    if (nonZero && figures <= 18 && *s != 'e' && *s != 'E')
    {
        double d = 0.0;
        const auto [end, error] = std::from_chars (start, s, d, std::chars_format::fixed);
        if (error == std::errc() && end == s)
            return negative ? -d : d;
    }
    return juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (text));
}

std::optional<double> wholeNumberFromText (const char* text) noexcept
{
    if (text == nullptr)
        return std::nullopt;
    const char* s = text;
    if (*s == '-' || *s == '+')
        ++s;
    int digits = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        ++digits;
    if (*s == '.')
        for (++s; *s >= '0' && *s <= '9'; ++s)
            ++digits;
    if (digits == 0)
        return std::nullopt;
    if (*s == 'e' || *s == 'E')
    {
        ++s;
        if (*s == '-' || *s == '+')
            ++s;
        if (! (*s >= '0' && *s <= '9'))
            return std::nullopt;
        while (*s >= '0' && *s <= '9')
            ++s;
    }
    if (*s != 0)
        return std::nullopt;
    const double d = numberFromText (text);
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

bool treesEquivalent (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties()
        || a.getNumChildren() != 0 || b.getNumChildren() != 0)
        return false;

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        if (! b.hasProperty (name) || ! valuesEqual (a[name], b[name]))
            return false;
    }
    return true;
}

void writeSnapshotTree (juce::ValueTree& root, const juce::ValueTree& defaultTree, int numUnits,
                        const std::function<void (int, juce::ValueTree&)>& writeUnit,
                        const std::function<bool (int)>& isKnownDefault)
{
    root.removeAllChildren (nullptr);
    juce::ValueTree scratch ("DefaultTree");

    for (int i = 0; i < numUnits; ++i)
    {
        if (isKnownDefault && isKnownDefault (i))
            continue;
        writeUnit (i, scratch);
        if (treesEquivalent (defaultTree, scratch))
            continue;

        juce::ValueTree child (unitTreeType (i));
        child.copyPropertiesFrom (scratch, nullptr);
        root.appendChild (child, nullptr);
    }
}

void readSnapshotTree (const juce::ValueTree& source, const juce::ValueTree& defaultTree, int numUnits,
                       const std::function<void (int, const juce::ValueTree&)>& loadUnit,
                       const std::function<bool (int)>& holdsDefaults)
{
    if (! source.isValid())
        return;

    for (int n = 1; n <= numUnits; ++n)
    {
        auto child = source.getChildWithName (unitTreeType (n - 1));
        if (child.isValid())
            loadUnit (n - 1, child);
        else if (! (holdsDefaults && holdsDefaults (n - 1)))
            loadUnit (n - 1, defaultTree);
    }
}

juce::Identifier unitTreeType (int index)
{
    constexpr int kept = 12;
    static const auto types = []
    {
        std::array<juce::Identifier, kept> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = "snap" + juce::String (i + 1);
        return t;
    }();
    return juce::isPositiveAndBelow (index, kept) ? types[(size_t) index] : juce::Identifier ("snap" + juce::String (index + 1));
}

SlotKeys::SlotKeys (const juce::String& id, const juce::String& activeId, int numSlots) : value (id)
{
    if (activeId.isNotEmpty())
        active = activeId;
    for (int slot = 1; slot <= juce::jmin (numSlots, (int) source.size()); ++slot)
    {
        source[(size_t) slot - 1] = vykparams::sourceId (id, slot);
        depth[(size_t) slot - 1] = vykparams::depthId (id, slot);
    }
}

PropertyCursor::PropertyCursor (const juce::ValueTree& t) : tree (t)
{
    // A tree keeps its properties as one array of named values. The first and the last
    // property, found through the tree's own look-up, tell where that array lies and that
    // it is laid out as expected; otherwise every look-up goes through the tree.
    const int n = t.getNumProperties();
    if (n <= 0)
        return;
    const auto* firstValue = t.getPropertyPointer (t.getPropertyName (0));
    const auto* lastValue = t.getPropertyPointer (t.getPropertyName (n - 1));
    static_assert (std::is_standard_layout_v<juce::NamedValueSet::NamedValue>);
    constexpr auto stride = sizeof (juce::NamedValueSet::NamedValue);
    if (firstValue == nullptr || lastValue == nullptr
        || reinterpret_cast<const char*> (lastValue) - reinterpret_cast<const char*> (firstValue) != (std::ptrdiff_t) ((size_t) (n - 1) * stride))
        return;
    const auto* first = reinterpret_cast<const juce::NamedValueSet::NamedValue*> (reinterpret_cast<const char*> (firstValue) - offsetof (juce::NamedValueSet::NamedValue, value));

    if (n > maxNamesChecked)
    {
        // The first of two properties with one name is the one the tree's look-up finds.
        byName.reserve ((size_t) n);
        for (int i = 0; i < n; ++i)
            byName.emplace (first[i].name.getCharPointer().getAddress(), &first[i].value);
        return;
    }

    // A name that appears twice is found first where it appears first: such a tree goes
    // through its own look-up, as a cursor could find the later one.
    std::array<const void*, 2 * maxNamesChecked> seen {};
    constexpr size_t mask = seen.size() - 1;
    for (int i = 0; i < n; ++i)
    {
        const void* name = first[i].name.getCharPointer().getAddress();
        for (size_t h = ((size_t) (juce::pointer_sized_uint) name * 0x9e3779b97f4a7c15ull >> 20) & mask;; h = (h + 1) & mask)
        {
            if (seen[h] == name)
                return;
            if (seen[h] == nullptr)
            {
                seen[h] = name;
                break;
            }
        }
    }
    entries = first;
    count = n;
}

const juce::var* PropertyCursor::find (const juce::Identifier& name) const noexcept
{
    if (! byName.empty())
    {
        const auto it = byName.find (name.getCharPointer().getAddress());
        return it != byName.end() ? it->second : nullptr;
    }
    if (entries == nullptr)
        return tree.getPropertyPointer (name);
    for (int i = next; i < count; ++i)
        if (entries[i].name == name)
        {
            next = i + 1;
            return &entries[i].value;
        }
    for (int i = 0; i < next; ++i)
        if (entries[i].name == name)
        {
            next = i + 1;
            return &entries[i].value;
        }
    return nullptr;
}

namespace
{
    // The readers of a property once it has been looked up (nullptr: it is missing).
    float floatFrom (const juce::var* value, float def)
    {
        if (value == nullptr)
            return def;
        const auto d = leadingNumber (*value);
        if (! d)
            return value->toString().trim().isEmpty() ? def : 0.0f; // text that is not a number reads 0
        if (std::isnan (*d))
            return def;
        return (float) juce::jlimit ((double) -std::numeric_limits<float>::max(), (double) std::numeric_limits<float>::max(), *d);
    }

    float floatInRangeFrom (const juce::var* value, float def, float lo, float hi)
    {
        const auto v = floatFrom (value, def);
        return std::isfinite (v) ? juce::jlimit (lo, hi, v) : def;
    }

    int intFrom (const juce::var* value, int def, int lo, int hi)
    {
        if (value == nullptr)
            return def;
        const auto d = leadingNumber (*value);
        if (! d)
            return juce::jlimit (lo, hi, 0);
        if (std::isnan (*d))
            return def;
        return (int) juce::jlimit ((double) lo, (double) hi, std::trunc (*d));
    }
} // namespace

// Each reader looks its property up once: a unit's tree holds hundreds of them, each
// look-up a walk along the list.
float readFloat (const juce::ValueTree& t, const juce::Identifier& name, float def)
{
    return floatFrom (t.getPropertyPointer (name), def);
}

float readFloatInRange (const juce::ValueTree& t, const juce::Identifier& name, float def, float lo, float hi)
{
    return floatInRangeFrom (t.getPropertyPointer (name), def, lo, hi);
}

int readInt (const juce::ValueTree& t, const juce::Identifier& name, int def, int lo, int hi)
{
    return intFrom (t.getPropertyPointer (name), def, lo, hi);
}

bool readSwitch (const juce::ValueTree& t, const juce::Identifier& name)
{
    return readFloat (t, name, 0.0f) > 0.5f;
}

float readFloat (const PropertyCursor& t, const juce::Identifier& name, float def)
{
    return floatFrom (t.find (name), def);
}

float readFloatInRange (const PropertyCursor& t, const juce::Identifier& name, float def, float lo, float hi)
{
    return floatInRangeFrom (t.find (name), def, lo, hi);
}

int readInt (const PropertyCursor& t, const juce::Identifier& name, int def, int lo, int hi)
{
    return intFrom (t.find (name), def, lo, hi);
}

bool readSwitch (const PropertyCursor& t, const juce::Identifier& name)
{
    return readFloat (t, name, 0.0f) > 0.5f;
}
} // namespace vykdata
