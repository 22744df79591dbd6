// Drives the Photo CD reader with image packs made from the fuzzer's bytes.
// A real image pack is large and only a few of its bytes matter to the
// reader, so the input is a small recipe: the resolution index, the
// orientation byte, where the file is cut off, whether the signature is
// there, and the samples that fill the image data. With bit 0 of the flags
// the rest of the input is the file itself instead.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/pcd_reader.h"
#include "fuzz/memory_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr std::size_t kSignatureAt = 2048;
constexpr std::size_t kOrientationAt = 194635;
constexpr std::size_t kFirstImageAt = 8192;
constexpr std::size_t kFullSize = 196608 + 3 * 768 * 256;  // the end of the largest image

fuzz_support::MemoryFile& Input()
{
    static fuzz_support::MemoryFile file("quirlo-pcd-fuzz");
    return file;
}

void WriteInput(const std::vector<std::uint8_t>& bytes)
{
    Input().Write(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> MakeFile(std::uint8_t flags, std::uint8_t orientation, unsigned cut,
                                   const std::uint8_t* samples, std::size_t sampleCount)
{
    std::vector<std::uint8_t> file(kFullSize, 0);
    if (sampleCount) {
        // The samples repeated over the image data: one copy, then doubling what is there.
        std::size_t filled = std::min(sampleCount, kFullSize - kFirstImageAt);
        std::memcpy(&file[kFirstImageAt], samples, filled);
        while (kFirstImageAt + filled < kFullSize) {
            std::size_t more = std::min(filled, kFullSize - kFirstImageAt - filled);
            std::memcpy(&file[kFirstImageAt + filled], &file[kFirstImageAt], more);
            filled += more;
        }
    }
    if (!(flags & 2)) std::memcpy(&file[kSignatureAt], "PCD_IPI", 7);
    file[kOrientationAt] = orientation;
    if (flags & 4) file.resize(kFullSize * cut / 65536);
    return file;
}

void CheckBlock(HGLOBAL block, const SIZE& measured)
{
    auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header) std::abort();
    if (header->biWidth != measured.cx || header->biHeight != measured.cy) std::abort();
    if (GlobalSize(block) < sizeof(BITMAPINFOHEADER) + header->biSizeImage) std::abort();
    GlobalUnlock(block);
    if (GlobalLockCount(block) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) return 0;
    const int resolution = data[0] % 5 - 1;  // -1 to 3: both neighbours of the valid indexes
    const std::uint8_t orientation = data[1];
    const unsigned cut = data[2] | (data[3] << 8);
    const std::uint8_t flags = data[4];
    if (flags & 1)
        WriteInput(std::vector<std::uint8_t>(data + 5, data + size));
    else
        WriteInput(MakeFile(flags, orientation, cut, data + 5, size - 5));

    DWORD before = GlobalBlockCount();
    IsPcdFile(Input().Path().c_str());
    SIZE measured{-1, -1};
    BOOL known = GetPcdFileSize(Input().Path().c_str(), &measured, resolution);
    HGLOBAL block = LoadPcdFile(Input().Path().c_str(), resolution);
    if (block) {
        if (!known) std::abort();
        CheckBlock(block, measured);
        GlobalFree(block);
    }
    if (GlobalBlockCount() != before) std::abort();
    return 0;
}
