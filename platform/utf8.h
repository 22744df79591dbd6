// UTF-8, the encoding of every text the program handles: window texts,
// resource strings, file names and typed characters. One set of rules for the
// whole platform: a byte sequence that is not well-formed UTF-8 counts as
// characters of its own, one for each maximal ill-formed piece (a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate or a
// value past U+10FFFF), and such a piece reads as U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The end of the character that starts at `at`; text.size() when at is at or past the end.
std::size_t NextCharacterEnd(std::string_view text, std::size_t at);
// The start of the character that ends at `at` (0 for at == 0; at is capped at text.size()).
std::size_t PreviousCharacterStart(std::string_view text, std::size_t at);
// `at` itself when a character starts there (or at the end), else the start of the character it is inside.
std::size_t CharacterStartAt(std::string_view text, std::size_t at);
// The longest prefix of at most maxBytes bytes that cuts no character.
std::size_t FittingPrefix(std::string_view text, std::size_t maxBytes);

// The code points of the text, each ill-formed piece as U+FFFD, so any byte string decodes.
std::vector<char32_t> Decode(std::string_view text);
// The code points of well-formed UTF-8; nothing when any piece is ill-formed.
std::optional<std::vector<char32_t>> DecodeStrict(std::string_view text);

// The UTF-8 bytes of a code point; empty for a surrogate or a value past U+10FFFF.
std::string Encode(char32_t code);

}  // namespace utf8
