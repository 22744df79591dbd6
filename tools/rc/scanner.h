// Splits the text of one script or header into tokens: identifiers, numbers,
// string literals and punctuators, skipping blanks and both kinds of comment.
#pragma once

#include <string>

#include "tools/rc/token.h"

namespace rc {

class Scanner {
public:
    Scanner(std::string text, int file, std::string fileName);

    // The next token. With withinLine set, a line break ends the line's tokens
    // and End is returned at it (the line break itself is not consumed).
    Token Next(bool withinLine);

    // True when the last token returned was the first on its line.
    bool LastWasFirstOnLine() const { return m_lastFirstOnLine; }

    // The raw file name of an #include: "name" (quoted set) or <name>, without
    // escapes.
    std::string IncludeName(bool& quoted);

    // Skips to the end of the current line, comments included; fails if
    // anything but blanks and comments stand there.
    void ExpectEndOfLine();

    int Line() const { return m_line; }
    [[noreturn]] void Fail(const std::string& message, int line) const;

private:
    char Peek(std::size_t ahead = 0) const;
    void Advance();
    // Skips blanks and comments; returns true when it crossed a line break
    // (with withinLine it stops in front of the break).
    bool SkipSpace(bool withinLine, bool& sawSpace);
    Token ScanNumber();
    Token ScanIdentifier();
    Token ScanString();
    void AppendEscape(std::string& value, int startLine);

    std::string m_text;
    std::size_t m_pos = 0;
    int m_file;
    std::string m_fileName;
    int m_line = 1;
    bool m_lineHasToken = false;
    bool m_lastFirstOnLine = false;
};

}  // namespace rc
