// KERNEL: global memory, files, private profiles, the module and a few string
// helpers. Depends on nothing but the C++ standard library.
#pragma once

#include <cstdint>

#include "platform/win16.h"

struct stat;

// ---- Global memory -------------------------------------------------------

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// The largest block GlobalAlloc hands out. A hostile picture header asking for
// more fails its allocation instead of exhausting the machine.
constexpr DWORD kGlobalBlockLimit = 256u * 1024u * 1024u;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// A block like GlobalAlloc's but not cleared first, for a caller that writes
// every byte of it before the block is read or handed on.
HGLOBAL GlobalAllocUncleared(DWORD bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);   // nonzero while the block stays locked
HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success, the handle on failure
DWORD GlobalSize(HGLOBAL block);    // 0 for an invalid handle
void hmemcpy(void* destination, const void* source, LONG bytes);

// Diagnostics for tests and leak checks: blocks alive now, and the lock count
// of one block (-1 for an invalid handle).
DWORD GlobalBlockCount();
int GlobalLockCount(HGLOBAL block);

// ---- Files ----------------------------------------------------------------

constexpr UINT OF_READ = 0x0000;

constexpr int kOfsPathSize = 128;

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    UINT nErrCode;
    BYTE reserved[4];
    char szPathName[kOfsPathSize];  // the path that was opened, cut to fit
};

// Opens a file for reading, the one style the program uses: any other style is
// refused with HFILE_ERROR. A bare name is searched for in the current
// directory, the Windows directory, the system directory, the program's
// directory and the PATH, in that order. '\' separators and a drive prefix are
// accepted, and a name that does not match exactly matches case-insensitively.
// Only regular files are opened: on failure `info->nErrCode` is ENOENT when
// the name leads nowhere, EISDIR when it names a directory and ENODEV when
// it names a FIFO, a device or a socket (none of which is opened).
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style);
LONG _lread(HFILE file, void* buffer, DWORD bytes);  // bytes read, 0 at end, -1 on error
LONG _llseek(HFILE file, LONG offset, int origin);   // new position or -1
HFILE _lclose(HFILE file);                           // 0, or HFILE_ERROR

// What tells a file apart from another file and from an earlier state of
// itself, with its size in 64 bits (beyond what _llseek reports).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::int64_t changed = 0;   // the inode's change, which no tool can set back: nanoseconds since the epoch
    bool regular = false;       // a regular file, not a directory, FIFO or device
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of an open file; FALSE for a handle that is not open.
BOOL GetFileIdentity(HFILE file, FileIdentity* identity);
// The identity of what OpenFile would find for the name, with one stat when
// the name exists as written; FALSE when it leads nowhere.
BOOL FindFileIdentity(LPCSTR fileName, FileIdentity* identity);
// The identity of the file as stat describes it.
FileIdentity FileIdentityOf(const struct stat& info);

// ---- Private profiles -----------------------------------------------------

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int bufferSize,
                            LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// ---- Module and directories ---------------------------------------------

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int bufferSize);

// ---- Strings --------------------------------------------------------------

// wsprintf knows %d %i %u %x %X %c %s with the flags
// '-' and '0', a width and the 'l' size; at most 1024 characters are written.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
int lstrcmp(LPCSTR first, LPCSTR second);
int lstrcmpi(LPCSTR first, LPCSTR second);
