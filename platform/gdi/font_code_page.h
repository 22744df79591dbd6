// The code page of bitmap faces: which byte of a face's single code page
// stands for a Unicode character. Internal to GDI.
#pragma once

#include <optional>

namespace gdi {

// The byte that stands for `code` in the Western European code page 1252, the
// one the bitmap faces' ANSI character set holds; nothing for a character the
// code page does not have, and for the control characters, which are no
// glyphs.
std::optional<unsigned char> AnsiByteOf(char32_t code);

}  // namespace gdi
