/*
 * Turns the token stream of a resource script into a Script by recursive descent, with no
 * backtracking. Parse calls Resource until the End token; Resource picks the statement, whose
 * method consumes its own tokens through Peek, Take and Expect and appends finished entries to
 * m_script. Numbers go through Expression, and Ranged checks ids and coordinates before they are
 * narrowed. Image files are read from disk during parsing, and their paths join the script's
 * dependencies. The first error throws a Diagnostic with its file and line, so no partial script
 * is returned.
 */
#include "tools/rc/parser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/user/styles.h"
#include "tools/rc/diagnostic.h"
#include "tools/rc/image_file.h"
#include "tools/rc/symbols.h"

namespace rc {
namespace {

constexpr std::uint32_t kChildDefaults = WS_CHILD | WS_VISIBLE;
// Bounds the recursion of Unary and Expression, so a long run of parentheses or signs ends in a
// message instead of exhausting the stack.
constexpr int kNestingLimit = 64;
constexpr std::int64_t kMask32 = 0xFFFFFFFFLL;

struct ControlKind {
    const char* keyword;
    const char* className;
    std::uint32_t defaults;  // besides WS_CHILD | WS_VISIBLE
};

// The statements that name a control by its kind, with the styles the
// platform's compiler gives each of them.
const ControlKind kControlKinds[] = {
    {"LTEXT", "Static", SS_LEFT | WS_GROUP},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"GROUPBOX", "Button", BS_GROUPBOX},
    {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"ICON", "Static", SS_ICON},
};

// The classes a CONTROL statement accepts. ClassName's error message spells out the same list, so
// both must change together.
const char* const kClassNames[] = {"Button", "Edit", "Static", "ListBox", "ComboBox"};

// Folds ASCII letters alone, so the result does not depend on the locale. Both strings must end
// together: "Edit" does not match "EditX".
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

// A string as a message shows it: on one line, and not too long.
std::string Shown(const std::string& text)
{
    std::size_t limit = 40;
    // text[limit] is the first byte to be cut off; if it continues a UTF-8 character, the cut
    // moves back to that character's start. A two-byte character at bytes 39 and 40 leaves 39
    // bytes.
    if (limit < text.size())
        while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
            --limit;  // whole characters
    std::string shown;
    for (char c : text.substr(0, limit)) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20)
            shown += '?';
        else
            shown += c;
    }
    return text.size() > limit ? shown + "..." : shown;
}

std::string Describe(const Token& token)
{
    switch (token.kind) {
        case TokenKind::End:
            return "the end of the file";
        case TokenKind::String:
            return "\"" + Shown(token.text) + "\"";
        default:
            return "'" + token.text + "'";
    }
}

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Good for one parse: m_pos only moves forward, and Parse moves m_script out. The last token of
// the stream must be End, because the loops stop on it and Peek cannot go past it.
class Parser {
public:
    explicit Parser(const TokenStream& stream) : m_stream(stream) {}

