// UTF-8 decoding for text output. Internal to GDI.
#pragma once

#include <string_view>
#include <vector>

namespace gdi {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8 into code points. Every maximal ill-formed piece (a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate or a
// value past U+10FFFF) becomes one U+FFFD, so any byte string decodes.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace gdi
