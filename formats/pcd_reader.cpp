// Photo CD image packs to 24-bit packed DIBs. Each image is stored as groups
// of two luma rows followed by the two chroma rows they share, chroma at half
// the resolution across; the decoder doubles the chroma in both directions,
// converts every pixel to red, green and blue, and writes the rows bottom-up
// or, for a picture taken upright, turned a quarter turn anticlockwise. The
// image's samples are converted straight from the file's bytes.
#include "formats/pcd_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "formats/pcd_rows.h"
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
constexpr DWORD kMaxStoredRows = 512;
static_assert(kResolutions[kResolutionCount - 1].storedRows == kMaxStoredRows);

// One size query's or load's view of the file.
struct PcdImage {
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

bool HasSignature(CPictureInput& file)
{
    char signature[kSignatureSize];
    return file.ReadAt(kSignatureAt, signature, kSignatureSize) &&
           std::memcmp(signature, kSignature, kSignatureSize) == 0;
}

// Checks the resolution and the signature and reads the orientation byte.
bool OpenPcdImage(CPictureInput& file, int resolution, PcdImage& image, PictureProblem& problem)
{
    if (resolution < 0 || resolution >= kResolutionCount) {
        problem = PictureProblem::Unsupported;
        return false;
    }
    image.layout = kResolutions[resolution];
    if (!HasSignature(file)) {
        problem = PictureProblem::NotAPicture;
        return false;
    }
    if (!file.ReadAt(kOrientationAt, &image.byOrientation, 1)) {
        problem = PictureProblem::EndsInsideData;
        return false;
    }
    return true;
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

// A turned picture is converted a band of stored columns at a time, turned
// into rows here first: luma columns, and the chroma columns between them.
// Each band also keeps the last chroma column of the band before and its two
// luma columns, whose pair could not be converted before this band's first
// chroma column, the one after it, was there.
constexpr DWORD kTurnedBandColumns = 128;
constexpr DWORD kMaxPairs = kMaxStoredRows / 2;
struct PcdTurnedBand {
    BYTE luma[(kTurnedBandColumns + 2) * kMaxStoredRows];
    BYTE chromaU[(kTurnedBandColumns / 2 + 1) * kMaxPairs];
    BYTE chromaV[(kTurnedBandColumns / 2 + 1) * kMaxPairs];
};

// While pair k of `pairsInBand` is converted, asks for a share of the next
// band's samples, from luma column `nextFirst` on: the band's columns are
// far apart in memory and would otherwise be waited for one by one.
void PrefetchNextBand(const BYTE* const* lumaRows, const BYTE* const* uRows, const BYTE* const* vRows, DWORD storedRows,
                      DWORD nextFirst, DWORD k, DWORD pairsInBand)
{
    const DWORD share = (storedRows + pairsInBand - 1) / pairsInBand;
    for (DWORD r = k * share; r < (k + 1) * share && r < storedRows; ++r) {
        for (DWORD c = 0; c < kTurnedBandColumns; c += 64)
            __builtin_prefetch(lumaRows[r] + nextFirst + c, 0, 2);
        if (r < storedRows / 2) {
            __builtin_prefetch(uRows[r] + nextFirst / 2, 0, 2);
            __builtin_prefetch(vRows[r] + nextFirst / 2, 0, 2);
        }
    }
}

// Turned, stored row r is picture column r and stored position i block row i,
// which turns the stored image a quarter turn anticlockwise. Stored positions
// 2j and 2j + 1, turned into rows, make a row pair like any other, whose
// chroma is chroma column j with column j + 1 below it; they go straight into
// block rows 2j and 2j + 1.
void DecodeTurned(const PcdImage& image, const BYTE* data, BYTE* pixels, PcdTurnedBand& band)
{
    const DWORD length = image.layout.rowLength;
    const DWORD storedRows = image.layout.storedRows;
    const DWORD pairs = storedRows / 2;
    const pcd_rows::RowLoops& loops = pcd_rows::BestRowLoops();
    const BYTE* lumaRows[kMaxStoredRows];
    const BYTE* uRows[kMaxPairs];
    const BYTE* vRows[kMaxPairs];
    for (DWORD r = 0; r < storedRows; ++r)
        lumaRows[r] = data + static_cast<std::size_t>(r / 2) * image.PairBytes() + (r % 2) * length;
    for (DWORD p = 0; p < pairs; ++p) {
        uRows[p] = data + static_cast<std::size_t>(p) * image.PairBytes() + 2 * length;
        vRows[p] = uRows[p] + length / 2;
    }
    // Band rows: chroma row k (row 0 the kept one) goes with luma rows 2k and
    // 2k + 1, and is chroma column chromaFirst - 1 + k.
    const auto convert = [&](DWORD chromaFirst, DWORD k, DWORD next) {
        const pcd_rows::PairSamples samples = {band.luma + static_cast<std::size_t>(2 * k) * storedRows,
                                               band.luma + static_cast<std::size_t>(2 * k + 1) * storedRows,
                                               band.chromaU + static_cast<std::size_t>(k) * pairs,
                                               band.chromaU + static_cast<std::size_t>(next) * pairs,
                                               band.chromaV + static_cast<std::size_t>(k) * pairs,
                                               band.chromaV + static_cast<std::size_t>(next) * pairs};
        BYTE* row = pixels + image.Stride() * 2 * (chromaFirst - 1 + k);
        loops.convertPair(samples, pairs, row, row + image.Stride());
    };
    for (DWORD first = 0; first < length; first += kTurnedBandColumns) {
        const DWORD width = std::min(kTurnedBandColumns, length - first);
        const DWORD chromaFirst = first / 2;
        const DWORD chromaWidth = width / 2;
        loops.transpose({lumaRows, storedRows, first, width, band.luma + 2 * storedRows, storedRows});
        loops.transpose({uRows, pairs, chromaFirst, chromaWidth, band.chromaU + pairs, pairs});
        loops.transpose({vRows, pairs, chromaFirst, chromaWidth, band.chromaV + pairs, pairs});
        const bool lastBand = first + width == length;
        for (DWORD k = first == 0 ? 1 : 0; k < chromaWidth; ++k) {
            if (!lastBand) PrefetchNextBand(lumaRows, uRows, vRows, storedRows, first + width, k, chromaWidth);
            convert(chromaFirst, k, k + 1);
        }
        if (lastBand) {
            // The last chroma column has none after it and uses its own once more.
            convert(chromaFirst, chromaWidth, chromaWidth);
        } else {
            std::memcpy(band.luma, band.luma + static_cast<std::size_t>(2 * chromaWidth) * storedRows, 2 * storedRows);
            std::memcpy(band.chromaU, band.chromaU + static_cast<std::size_t>(chromaWidth) * pairs, pairs);
            std::memcpy(band.chromaV, band.chromaV + static_cast<std::size_t>(chromaWidth) * pairs, pairs);
        }
    }
}

// The block for the file, or 0 with the reason in `problem`. A file that
// ends inside the image is refused before anything is allocated.
HGLOBAL BuildPcdDib(CPictureInput& file, const PcdImage& image, const PictureRequest& request,
                    PictureProblem& problem)
{
    static_assert(HasNoRowPadding());
    const DWORD blockBytes = sizeof(BITMAPINFOHEADER) + image.Stride() * image.Height();
    if (static_cast<std::uint64_t>(image.layout.dataOffset) + image.DataBytes() > file.Length()) {
        problem = PictureProblem::EndsInsideData;
        return nullptr;
    }
    if (!FitsBlockLimit(blockBytes, request)) {
        problem = PictureProblem::TooLarge;
        return nullptr;
    }
    if (request.sizeOnly) return nullptr;
    const BYTE* data = file.Bytes() + image.layout.dataOffset;
    std::unique_ptr<PcdTurnedBand> band(image.IsTurned() ? new (std::nothrow) PcdTurnedBand : nullptr);
    HGLOBAL block = band || !image.IsTurned() ? GlobalAllocUncleared(blockBytes) : nullptr;
    auto* header = block ? static_cast<BITMAPINFOHEADER*>(GlobalLock(block)) : nullptr;
    if (!header) {
        if (block) GlobalFree(block);
        problem = PictureProblem::TooLarge;
        return nullptr;
    }
    *header = MakeDibHeader(image.Width(), image.Height(), 24, 0, kPelsPerMeter);
    BYTE* const pixels = reinterpret_cast<BYTE*>(header + 1);
    if (band) {
        DecodeTurned(image, data, pixels, *band);
    } else {
        DecodeUnturned(image, data, pixels);
    }
    GlobalUnlock(block);
    problem = PictureProblem::None;
    return block;
}

}  // namespace

bool IsPcdContent(const BYTE* head, DWORD length)
{
    return length >= kSignatureAt + kSignatureSize && std::memcmp(head + kSignatureAt, kSignature, kSignatureSize) == 0;
}

PictureRead ReadPcdPicture(CPictureInput& file, const PictureRequest& request)
{
    PcdImage image;
    PictureProblem problem = PictureProblem::None;
    if (!OpenPcdImage(file, request.photoCdResolution, image, problem)) return RefusedPicture(problem);
    PictureRead read;
    read.format = "Photo CD";
    read.measured = true;
    read.width = image.Width();
    read.height = image.Height();
    read.dib = BuildPcdDib(file, image, request, problem);
    read.problem = problem;
    return read;
}

BOOL IsPcdFile(LPCSTR path)
{
    const PictureBytes file = ReadPictureHead(path, kSignatureAt + kSignatureSize);
    CPictureInput input(file);
    return file.IsRead() && HasSignature(input) ? TRUE : FALSE;
}

BOOL GetPcdFileSize(LPCSTR path, SIZE* size, int resolution)
{
    if (!size || resolution < 0 || resolution >= kResolutionCount) return FALSE;
    PictureRequest request;
    request.photoCdResolution = resolution;
    return MeasurePictureWith(path, kOrientationAt + 1, ReadPcdPicture, request, size);
}

HGLOBAL LoadPcdFile(LPCSTR path, int resolution, PictureProblem* problem)
{
    if (resolution < 0 || resolution >= kResolutionCount) {
        SetPictureProblem(problem, PictureProblem::Unsupported);
        return nullptr;
    }
    PictureRequest request;
    request.photoCdResolution = resolution;
    return LoadPictureWith(path, ReadPcdPicture, request, problem);
}
