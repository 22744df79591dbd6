/*
 * Runs a script, given as a path or as text, through preprocessing and then parsing, and turns a
 * thrown Diagnostic into a value in the result.
 */
#include "tools/rc/compiler.h"

#include "tools/rc/parser.h"
#include "tools/rc/preprocessor.h"

namespace rc {
namespace {

template <typename Preprocess>
CompileResult Compile(Preprocess preprocess)
{
    CompileResult result;
    try {
        TokenStream stream = preprocess();
        result.script = ParseScript(stream);
    } catch (const Diagnostic& error) {
        // The script is assigned only when ParseScript returns, so after an error it is still
        // empty.
        result.error = error;
    }
    return result;
}

}  // namespace

CompileResult CompileScript(const std::string& path, const CompileOptions& options)
{
    return Compile([&] { return Preprocessor(options.includeDirectories).Run(path); });
}

CompileResult CompileScriptText(const std::string& text, const std::string& path, const CompileOptions& options)
{
    return Compile([&] { return Preprocessor(options.includeDirectories).RunText(text, path); });
}

}  // namespace rc
