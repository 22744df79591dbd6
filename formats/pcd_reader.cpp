// Photo CD image packs to 24-bit packed DIBs. Each image is stored as groups
// of two luma rows followed by the two chroma rows they share, chroma at half
// the resolution across; the decoder doubles the chroma in both directions,
// converts every pixel to red, green and blue, and writes the rows bottom-up
// or, for a picture taken upright, turned a quarter turn anticlockwise.
#include "formats/pcd_reader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr LONG kSignatureAt = 2048;
constexpr char kSignature[] = "PCD_IPI";
constexpr DWORD kSignatureSize = sizeof(kSignature) - 1;
constexpr LONG kOrientationAt = 194635;
constexpr BYTE kTurnBits = 3;
constexpr LONG kPelsPerMeter = 2953;  // about 75 dots per inch
constexpr int kMaxRowLength = 768;
constexpr int kMaxChromaLength = kMaxRowLength / 2 + 1;  // one extra sample for the last average

struct PcdResolution {
    WORD rowLength;   // luma samples per stored row
    WORD storedRows;  // always even: rows come in pairs sharing one chroma row pair
    LONG dataOffset;
};
constexpr PcdResolution kResolutions[] = {{192, 128, 8192}, {384, 256, 47104}, {768, 512, 196608}};
constexpr int kResolutionCount = sizeof(kResolutions) / sizeof(kResolutions[0]);

HFILE s_hFile = HFILE_ERROR;
int s_nResolution = 0;
WORD s_nRowLength = 0;
WORD s_nStoredRows = 0;
WORD s_nWidth = 0;
WORD s_nHeight = 0;
BYTE s_byOrientation = 0;

// The rows of one stored row pair. Chroma rows: this pair's (c1, c2) and the
// pair's below (n1, n2), each with a copy of its last sample appended.
struct PcdRowPair {
    BYTE y0[kMaxRowLength];
    BYTE y1[kMaxRowLength];
    BYTE c1[kMaxChromaLength];
    BYTE c2[kMaxChromaLength];
    BYTE n1[kMaxChromaLength];
    BYTE n2[kMaxChromaLength];
    BYTE u0[kMaxRowLength];
    BYTE v0[kMaxRowLength];
    BYTE u1[kMaxRowLength];
    BYTE v1[kMaxRowLength];
};

bool OpenPcdFile(LPCSTR path)
{
    OFSTRUCT info;
    s_hFile = OpenFile(path, &info, OF_READ);
    return s_hFile != 0 && s_hFile != HFILE_ERROR;
}

void ClosePcdFile()
{
    _lclose(s_hFile);
    s_hFile = HFILE_ERROR;
}

bool SeekPcd(LONG offset)
{
    return _llseek(s_hFile, offset, 0) != -1;
}

bool ReadPcd(void* destination, DWORD count)
{
    return _lread(s_hFile, destination, count) == static_cast<LONG>(count);
}

bool IsPcdTurned()
{
    return (s_byOrientation & kTurnBits) != 0;
}

// The picture's size for the remembered resolution and orientation byte.
void SetPcdPictureSize()
{
    const PcdResolution& resolution = kResolutions[s_nResolution];
    s_nWidth = IsPcdTurned() ? resolution.storedRows : resolution.rowLength;
    s_nHeight = IsPcdTurned() ? resolution.rowLength : resolution.storedRows;
}

// Checks the resolution and the signature, then opens the file and reads the
// orientation byte; on success the file stays open.
bool OpenPcdImage(LPCSTR path, int resolution)
{
    if (resolution < 0 || resolution >= kResolutionCount) return false;
    s_nResolution = resolution;
    if (!IsPcdFile(path)) return false;
    if (!OpenPcdFile(path)) return false;
    if (SeekPcd(kOrientationAt) && ReadPcd(&s_byOrientation, 1)) return true;
    ClosePcdFile();
    return false;
}

DWORD GetPcdStride()
{
    return static_cast<DWORD>(DibRowStride(s_nWidth, 24));
}

// Reads the luma and chroma of stored rows r and r + 1 and the chroma of the
// pair below them (for the last pair, its own chroma once more).
bool ReadPcdRowPair(int r, PcdRowPair& rows)
{
    const LONG offset = kResolutions[s_nResolution].dataOffset;
    const LONG length = s_nRowLength;
    const DWORD half = s_nRowLength / 2;
    if (!SeekPcd(offset + 3 * length * (r / 2))) return false;
    if (!ReadPcd(rows.y0, length) || !ReadPcd(rows.y1, length)) return false;
    if (!ReadPcd(rows.c1, half) || !ReadPcd(rows.c2, half)) return false;
    LONG below = r < s_nStoredRows - 2 ? (3 * ((r + 2) / 2) + 2) * length : (3 * (r / 2) + 2) * length;
    if (!SeekPcd(offset + below)) return false;
    return ReadPcd(rows.n1, half) && ReadPcd(rows.n2, half);
}

