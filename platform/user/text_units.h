// The characters of UTF-8 window texts: where one ends and the next begins,
// for the edit field's caret and for copying texts into callers' buffers.
// A byte sequence that is not well-formed UTF-8 counts as characters of its
// own, one for each maximal ill-formed piece, as text output draws them.
// Internal to USER.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace user {

// The end of the character that starts at `at` (at < text.size()).
std::size_t NextCharacterEnd(std::string_view text, std::size_t at);
// The start of the character that ends at `at` (0 < at <= text.size()).
std::size_t PreviousCharacterStart(std::string_view text, std::size_t at);
// `at` itself when a character starts there (or at the end), else the start of the character it is inside.
std::size_t CharacterStartAt(std::string_view text, std::size_t at);

// The UTF-8 bytes of a code point; empty for a surrogate or a value past U+10FFFF.
std::string EncodeCharacter(char32_t code);

// Copies as much of `text` as fits into bufferSize - 1 bytes without cutting
// a character, terminates it and returns the bytes copied; 0 (and nothing
// written) for a null buffer or a size of 0.
std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t bufferSize);

}  // namespace user
