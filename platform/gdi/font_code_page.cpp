// Unicode to code page 1252.
#include "platform/gdi/font_code_page.h"

#include <array>

namespace gdi {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page leaves a byte
// undefined. Every other printable byte is the Latin-1 character of its value.
constexpr std::array<char32_t, 32> kHighControlRange{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::optional<unsigned char> AnsiByteOf(char32_t code)
{
    if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
    if (code == 0) return std::nullopt;
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i)
        if (kHighControlRange[i] == code) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

}  // namespace gdi
