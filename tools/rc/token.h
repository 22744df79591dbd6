// The tokens of a resource script after preprocessing.
#pragma once

#include <cstdint>
#include <string>

namespace rc {

enum class TokenKind { Identifier, Number, String, Punctuator, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;        // identifier name, string value (escapes resolved), punctuator
    std::int64_t value = 0;  // number value
    int file = 0;            // index into the token stream's file names
    int line = 0;
    bool spaceBefore = false;  // blank or line break before the token (tells "F(" from "F (")

    bool Is(TokenKind k, const char* t) const { return kind == k && text == t; }
    bool IsPunctuator(const char* p) const { return Is(TokenKind::Punctuator, p); }
    bool IsKeyword(const char* word) const { return Is(TokenKind::Identifier, word); }
};

}  // namespace rc
