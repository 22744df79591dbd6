// Photo CD image packs to 24-bit packed DIBs. Each image is stored as groups
// of two luma rows followed by the two chroma rows they share, chroma at half
// the resolution across; the decoder doubles the chroma in both directions,
// converts every pixel to red, green and blue, and writes the rows bottom-up
// or, for a picture taken upright, turned a quarter turn anticlockwise. The
// image's bytes are read in one call.
#include "formats/pcd_reader.h"

#include <cstring>
#include <memory>
#include <new>

#include "formats/pcd_color.h"
#include "formats/picture_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr LONG kSignatureAt = 2048;
constexpr char kSignature[] = "PCD_IPI";
constexpr DWORD kSignatureSize = sizeof(kSignature) - 1;
constexpr LONG kOrientationAt = 194635;
constexpr BYTE kTurnBits = 3;
constexpr LONG kPelsPerMeter = 2953;  // about 75 dots per inch

struct PcdResolution {
    WORD rowLength;   // luma samples per stored row
    WORD storedRows;  // always even: rows come in pairs sharing one chroma row pair
    LONG dataOffset;
};
constexpr PcdResolution kResolutions[] = {{192, 128, 8192}, {384, 256, 47104}, {768, 512, 196608}};
constexpr int kResolutionCount = sizeof(kResolutions) / sizeof(kResolutions[0]);

// One size query's or load's view of the file.
struct PcdImage {
    HFILE hFile = HFILE_ERROR;
    PcdResolution layout{};
    BYTE byOrientation = 0;

    bool IsTurned() const { return (byOrientation & kTurnBits) != 0; }
    WORD Width() const { return IsTurned() ? layout.storedRows : layout.rowLength; }
    WORD Height() const { return IsTurned() ? layout.rowLength : layout.storedRows; }
    DWORD Stride() const { return static_cast<DWORD>(DibRowStride(Width(), 24)); }
    // Two luma rows and two chroma rows of half the length: three rows' worth a pair.
    DWORD PairBytes() const { return 3u * layout.rowLength; }
    DWORD DataBytes() const { return PairBytes() * (layout.storedRows / 2); }
};

// The block is not cleared first: each pixel is written, and no row ends in
// padding bytes, turned or not.
constexpr bool HasNoRowPadding()
{
    for (const PcdResolution& resolution : kResolutions) {
        if (DibRowStride(resolution.rowLength, 24) != 3u * resolution.rowLength) return false;
        if (DibRowStride(resolution.storedRows, 24) != 3u * resolution.storedRows) return false;
    }
    return true;
}

bool ReadAt(HFILE file, LONG offset, void* destination, DWORD count)
{
    return _llseek(file, offset, 0) == offset && _lread(file, destination, count) == static_cast<LONG>(count);
}

bool HasSignature(HFILE file)
{
    char signature[kSignatureSize];
    return ReadAt(file, kSignatureAt, signature, kSignatureSize) &&
           std::memcmp(signature, kSignature, kSignatureSize) == 0;
}

// Checks the resolution, opens the file, checks the signature and reads the
// orientation byte; on success the file stays open.
bool OpenPcdImage(LPCSTR path, int resolution, PcdImage& image, PictureProblem& problem)
{
    if (resolution < 0 || resolution >= kResolutionCount) {
        problem = PictureProblem::Unsupported;
        return false;
    }
    image.layout = kResolutions[resolution];
    image.hFile = OpenPictureFile(path, &problem);
    if (image.hFile == HFILE_ERROR) return false;
    if (!HasSignature(image.hFile)) {
        problem = PictureProblem::NotAPicture;
    } else if (!ReadAt(image.hFile, kOrientationAt, &image.byOrientation, 1)) {
        problem = PictureProblem::EndsInsideData;
    } else {
        return true;
    }
    _lclose(image.hFile);
    image.hFile = HFILE_ERROR;
    return false;
}

