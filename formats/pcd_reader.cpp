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

#include "formats/pcd_rows.h"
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

// One row pair at full resolution, converted: the chroma doubled across and
// down into `spread`, then each row converted as a whole.
struct PcdPairRows {
    BYTE u0[pcd_rows::kMaxRowLength];
    BYTE v0[pcd_rows::kMaxRowLength];
    BYTE u1[pcd_rows::kMaxRowLength];
    BYTE v1[pcd_rows::kMaxRowLength];
};

// Unturned, stored row r is block row height - 1 - r and is converted in
// place. Turned, stored row r is picture column r and stored position i block
// row i, which turns the stored image a quarter turn anticlockwise; the two
// rows of a pair are converted aside and their pixels, side by side in the
// block, copied six bytes at a time.
void DecodePcdImage(const PcdImage& image, const BYTE* data, BYTE* pixels)
{
    const pcd_rows::RowConverter convert = pcd_rows::BestRowConverter();
    const DWORD length = image.layout.rowLength;
    const DWORD half = length / 2;
    const DWORD pairs = image.layout.storedRows / 2;
    const std::size_t stride = image.Stride();
    PcdPairRows chroma;
    BYTE turnedRows[2][3 * pcd_rows::kMaxRowLength];
    for (DWORD pair = 0; pair < pairs; ++pair) {
        const BYTE* group = data + static_cast<std::size_t>(pair) * image.PairBytes();
        // The last pair has no pair below and uses its own chroma once more.
        const BYTE* below = pair + 1 < pairs ? group + image.PairBytes() : group;
        pcd_rows::SpreadChroma(group + 2 * length, below + 2 * length, half, chroma.u0, chroma.u1);
        pcd_rows::SpreadChroma(group + 2 * length + half, below + 2 * length + half, half, chroma.v0, chroma.v1);
        const DWORD r = 2 * pair;
        BYTE* first = turnedRows[0];
        BYTE* second = turnedRows[1];
        if (!image.IsTurned()) {
            first = pixels + stride * (image.Height() - 1 - r);
            second = first - stride;
        }
        convert(group, chroma.u0, chroma.v0, length, first);
        convert(group + length, chroma.u1, chroma.v1, length, second);
        if (!image.IsTurned()) continue;
        BYTE* column = pixels + 3 * r;
        for (DWORD i = 0; i < length; ++i, column += stride) {
            std::memcpy(column, turnedRows[0] + 3 * i, 3);
            std::memcpy(column + 3, turnedRows[1] + 3 * i, 3);
        }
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