    Script Parse()
    {
        m_script.dependencies = m_stream.dependencies;
        while (Peek().kind != TokenKind::End)
            Resource();
        std::sort(m_script.strings.begin(), m_script.strings.end(),
                  [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return std::move(m_script);
    }

private:
    // ---- Tokens ----------------------------------------------------------

    const Token& Peek(std::size_t ahead = 0) const
    {
        // Clamps to the last token, so looking past the end gives that token again. The list must
        // not be empty, or size() - 1 would wrap.
        std::size_t index = std::min(m_pos + ahead, m_stream.tokens.size() - 1);
        return m_stream.tokens[index];
    }
    Token Take()
    {
        Token token = Peek();
        if (m_pos < m_stream.tokens.size() - 1) ++m_pos;
        return token;
    }
    [[noreturn]] void Fail(const Token& at, const std::string& message) const
    {
        throw Diagnostic{m_stream.files[static_cast<std::size_t>(at.file)], at.line, message};
    }
    void Expect(const char* punctuator, const char* what)
    {
        if (!Peek().IsPunctuator(punctuator))
            Fail(Peek(), std::string("expected '") + punctuator + "' " + what + ", found " + Describe(Peek()));
        Take();
    }
    void Comma(const char* before) { Expect(",", before); }
    // Either form opens or closes a block, and the two need not match: BEGIN may be closed by a
    // brace.
    bool IsBegin(const Token& token) const { return token.IsKeyword("BEGIN") || token.IsPunctuator("{"); }
    bool IsEnd(const Token& token) const { return token.IsKeyword("END") || token.IsPunctuator("}"); }
    void ExpectBegin(const char* what)
    {
        if (!IsBegin(Peek()))
            Fail(Peek(), std::string("expected BEGIN or '{' ") + what + ", found " + Describe(Peek()));
        Take();
    }
    std::string Text(const char* what)
    {
        if (Peek().kind != TokenKind::String)
            Fail(Peek(), std::string("expected ") + what + ", found " + Describe(Peek()));
        return Take().text;
    }

    // ---- Numbers ---------------------------------------------------------

    std::int64_t Expression(int depth = 0)
    {
        // The loosest level: | binds weaker than &, and & weaker than + and -. So 1 | 6 & 3 + 1
        // takes 3 + 1 = 4, then 6 & 4 = 4, then 1 | 4 = 5.
        std::int64_t value = AndExpression(depth);
        while (Peek().IsPunctuator("|")) {
            Take();
            // The mask turns a negative operand into its 32-bit pattern: -1 | 0 gives 0xFFFFFFFF.
            // A number with neither | nor & keeps its sign, as negative coordinates need.
            value = (value | AndExpression(depth)) & kMask32;
        }
        return value;
    }
    std::int64_t AndExpression(int depth)
    {
        std::int64_t value = Sum(depth);
        while (Peek().IsPunctuator("&")) {
            Take();
            value = (value & Sum(depth)) & kMask32;
        }
        return value;
    }
    std::int64_t Sum(int depth)
    {
        std::int64_t value = Unary(depth);
        while (Peek().IsPunctuator("+") || Peek().IsPunctuator("-")) {
            bool plus = Take().text == "+";
            std::int64_t right = Unary(depth);
            value = plus ? value + right : value - right;
            // Checked after every step, so a long chain of terms cannot overflow the 64-bit value.
            if (value > kMask32 || value < -kMask32) Fail(Peek(), "number too large: it must fit 32 bits");
        }
        return value;
    }
    std::int64_t Unary(int depth)
    {
        // The depth counts enclosing signs and parentheses together. 64 parentheses around a
        // number are accepted, 65 are refused.
        if (depth > kNestingLimit) Fail(Peek(), "expression nested too deeply");
        Token token = Take();
        if (token.IsPunctuator("-")) return -Unary(depth + 1);
        if (token.IsPunctuator("~")) return ~Unary(depth + 1) & kMask32;
        if (token.IsPunctuator("(")) {
            std::int64_t value = Expression(depth + 1);
            Expect(")", "to close the parenthesis");
            return value;
        }
        if (token.kind == TokenKind::Number) return token.value;
        if (token.kind == TokenKind::Identifier) {
            if (auto value = BuiltInSymbol(token.text)) return *value;
            Fail(token, "unknown name '" + token.text + "' (not defined, and no keyword here)");
        }
        Fail(token, "expected a number, found " + Describe(token));
    }
    std::int64_t Ranged(std::int64_t low, std::int64_t high, const char* what)
    {
        // Keeps the first token, so the message points at where the number starts and not at what
        // follows it. Both bounds are inclusive.
        Token at = Peek();
        std::int64_t value = Expression();
        if (value < low || value > high)
            Fail(at, std::string(what) + " " + std::to_string(value) + " is out of range (" + std::to_string(low) +
                         " to " + std::to_string(high) + ")");
        return value;
    }
    std::uint16_t ResourceId() { return static_cast<std::uint16_t>(Ranged(1, 0xFFFF, "resource id")); }
    // Control ids are 16 bits either way: 65535 and -1 are the same id.
    std::int16_t ControlId() { return static_cast<std::int16_t>(Ranged(-0x8000, 0xFFFF, "control id")); }
    std::int16_t Coordinate(const char* what) { return static_cast<std::int16_t>(Ranged(-0x8000, 0x7FFF, what)); }

    // A style: terms joined by '|', each added to the defaults, or taken
    // away from them when it follows NOT.
    std::uint32_t Style(std::uint32_t defaults)
    {
        std::uint32_t style = defaults;
        for (;;) {
            bool remove = Peek().IsKeyword("NOT");
            if (remove) Take();
            Token at = Peek();
            // Reads one term below the | level, because the loop has to see each | itself to
            // notice a NOT after it. Bits joined inside parentheses still count as one term.
            std::int64_t value = AndExpression(0);
            if (value < -kMask32 || value > kMask32) Fail(at, "style does not fit 32 bits");
            auto bits = static_cast<std::uint32_t>(value & kMask32);
            // Terms apply from left to right, so a later one wins. From WS_CHILD | WS_VISIBLE, the
            // text NOT WS_VISIBLE | WS_BORDER gives WS_CHILD | WS_BORDER.
            style = remove ? (style & ~bits) : (style | bits);
            if (!Peek().IsPunctuator("|")) return style;
            Take();
        }
    }

    // ---- Statements --------------------------------------------------------

    void Resource()
    {
        if (Peek().IsKeyword("STRINGTABLE")) {
            Take();
            StringTable();
            return;
        }
        Token start = Peek();
        std::uint16_t id = ResourceId();
        Token type = Take();
        if (type.IsKeyword("DIALOG"))
            Dialog(id, start);
        else if (type.IsKeyword("CURSOR"))
            Cursor(id, start);
        else if (type.IsKeyword("ICON"))
            Icon(id, start);
        else
            Fail(type, "expected DIALOG, CURSOR or ICON after the resource id, found " + Describe(type));
    }

    // Must run before the new entry is added, or the entry would find itself. Entry needs id and
    // line members.
    template <typename Entry>
    void CheckUnique(const std::vector<Entry>& entries, std::uint16_t id, const Token& at, const char* kind)
    {
        for (const Entry& entry : entries)
            if (entry.id == id)
                Fail(at, std::string(kind) + " " + std::to_string(id) + " is defined twice (first on line " +
                             std::to_string(entry.line) + ")");
    }

    // Each table adds to the same list, so an id must be unique across all tables in the script.
    // An id may be 0 here, unlike a resource id.
    void StringTable()
    {
        ExpectBegin("to open the string table");
        while (!IsEnd(Peek())) {
            if (Peek().kind == TokenKind::End) Fail(Peek(), "string table not closed with END");
            Token at = Peek();
            StringEntry entry;
            entry.id = static_cast<std::uint16_t>(Ranged(0, 0xFFFF, "string id"));
            entry.line = at.line;
            if (Peek().IsPunctuator(",")) Take();  // the comma is optional
            entry.text = Text("the string's text in quotes");
            CheckUnique(m_script.strings, entry.id, at, "string");
            m_script.strings.push_back(std::move(entry));
        }
        Take();
    }

    // A relative name is resolved against the directory of the file that names it, not the working
    // directory: res\app.ico in ui/app.rc is looked for at ui/res/app.ico. Backslashes become
    // slashes so that such names also work where a backslash is an ordinary character.
    std::string ImagePath(const Token& at, const std::string& name) const
    {
        std::string native = name;
        std::replace(native.begin(), native.end(), '\\', '/');
        std::filesystem::path path(native);
        if (path.is_relative()) {
            std::filesystem::path script(m_stream.files[static_cast<std::size_t>(at.file)]);
            path = script.parent_path() / path;
        }
        return path.string();
    }

    std::vector<std::uint8_t> ImageBytes(const Token& at, const std::string& name, const char* kind)
    {
        std::string path = ImagePath(at, name);
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(path, bytes)) Fail(at, std::string("cannot read ") + kind + " file '" + Shown(name) + "'");
        m_script.dependencies.push_back(path);
        return bytes;
    }

    // An image resource: a file name in quotes, whose file is read and checked
    // by `read` into an entry of `entries`.
    template <typename Entry, typename Reader>
    void ImageResource(std::uint16_t id, const Token& start, const std::string& kind, Reader read,
                       std::vector<Entry>& entries)
    {
        // Two positions are kept: problems with the image file are reported at its name, a
        // repeated id at the start of the statement.
        Token at = Peek();
        std::string name = Text(("the " + kind + "'s file name in quotes").c_str());
        Entry entry;
        entry.id = id;
        entry.line = start.line;
        std::string problem = read(ImageBytes(at, name, kind.c_str()), entry);
        if (!problem.empty()) Fail(at, kind + " file '" + Shown(name) + "': " + problem);
        CheckUnique(entries, id, start, kind.c_str());
        entries.push_back(std::move(entry));
    }

    void Cursor(std::uint16_t id, const Token& start)
    {
        ImageResource(id, start, "cursor", ReadCursorFile, m_script.cursors);
    }

    void Icon(std::uint16_t id, const Token& start) { ImageResource(id, start, "icon", ReadIconFile, m_script.icons); }

    // Reads the position and size, the options, then controls up to END. The dialog joins m_script
    // after it is closed, so errors within it are reported before a repeated id.
    void Dialog(std::uint16_t id, const Token& start)
    {
        DialogEntry dialog;
        dialog.id = id;
        dialog.line = start.line;
        dialog.x = Coordinate("x");
        Comma("after the dialog's x");
        dialog.y = Coordinate("y");
        Comma("after the dialog's y");
        dialog.cx = Coordinate("width");
        Comma("after the dialog's width");
        dialog.cy = Coordinate("height");
        DialogOptions(dialog);
        ExpectBegin("to open the dialog's controls");
        while (!IsEnd(Peek())) {
            if (Peek().kind == TokenKind::End)
                Fail(Peek(),
                     "dialog " + std::to_string(id) + " (line " + std::to_string(start.line) + ") not closed with END");
            dialog.items.push_back(Control());
        }
        Take();
        CheckUnique(m_script.dialogs, id, start, "dialog");
        m_script.dialogs.push_back(std::move(dialog));
    }

    void DialogOptions(DialogEntry& dialog)
    {
        // Without a STYLE statement a dialog gets the platform's default.
        bool styled = false;
        // Options may come in any order, and a repeated one replaces the former. The loop leaves
        // BEGIN for ExpectBegin in Dialog; the end of the script fails as an unexpected option, so
        // the loop cannot run on.
        bool font = false;
        while (!IsBegin(Peek())) {
            Token option = Take();
            if (option.IsKeyword("STYLE")) {
                // Starts from 0, since a dialog's own STYLE replaces the default. The flag keeps
                // an explicit style of 0 from being taken for a missing one.
                dialog.style = Style(0);
                styled = true;
            } else if (option.IsKeyword("CAPTION")) {
                dialog.caption = Text("the caption in quotes");
            } else if (option.IsKeyword("FONT")) {
                dialog.pointSize = static_cast<std::uint16_t>(Ranged(1, 0xFFFF, "font size"));
                Comma("after the font size");
                dialog.faceName = Text("the font's face name in quotes");
                font = true;
            } else {
                Fail(option, "expected STYLE, CAPTION, FONT or BEGIN in the dialog, found " + Describe(option));
            }
        }
        if (!styled) dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        // Done after the loop, because a STYLE that follows FONT would overwrite the bit.
        // DS_SETFONT marks a dialog template as carrying font data.
        if (font) dialog.style |= DS_SETFONT;
    }

    ControlEntry Control()
    {
        Token keyword = Take();
        if (keyword.IsKeyword("CONTROL")) return GenericControl();
        const ControlKind* kind = nullptr;
        for (const ControlKind& candidate : kControlKinds)
            if (keyword.IsKeyword(candidate.keyword)) kind = &candidate;
        if (!kind) Fail(keyword, "expected a control or END, found " + Describe(keyword));
        ControlEntry control;
        control.className = kind->className;
        bool isIcon = keyword.IsKeyword("ICON");
        if (keyword.IsKeyword("EDITTEXT")) {
            // An edit control has no text in the template.
        } else if (isIcon && Peek().kind != TokenKind::String) {
            control.textOrdinal = ResourceId();
            Comma("after the icon");
        } else {
            control.text = Text("the control's text in quotes");
            Comma("after the control's text");
        }
        control.id = ControlId();
        Comma("after the control's id");
        control.x = Coordinate("x");
        Comma("after the control's x");
        control.y = Coordinate("y");
        std::uint32_t defaults = kChildDefaults | kind->defaults;
        // Set before the early return for icons, so a control without size or style still has its
        // defaults.
        control.style = defaults;
        // An icon sizes itself to its image, so its size may be left out.
        if (isIcon && !Peek().IsPunctuator(",")) return control;
        Comma("after the control's y");
        control.cx = Coordinate("width");
        Comma("after the control's width");
        control.cy = Coordinate("height");
        if (Peek().IsPunctuator(",")) {
            Take();
            // The listed styles change the defaults rather than replace them: a PUSHBUTTON ending
            // in NOT WS_TABSTOP keeps WS_CHILD, WS_VISIBLE and BS_PUSHBUTTON.
            control.style = Style(defaults);
        }
        return control;
    }

    // The generic form puts class and style before the position, and the style is required. No
    // defaults come from the class: a Button starts from WS_CHILD | WS_VISIBLE, and WS_TABSTOP
    // must be written out.
    ControlEntry GenericControl()
    {
        ControlEntry control;
        control.text = Text("the control's text in quotes");
        Comma("after the control's text");
        control.id = ControlId();
        Comma("after the control's id");
        control.className = ClassName();
        Comma("after the control's class");
        control.style = Style(kChildDefaults);
        Comma("after the control's style");
        control.x = Coordinate("x");
        Comma("after the control's x");
        control.y = Coordinate("y");
        Comma("after the control's y");
        control.cx = Coordinate("width");
        Comma("after the control's width");
        control.cy = Coordinate("height");
        return control;
    }

    // Accepts the class quoted or bare and in any letter case, but returns the spelling in
    // kClassNames, so button and "BUTTON" both give Button.
    std::string ClassName()
    {
        Token token = Take();
        if (token.kind == TokenKind::String || token.kind == TokenKind::Identifier) {
            for (const char* name : kClassNames)
                if (EqualsIgnoringCase(token.text, name)) return name;
            Fail(token, "unknown control class " + Describe(token) + " (Button, Edit, Static, ListBox or ComboBox)");
        }
        Fail(token, "expected the control's class, found " + Describe(token));
    }

    const TokenStream& m_stream;
    std::size_t m_pos = 0;
    Script m_script;
};

}  // namespace

// The stream must end with an End token. Errors leave as a thrown Diagnostic, for the caller to
// catch.
Script ParseScript(const TokenStream& stream)
{
    return Parser(stream).Parse();
}

}  // namespace rc
