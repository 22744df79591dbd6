// Which byte of the bitmap strikes' code page stands for a character.
#include "platform/gdi/font_code_page.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Pairs of a Unicode character and its expected code page byte are run through gdi::AnsiByteOf,
// one parameterized test per pair. An empty byte means that the character has none, which the
// comparison keeps apart from byte 0.
struct ByteCase {
    char32_t code;
    std::optional<unsigned char> byte;
};

// GoogleTest finds this by argument type and names a failing case by its code point, not by the
// raw bytes of the struct.
void PrintTo(const ByteCase& c, std::ostream* out)
{
    *out << "U+" << std::hex << static_cast<unsigned>(c.code);
}

class AnsiBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(AnsiBytes, MatchTheCodePage)
{
    EXPECT_EQ(gdi::AnsiByteOf(GetParam().code), GetParam().byte);
}

// Most of these ranges map to themselves, but 0x80 to 0x9F do not: the euro sign U+20AC becomes
// 0x80 and U+0178 becomes 0x9F. That is why the code point 0x9F has no byte although byte 0x9F is
// in use.
INSTANTIATE_TEST_SUITE_P(
    Characters, AnsiBytes,
    ::testing::Values(ByteCase{.code = U' ', .byte = 0x20}, ByteCase{.code = U'A', .byte = 0x41},
                      ByteCase{.code = U'~', .byte = 0x7E}, ByteCase{.code = 0xA0, .byte = 0xA0},
                      ByteCase{.code = U'ä', .byte = 0xE4}, ByteCase{.code = U'ß', .byte = 0xDF},
                      ByteCase{.code = U'ÿ', .byte = 0xFF}, ByteCase{.code = U'€', .byte = 0x80},
                      ByteCase{.code = U'‚', .byte = 0x82}, ByteCase{.code = U'…', .byte = 0x85},
                      ByteCase{.code = U'Ž', .byte = 0x8E}, ByteCase{.code = U'“', .byte = 0x93},
                      ByteCase{.code = U'™', .byte = 0x99}, ByteCase{.code = U'Ÿ', .byte = 0x9F},
                      // Control characters, code page gaps and what lies beyond it.
                      ByteCase{.code = 0, .byte = std::nullopt}, ByteCase{.code = U'\n', .byte = std::nullopt},
                      ByteCase{.code = 0x7F, .byte = std::nullopt}, ByteCase{.code = 0x81, .byte = std::nullopt},
                      ByteCase{.code = 0x9F, .byte = std::nullopt}, ByteCase{.code = U'Ł', .byte = std::nullopt},
                      ByteCase{.code = U'Б', .byte = std::nullopt}, ByteCase{.code = 0xFFFD, .byte = std::nullopt},
                      ByteCase{.code = 0x1F600, .byte = std::nullopt}));

}  // namespace
