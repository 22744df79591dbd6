// The part of the C preprocessor a resource script needs: #include of a header
// of ids, object-like #define and #undef, #pragma once (other pragmas are
// ignored, as the platform's compiler ignores code-page pragmas and the like).
// Comments are removed and defined names replaced, so the parser sees plain
// tokens that remember the file and line they came from.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/rc/token.h"

namespace rc {

struct TokenStream {
    std::vector<std::string> files;         // names for messages, indexed by Token::file
    std::vector<Token> tokens;              // ends with one End token
    std::vector<std::string> dependencies;  // every file read, the script first
};

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirectories);

    // Both throw a Diagnostic on the first error.
    TokenStream Run(const std::string& path);
    TokenStream RunText(const std::string& text, const std::string& path);

private:
    void ProcessFile(const std::string& path, const std::string& text, int depth);
    void Directive(class Scanner& scanner, const Token& hash, const std::string& path, int depth);
    void Define(Scanner& scanner, const Token& hash);
    void Include(Scanner& scanner, const Token& hash, const std::string& path, int depth);
    void Emit(const Token& token, std::set<std::string>& expanding, const Token& site);
    std::string FindInclude(const std::string& name, const std::string& includingPath, bool quoted) const;

    std::vector<std::string> m_includeDirectories;
    std::map<std::string, std::vector<Token>> m_macros;
    std::set<std::string> m_onceFiles;
    TokenStream m_stream;
};

}  // namespace rc
