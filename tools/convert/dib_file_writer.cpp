// Writing a packed DIB as a DIB file: the 14-byte file header, then the block as it stands.
#include "tools/convert/dib_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr DWORD kFileHeaderSize = 14;

void Put16(std::vector<BYTE>& bytes, unsigned value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8 & 0xFF));
}

void Put32(std::vector<BYTE>& bytes, DWORD value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Color entries before the rows: biClrUsed, or what the bit count implies
// when it is 0.
DWORD ColorCount(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed) return header.biClrUsed;
    return header.biBitCount <= 8 ? 1u << header.biBitCount : 0;
}

// The header, color table and rows the block claims must lie inside it.
bool IsWholeDib(const BITMAPINFOHEADER& header, DWORD blockSize)
{
    if (blockSize < sizeof header || header.biSize != sizeof header || header.biWidth < 0 || header.biHeight < 0) {
        return false;
    }
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), header.biBitCount);
    const std::uint64_t needed = sizeof header + 4ull * ColorCount(header) + stride * header.biHeight;
    return needed <= blockSize;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// A new file beside `path` with the permissions a plain create would give.
int CreateTemporary(const std::string& path, std::string& temporary)
{
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    int fd = ::mkstemp(name.data());
    if (fd < 0) return -1;
    temporary = name.data();
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

std::string WriteBytes(const std::string& path, const std::vector<BYTE>& fileHeader, const void* block, DWORD size)
{
    std::string temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0) return std::strerror(errno);
    bool written = WriteAll(fd, fileHeader.data(), fileHeader.size()) && WriteAll(fd, block, size);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return "";
    if (written) error = errno;
    ::unlink(temporary.c_str());
    return std::strerror(error);
}

}  // namespace

std::string WriteDibFile(HGLOBAL dib, const std::string& path)
{
    const DWORD blockSize = GlobalSize(dib);
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(dib));
    if (!block) return "the picture is not a memory block";
    BITMAPINFOHEADER header{};
    if (blockSize >= sizeof header) std::memcpy(&header, block, sizeof header);
    if (!IsWholeDib(header, blockSize)) {
        GlobalUnlock(dib);
        return "the reader returned an inconsistent picture";
    }
    std::vector<BYTE> fileHeader{'B', 'M'};
    Put32(fileHeader, kFileHeaderSize + blockSize);
    Put16(fileHeader, 0);
    Put16(fileHeader, 0);
    Put32(fileHeader, kFileHeaderSize + static_cast<DWORD>(sizeof header) + 4 * ColorCount(header));
    std::string error = WriteBytes(path, fileHeader, block, blockSize);
    GlobalUnlock(dib);
    return error;
}
