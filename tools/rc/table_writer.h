// Writes a read script as a C++ source file of constant tables in the records
// of platform/user/resource_types.h, reached through one function.
#pragma once

#include <string>

#include "tools/rc/script.h"

namespace rc {

// functionName is the accessor the file defines ("ProgramResources" for the
// program); scriptName only goes into the file's opening comment.
std::string WriteTables(const Script& script, const std::string& functionName, const std::string& scriptName);

// text as a C++ string literal; bytes outside printable ASCII become octal
// escapes, so the file reads the same whatever its compiler's source charset.
std::string CppStringLiteral(const std::string& text);

}  // namespace rc
