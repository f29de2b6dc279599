/*
 * Turns one corpus entry into a damaged variant by running a random number of small edits over a
 * working copy, each edit acting on the result of the one before. The random choices come from one
 * generator, so a run is repeated by using the same seed and making the same calls in the same
 * order with the same corpus. Edits may empty the string or make it grow, so each one copes with
 * empty input, and the size limit is applied once at the end.
 */
#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <vector>

// A small seeded mutation engine: takes an input from a corpus and applies a few
// random byte-level and token-level edits, the kind that find parser faults (cut
// files, flipped bits, duplicated or deleted ranges, numbers replaced by extreme or
// non-numeric text, inputs spliced together).
namespace vykfuzz
{
class Mutator
{
public:
    explicit Mutator (juce::int64 seed) : random (seed) {}

    std::string mutate (const std::string& input, const std::vector<std::string>& corpus)
    {
        std::string s = input;
        // Gives 1 to 6 edits, since nextInt (6) returns 0 to 5.
        const int edits = 1 + random.nextInt (6);
        for (int e = 0; e < edits; ++e)
            edit (s, corpus);
        if (s.size() > maxSize)
            s.resize (maxSize);
        return s;
    }

    juce::Random random;
    size_t maxSize = 1 << 18;

private:
    // Gives an index of an existing character, so inserts land before a character and never after
    // the last one. Empty input gives 0, which is valid for an insert but not for reading a
    // character, hence the empty checks in the edits that index.
    size_t pos (const std::string& s) { return s.empty() ? 0 : (size_t) random.nextInt ((int) s.size()); }

    // Replaces the number at or after `at` by one of the values parsers get wrong.
    void replaceNumber (std::string& s, size_t at)
    {
        static const char* const values[] = { "0", "-1", "1", "12", "13", "-5", "99", "127", "128", "255", "256",
                                              "4096", "65536", "2147483647", "-2147483648", "4294967296",
                                              "1e308", "-1e308", "1e-320", "nan", "inf", "-inf", "NaN", "",
                                              "0x7fffffff", "3.5", "-0", "00000000000000000000001", "+", "." };
        // With "a=12;" and at = 0, start is 2 and end is 4, so "12" is replaced. A position inside
        // a number replaces only its tail. If no digit or minus follows, start stays at `at`, and
        // for ordinary text the value is simply inserted there.
        auto start = s.find_first_of ("-0123456789", at);
        if (start == std::string::npos)
            start = at;
        auto end = s.find_first_not_of ("-+.0123456789eE", start);
        if (end == std::string::npos)
            end = s.size();
        s.replace (start, end - start, values[random.nextInt ((int) std::size (values))]);
    }

    void edit (std::string& s, const std::vector<std::string>& corpus)
    {
        switch (random.nextInt (11))
        {
            case 0:
                if (! s.empty())
                    s[pos (s)] ^= (char) (1 << random.nextInt (8));
                break;
            case 1:
                if (! s.empty())
                    s[pos (s)] = (char) random.nextInt (256);
                break;
            case 2:
                s.insert (pos (s), (size_t) (1 + random.nextInt (8)), (char) random.nextInt (256));
                break;
            case 3:
                if (! s.empty())
                {
                    const auto p = pos (s);
                    // The count may run past the end, because erase stops at the end of the
                    // string.
                    s.erase (p, (size_t) random.nextInt (64) + 1);
                }
                break;
            case 4:
                if (! s.empty())
                {
                    const auto p = pos (s);
                    // Limits the length to what remains after p. The substr below makes a copy
                    // first, so the insert may land inside the copied range.
                    const auto len = juce::jmin ((size_t) random.nextInt (256) + 1, s.size() - p);
                    s.insert (pos (s), s.substr (p, len));
                }
                break;
            case 5:
                s.resize (pos (s));
                break;
            // Two case labels make number replacement twice as likely as any other edit.
            case 6:
            case 7:
                replaceNumber (s, pos (s));
                break;
            case 8:
            {
                static const char* const tokens[] = { " ", "  ", "\t", "\n", "\r\n", ":", "<", ">", "&", "\"", "'",
                                                      "&amp;", "<!--", "]]>", "=", "\xff", "\xc3\xa9", "\x01",
                                                      "MIDIFX:", "SCALE:", "4096.", "snap1", "_Snapshot" };
                s.insert (pos (s), tokens[random.nextInt ((int) std::size (tokens))]);
                break;
            }
            case 9:
                if (! corpus.empty())
                {
                    const auto& other = corpus[(size_t) random.nextInt ((int) corpus.size())];
                    if (! other.empty())
                    {
                        const auto p = (size_t) random.nextInt ((int) other.size());
                        s.insert (pos (s), other.substr (p, (size_t) random.nextInt (512) + 1));
                    }
                }
                break;
            default:
                // A long run of one character: overlong tokens and numbers.
                s.insert (pos (s), (size_t) random.nextInt (2000) + 1, "9 -,A."[random.nextInt (6)]);
                break;
        }
    }
};
} // namespace vykfuzz
