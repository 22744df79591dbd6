// File handles over POSIX descriptors. Handle values are small positive
// numbers; 0 is never handed out, so callers may treat 0 and HFILE_ERROR
// alike as a failed open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/write_watch.h"

namespace {

// Opens, reads, seeks and closes files through one table shared by the whole process, in which a
// handle is a slot index plus kFirstHandle. OpenFile finds the path, opens it read-only and stores
// the descriptor with AddDescriptor. The other calls turn the handle back into a descriptor with
// DescriptorOf and fail when it yields -1. Closed slots are used again, so a handle must not be
// kept after _lclose: it may come to name another file.
constexpr HFILE kFirstHandle = 5;  // 0-4 stand for the standard devices, never for a file
constexpr int kMaxOpenFiles = 1024;

std::vector<int>& Descriptors()
{
    static std::vector<int> descriptors;  // index = handle - kFirstHandle, -1 = free
    return descriptors;
}

int DescriptorOf(HFILE file)
{
    std::vector<int>& table = Descriptors();
    int index = file - kFirstHandle;
    // Handles below kFirstHandle, HFILE_ERROR among them, give a negative index. A free slot holds
    // -1 itself, so closed and unknown handles look the same to callers.
    if (index < 0 || index >= static_cast<int>(table.size())) return -1;
    return table[index];
}

// Takes the lowest free slot: with 5, 6 and 7 open, closing 6 makes the next open return 6. On
// HFILE_ERROR the caller still owns the descriptor.
HFILE AddDescriptor(int fd)
{
    std::vector<int>& table = Descriptors();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] < 0) {
            table[i] = fd;
            return static_cast<HFILE>(kFirstHandle + i);
        }
    }
    if (table.size() >= kMaxOpenFiles) return HFILE_ERROR;
    table.push_back(fd);
    return static_cast<HFILE>(kFirstHandle + table.size() - 1);
}

// One place a name may lead to, with what stat said of it.
struct Located {
    std::string path;  // "" when the name leads nowhere
    struct stat info {};
};

// The entry `native` names, matched case-insensitively when it does not
// exist as written. The exact name costs one stat.
Located StatEntry(const std::string& native)
{
    Located found;
    if (::stat(native.c_str(), &found.info) == 0) {
        found.path = native;
        return found;
    }
    const std::string matched = kernel::MatchPathCase(native);
    if (matched != native && ::stat(matched.c_str(), &found.info) == 0) found.path = matched;
    return found;
}

// Where a name opened for reading is found: the first regular file along the
// search order; failing that, the first entry of another kind (a directory,
// a FIFO, a device), which is reported but never opened; else nothing.
Located LocateForReading(const char* fileName)
{
    const std::string native = kernel::NativePath(fileName);
    if (native.empty()) return {};
    if (kernel::HasDirectoryPart(fileName)) return StatEntry(native);
    Located other;
    for (const std::string& directory : kernel::SearchDirectories()) {
        Located found = StatEntry(directory + "/" + native);
        if (found.path.empty()) continue;
        if (S_ISREG(found.info.st_mode)) return found;
        if (other.path.empty()) other = found;
    }
    return other;
}

// The error an entry that is not a regular file is reported with.
int NotRegularError(const struct stat& info)
{
    return S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
}

void Report(OFSTRUCT* info, const std::string& path, int error)
{
    if (!info) return;
    info->cBytes = sizeof(OFSTRUCT);
    info->fFixedDisk = 1;
    info->nErrCode = static_cast<UINT>(error);
    std::strncpy(info->szPathName, path.c_str(), kOfsPathSize - 1);
    // strncpy writes no terminator when the path fills the space it is given.
    info->szPathName[kOfsPathSize - 1] = '\0';
}

}  // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style)
{
    if (!fileName || style != OF_READ) return HFILE_ERROR;
    const Located located = LocateForReading(fileName);
    const std::string& path = located.path;
    if (path.empty()) {
        Report(info, kernel::NativePath(fileName), ENOENT);
        return HFILE_ERROR;
    }
    // A FIFO would block the open, a device would never end: only regular
    // files are opened.
    if (!S_ISREG(located.info.st_mode)) {
        Report(info, path, NotRegularError(located.info));
        return HFILE_ERROR;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Report(info, path, errno);
        return HFILE_ERROR;
    }
    Report(info, path, 0);
    const HFILE file = AddDescriptor(fd);
    if (file == HFILE_ERROR) ::close(fd);
    return file;
}

LONG _lread(HFILE file, void* buffer, DWORD bytes)
{
    int fd = DescriptorOf(file);
    if (fd < 0 || (!buffer && bytes)) return -1;
    if (bytes > 0x7FFFFFFFu) bytes = 0x7FFFFFFFu;
    // The system's write into a read-only page would fail, not fault.
    kernel::EndWatchesOn(buffer, bytes);
    DWORD done = 0;
    while (done < bytes) {
        ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, bytes - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<LONG>(done) : -1;
        }
        if (got == 0) break;
        done += static_cast<DWORD>(got);
    }
    return static_cast<LONG>(done);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    int fd = DescriptorOf(file);
    if (fd < 0) return -1;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t position = ::lseek(fd, offset, whence);
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    return static_cast<LONG>(position);
}

FileIdentity FileIdentityOf(const struct stat& info)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    identity.regular = S_ISREG(info.st_mode);
    return identity;
}

BOOL GetFileIdentity(HFILE file, FileIdentity* identity)
{
    const int fd = DescriptorOf(file);
    struct stat info;
    if (fd < 0 || !identity || ::fstat(fd, &info) != 0) return FALSE;
    *identity = FileIdentityOf(info);
    return TRUE;
}

BOOL FindFileIdentity(LPCSTR fileName, FileIdentity* identity)
{
    if (!fileName || !identity) return FALSE;
    const Located located = LocateForReading(fileName);
    if (located.path.empty()) return FALSE;
    *identity = FileIdentityOf(located.info);
    return TRUE;
}

HFILE _lclose(HFILE file)
{
    int fd = DescriptorOf(file);
    if (fd < 0) return HFILE_ERROR;
    // DescriptorOf has proved the index valid. Freeing the slot makes a second _lclose fail
    // instead of closing a descriptor number that may be in use again.
    Descriptors()[file - kFirstHandle] = -1;
    ::close(fd);
    return 0;
}
