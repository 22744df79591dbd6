// The UTF-8 rules every layer shares: where characters begin and end, what
// they decode to, and which byte strings are not UTF-8 at all.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using utf8::CharacterStartAt;
using utf8::NextCharacterEnd;
using utf8::PreviousCharacterStart;

// Every boundary a forward walk finds, the end included.
std::vector<std::size_t> Boundaries(const std::string& text)
{
    std::vector<std::size_t> found{0};
    // Ends only because NextCharacterEnd moves forward by at least one byte while inside the text,
    // even on bytes that are not UTF-8.
    for (std::size_t at = 0; at < text.size();)
        found.push_back(at = NextCharacterEnd(text, at));
    return found;
}

// The boundaries are byte offsets and include both 0 and the size of the text, so neighbouring
// entries enclose one character or one ill-formed piece.
struct BoundaryCase {
    std::string name;
    std::string text;
    std::vector<std::size_t> boundaries;
};

void PrintTo(const BoundaryCase& c, std::ostream* out)
{
    *out << c.name;
}

class CharacterBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

// Checks three functions against one list, so they cannot disagree about where pieces begin. For
// the umlaut case with boundaries 0, 1, 3: walking back from 3 gives 1, and position 2, inside the
// umlaut, also belongs to 1.
TEST_P(CharacterBoundaries, ForwardAndBackwardWalksAgree)
{
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(Boundaries(c.text), c.boundaries);
    // Walking back from each boundary finds the one before it.
    for (std::size_t i = 1; i < c.boundaries.size(); ++i)
        EXPECT_EQ(PreviousCharacterStart(c.text, c.boundaries[i]), c.boundaries[i - 1]) << "from " << c.boundaries[i];
    // A position inside a character belongs to that character's start.
    for (std::size_t i = 0; i + 1 < c.boundaries.size(); ++i)
        for (std::size_t at = c.boundaries[i]; at < c.boundaries[i + 1]; ++at)
            EXPECT_EQ(CharacterStartAt(c.text, at), c.boundaries[i]) << "at " << at;
}

// The names say why each text cuts where it does.
const BoundaryCase kBoundaryCases[] = {
    {.name = "ascii", .text = "abc", .boundaries = {0, 1, 2, 3}},
    {.name = "umlaut takes two bytes", .text = "L\xC3\xB6sch", .boundaries = {0, 1, 3, 4, 5, 6}},
    {.name = "euro sign takes three", .text = "\xE2\x82\xAC!", .boundaries = {0, 3, 4}},
    {.name = "four-byte character", .text = "a\xF0\x9F\x98\x80z", .boundaries = {0, 1, 5, 6}},
    {.name = "latin-1 byte stands alone", .text = "L\xF6sch", .boundaries = {0, 1, 2, 3, 4, 5}},
    {.name = "stray continuation bytes are one each", .text = "\x80\x80\x80\x80\x80", .boundaries = {0, 1, 2, 3, 4, 5}},
    {.name = "truncated sequence ends at the next lead", .text = "\xE2\x82x", .boundaries = {0, 2, 3}},
    {.name = "truncated sequence at the end is one piece", .text = "a\xF0\x9F\x98", .boundaries = {0, 1, 4}},
    {.name = "overlong form breaks at its second byte", .text = "\xC0\xAF", .boundaries = {0, 1, 2}},
    {.name = "surrogate is refused at its second byte", .text = "\xED\xA0\x80", .boundaries = {0, 1, 2, 3}},
    {.name = "past U+10FFFF is refused at its second byte", .text = "\xF4\x90\x80\x80", .boundaries = {0, 1, 2, 3, 4}},
    {.name = "lead after continuation run", .text = "\x80\x80\x80\x80\xC3\xB6", .boundaries = {0, 1, 2, 3, 4, 6}},
};

INSTANTIATE_TEST_SUITE_P(Texts, CharacterBoundaries, ::testing::ValuesIn(kBoundaryCases));

TEST(Utf8Walk, StaysInsideTheText)
{
    // Three bytes with boundaries 0, 1 and 3. Positions beyond the end count as the end: going
    // forward from 99 stays at 3, going back from it gives 1, the start of the umlaut.
    const std::string text = "a\xC3\xB6";
    EXPECT_EQ(NextCharacterEnd(text, 3), 3u);
    EXPECT_EQ(NextCharacterEnd(text, 99), 3u);
    EXPECT_EQ(PreviousCharacterStart(text, 0), 0u);
    EXPECT_EQ(PreviousCharacterStart(text, 99), 1u);
    EXPECT_EQ(CharacterStartAt(text, 99), 3u);
    EXPECT_EQ(NextCharacterEnd("", 0), 0u);
}

// Both numbers are bytes; fits is the length of the longest run of whole characters within
// maxBytes.
struct PrefixCase {
    std::size_t maxBytes;
    std::size_t fits;
};

void PrintTo(const PrefixCase& c, std::ostream* out)
{
    *out << "at most " << c.maxBytes << " bytes";
}

class FittingPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(FittingPrefix, NeverCutsACharacter)
{
    // Characters of one, two and three bytes, so the only possible answers are 0, 1, 3 and 6.
    EXPECT_EQ(utf8::FittingPrefix("L\xC3\xB6\xE2\x82\xAC", GetParam().maxBytes), GetParam().fits);
}

// 2 falls inside the umlaut and goes back to 1; 5 falls inside the euro sign and goes back to 3. A
// limit above the text's size gives the whole text.
INSTANTIATE_TEST_SUITE_P(Limits, FittingPrefix,
                         ::testing::Values(PrefixCase{.maxBytes = 0, .fits = 0}, PrefixCase{.maxBytes = 1, .fits = 1},
                                           PrefixCase{.maxBytes = 2, .fits = 1}, PrefixCase{.maxBytes = 3, .fits = 3},
                                           PrefixCase{.maxBytes = 5, .fits = 3}, PrefixCase{.maxBytes = 6, .fits = 6},
                                           PrefixCase{.maxBytes = 100, .fits = 6}));

// The lenient result is what Decode gives for any input; wellFormed says whether DecodeStrict
// gives a result at all.
struct DecodeCase {
    std::string name;
    std::string text;
    std::vector<char32_t> lenient;  // each ill-formed piece as U+FFFD
    bool wellFormed;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, LenientReplacesAndStrictRefuses)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(utf8::Decode(c.text), c.lenient);
    const std::optional<std::vector<char32_t>> strict = utf8::DecodeStrict(c.text);
    // Compares the two flags rather than asking for a value, so the ill-formed cases check the
    // refusal here and skip the comparison below.
    ASSERT_EQ(strict.has_value(), c.wellFormed);
    if (strict) {
        // On well-formed text both decoders must agree; the lenient one may only differ where
        // something is ill-formed.
        EXPECT_EQ(*strict, c.lenient);
    }
}

constexpr char32_t kBad = utf8::kReplacementCharacter;

// The number of kBad entries is the number of ill-formed pieces, cut as in the boundary table.
// Bytes that could still have become a character form one piece: E2 82 at the end gives one kBad.
// A second byte that is not allowed after its lead breaks the sequence at once: E0 needs A0 or
// above next, so E0 80 AF gives three. A good character right after a broken piece is kept, as in
// C3 C3 A4, where the second C3 starts 0xE4.
const DecodeCase kDecodeCases[] = {
    {.name = "empty", .text = "", .lenient = {}, .wellFormed = true},
    {.name = "every length",
     .text = "a\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80",
     .lenient = {U'a', 0xF6, 0x20AC, 0x1F600},
     .wellFormed = true},
    {.name = "the largest character", .text = "\xF4\x8F\xBF\xBF", .lenient = {0x10FFFF}, .wellFormed = true},
    {.name = "latin-1 byte", .text = "L\xF6s", .lenient = {U'L', kBad, U's'}, .wellFormed = false},
    {.name = "overlong slash", .text = "\xC0\xAF", .lenient = {kBad, kBad}, .wellFormed = false},
    {.name = "overlong three-byte form", .text = "\xE0\x80\xAF", .lenient = {kBad, kBad, kBad}, .wellFormed = false},
    {.name = "surrogate", .text = "\xED\xA0\x80", .lenient = {kBad, kBad, kBad}, .wellFormed = false},
    {.name = "past U+10FFFF", .text = "\xF4\x90\x80\x80", .lenient = {kBad, kBad, kBad, kBad}, .wellFormed = false},
    {.name = "truncated at the end", .text = "ab\xE2\x82", .lenient = {U'a', U'b', kBad}, .wellFormed = false},
    {.name = "lead without its bytes", .text = "\xC3x", .lenient = {kBad, U'x'}, .wellFormed = false},
    {.name = "byte that leads nothing", .text = "\xFF", .lenient = {kBad}, .wellFormed = false},
    {.name = "stray continuation bytes", .text = "\x80\xBF", .lenient = {kBad, kBad}, .wellFormed = false},
    {.name = "four-byte form cut short", .text = "\xF0\x9F\x98", .lenient = {kBad}, .wellFormed = false},
    {.name = "lead interrupted by a lead", .text = "\xC3\xC3\xA4", .lenient = {kBad, 0xE4}, .wellFormed = false},
};

INSTANTIATE_TEST_SUITE_P(Texts, Decoding, ::testing::ValuesIn(kDecodeCases));

// One character for each encoded length from one to four bytes, then two values that are no
// characters: 0xD800 is the first surrogate and 0x110000 is one past the largest code point, which
// the decoding table accepts.
TEST(Utf8Encode, GivesUtf8AndRefusesWhatIsNoCharacter)
{
    EXPECT_EQ(utf8::Encode(U'a'), "a");
    EXPECT_EQ(utf8::Encode(U'\u00F6'), "\xC3\xB6");
    EXPECT_EQ(utf8::Encode(U'\u20AC'), "\xE2\x82\xAC");
    EXPECT_EQ(utf8::Encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::Encode(0xD800), "");
    EXPECT_EQ(utf8::Encode(0x110000), "");
}

}  // namespace
