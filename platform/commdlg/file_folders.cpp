// Folders for the file-open dialog: listing one, and paths taken apart and put together.
#include "platform/commdlg/file_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/commdlg/file_names.h"

namespace commdlg {

namespace {

enum class EntryKind { Folder, File, Other };

// The kind of an entry, looking through symbolic links; what cannot be
// looked at (a dangling link) is no file to choose.
EntryKind KindOf(int folderFd, const dirent& entry)
{
    // The type readdir reports settles most entries without a further system call. Links, and
    // entries whose type the file system does not report, need the lookup below.
    switch (entry.d_type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::Other;
    }
    struct stat info {};
    // Flag 0 makes fstatat follow links, and the name is looked up relative to the open folder, so
    // no full path has to be built.
    if (fstatat(folderFd, entry.d_name, &info, 0) != 0) return EntryKind::Other;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

// Appends to the listing in directory order, leaving sorting to the caller. Returns false if
// reading stopped on an error; entries added before that stay.
bool ReadEntries(DIR* dir, const std::vector<std::string>& patterns, FolderListing& listing)
{
    const int fd = dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on every pass because KindOf may have set it.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) return errno == 0;
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        const EntryKind kind = KindOf(fd, *entry);
        if (kind == EntryKind::Folder) listing.folders.emplace_back(name);
        // Patterns apply to files alone, so folders stay reachable whatever the filter.
        if (kind == EntryKind::File && MatchesAny(name, patterns)) listing.files.emplace_back(name);
    }
}

}  // namespace

FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns)
{
    FolderListing listing;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        listing.bReadable = false;
        return listing;
    }
    // Catching the failed allocation here lets closedir still run; the partly filled listing is
    // replaced by an empty, unreadable one.
    try {
        // A folder that fails half-way shows what could be read of it.
        listing.bReadable = ReadEntries(dir, patterns, listing);
        SortNames(listing.folders);
        SortNames(listing.files);
    } catch (const std::bad_alloc&) {
        listing = FolderListing{};
        listing.bReadable = false;
    }
    closedir(dir);
    return listing;
}

std::string CurrentFolder()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        // Only ERANGE, a buffer too small, is worth another try with double the size. Growth stops
        // once a buffer above 1 MiB has failed.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

// Works on the text alone, without looking at the disk: "/a/./b//../c" becomes "/a/c". A ".." with
// nothing left to remove is ignored, so the result never climbs above "/". A relative path is
// treated as if it began at the root.
std::string NormalizePath(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return "/";
    std::string normal;
    for (std::string_view part : parts) {
        normal += '/';
        normal += part;
    }
    return normal;
}

std::string ResolvePath(const std::string& folder, std::string_view path)
{
    if (!path.empty() && path.front() == '/') return NormalizePath(path);
    return NormalizePath(folder + "/" + std::string(path));
}

std::string ParentFolder(const std::string& folder)
{
    // The parent of "/" is "/" itself.
    return NormalizePath(folder + "/..");
}

std::string JoinPath(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    // The root already ends in a slash, so this gives "/a" rather than "//a".
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// "/a/b" gives 3. A path ending in a slash gives its own length, so taking the rest as the name
// yields an empty string.
std::size_t NameOffset(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a folder counts. Any failure, including denied access,
    // reads as no folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True for folders and devices as well as regular files.
bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace commdlg
