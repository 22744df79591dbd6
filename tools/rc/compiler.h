// The resource compiler's entry points: a script (from a file or from text)
// through the preprocessor and the parser, to the records of its resources.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/rc/diagnostic.h"
#include "tools/rc/script.h"

namespace rc {

struct CompileOptions {
    std::vector<std::string> includeDirectories;  // searched after the including file's folder
};

struct CompileResult {
    Script script;
    std::optional<Diagnostic> error;  // the first error; the script is then incomplete
};

CompileResult CompileScript(const std::string& path, const CompileOptions& options);
// For text held in memory; `path` names it in messages and is where its
// includes and image files are looked for.
CompileResult CompileScriptText(const std::string& text, const std::string& path, const CompileOptions& options);

}  // namespace rc
