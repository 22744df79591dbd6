// Decoding the UTF-8 text of Text events into characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backend {

// The code points of well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF). False, with *codePoints untouched, otherwise.
bool DecodeUtf8(const std::string& text, std::vector<std::uint32_t>* codePoints);

}  // namespace backend
