// Reading a private profile safely and replacing it in one piece. Only a
// regular file is read, opened without blocking and only up to the size
// limit, so a FIFO or a device in its place neither hangs nor floods the
// program. A save writes a temporary file beside the target (a symbolic link
// is followed to it when the link is the user's own or root's), flushes it, renames it over the target and flushes the
// folder: whenever the process dies, the file is the old one or the new one.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/profile_cache.h"

namespace kernel {
namespace {

constexpr int kLinkHopLimit = 40;
constexpr char kTemporaryTag[] = ".save-";
constexpr std::size_t kTemporaryRandomChars = 6;  // mkstemp's XXXXXX

std::string NameOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ProfileProblem ProblemOf(int error)
{
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return ProfileProblem::DiskFull;
        case EROFS:
            return ProfileProblem::ReadOnly;
        case EACCES:
        case EPERM:
            return ProfileProblem::AccessDenied;
        case EISDIR:
            return ProfileProblem::NotAFile;
        case ENOENT:
        case ENOTDIR:
        case EEXIST:
            return ProfileProblem::NoFolder;
        default:
            return ProfileProblem::CannotWrite;
    }
}

// Reads up to `limit` bytes; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& content)
{
    char chunk[16384];
    while (content.size() < limit) {
        std::size_t want = std::min(sizeof chunk, limit - content.size());
        ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

bool WriteWhole(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// A link is followed only when it is the user's own or root's: another
// user who may write into the folder could otherwise plant one that points
// at any of our files and have the save rewrite it (the rule the kernel
// keeps for links in sticky folders).
bool IsTrustedLink(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link, or the missing name a dangling link points to). A loop or a link
// that cannot be read is NotAFile, a link of another user ForeignLink.
ProfileProblem FollowLinks(std::string path, std::string& target)
{
    for (int hop = 0; hop < kLinkHopLimit; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = path;
            return ProfileProblem::None;
        }
        if (!IsTrustedLink(info)) return ProfileProblem::ForeignLink;
        std::vector<char> link(PATH_MAX + 1);
        ssize_t length = ::readlink(path.c_str(), link.data(), link.size() - 1);
        if (length <= 0) return ProfileProblem::NotAFile;
        std::string next(link.data(), static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : Parent(path) + "/" + next;
    }
    return ProfileProblem::NotAFile;
}

bool IsWritableFolder(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// A refused replacement in a folder that may be written is the file's own
// doing: an immutable or append-only file, or a sticky folder's file of
// another user.
ProfileProblem ReplaceProblemOf(int error, const std::string& folder)
{
    if ((error == EPERM || error == EACCES) && IsWritableFolder(folder)) return ProfileProblem::Unreplaceable;
    return ProblemOf(error);
}

bool IsTemporaryOf(const std::string& entry, const std::string& prefix)
{
    return entry.size() == prefix.size() + kTemporaryRandomChars && entry.compare(0, prefix.size(), prefix) == 0;
}

// Removes the temporary files of saves that were killed before their rename.
// A save in progress holds a lock on its file, so only abandoned ones go.
void RemoveAbandonedTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return;
    while (dirent* entry = ::readdir(directory)) {
        if (!IsTemporaryOf(entry->d_name, prefix)) continue;
        int fd = ::openat(::dirfd(directory), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(directory);
}

// A new temporary file beside the target, locked against the clean-up of
// other saves; -1 with errno set on failure.
int CreateTemporary(const std::string& pattern, std::string& name)
{
    for (;;) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat info;
        // Another save's clean-up may have taken it before the lock.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            name = buffer.data();
            return fd;
        }
        ::close(fd);
    }
}

void FlushFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether a file that is there may be replaced; None when it may.
ProfileProblem ReplaceableProblem(const std::string& folder, const std::string& target, struct stat& info, bool& exists)
{
    exists = ::stat(target.c_str(), &info) == 0;
    if (!exists) return errno == ENOENT ? ProfileProblem::None : ProblemOf(errno);
    if (!S_ISREG(info.st_mode)) return ProfileProblem::NotAFile;
    // Checked on the permission bits too: they stop nobody running as root.
    if ((info.st_mode & 0222) == 0) return ProfileProblem::ReadOnly;
    if (::access(target.c_str(), W_OK) == 0) return ProfileProblem::None;
    if (errno == EACCES) return ProfileProblem::ReadOnly;
    // EPERM: an immutable file, whatever the permission bits say.
    return ReplaceProblemOf(errno, folder);
}

// A new file gets what the user's file-creation mask leaves of rw-rw-rw-.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the text to a new temporary file beside the target and renames it
// over the target, keeping the old file's permissions and, where allowed, its
// owner. On failure the temporary file is gone and the target untouched.
ProfileProblem ReplaceFile(const std::string& folder, const std::string& target, const std::string& text,
                           const struct stat* old)
{
    std::string prefix(1, '.');
    prefix.append(NameOf(target)).append(kTemporaryTag);
    RemoveAbandonedTemporaries(folder, prefix);
    std::string temporary;
    int fd = CreateTemporary(folder + "/" + prefix + "XXXXXX", temporary);
    if (fd < 0) return ProblemOf(errno);

    int error = 0;
    if (!WriteWhole(fd, text) || ::fchmod(fd, old ? (old->st_mode & 07777) : NewFileMode()) != 0) error = errno;
    if (!error && old) {
        // Giving back the old owner needs privileges; without them the file stays ours.
        [[maybe_unused]] int owned = ::fchown(fd, old->st_uid, old->st_gid);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    int renameError = 0;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) renameError = errno;
    if (error || renameError) ::unlink(temporary.c_str());
    ::close(fd);  // the lock keeps other saves' clean-up away until here
    if (error) return ProblemOf(error);
    if (renameError) return ReplaceProblemOf(renameError, folder);
    FlushFolder(folder);
    return ProfileProblem::None;
}

}  // namespace

std::string ProfileLocation(const char* fileName)
{
    if (HasDirectoryPart(fileName)) return NativePath(fileName);
    const std::string windows = WindowsDirectory();
    if (windows.empty()) return {};
    return windows + "/" + NativePath(fileName);
}

Profile::Profile(ResolvedPath resolved) : m_path(std::move(resolved.path))
{
    Read();
}

Profile::Profile(const char* fileName) : m_path(fileName && *fileName ? MatchPathCase(ProfileLocation(fileName)) : "")
{
    if (!m_path.empty())
        Read();
    else if (fileName && *fileName)
        m_readProblem = ProfileProblem::NoHome;
    else
        m_readProblem = ProfileProblem::NoFolder;
}

void Profile::Read()
{
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) m_readProblem = errno == ENOTDIR ? ProfileProblem::NoFolder : ProfileProblem::CannotRead;
        return;
    }
    struct stat info;
    std::string content;
    if (::fstat(fd, &info) != 0)
        m_readProblem = ProfileProblem::CannotRead;
    else if (!S_ISREG(info.st_mode))
        m_readProblem = ProfileProblem::NotAFile;
    else if (!ReadUpTo(fd, kProfileSizeLimit + 1, content))
        m_readProblem = ProfileProblem::CannotRead;
    ::close(fd);
    if (m_readProblem != ProfileProblem::None) return;
    if (content.size() > kProfileSizeLimit) {
        content.resize(kProfileSizeLimit);
        m_readProblem = ProfileProblem::TooLarge;
    }
    if (content.rfind("\xFF\xFE", 0) == 0 || content.rfind("\xFE\xFF", 0) == 0) {
        m_readProblem = ProfileProblem::Utf16;
        return;
    }
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) {
        m_bByteOrderMark = true;
        content.erase(0, 3);
    }
    Parse(content);
}

ProfileProblem Profile::Save()
{
    // Whatever the outcome, the reads of the file look at it again.
    ForgetReadProfiles();
    if (m_bRefusedEntry) return ProfileProblem::BadEntry;
    // A missing folder reads as a missing file; the save makes the folder.
    if (m_readProblem != ProfileProblem::None && m_readProblem != ProfileProblem::NoFolder) return m_readProblem;
    if (m_path.empty()) return ProfileProblem::NoFolder;
    return ReplaceWholeFile(m_path, Text());
}

ProfileProblem ReplaceWholeFile(const std::string& path, const std::string& text)
{
    std::string target;
    if (ProfileProblem problem = FollowLinks(path, target); problem != ProfileProblem::None) return problem;
    const std::string folder = Parent(target);
    if (!MakeDirectories(folder)) return ProblemOf(errno == EEXIST ? ENOTDIR : errno);

    struct stat old;
    bool exists = false;
    if (ProfileProblem problem = ReplaceableProblem(folder, target, old, exists); problem != ProfileProblem::None)
        return problem;
    return ReplaceFile(folder, target, text, exists ? &old : nullptr);
}

}  // namespace kernel
