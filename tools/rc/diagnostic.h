// The one kind of failure of the resource compiler: a message tied to a place
// in the script. It is thrown inside the compiler and caught at its entry
// points, which hand it back as a value.
#pragma once

#include <string>

namespace rc {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: message", the form editors and build logs recognise.
    std::string Format() const
    {
        if (file.empty()) return message;
        if (line <= 0) return file + ": " + message;
        return file + ":" + std::to_string(line) + ": " + message;
    }
};

}  // namespace rc
