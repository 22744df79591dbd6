// Photo CD image packs to 24-bit packed DIBs. Each image is stored as groups
// of two luma rows followed by the two chroma rows they share, chroma at half
// the resolution across; the decoder doubles the chroma in both directions,
// converts every pixel to red, green and blue, and writes the rows bottom-up
// or, for a picture taken upright, turned a quarter turn anticlockwise. The
// image's bytes are read in one call.
#include "formats/pcd_reader.h"

#include <algorithm>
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

// Converts stored row pair `pair` into the rows `first` and `second`, the
// chroma doubled across and down on the way.
class CPcdPairConverter {
public:
    CPcdPairConverter(const PcdImage& image, const BYTE* data)
        : m_image(image), m_data(data), m_convertPair(pcd_rows::BestRowLoops().convertPair)
    {
    }

    void Convert(DWORD pair, BYTE* first, BYTE* second) const
    {
        const DWORD length = m_image.layout.rowLength;
        const DWORD half = length / 2;
        const BYTE* group = m_data + static_cast<std::size_t>(pair) * m_image.PairBytes();
        // The last pair has no pair below and uses its own chroma once more.
        const BYTE* below = pair + 1 < m_image.layout.storedRows / 2 ? group + m_image.PairBytes() : group;
        const pcd_rows::PairSamples samples = {group,
                                               group + length,
                                               group + 2 * length,
                                               below + 2 * length,
                                               group + 2 * length + half,
                                               below + 2 * length + half};
        m_convertPair(samples, half, first, second);
    }

private:
    const PcdImage& m_image;
    const BYTE* m_data;
    pcd_rows::PairConverter m_convertPair;
};

// Unturned, stored row r is block row height - 1 - r, converted in place.
void DecodeUnturned(const PcdImage& image, const BYTE* data, BYTE* pixels)
{
    CPcdPairConverter converter(image, data);
    const std::size_t stride = image.Stride();
    for (DWORD pair = 0; pair < image.layout.storedRows / 2; ++pair) {
        BYTE* first = pixels + stride * (image.Height() - 1 - 2 * pair);
        converter.Convert(pair, first, first - stride);
    }
}

// The stored rows a turned picture is converted in before being copied
// across. One byte beyond each row: the pixels are copied four bytes at a
// time, the next pixel's copy overwriting the fourth.
constexpr DWORD kBandPairs = 8;
struct PcdTurnedBand {
    BYTE rows[2 * kBandPairs][3 * pcd_rows::kMaxRowLength + 1];
};

// Turned, stored row r is picture column r and stored position i block row i,
// which turns the stored image a quarter turn anticlockwise. A band of stored
// rows is converted aside and then copied across, so that each block row gets
// the band's pixels in one run rather than a few bytes per pair.
void DecodeTurned(const PcdImage& image, const BYTE* data, BYTE* pixels, PcdTurnedBand& band)
{
    CPcdPairConverter converter(image, data);
    const DWORD length = image.layout.rowLength;
    const DWORD pairs = image.layout.storedRows / 2;
    const std::size_t stride = image.Stride();
    for (DWORD firstPair = 0; firstPair < pairs; firstPair += kBandPairs) {
        const DWORD bandPairs = std::min(kBandPairs, pairs - firstPair);
        for (DWORD p = 0; p < bandPairs; ++p)
            converter.Convert(firstPair + p, band.rows[2 * p], band.rows[2 * p + 1]);
        const DWORD bandRows = 2 * bandPairs;
        BYTE* run = pixels + 3 * static_cast<std::size_t>(2 * firstPair);
        for (DWORD i = 0; i < length; ++i, run += stride) {
            for (DWORD k = 0; k + 1 < bandRows; ++k)
                std::memcpy(run + 3 * k, band.rows[k] + 3 * i, 4);
            std::memcpy(run + 3 * (bandRows - 1), band.rows[bandRows - 1] + 3 * i, 3);
        }
    }
}

// `band` is needed for a turned picture only.
void DecodePcdImage(const PcdImage& image, const BYTE* data, BYTE* pixels, PcdTurnedBand* band)
{
    if (band) {
        DecodeTurned(image, data, pixels, *band);
    } else {
        DecodeUnturned(image, data, pixels);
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
    std::unique_ptr<PcdTurnedBand> band;
    if (image.IsTurned()) {
        band.reset(new (std::nothrow) PcdTurnedBand);
        if (!band) {
            problem = PictureProblem::TooLarge;
            return nullptr;
        }
    }
    static_assert(HasNoRowPadding());
    HGLOBAL block = GlobalAllocUncleared(sizeof(BITMAPINFOHEADER) + image.Stride() * image.Height());
    auto* header = block ? static_cast<BITMAPINFOHEADER*>(GlobalLock(block)) : nullptr;
    if (!header) {
        if (block) GlobalFree(block);
        problem = PictureProblem::TooLarge;
        return nullptr;
    }
    *header = MakeDibHeader(image.Width(), image.Height(), 24, 0, kPelsPerMeter);
    DecodePcdImage(image, data.get(), reinterpret_cast<BYTE*>(header + 1), band.get());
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
