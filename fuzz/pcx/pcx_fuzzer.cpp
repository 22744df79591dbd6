// Feeds arbitrary bytes to the PCX size query and loader as a file. Every
// loaded block must be as large as its header says, and nothing may be left
// allocated.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/pcx_reader.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

const std::string& InputPath()
{
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/quirlo-pcx-fuzz-" + std::to_string(getpid()) + ".pcx";
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

void CheckBlock(HGLOBAL block)
{
    auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header) std::abort();
    DWORD needed = sizeof(BITMAPINFOHEADER) + header->biClrUsed * sizeof(RGBQUAD) + header->biSizeImage;
    if (GlobalSize(block) < needed || header->biClrUsed != (1u << header->biBitCount)) std::abort();
    GlobalUnlock(block);
    if (GlobalLockCount(block) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteInput(data, size);
    DWORD before = GlobalBlockCount();
    SIZE measured{};
    GetPcxFileSize(InputPath().c_str(), &measured);
    HGLOBAL block = LoadPcxFile(InputPath().c_str());
    if (block) {
        CheckBlock(block);
        GlobalFree(block);
    }
    if (GlobalBlockCount() != before) std::abort();
    return 0;
}
