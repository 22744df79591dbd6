// Folders for the file-open dialog: what one holds, and paths taken apart
// and put together. Paths are absolute and use '/' alone; ".." is taken
// back lexically, as the dialog shows the way up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace commdlg {

struct FolderListing {
    std::vector<std::string> folders;  // sorted; without "." and ".."
    std::vector<std::string> files;    // sorted; only those matching the patterns
    bool bReadable = true;             // false: the folder could not be read and shows empty

    friend bool operator==(const FolderListing&, const FolderListing&) = default;
};

// The folders and the regular files of a folder (symbolic links count as
// what they point to). Hidden names, those that start with a dot, are left
// out, and so are devices, pipes and sockets, which are no pictures.
FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns);

// The process's current folder; "/" when it cannot be had (it was removed).
std::string CurrentFolder();
// An absolute path with "." and empty parts dropped and ".." taken back.
std::string NormalizePath(std::string_view path);
// A path typed or given relative to `folder`, or absolute.
std::string ResolvePath(const std::string& folder, std::string_view path);
std::string ParentFolder(const std::string& folder);
std::string JoinPath(const std::string& folder, std::string_view name);
// Where the name starts in a path: after its last '/'.
std::size_t NameOffset(std::string_view path);

bool IsFolder(const std::string& path);
bool Exists(const std::string& path);

}  // namespace commdlg