// Doubles one row pair's chroma across and down and converts its pixels.
// `c1`, `c2` are this pair's chroma rows, `n1`, `n2` those of the pair
// below; the odd samples average their neighbours (the last one is
// repeated) and the second row averages with the pair below, dropping
// remainders. `first` and `second` receive pixel i of the two rows at
// `step` bytes apart from one pixel to the next.
void ConvertPcdRowPair(const CPcdColorConverter& converter, const BYTE* y0, const BYTE* y1, const BYTE* c1, const BYTE* c2,
                       const BYTE* n1, const BYTE* n2, DWORD half, BYTE* first, BYTE* second, std::ptrdiff_t step)
{
    // A copy of its own: the pixel stores go through byte pointers, which
    // could otherwise point into the converter and make it be read anew.
    const CPcdColorConverter colors = converter;
    for (DWORD j = 0; j < half; ++j) {
        const DWORD k = j + 1 < half ? j + 1 : j;
        const BYTE u0Even = c1[j];
        const BYTE v0Even = c2[j];
        const BYTE u0Odd = static_cast<BYTE>((c1[j] + c1[k]) / 2);
        const BYTE v0Odd = static_cast<BYTE>((c2[j] + c2[k]) / 2);
        const BYTE u1Even = static_cast<BYTE>((c1[j] + n1[j]) / 2);
        const BYTE v1Even = static_cast<BYTE>((c2[j] + n2[j]) / 2);
        const BYTE u1Odd = static_cast<BYTE>((c1[j] + c1[k] + n1[j] + n1[k]) / 4);
        const BYTE v1Odd = static_cast<BYTE>((c2[j] + c2[k] + n2[j] + n2[k]) / 4);
        colors.Convert(y0[2 * j], u0Even, v0Even, first);
        colors.Convert(y1[2 * j], u1Even, v1Even, second);
        colors.Convert(y0[2 * j + 1], u0Odd, v0Odd, first + step);
        colors.Convert(y1[2 * j + 1], u1Odd, v1Odd, second + step);
        first += 2 * step;
        second += 2 * step;
    }
}

// Unturned, stored row r is block row height - 1 - r. Turned, stored row r is
// picture column r and stored position i block row i, which turns the stored
// image a quarter turn anticlockwise.
void DecodePcdImage(const PcdImage& image, const BYTE* data, BYTE* pixels)
{
    const CPcdColorConverter colors;
    const DWORD length = image.layout.rowLength;
    const DWORD half = length / 2;
    const DWORD pairs = image.layout.storedRows / 2;
    const std::ptrdiff_t stride = image.Stride();
    for (DWORD pair = 0; pair < pairs; ++pair) {
        const BYTE* group = data + static_cast<std::size_t>(pair) * image.PairBytes();
        // The last pair has no pair below and uses its own chroma once more.
        const BYTE* below = pair + 1 < pairs ? group + image.PairBytes() : group;
        const DWORD r = 2 * pair;
        BYTE* first;
        BYTE* second;
        std::ptrdiff_t step;
        if (image.IsTurned()) {
            first = pixels + 3 * r;
            second = first + 3;
            step = stride;
        } else {
            first = pixels + stride * (image.Height() - 1 - r);
            second = first - stride;
            step = 3;
        }
        ConvertPcdRowPair(colors, group, group + length, group + 2 * length, group + 2 * length + half,
                          below + 2 * length, below + 2 * length + half, half, first, second, step);
    }
}

// The block for the open file, or 0 with the reason in `problem`.
HGLOBAL BuildPcdDib(const PcdImage& image, PictureProblem& problem)
{
    const DWORD dataBytes = image.DataBytes();
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[dataBytes]);
    if (!data) {
        problem = PictureProblem::TooLarge;
        return nullptr;
    }
    if (!ReadAt(image.hFile, image.layout.dataOffset, data.get(), dataBytes)) {
        problem = PictureProblem::EndsInsideData;
        return nullptr;
    }
    static_assert(HasNoRowPadding());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + image.Stride() * image.Height());
    auto* header = block ? static_cast<BITMAPINFOHEADER*>(GlobalLock(block)) : nullptr;
    if (!header) {
        if (block) GlobalFree(block);
        problem = PictureProblem::TooLarge;
        return nullptr;
    }
    *header = MakeDibHeader(image.Width(), image.Height(), 24, 0, kPelsPerMeter);
    DecodePcdImage(image, data.get(), reinterpret_cast<BYTE*>(header + 1));
    GlobalUnlock(block);
    problem = PictureProblem::None;
    return block;
}

}  // namespace

BOOL IsPcdFile(LPCSTR path)
{
    const HFILE file = OpenPictureFile(path, nullptr);
    if (file == HFILE_ERROR) return FALSE;
    const bool signed_ = HasSignature(file);
    _lclose(file);
    return signed_ ? TRUE : FALSE;
}

BOOL GetPcdFileSize(LPCSTR path, SIZE* size, int resolution)
{
    PcdImage image;
    PictureProblem problem = PictureProblem::None;
    if (!size || !OpenPcdImage(path, resolution, image, problem)) return FALSE;
    _lclose(image.hFile);
    size->cx = static_cast<std::int16_t>(image.Width());
    size->cy = static_cast<std::int16_t>(image.Height());
    return TRUE;
}

HGLOBAL LoadPcdFile(LPCSTR path, int resolution, PictureProblem* problem)
{
    PcdImage image;
    PictureProblem found = PictureProblem::None;
    HGLOBAL block = nullptr;
    if (OpenPcdImage(path, resolution, image, found)) {
        block = BuildPcdDib(image, found);
        _lclose(image.hFile);
    }
    SetPictureProblem(problem, found);
    return block;
}
