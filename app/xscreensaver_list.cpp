// Editing the "programs:" list of ~/.xscreensaver. The resource is one value
// over many lines: each line but the last ends in a backslash, and the
// entries are parted by the two characters "\n". The list is written back
// in the layout XScreenSaver writes it in, one entry a line.
#include "app/xscreensaver_list.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"

namespace xscreensaver_list {

namespace {

constexpr char kSystemDefaults[] = "/etc/X11/app-defaults/XScreenSaver";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Where the resource starts and how many lines it takes.
struct Resource {
    std::size_t first = 0;
    std::size_t count = 0;
};

std::optional<Resource> FindPrograms(const std::vector<std::string>& lines, const std::string& name)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Trimmed(lines[i]).rfind(name, 0) != 0) continue;
        std::size_t last = i;
        while (lines[last].ends_with('\\') && last + 1 < lines.size())
            ++last;
        return Resource{i, last - i + 1};
    }
    return std::nullopt;
}

// The entries of the list, each as it stands between the "\n"s.
std::vector<std::string> Entries(const std::vector<std::string>& lines, const Resource& resource,
                                 const std::string& name)
{
    std::string value;
    for (std::size_t i = resource.first; i < resource.first + resource.count; ++i) {
        std::string line = lines[i];
        if (i == resource.first) line = Trimmed(line).substr(name.size());
        if (line.ends_with('\\')) line.pop_back();
        value += line;
    }
    std::vector<std::string> entries;
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t end = value.find("\\n", at);
        const std::string entry = Trimmed(value.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (!entry.empty()) entries.push_back(entry);
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return entries;
}

// Whether the entry runs quirlo: after a "-" that turns it off, a visual's
// name ("GL:") and a quoted title, the command's first word.
bool IsQuirlo(std::string entry)
{
    entry = Trimmed(entry);
    if (entry.starts_with('-')) entry = Trimmed(entry.substr(1));
    const std::size_t colon = entry.find(':');
    if (colon != std::string::npos && entry.find_first_of(" \t\"") > colon) entry = Trimmed(entry.substr(colon + 1));
    if (entry.starts_with('"')) {
        const std::size_t close = entry.find('"', 1);
        entry = close == std::string::npos ? std::string() : Trimmed(entry.substr(close + 1));
    }
    const std::string command = entry.substr(0, entry.find_first_of(" \t"));
    return command == "quirlo" || command.ends_with("/quirlo");
}

std::string ListText(const std::vector<std::string>& entries)
{
    std::string text = "programs:\t\t\t\t\t\t\t\t      \\\n";
    // An entry that is turned off keeps its "-" at the start of the line.
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (entries[i].starts_with('-') ? "" : "\t\t\t\t") + entries[i] +
                (i + 1 < entries.size() ? "\t\t\t\t    \\n\\\n" : "\t\t\t\t    \\n\n");
    return text;
}

// The file with its list replaced by `entries`.
std::string Replaced(const std::vector<std::string>& lines, const Resource& resource,
                     const std::vector<std::string>& entries)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == resource.first) text += ListText(entries);
        if (i >= resource.first && i < resource.first + resource.count) continue;
        text += lines[i] + "\n";
    }
    return text;
}

std::optional<std::string> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Why the file could not be replaced, in the words of a command's message.
const char* Why(kernel::ProfileProblem problem)
{
    using kernel::ProfileProblem;
    switch (problem) {
        case ProfileProblem::NotAFile: return "it is not a regular file";
        case ProfileProblem::ReadOnly: return "it or its file system is read-only";
        case ProfileProblem::AccessDenied: return "its folder may not be written";
        case ProfileProblem::Unreplaceable: return "it cannot be replaced (immutable or append-only)";
        case ProfileProblem::ForeignLink: return "a symbolic link on its way belongs to another user";
        case ProfileProblem::DiskFull: return "the disk is full";
        default: return "writing it failed";
    }
}

