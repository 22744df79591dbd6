// Feeds arbitrary bytes to the GIF size query and loader as a file. A canvas
// that comes back must have the size and header the reader promises, agree
// with the size query, be unlocked, and be the only block left allocated.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/gif_reader.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

// The input lives in an anonymous memory file, opened by its /proc path.
int InputDescriptor()
{
    static const int fd = memfd_create("quirlo-gif-fuzz", 0);
    if (fd < 0) std::abort();
    return fd;
}

const std::string& InputPath()
{
    static const std::string path = "/proc/self/fd/" + std::to_string(InputDescriptor());
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = InputDescriptor();
    if (ftruncate(fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (put <= 0) std::abort();
        done += static_cast<std::size_t>(put);
    }
}

void CheckCanvas(HGLOBAL canvas, BOOL sized, const SIZE& size)
{
    if (GlobalLockCount(canvas) != 0) std::abort();
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(canvas));
    if (!header) std::abort();
    const DWORD bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8) std::abort();
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header->biWidth), bits);
    if (header->biSize != 40 || header->biClrUsed != (1u << bits) || header->biClrImportant > header->biClrUsed ||
        header->biSizeImage != stride * static_cast<std::uint64_t>(header->biHeight) ||
        GlobalSize(canvas) != header->biSizeImage + 1064u) {
        std::abort();
    }
    if (!sized || static_cast<WORD>(size.cx) != header->biWidth || static_cast<WORD>(size.cy) != header->biHeight) {
        std::abort();
    }
    GlobalUnlock(canvas);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteInput(data, size);
    const DWORD before = GlobalBlockCount();
    SIZE measured{};
    const BOOL sized = GetGifFileSize(InputPath().c_str(), &measured);
    HGLOBAL canvas = LoadGifFile(InputPath().c_str());
    if (canvas) {
        CheckCanvas(canvas, sized, measured);
        GlobalFree(canvas);
    }
    if (GlobalBlockCount() != before) std::abort();
    return 0;
}
