// Window texts handed out into callers' buffers: never a part of a character,
// never past the buffer, always terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user/internal.h"
#include "tests/support/headless_session.h"

namespace {

using user::CopyTextToBuffer;

// Copies a text with a two-byte character into buffers of different sizes and checks that the
// result ends on a whole character, is terminated and leaves the bytes behind the buffer alone.
// Each case gives the size passed in and the text that should arrive. The rule is tested first on
// CopyTextToBuffer itself and then through GetWindowText on a real window.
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
    // Seven characters in eight bytes: L, two bytes for the umlaut, then five more letters.
    const std::string text = "L\xC3\xB6schen";
    char buffer[16];
    // A known filler, so that any byte written past the given size shows up in the loop below. For
    // size 16 that loop has nothing to look at.
    std::memset(buffer, '#', sizeof buffer);
    const std::size_t copied = CopyTextToBuffer(text, buffer, GetParam().bufferSize);
    EXPECT_EQ(copied, GetParam().expected.size());
    EXPECT_EQ(std::string(buffer, copied), GetParam().expected);
    EXPECT_EQ(buffer[copied], '\0');
    for (std::size_t i = GetParam().bufferSize; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i;
}

// One byte always goes to the terminator. Size 3 leaves two, enough for L and half the umlaut, so
// only L is copied; size 4 fits both. Size 9 is the exact fit, 8 + 1.
INSTANTIATE_TEST_SUITE_P(Sizes, CopyText,
                         ::testing::Values(CopyCase{.bufferSize = 1, .expected = ""},
                                           CopyCase{.bufferSize = 2, .expected = "L"},
                                           CopyCase{.bufferSize = 3, .expected = "L"},
                                           CopyCase{.bufferSize = 4, .expected = "L\xC3\xB6"},
                                           CopyCase{.bufferSize = 9, .expected = "L\xC3\xB6schen"},
                                           CopyCase{.bufferSize = 16, .expected = "L\xC3\xB6schen"}));

TEST(CopyText, NothingForANullBufferOrNoRoom)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CopyTextToBuffer("abc", nullptr, 4), 0u);
    // With no room at all not even the terminator may be written, so the first byte stays as it
    // was.
    EXPECT_EQ(CopyTextToBuffer("abc", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(WindowText, GetWindowTextNeverCutsACharacter)
{
    testing_support::HeadlessSession session;
    HWND window = testing_support::CreateRecordingWindow(0, 0, 50, 50);
    ASSERT_TRUE(SetWindowText(window, "L\xC3\xB6schen"));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Room for two bytes, but the umlaut would need the second and a third; the return value
    // counts the one byte copied.
    EXPECT_EQ(GetWindowText(window, buffer, 3), 1);
    EXPECT_STREQ(buffer, "L");
    EXPECT_EQ(buffer[3], '#');
    // The length is in bytes, not characters, so it is the number a caller needs for sizing a
    // buffer, less the terminator.
    EXPECT_EQ(GetWindowTextLength(window), 8);
}

}  // namespace
