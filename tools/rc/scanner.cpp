/*
 * Cuts a text held in memory into tokens, one per call of Next. Next skips blanks and comments,
 * chooses a scanning method by the first character and stamps the result with its file, line and
 * spacing. The methods share the cursor m_pos: Peek looks without moving it, and Advance moves it
 * while keeping the line count and the first-on-line flag in step. IncludeName takes the place of
 * Next right after the word include. Errors leave through Fail, which throws.
 */
#include "tools/rc/scanner.h"

#include <cstdio>

#include "tools/rc/diagnostic.h"

namespace rc {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || IsDigit(c);
}
// The line break is left out because SkipSpace must treat it apart; '\r' is a blank, so files with
// CRLF line ends work.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The caller must have checked c with IsHexDigit; anything else gives a meaningless value. 'c'
// gives 12.
int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

std::string Describe(char c)
{
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return std::string("byte ") + text;
}

// Checks the byte sequences of UTF-8: lead bytes, continuation bytes, no
// overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // Number of continuation bytes that must follow, or -1 for a byte that cannot start a
        // sequence. Leads 0xC0 and 0xC1 could only begin overlong forms, which is why two-byte
        // codes need no check below.
        int extra = lead < 0x80                    ? 0
                    : lead >= 0xC2 && lead <= 0xDF ? 1
                    : lead >= 0xE0 && lead <= 0xEF ? 2
                    : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                   : -1;
        if (extra < 0) return false;
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return false;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
        // extra bytes. For E2 82 AC the code goes from 0x2 to 0x82 to 0x20AC.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Largest value a number may have: the 32 bits of a style.
constexpr std::int64_t kNumberLimit = 0xFFFFFFFFLL;

}  // namespace

Scanner::Scanner(std::string text, int file, std::string fileName)
    : m_text(std::move(text)), m_file(file), m_fileName(std::move(fileName))
{
}

void Scanner::Fail(const std::string& message, int line) const
{
    throw Diagnostic{m_fileName, line, message};
}

// Returns '\0' past the end, which a zero byte in the text also gives, so loops that must tell
// them apart test m_pos as well.
char Scanner::Peek(std::size_t ahead) const
{
    return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
}

// All movement goes through here; changing m_pos directly would lose line breaks and with them the
// line numbers and the detection of directives.
void Scanner::Advance()
{
    if (m_pos >= m_text.size()) return;
    if (m_text[m_pos] == '\n') {
        ++m_line;
        m_lineHasToken = false;
    }
    ++m_pos;
}

bool Scanner::SkipSpace(bool withinLine, bool& sawSpace)
{
    bool crossed = false;
    while (m_pos < m_text.size()) {
        char c = Peek();
        if (c == '\n') {
            if (withinLine) return crossed;
            crossed = true;
            sawSpace = true;
            Advance();
        } else if (IsBlank(c)) {
            sawSpace = true;
            Advance();
        } else if (c == '/' && Peek(1) == '/') {
            // Stops in front of the line break, so the loop above decides whether it may be
            // crossed.
            while (m_pos < m_text.size() && Peek() != '\n')
                Advance();
            sawSpace = true;
        } else if (c == '/' && Peek(1) == '*') {
            // A block comment may cross lines even with withinLine set, so a directive goes on
            // after it, as in C. Fail gets the starting line because m_line has reached the end of
            // the text by then.
            int start = m_line;
            Advance();
            Advance();
            while (m_pos < m_text.size() && !(Peek() == '*' && Peek(1) == '/'))
                Advance();
            if (m_pos >= m_text.size()) Fail("comment not closed (it starts here)", start);
            Advance();
            Advance();
            sawSpace = true;
        } else {
            break;
        }
    }
    return crossed;
}

Token Scanner::Next(bool withinLine)
{
    bool sawSpace = false;
    SkipSpace(withinLine, sawSpace);
    Token token;
    token.file = m_file;
    token.line = m_line;
    token.spaceBefore = sawSpace;
    // Must follow SkipSpace, which clears the flag when it passes a line break.
    m_lastFirstOnLine = !m_lineHasToken;
    // Nothing is consumed here, so asking again within the line returns End again.
    if (m_pos >= m_text.size() || (withinLine && Peek() == '\n')) {
        token.kind = TokenKind::End;
        return token;
    }
    char c = Peek();
    Token scanned;
    if (IsDigit(c))
        scanned = ScanNumber();
    else if (IsIdentifierStart(c))
        scanned = ScanIdentifier();
    else if (c == '"')
        scanned = ScanString();
    else if (std::string("#,|(){}-+~&").find(c) != std::string::npos) {
        scanned.kind = TokenKind::Punctuator;
        scanned.text = std::string(1, c);
        Advance();
    } else {
        Fail("unexpected character " + Describe(c), m_line);
    }
    m_lineHasToken = true;
    // The scanning methods fill in only kind, text and value; the place was recorded before they
    // moved the cursor.
    scanned.file = token.file;
    scanned.line = token.line;
    scanned.spaceBefore = token.spaceBefore;
    return scanned;
}