// The whole file replaced in one piece; a message and false when it cannot be.
bool WriteWhole(const std::string& path, const std::string& text)
{
    const kernel::ProfileProblem problem = kernel::ReplaceWholeFile(path, text);
    if (problem == kernel::ProfileProblem::None) return true;
    std::fprintf(stderr, "quirlo: %s cannot be written: %s\n", path.c_str(), Why(problem));
    return false;
}

std::optional<std::string> UserFilePath()
{
    const std::string home = kernel::HomeDirectory();
    if (home.empty()) return std::nullopt;
    return home + "/.xscreensaver";
}

}  // namespace

std::optional<std::string> WithQuirlo(const std::string& userFile)
{
    const std::vector<std::string> lines = Lines(userFile);
    const std::optional<Resource> resource = FindPrograms(lines, "programs:");
    if (!resource) return std::nullopt;
    std::vector<std::string> entries{kEntry};
    for (const std::string& entry : Entries(lines, *resource, "programs:"))
        if (!IsQuirlo(entry)) entries.push_back(entry);
    return Replaced(lines, *resource, entries);
}

std::string WithoutQuirlo(const std::string& userFile)
{
    const std::vector<std::string> lines = Lines(userFile);
    const std::optional<Resource> resource = FindPrograms(lines, "programs:");
    if (!resource) return userFile;
    std::vector<std::string> entries;
    for (const std::string& entry : Entries(lines, *resource, "programs:"))
        if (!IsQuirlo(entry)) entries.push_back(entry);
    return Replaced(lines, *resource, entries);
}

std::optional<std::string> FromSystemDefaults(const std::string& appDefaults)
{
    const std::vector<std::string> lines = Lines(appDefaults);
    const std::optional<Resource> resource = FindPrograms(lines, "*programs:");
    if (!resource) return std::nullopt;
    return ListText(Entries(lines, *resource, "*programs:"));
}

namespace {

// The list of the system's defaults as a user's file holds it.
std::optional<std::string> SystemList()
{
    const std::optional<std::string> defaults = ReadWhole(kSystemDefaults);
    return defaults ? FromSystemDefaults(*defaults) : std::nullopt;
}

}  // namespace

int Add()
{
    const std::optional<std::string> path = UserFilePath();
    if (!path) {
        std::fputs("quirlo: the user has no home for ~/.xscreensaver\n", stderr);
        return 1;
    }
    const std::optional<std::string> text = ReadWhole(*path);
    std::optional<std::string> changed = text ? WithQuirlo(*text) : std::nullopt;
    if (!changed) {
        // No file, or one without a list: the list comes from the system's defaults.
        const std::optional<std::string> list = SystemList();
        if (!list) {
            std::fprintf(stderr, "quirlo: %s has no list of hacks; is XScreenSaver installed?\n", kSystemDefaults);
            return 1;
        }
        const std::string before = text ? *text : "";
        changed = WithQuirlo(before + (before.empty() || before.ends_with('\n') ? "" : "\n") + *list);
    }
    if (!changed) {
        std::fprintf(stderr, "quirlo: %s has no list of hacks\n", path->c_str());
        return 1;
    }
    if (!WriteWhole(*path, *changed)) return 1;
    std::printf("quirlo: \"%s\" is first in the programs of %s%s\n", kEntry, path->c_str(),
                text ? "" : " (made from XScreenSaver's defaults)");
    return 0;
}

int Remove()
{
    const std::optional<std::string> path = UserFilePath();
    const std::optional<std::string> text = path ? ReadWhole(*path) : std::nullopt;
    if (!text) {
        std::printf("quirlo: there is no ~/.xscreensaver, so quirlo is in no list\n");
        return 0;
    }
    if (!WriteWhole(*path, WithoutQuirlo(*text))) return 1;
    std::printf("quirlo: taken out of the programs of %s\n", path->c_str());
    return 0;
}

}  // namespace xscreensaver_list
