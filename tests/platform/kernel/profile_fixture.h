// Helpers for the tests that put private profiles under faults: what stands
// at a path (kind, bytes, link target), and the temporary files of saves.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace profile_test {

// Everything a save could have changed about one path.
struct PathState {
    int kind = 0;         // S_IFMT bits of lstat, 0 when nothing is there
    unsigned mode = 0;    // permission bits
    std::string bytes;    // the content of a regular file
    std::string linksTo;  // the target of a symbolic link
    friend bool operator==(const PathState&, const PathState&) = default;
};

inline PathState StateOf(const std::string& path)
{
    PathState state;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return state;
    state.kind = static_cast<int>(info.st_mode & S_IFMT);
    state.mode = info.st_mode & 07777;
    if (S_ISREG(info.st_mode)) state.bytes = testing_support::ReadFile(path);
    if (S_ISLNK(info.st_mode)) state.linksTo = std::filesystem::read_symlink(path).string();
    return state;
}

// Names in the folder that a save left besides the ones expected to be there.
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Names in the folder that look like a save's temporary file.
inline std::vector<std::string> TemporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : NamesIn(folder))
        if (name.find(".save-") != std::string::npos) found.push_back(name);
    return found;
}

// A test name made of the letters and digits of a case's name.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string name;
        bool upper = true;
        for (const char* p = info.param.name; *p; ++p) {
            if (!std::isalnum(static_cast<unsigned char>(*p))) {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        }
        return name;
    }
};

}  // namespace profile_test