// Reads decimal or 0x numbers without a sign; '-' is a token of its own. A leading zero does not
// mean octal: 010 is 10.
Token Scanner::ScanNumber()
{
    Token token;
    token.kind = TokenKind::Number;
    std::size_t start = m_pos;
    std::int64_t value = 0;
    bool hex = Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X');
    if (hex) {
        Advance();
        Advance();
        if (!IsHexDigit(Peek())) Fail("hexadecimal number without digits", m_line);
        while (IsHexDigit(Peek())) {
            value = value * 16 + HexValue(Peek());
            // Checked after each digit, so value cannot overflow its 64 bits however many digits
            // follow. 0xFFFFFFFF passes and 0x100000000 fails.
            if (value > kNumberLimit) Fail("number too large: it must fit 32 bits", m_line);
            Advance();
        }
    } else {
        while (IsDigit(Peek())) {
            value = value * 10 + (Peek() - '0');
            if (value > kNumberLimit) Fail("number too large: it must fit 32 bits", m_line);
            Advance();
        }
    }
    // The C suffixes for long and unsigned numbers mean nothing here.
    while (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u')
        Advance();
    // Letters or digits stuck to the number, as in 12ab, are an error rather than a second token.
    // The whole run is read so that the message shows it.
    if (IsIdentifierPart(Peek())) {
        while (IsIdentifierPart(Peek()))
            Advance();
        Fail("malformed number '" + m_text.substr(start, m_pos - start) + "'", m_line);
    }
    token.value = value;
    token.text = m_text.substr(start, m_pos - start);
    return token;
}

Token Scanner::ScanIdentifier()
{
    Token token;
    token.kind = TokenKind::Identifier;
    std::size_t start = m_pos;
    while (IsIdentifierPart(Peek()))
        Advance();
    token.text = m_text.substr(start, m_pos - start);
    return token;
}

Token Scanner::ScanString()
{
    Token token;
    token.kind = TokenKind::String;
    int start = m_line;
    Advance();  // the opening quote
    for (;;) {
        char c = Peek();
        // The position is tested rather than '\0', so a zero byte inside a string does not end it.
        if (m_pos >= m_text.size() || c == '\n') Fail("string not closed on its line", start);
        if (c == '"') {
            Advance();
            // A quote closes the string only if no other quote follows at once: "a""b" is the
            // single value a"b.
            if (Peek() != '"') break;
            token.text += '"';  // "" stands for one quote
            Advance();
        } else if (c == '\\') {
            AppendEscape(token.text, start);
        } else {
            token.text += c;
            Advance();
        }
    }
    // Escapes add only ASCII, so a failure here comes from the bytes of the file itself.
    if (!IsValidUtf8(token.text)) Fail("string is not valid UTF-8 (the script must be saved as UTF-8)", start);
    return token;
}

// Called with the cursor on the backslash; leaves it after the escaped character.
void Scanner::AppendEscape(std::string& value, int startLine)
{
    Advance();  // the backslash
    char c = Peek();
    switch (c) {
        case '"':
            value += '"';
            break;
        case '\\':
            value += '\\';
            break;
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        default:
            // A backslash that ends the line or the text is reported as an open string, not as an
            // unknown escape. Fail throws, so the last Advance runs for known escapes only.
            if (m_pos >= m_text.size() || c == '\n') Fail("string not closed on its line", startLine);
            Fail("unknown escape sequence '\\" + std::string(1, c) + "' (write \\\\ for a backslash)", m_line);
    }
    Advance();
}

// Must be called before anything else on the line is read. Only blanks are skipped in front of the
// name, not comments, and backslashes in it are ordinary characters.
std::string Scanner::IncludeName(bool& quoted)
{
    while (IsBlank(Peek()))
        Advance();
    char open = Peek();
    char close = open == '"' ? '"' : open == '<' ? '>' : '\0';
    if (!close) Fail("#include expects \"file\" or <file>", m_line);
    quoted = open == '"';
    Advance();
    std::string name;
    while (m_pos < m_text.size() && Peek() != close && Peek() != '\n') {
        name += Peek();
        Advance();
    }
    // Also catches the end of the text, where Peek gives '\0'.
    if (Peek() != close) Fail("#include file name not closed", m_line);
    Advance();
    if (name.empty()) Fail("#include with an empty file name", m_line);
    m_lineHasToken = true;
    return name;
}

void Scanner::ExpectEndOfLine()
{
    // The line break itself stays unread, so the next token is still seen as the first on its
    // line.
    Token extra = Next(true);
    if (extra.kind != TokenKind::End) Fail("unexpected '" + extra.text + "' after the directive", extra.line);
}

}  // namespace rc