// Doubles the chroma across (the odd samples average their neighbours, the
// last one is repeated) and down (the second row averages with the pair
// below), dropping remainders.
void WidenPcdChroma(PcdRowPair& rows)
{
    const int half = s_nRowLength / 2;
    for (BYTE* chroma : {rows.c1, rows.c2, rows.n1, rows.n2})
        chroma[half] = chroma[half - 1];
    for (int j = 0; j < half; ++j) {
        rows.u0[2 * j] = rows.c1[j];
        rows.u0[2 * j + 1] = static_cast<BYTE>((rows.c1[j] + rows.c1[j + 1]) / 2);
        rows.v0[2 * j] = rows.c2[j];
        rows.v0[2 * j + 1] = static_cast<BYTE>((rows.c2[j] + rows.c2[j + 1]) / 2);
        rows.u1[2 * j] = static_cast<BYTE>((rows.c1[j] + rows.n1[j]) / 2);
        rows.u1[2 * j + 1] = static_cast<BYTE>((rows.c1[j] + rows.c1[j + 1] + rows.n1[j] + rows.n1[j + 1]) / 4);
        rows.v1[2 * j] = static_cast<BYTE>((rows.c2[j] + rows.n2[j]) / 2);
        rows.v1[2 * j + 1] = static_cast<BYTE>((rows.c2[j] + rows.c2[j + 1] + rows.n2[j] + rows.n2[j + 1]) / 4);
    }
}

// Truncates toward zero, then clamps to 0..255 (without branches: with
// photographs the clamping is taken or not from one pixel to the next).
BYTE ClampPcdComponent(double value)
{
    int truncated = static_cast<int>(value);
    return static_cast<BYTE>(std::min(std::max(truncated, 0), 255));
}

// Converts one luma-chroma sample and stores it as blue, green, red.
void ConvertPcdPixel(BYTE luma, BYTE chromaU, BYTE chromaV, BYTE* pixel)
{
    const int u = chromaU - 156;
    const int v = chromaV - 137;
    const double red = 1.3584 * luma + 1.8215 * v;
    const double green = 1.3584 * luma - 0.9271435 * v - 0.4302726 * u;
    const double blue = 1.3584 * luma + 2.2179 * u;
    pixel[0] = ClampPcdComponent(blue);
    pixel[1] = ClampPcdComponent(green);
    pixel[2] = ClampPcdComponent(red);
}

// Unturned, stored row r is block row height - 1 - r. Turned, stored row r is
// picture column r and stored position i block row i, which turns the stored
// image a quarter turn anticlockwise.
void StorePcdRowPair(BYTE* pixels, int r, const PcdRowPair& rows)
{
    const DWORD stride = GetPcdStride();
    for (int i = 0; i < s_nRowLength; ++i) {
        BYTE* first;
        BYTE* second;
        if (IsPcdTurned()) {
            first = pixels + stride * i + 3 * r;
            second = first + 3;
        } else {
            first = pixels + stride * (s_nHeight - 1 - r) + 3 * i;
            second = first - stride;
        }
        ConvertPcdPixel(rows.y0[i], rows.u0[i], rows.v0[i], first);
        ConvertPcdPixel(rows.y1[i], rows.u1[i], rows.v1[i], second);
    }
}

// Fills the pixel rows after the header from the file the loader has open;
// FALSE when a seek or read fails, the rows written so far staying.
BOOL DecodePcdImage(BITMAPINFOHEADER* header)
{
    BYTE* pixels = reinterpret_cast<BYTE*>(header) + sizeof(BITMAPINFOHEADER);
    PcdRowPair rows;
    for (int r = 0; r < s_nStoredRows; r += 2) {
        if (!ReadPcdRowPair(r, rows)) return FALSE;
        WidenPcdChroma(rows);
        StorePcdRowPair(pixels, r, rows);
    }
    return TRUE;
}

// Allocates and decodes the block for the open file; 0 when either fails.
HGLOBAL BuildPcdDib()
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + GetPcdStride() * s_nHeight);
    if (!block) return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    BOOL decoded = FALSE;
    if (header) {
        *header = MakeDibHeader(s_nWidth, s_nHeight, 24, 0, kPelsPerMeter);
        decoded = DecodePcdImage(header);
        GlobalUnlock(block);
    }
    if (decoded) return block;
    GlobalFree(block);
    return nullptr;
}

}  // namespace

BOOL IsPcdFile(LPCSTR path)
{
    if (!OpenPcdFile(path)) return FALSE;
    char signature[kSignatureSize];
    bool read = SeekPcd(kSignatureAt) && ReadPcd(signature, kSignatureSize);
    ClosePcdFile();
    return read && std::memcmp(signature, kSignature, kSignatureSize) == 0 ? TRUE : FALSE;
}

BOOL GetPcdFileSize(LPCSTR path, SIZE* size, int resolution)
{
    if (!OpenPcdImage(path, resolution)) return FALSE;
    SetPcdPictureSize();
    ClosePcdFile();
    size->cx = static_cast<std::int16_t>(s_nWidth);
    size->cy = static_cast<std::int16_t>(s_nHeight);
    return TRUE;
}

HGLOBAL LoadPcdFile(LPCSTR path, int resolution)
{
    if (!OpenPcdImage(path, resolution)) return nullptr;
    SetPcdPictureSize();
    s_nRowLength = kResolutions[s_nResolution].rowLength;
    s_nStoredRows = kResolutions[s_nResolution].storedRows;
    HGLOBAL block = BuildPcdDib();
    ClosePcdFile();
    return block;
}
