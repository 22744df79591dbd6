/*
 * Checks how text is split into characters by byte position, how a code point becomes UTF-8, and
 * how text is copied into a buffer of limited size. The splitting and sizing tests are
 * parameterised: a case struct holds the input and the expected result, and a list of cases feeds
 * one TEST_P body. Malformed bytes are ordinary input here, with expected boundaries of their own.
 */
#include "platform/user/text_units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using user::CharacterStartAt;
using user::CopyTextToBuffer;
using user::EncodeCharacter;
using user::NextCharacterEnd;
using user::PreviousCharacterStart;

// Every boundary a forward walk finds, the end included.
std::vector<std::size_t> Boundaries(const std::string& text)
{
    // Position 0 is put in before the walk, so empty text gives {0}. The loop ends only if each
    // call returns a position past `at`.
    std::vector<std::size_t> found{0};
    for (std::size_t at = 0; at < text.size();)
        found.push_back(at = NextCharacterEnd(text, at));
    return found;
}

struct BoundaryCase {
    std::string name;
    std::string text;
    std::vector<std::size_t> boundaries;
};

// gtest finds this through the argument's type, so it has to stay in the namespace of
// BoundaryCase.
void PrintTo(const BoundaryCase& c, std::ostream* out)
{
    *out << c.name;
}

class CharacterBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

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

// In the umlaut case L is byte 0, the umlaut is bytes 1 and 2, and s starts at byte 3, so 2 is not
// a boundary.
INSTANTIATE_TEST_SUITE_P(
    Texts, CharacterBoundaries,
    ::testing::Values(BoundaryCase{"ascii", "abc", {0, 1, 2, 3}},
                      BoundaryCase{"umlaut takes two bytes", "L\xC3\xB6sch", {0, 1, 3, 4, 5, 6}},
                      BoundaryCase{"euro sign takes three", "\xE2\x82\xAC!", {0, 3, 4}},
                      BoundaryCase{"four-byte character", "a\xF0\x9F\x98\x80z", {0, 1, 5, 6}},
                      BoundaryCase{"latin-1 byte stands alone", "L\xF6sch", {0, 1, 2, 3, 4, 5}},
                      BoundaryCase{"stray continuation bytes are one each", "\x80\x80\x80\x80\x80", {0, 1, 2, 3, 4, 5}},
                      BoundaryCase{"truncated sequence ends at the next lead", "\xE2\x82x", {0, 2, 3}},
                      BoundaryCase{"overlong form breaks at its second byte", "\xC0\xAF", {0, 1, 2}},
                      BoundaryCase{"surrogate is refused at its second byte", "\xED\xA0\x80", {0, 1, 2, 3}},
                      BoundaryCase{"lead after continuation run", "\x80\x80\x80\x80\xC3\xB6", {0, 1, 2, 3, 4, 6}}));

// 0xD800 is a surrogate and 0x110000 lies one past the last code point, 0x10FFFF; both must give
// an empty string.
TEST(EncodeCharacter, GivesUtf8AndRefusesWhatIsNoCharacter)
{
    EXPECT_EQ(EncodeCharacter(U'a'), "a");
    EXPECT_EQ(EncodeCharacter(U'\u00F6'), "\xC3\xB6");
    EXPECT_EQ(EncodeCharacter(U'\u20AC'), "\xE2\x82\xAC");
    EXPECT_EQ(EncodeCharacter(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(EncodeCharacter(0xD800), "");
    EXPECT_EQ(EncodeCharacter(0x110000), "");
}

struct CopyCase {
    std::size_t bufferSize;
    std::string expected;
};

void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << "buffer of " << c.bufferSize;
}

class CopyText : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyText, NeverCutsACharacterNorOverruns)
{
    // Eight bytes, nine with the terminator. A buffer of 3 has room for two bytes of text, L and
    // half of the umlaut, so only L is copied; a buffer of 4 takes the umlaut too.
    const std::string text = "L\xC3\xB6schen";
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    const std::size_t copied = CopyTextToBuffer(text, buffer, GetParam().bufferSize);
    EXPECT_EQ(copied, GetParam().expected.size());
    EXPECT_EQ(std::string(buffer, copied), GetParam().expected);
    EXPECT_EQ(buffer[copied], '\0');
    // Bytes between the terminator and `bufferSize` are not checked; those from `bufferSize` on
    // must still hold the fill.
    for (std::size_t i = GetParam().bufferSize; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopyText,
                         ::testing::Values(CopyCase{1, ""}, CopyCase{2, "L"}, CopyCase{3, "L"},
                                           CopyCase{4, "L\xC3\xB6"}, CopyCase{9, "L\xC3\xB6schen"},
                                           CopyCase{16, "L\xC3\xB6schen"}));

TEST(CopyText, NothingForANullBufferOrNoRoom)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CopyTextToBuffer("abc", nullptr, 4), 0u);
    EXPECT_EQ(CopyTextToBuffer("abc", buffer, 0), 0u);
    // With a size of 0 not even the terminator may be written.
    EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
