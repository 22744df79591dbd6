// A private profile held in memory: read once, its keys looked up and
// changed there, and saved as one replacement of the whole file. The
// profile functions of kernel.h are built on it; a caller that writes many
// keys uses it directly so that they reach the file together or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kernel {

// A profile larger than this is read only up to here and never written,
// so nothing past it can be lost.
constexpr std::size_t kProfileSizeLimit = 1024 * 1024;

// Why a profile could not be saved (or read in full).
enum class ProfileProblem {
    None,
    NotAFile,      // a folder, a FIFO or a device stands where the file should be
    TooLarge,      // larger than kProfileSizeLimit
    Utf16,         // written in UTF-16, which the profile functions do not read
    CannotRead,    // the file exists but cannot be read
    ReadOnly,      // the file or its file system is read-only
    AccessDenied,  // no permission to write into its folder
    Unreplaceable, // the file cannot be replaced though its folder is writable (immutable, append-only)
    ForeignLink,   // a symbolic link on the way to the file belongs to another user
    NoHome,        // a bare name, but the user has no home to keep it in
    NoFolder,      // its folder does not exist and cannot be made
    DiskFull,      // no space left on the device (or the quota is used up)
    CannotWrite,   // any other failure while writing or replacing the file
    BadEntry,      // a name or value that cannot be kept on one line of the file
};

// Where a profile's name leads before its case is matched: the name's own
// path when it has a folder, else the Windows directory's; empty for a bare
// name when the user has no home.
std::string ProfileLocation(const char* fileName);

// Replaces the file at `path` by `text` in one piece, as a profile's save
// does: a link is followed only when it is the user's own or root's, the
// text goes to a new temporary file beside the target, flushed, renamed
// over it and the folder flushed; the old file's permissions are kept. On
// any problem the file on disk is as it was.
ProfileProblem ReplaceWholeFile(const std::string& path, const std::string& text);

class Profile {
public:
    // Reads the profile now; a name without a folder lives in the Windows
    // directory. A missing file reads as empty and can be written.
    explicit Profile(const char* fileName);
    // Reads the file at a path already mapped onto the file system
    // (ProfileLocation, its case matched).
    struct ResolvedPath {
        std::string path;
    };
    explicit Profile(ResolvedPath resolved);

    // The trimmed value of a key; nullopt when the section or key is missing.
    std::optional<std::string> Value(const char* section, const char* key) const;
    // Replaces the key where it stands, or appends it to its section (the
    // section to the file), in memory only. False, and the text unchanged,
    // for a name or value that would not read back as written: an empty
    // name or one with blanks at either end, a line break anywhere, '=' or
    // a leading ';' or '[' in a key, ']' in a section. A profile that
    // refused a value refuses to be saved, so a batch of writes is never
    // saved in part.
    bool SetValue(const char* section, const char* key, const char* value);

    // Writes the whole text to a temporary file beside the target, flushes
    // it, renames it over the target and flushes the folder. On any problem
    // the file on disk is as it was before.
    ProfileProblem Save();

    // Why the file could not be used as read: None for a good or missing file.
    ProfileProblem ReadProblem() const { return m_readProblem; }
    // The file's text as Save would write it.
    std::string Text() const;
    // Where the file is (its case matched); empty when there is nowhere.
    const std::string& Path() const { return m_path; }

private:
    struct Line {
        std::string text;    // without its line ending
        std::string ending;  // "\n", "\r\n"; for the last line also "\r" or nothing
    };

    void Read();
    void Parse(const std::string& content);
    long FindSection(const char* section) const;  // index of its header line, or -1
    std::string NewLineEnding() const;

    std::string m_path;
    std::vector<Line> m_lines;
    bool m_bByteOrderMark = false;
    ProfileProblem m_readProblem = ProfileProblem::None;
    bool m_bRefusedEntry = false;
};

}  // namespace kernel
