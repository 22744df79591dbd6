// The names a script may use without defining them: the platform's window,
// dialog and control styles and the standard command ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rc {

std::optional<std::uint32_t> BuiltInSymbol(const std::string& name);

}  // namespace rc
