// The converter's output file: the target found through symbolic links, the
// kinds of file refused, and the replacement through a temporary file.
#include "tools/convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int kLinkHops = 40;

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ReadLink(const std::string& link)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return "";
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// Why an existing file of this kind cannot be replaced, or "".
std::string RefusalFor(const std::string& path, const struct stat& status)
{
    if (S_ISDIR(status.st_mode)) return "it is a directory";
    if (S_ISFIFO(status.st_mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "it is a device, not a regular file";
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    // Nobody may write it: refused even where the super-user could.
    if ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return "the file is read-only";
    return "";
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// A new file beside `target` with the mode (and owner) the target has, or
// the mode a plain create would give. `replacing` tells whether there was a
// target.
int CreateTemporary(const std::string& target, std::string& temporary, bool& replacing)
{
    std::string name = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return -1;
    temporary = name;
    struct stat status {};
    replacing = ::stat(target.c_str(), &status) == 0;
    if (replacing) {
        ::fchmod(fd, status.st_mode & 07777);
        if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
            // Only the super-user may give a file away; the file stays ours.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

}  // namespace

std::string FindOutputTarget(const std::string& path, std::string& error)
{
    std::string target = path;
    for (int hop = 0; hop <= kLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0) {
            error = errno == ENOENT ? "" : std::strerror(errno);
            return target;  // a new file
        }
        if (!S_ISLNK(status.st_mode)) {
            struct stat followed {};
            error = ::stat(target.c_str(), &followed) == 0 ? RefusalFor(target, followed) : std::strerror(errno);
            return target;
        }
        const std::string next = ReadLink(target);
        if (next.empty()) {
            error = "its symbolic link cannot be read";
            return target;
        }
        target = next[0] == '/' ? next : Folder(target) + "/" + next;
    }
    error = "too many symbolic links";
    return target;
}

std::string ReplaceFile(const std::string& target, const std::vector<std::pair<const void*, std::size_t>>& parts)
{
    std::string temporary;
    bool replacing = false;
    const int fd = CreateTemporary(target, temporary, replacing);
    if (fd < 0) return std::strerror(errno);
    bool written = true;
    for (const auto& [data, size] : parts)
        written = written && WriteAll(fd, data, size);
    // An old file is only renamed over once the new one is on the disk, so
    // that a crash cannot leave neither. A new file has nothing to lose and
    // is not waited for.
    written = written && (!replacing || ::fsync(fd) == 0);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return "";
    if (written) error = errno;
    ::unlink(temporary.c_str());
    return std::strerror(error);
}
