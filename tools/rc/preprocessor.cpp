/*
 * Turns a script and the headers it includes into one flat token list. Run reads the script and
 * hands it to RunText, which clears the shared state (stream, macros, once-files) and starts
 * ProcessFile. Each file gets its own Scanner; a '#' that is first on its line goes to Directive,
 * and other tokens go through Emit, which replaces defined names and appends to m_stream. Include
 * calls ProcessFile again in the middle of the including file, so tokens land in reading order and
 * a header's macros stay defined after it.
 */
#include "tools/rc/preprocessor.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/rc/diagnostic.h"
#include "tools/rc/scanner.h"

namespace rc {
namespace {

// Deep enough for any sensible script; stops a header that includes itself.
constexpr int kIncludeDepthLimit = 32;

// An empty file counts as read, with empty text: inserting nothing marks contents as failed, not
// the input stream.
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

// Key for m_onceFiles. Two spellings such as "inc/../ids.h" and "ids.h" give one key, and a path
// that does not exist still gets one, which a name passed to RunText may need.
std::string Identity(const std::string& path)
{
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::string DirectoryOf(const std::string& path)
{
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> includeDirectories)
    : m_includeDirectories(std::move(includeDirectories))
{
}

TokenStream Preprocessor::Run(const std::string& path)
{
    std::string text;
    if (!ReadText(path, text)) throw Diagnostic{path, 0, "cannot read the script"};
    return RunText(text, path);
}

TokenStream Preprocessor::RunText(const std::string& text, const std::string& path)
{
    // Include directories are kept, but nothing else carries over from an earlier run. The stream
    // must be replaced here because the last return moved it out.
    m_stream = TokenStream{};
    m_macros.clear();
    m_onceFiles.clear();
    ProcessFile(path, text, 0);
    Token end;
    end.kind = TokenKind::End;
    end.file = 0;
    end.line = m_stream.tokens.empty() ? 1 : m_stream.tokens.back().line;
    // An error at the end of the script is reported where the script ends,
    // not in the last header it included.
    for (auto it = m_stream.tokens.rbegin(); it != m_stream.tokens.rend(); ++it) {
        // Index 0 is the script, since ProcessFile registers it first. Tokens from a macro used in
        // the script count too, because Emit gives them the place of use.
        if (it->file == 0) {
            end.line = it->line;
            break;
        }
    }
    m_stream.tokens.push_back(end);
    return std::move(m_stream);
}

void Preprocessor::ProcessFile(const std::string& path, const std::string& text, int depth)
{
    // The index is taken before the push so that it names this entry. A header read twice gets two
    // entries.
    int file = static_cast<int>(m_stream.files.size());
    m_stream.files.push_back(path);
    m_stream.dependencies.push_back(path);
    Scanner scanner(text, file, path);
    for (;;) {
        Token token = scanner.Next(false);
        if (token.kind == TokenKind::End) return;
        // A '#' further along a line is passed on as an ordinary token. The position must be asked
        // before the scanner reads on.
        if (token.IsPunctuator("#") && scanner.LastWasFirstOnLine()) {
            Directive(scanner, token, path, depth);
            continue;
        }
        std::set<std::string> expanding;
        Emit(token, expanding, token);
    }
}

// Reads the rest of the line from the caller's scanner. Each read stops in front of the line
// break, so ProcessFile goes on with the next line. Names here come straight from the scanner and
// are not replaced, which lets #undef and a second #define see the name itself.
void Preprocessor::Directive(Scanner& scanner, const Token& hash, const std::string& path, int depth)
{
    Token name = scanner.Next(true);
    if (name.kind == TokenKind::End) return;  // a lone '#' is allowed, as in C
    if (name.kind != TokenKind::Identifier) scanner.Fail("expected a directive name after '#'", hash.line);
    if (name.text == "define") {
        Define(scanner, hash);
    } else if (name.text == "undef") {
        Token target = scanner.Next(true);
        if (target.kind != TokenKind::Identifier) scanner.Fail("#undef expects a name", hash.line);
        m_macros.erase(target.text);
        scanner.ExpectEndOfLine();
    } else if (name.text == "include") {
        Include(scanner, hash, path, depth);
    } else if (name.text == "pragma") {
        Token what = scanner.Next(true);
        if (what.IsKeyword("once")) m_onceFiles.insert(Identity(path));
        // The rest of the line is still scanned as tokens, so a character the scanner does not
        // know fails here too.
        while (what.kind != TokenKind::End)
            what = scanner.Next(true);
    } else {
        scanner.Fail("unsupported directive '#" + name.text + "'", hash.line);
    }
}

void Preprocessor::Define(Scanner& scanner, const Token& hash)
{
    Token name = scanner.Next(true);
    if (name.kind != TokenKind::Identifier) scanner.Fail("#define expects a name", hash.line);
    std::vector<Token> body;
    for (Token token = scanner.Next(true); token.kind != TokenKind::End; token = scanner.Next(true)) {
        // Only a parenthesis that touches the name starts a parameter list: "F(x)" is refused,
        // while "F (1+2)" defines F as (1+2).
        if (body.empty() && token.IsPunctuator("(") && !token.spaceBefore)
            scanner.Fail("macros with parameters are not supported ('" + name.text + "')", hash.line);
        body.push_back(token);
    }
    // The body is stored unreplaced and looked up at each use, so "#define A B" followed by
    // "#define B 5" makes A yield 5. A repeated definition replaces the old one, and an empty body
    // makes the name vanish.
    m_macros[name.text] = std::move(body);
}

void Preprocessor::Include(Scanner& scanner, const Token& hash, const std::string& path, int depth)
{
    bool quoted = false;
    // The name must be read raw; Next would treat it as a string and resolve the backslashes in it
    // as escapes.
    std::string name = scanner.IncludeName(quoted);
    scanner.ExpectEndOfLine();
    // Only the quoted form looks beside the including file first, as in C.
    std::string found = FindInclude(name, path, quoted);
    if (found.empty()) scanner.Fail("cannot find include file '" + name + "'", hash.line);
    if (m_onceFiles.count(Identity(found))) return;
    // The script has depth 0, so depth 31 is the deepest a header can have. The once check comes
    // first, so a header marked that way may include itself.
    if (depth + 1 >= kIncludeDepthLimit) scanner.Fail("includes nested too deeply at '" + name + "'", hash.line);
    std::string text;
    if (!ReadText(found, text)) scanner.Fail("cannot read include file '" + found + "'", hash.line);
    ProcessFile(found, text, depth + 1);
}

// Returns the first match, or an empty string when there is none. Backslashes are accepted as
// separators, and an absolute name is not searched for in any directory.
std::string Preprocessor::FindInclude(const std::string& name, const std::string& includingPath, bool quoted) const
{
    std::string native = name;
    for (char& c : native)
        if (c == '\\') c = '/';
    if (std::filesystem::path(native).is_absolute()) return IsRegularFile(native) ? native : std::string();
    if (quoted) {
        std::string beside = (std::filesystem::path(DirectoryOf(includingPath)) / native).string();
        if (IsRegularFile(beside)) return beside;
    }
    for (const std::string& directory : m_includeDirectories) {
        std::string candidate = (std::filesystem::path(directory) / native).string();
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

void Preprocessor::Emit(const Token& token, std::set<std::string>& expanding, const Token& site)
{
    auto macro = token.kind == TokenKind::Identifier ? m_macros.find(token.text) : m_macros.end();
    // A name is not replaced inside its own replacement, so a definition
    // that refers to itself cannot loop.
    if (macro == m_macros.end() || expanding.count(token.text)) {
        // The token takes the place of the name in the source, not that of the #define, so
        // messages point to where the macro was used.
        Token placed = token;
        placed.file = site.file;
        placed.line = site.line;
        m_stream.tokens.push_back(placed);
        return;
    }
    // With "#define A A | 4", A enters the set, the inner A is emitted as it stands, and the
    // result is A | 4. Erasing the name afterwards lets a second use beside the first be replaced
    // again.
    expanding.insert(token.text);
    for (const Token& part : macro->second)
        Emit(part, expanding, site);
    expanding.erase(token.text);
}

}  // namespace rc
