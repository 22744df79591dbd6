// Mapping the program's paths onto the file system, and the search for a bare name.
#include "platform/kernel/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kernel {
namespace {

// Turns paths written with drives and backslashes into ones the file system accepts, and works out
// the folders around the program. A name goes through NativePath first, which only edits text,
// then through MatchPathCase, which reads folders to repair the case. The program's own folders
// come from ModulePath by climbing with Parent, and SearchDirectories lines them up ahead of PATH.
// Nothing is cached, so a call sees the environment and the disk as they are at that moment.
bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    // True only when both strings ended together, so "abc" and "abcd" differ.
    return *a == *b;
}

// The entry of `directory` whose name matches `name` ignoring ASCII case.
bool FindEntryIgnoringCase(const std::string& directory, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return false;
    bool matched = false;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualsIgnoringCase(entry->d_name, name.c_str())) {
            // The entry belongs to the directory stream, so the name is copied before closedir. If
            // several names differ only in case, the first one readdir returns wins.
            found = entry->d_name;
            matched = true;
            break;
        }
    }
    ::closedir(dir);
    return matched;
}

}  // namespace

// Text only: "a/b" gives "a", "/a" gives "/", "a" gives ".". The results "/" and "." are their own
// parents, which is what ends the recursion in MakeDirectories.
std::string Parent(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NativePath(const char* name)
{
    std::string path = name ? name : "";
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        // The letter is dropped, so C: and D: share one tree.
        path.erase(0, 2);
        // "C:NAME" is relative to the drive's current folder: ours is the current one.
    }
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool HasDirectoryPart(const char* name)
{
    if (!name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return true;
    return name[0] && name[1] == ':';
}

std::string MatchPathCase(const std::string& path)
{
    if (path.empty() || Exists(path)) return path;
    std::string result;
    std::string::size_type pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    // Rebuilds the path one component at a time, each looked up in the folder already matched.
    // With "/logos/A.BMP" on disk, "/LOGOS/a.bmp" grows from "/" to "/logos" to "/logos/A.BMP".
    while (pos <= path.size()) {
        std::string::size_type next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        std::string candidate = result.empty() || result == "/" ? result + part : result + "/" + part;
        if (!Exists(candidate) && part != "." && part != "..") {
            std::string found;
            std::string directory = result.empty() ? "." : result;
            // One component without a match gives back the original path, never a half-corrected
            // one.
            if (!FindEntryIgnoringCase(directory, part, found)) return path;
            candidate = result.empty() || result == "/" ? result + found : result + "/" + found;
        }
        result = candidate;
    }
    return result.empty() ? path : result;
}

std::string ModulePath()
{
    char buffer[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "quirlo";
    buffer[length] = '\0';
    return buffer;
}

std::string ProgramDirectory()
{
    return Parent(ModulePath());
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // A session started without HOME (a cron job, env -i, a daemon) still
    // has a home in the password database.
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    return {};
}

std::string WindowsDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/quirlo";
    const std::string home = HomeDirectory();
    if (home.empty()) return {};
    return home + "/.config/quirlo";
}

std::string FollowRelativePath(std::string directory, const char* relative)
{
    while (std::strncmp(relative, "../", 3) == 0 || std::strcmp(relative, "..") == 0) {
        directory = Parent(directory);
        relative += relative[2] ? 3 : 2;
    }
    if (!*relative) return directory;
    return directory == "/" ? directory + relative : directory + "/" + relative;
}

std::string SystemDirectory()
{
    // The program lies in its private folder, <prefix>/lib/<arch>/quirlo
    // when installed, <build>/lib/<arch>/quirlo in a build tree, whose top
    // holds the default pictures.
    const std::string prefix = FollowRelativePath(ProgramDirectory(), QUIRLO_PREFIX_FROM_PROGRAM);
    std::string installed = FollowRelativePath(prefix, QUIRLO_DATA_FROM_PREFIX);
    if (IsDirectory(installed)) return installed;
    return prefix;
}

std::vector<std::string> SearchDirectories()
{
    std::vector<std::string> directories = {"."};
    if (std::string windows = WindowsDirectory(); !windows.empty()) directories.push_back(windows);
    directories.push_back(SystemDirectory());
    directories.push_back(ProgramDirectory());
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        std::string::size_type pos = 0;
        while (pos <= list.size()) {
            std::string::size_type colon = list.find(':', pos);
            if (colon == std::string::npos) colon = list.size();
            std::string entry = list.substr(pos, colon - pos);
            if (!entry.empty()) directories.push_back(entry);
            pos = colon + 1;
        }
    }
    return directories;
}

bool MakeDirectories(const std::string& path)
{
    if (path.empty() || IsDirectory(path)) return true;
    std::string parent = Parent(path);
    // Parents are made first, outermost to innermost. Profile::Save reads errno after a false
    // result, so clean-up added on this path must preserve it.
    if (parent != path && !MakeDirectories(parent)) return false;
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // Another process may have made the folder since the check above, which still counts as
    // success.
    return errno == EEXIST && IsDirectory(path);
}

}  // namespace kernel
