// The pictures read through the libraries: PNG through libpng, JPEG through
// libjpeg-turbo, each straight from the file's bytes; the BMP variants our
// DIB reader leaves (other headers, top-down, run-length, bitfields) and PCX
// of other depths through SDL2_image, which is loaded only for them. (SDL2_image
// turns a grey PNG with a transparent colour into a picture of the wrong
// pixel format, and fills a JPEG that ends early with grey.) The file is read through the kernel (so
// bare names are searched for as every reader does), its format and size are
// told from its header before anything is decoded, and only the one decoder
// of that format is asked, so nothing else the library knows is taken for a
// picture.
#include "formats/library_picture.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "formats/image_library.h"
#include "formats/jpeg_decode.h"
#include "formats/library_dib.h"
#include "formats/pcx_reader.h"
#include "formats/png_decode.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t Big16(const BYTE* b)
{
    return (b[0] << 8) | b[1];
}
std::uint32_t Big32(const BYTE* b)
{
    return (Big16(b) << 16) | Big16(b + 2);
}

// The file's bytes, read at offsets.
class CPictureFile {
public:
    explicit CPictureFile(CPictureInput& input) : m_input(input) {}

    LONG Length() const { return static_cast<LONG>(m_input.Length()); }
    const BYTE* Bytes() const { return m_input.Bytes(); }

    // Reads exactly `bytes` bytes from `offset`; false when the file ends first.
    bool ReadAt(LONG offset, void* buffer, DWORD bytes) const
    {
        return offset >= 0 && m_input.ReadAt(static_cast<DWORD>(offset), buffer, bytes);
    }

private:
    CPictureInput& m_input;
};

struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

bool BmpSize(const CPictureFile& file, PictureSize& size)
{
    BYTE header[26];
    if (!file.ReadAt(0, header, sizeof header)) return false;
    if (ReadLittleEndian32(header + 14) == 12) {  // the OS/2 core header: 16-bit sizes
        size = {ReadLittleEndian16(header + 18), ReadLittleEndian16(header + 20)};
        return true;
    }
    const auto width = static_cast<std::int32_t>(ReadLittleEndian32(header + 18));
    const auto height = static_cast<std::int32_t>(ReadLittleEndian32(header + 22));
    size = {width, height < 0 ? -static_cast<std::int64_t>(height) : height};  // negative: rows top-down
    return true;
}

// An uncompressed BMP (plain or bitfields) shorter than its rows: the
// library only says it failed, this says why.
bool BmpEndsEarly(const CPictureFile& file, const PictureSize& size)
{
    BYTE header[34];
    if (!file.ReadAt(0, header, sizeof header)) return true;
    const std::uint32_t headerSize = ReadLittleEndian32(header + 14);
    const std::uint32_t bitCount = headerSize == 12 ? ReadLittleEndian16(header + 24) : ReadLittleEndian16(header + 28);
    const std::uint32_t compression = headerSize == 12 ? 0 : ReadLittleEndian32(header + 30);
    constexpr std::uint32_t kBitFields = 3, kAlphaBitFields = 6;
    if (compression != BI_RGB && compression != kBitFields && compression != kAlphaBitFields) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return false;  // a depth the library refuses anyway, and says so
    }
    const std::uint64_t rows =
        DibRowStride(static_cast<std::uint64_t>(size.width), bitCount) * static_cast<std::uint64_t>(size.height);
    return ReadLittleEndian32(header + 10) + rows > static_cast<std::uint64_t>(file.Length());
}

bool PcxSize(const CPictureFile& file, PictureSize& size)
{
    BYTE header[12];
    if (!file.ReadAt(0, header, sizeof header)) return false;
    size = {static_cast<std::int64_t>(ReadLittleEndian16(header + 8)) - ReadLittleEndian16(header + 4) + 1,
            static_cast<std::int64_t>(ReadLittleEndian16(header + 10)) - ReadLittleEndian16(header + 6) + 1};
    return true;
}

// The library trusts a PCX header's bytes per line and plane count; a
// header whose numbers do not fit its width is refused before it gets there.
bool IsSoundPcxHeader(const CPictureFile& file, const PictureSize& size)
{
    BYTE header[68];
    if (!file.ReadAt(0, header, sizeof header)) return false;
    const std::uint32_t bitsPerPixel = header[3];
    const std::uint32_t planes = header[65];
    const std::uint32_t bytesPerLine = ReadLittleEndian16(header + 66);
    if (bitsPerPixel != 1 && bitsPerPixel != 2 && bitsPerPixel != 4 && bitsPerPixel != 8) return false;
    if (planes < 1 || planes > 4) return false;
    const std::int64_t needed = (size.width * bitsPerPixel + 7) / 8;
    return bytesPerLine >= needed && bytesPerLine <= needed + 16;
}

bool PngSize(const CPictureFile& file, PictureSize& size)
{
    BYTE header[24];
    if (!file.ReadAt(0, header, sizeof header) || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    size = {Big32(header + 16), Big32(header + 20)};
    return true;
}

// The frame header (SOF0 to SOF15, not DHT, JPG or DAC) holds the size; the
// segments before it are stepped over by their lengths.
bool IsFrameMarker(BYTE marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool JpegSize(const CPictureFile& file, PictureSize& size)
{
    const LONG length = file.Length();
    LONG offset = 2;  // past the start-of-image marker
    while (offset >= 0 && offset + 4 <= length) {
        BYTE marker[4];
        if (!file.ReadAt(offset, marker, sizeof marker) || marker[0] != 0xFF) return false;
        if (marker[1] == 0xFF) {  // a fill byte before the marker
            ++offset;
            continue;
        }
        if (marker[1] == 0xD9 || marker[1] == 0xDA) return false;  // image end or scan before any frame header
        if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD7)) {  // markers without a length
            offset += 2;
            continue;
        }
        if (IsFrameMarker(marker[1])) {
            BYTE frame[5];
            if (!file.ReadAt(offset + 4, frame, sizeof frame)) return false;
            size = {Big16(frame + 3), Big16(frame + 1)};
            return true;
        }
        const LONG segment = static_cast<LONG>(Big16(marker + 2));
        if (segment < 2) return false;
        offset += 2 + segment;
    }
    return false;
}

bool PictureSizeOf(const CPictureFile& file, LibraryFormat format, PictureSize& size)
{
    switch (format) {
        case LibraryFormat::Bmp:
            return BmpSize(file, size);
        case LibraryFormat::Pcx:
            return PcxSize(file, size);
        case LibraryFormat::Png:
            return PngSize(file, size);
        case LibraryFormat::Jpeg:
            return JpegSize(file, size);
        case LibraryFormat::None:
            break;
    }
    return false;
}

LibraryFormat FormatOf(const CPictureFile& file)
{
    return FindLibraryFormat(file.Bytes(), static_cast<DWORD>(file.Length()));
}

// A 24-bit block for this size fits the global block limit and the request's.
bool FitsTheBlockLimit(const PictureSize& size, const PictureRequest& request)
{
    if (size.width <= 0 || size.height <= 0) return false;
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(size.width), 24);
    return stride <= kGlobalBlockLimit &&
           FitsBlockLimit(stride * static_cast<std::uint64_t>(size.height) + sizeof(BITMAPINFOHEADER), request);
}

// The bytes a PNG's rows take before compression: a filter byte and the
// samples of each row, at the depth and colour type of its header.
std::uint64_t PngRawBytes(const CPictureFile& file, const PictureSize& size)
{
    BYTE fields[2];  // bit depth, colour type
    if (!file.ReadAt(24, fields, sizeof fields)) return 0;
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const int colorType = fields[1] < 7 ? channels[fields[1]] : 0;
    const std::uint64_t rowBits = static_cast<std::uint64_t>(size.width) * fields[0] * (colorType ? colorType : 1);
    return static_cast<std::uint64_t>(size.height) * (1 + (rowBits + 7) / 8);
}

// Deflate turns at most 258 bytes into one code of at least 2 bits: no
// more than 1,032 bytes come out of each byte that goes in.
constexpr std::uint64_t kDeflateMostRatio = 1032;

// A PNG whose file cannot hold its rows even at deflate's highest
// compression ends before its pixels.
bool PngTooShortForRows(const CPictureFile& file, const PictureSize& size)
{
    return PngRawBytes(file, size) > (static_cast<std::uint64_t>(file.Length()) + 1) * kDeflateMostRatio;
}

// A run-length BMP: the rows its data can reach. Each two bytes end a row
// at most, and the four bytes of a move skip at most 255 rows; an
// uncompressed BMP holds its rows as they are. 0 for an uncompressed one,
// which is checked by its length (BmpEndsEarly).
std::uint64_t MostBmpRows(const CPictureFile& file)
{
    BYTE header[34];
    if (!file.ReadAt(0, header, sizeof header) || ReadLittleEndian32(header + 14) == 12) return 0;
    const std::uint32_t compression = ReadLittleEndian32(header + 30);
    if (compression != BI_RLE8 && compression != BI_RLE4) return 0;
    const std::uint64_t data = static_cast<std::uint64_t>(file.Length());
    return (data / 4 + 1) * 255 + data / 2;
}

// A PCX whose data cannot hold its lines even at the longest runs, or a 256-colour one without the palette at its end.
PictureProblem CheckPcxData(const CPictureFile& file, const PictureSize& size)
{
    BYTE header[68];
    if (!file.ReadAt(0, header, sizeof header)) return PictureProblem::EndsInsideData;
    const std::uint64_t lineBytes = static_cast<std::uint64_t>(header[65]) * ReadLittleEndian16(header + 66);
    const bool paletted = header[3] == 8 && header[65] == 1;
    constexpr LONG kPaletteTrailer = 769;
    const LONG length = file.Length();
    BYTE marker = 0;
    if (paletted &&
        (length < 128 + kPaletteTrailer || !file.ReadAt(length - kPaletteTrailer, &marker, 1) || marker != 12))
        return PictureProblem::Damaged;
    const std::uint64_t data = static_cast<std::uint64_t>(length) - 128 - (paletted ? kPaletteTrailer : 0);
    return PcxDataCanHold(data, lineBytes * static_cast<std::uint64_t>(size.height)) ? PictureProblem::None
                                                                                    : PictureProblem::EndsInsideData;
}

// The most pixels a file of `length` bytes can stand for at its format's
// highest compression; 0 where no such bound holds.
std::uint64_t MostPixelsCarried(LibraryFormat format, const CPictureFile& file, const PictureSize& size)
{
    const auto length = static_cast<std::uint64_t>(file.Length());
    switch (format) {
        case LibraryFormat::Jpeg:
            // Each 8 x 8 block of each component costs at least one bit.
            return length * 8 * 64;
        case LibraryFormat::Bmp: {
            const std::uint64_t rows = MostBmpRows(file);
            return rows ? rows * static_cast<std::uint64_t>(size.width) : 0;
        }
        case LibraryFormat::Png:
        case LibraryFormat::Pcx:
        case LibraryFormat::None:
            break;
    }
    return 0;
}

SDL_Surface* Decode(const ImageLibrary& library, LibraryFormat format, std::span<const BYTE> bytes)
{
    SDL_RWops* source = library.RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    SDL_Surface* surface = nullptr;
    switch (format) {
        case LibraryFormat::Bmp:
            surface = library.LoadBMP_RW(source);
            break;
        case LibraryFormat::Pcx:
            surface = library.LoadPCX_RW(source);
            break;
        case LibraryFormat::Jpeg:
        case LibraryFormat::Png:
        case LibraryFormat::None:
            break;
    }
    library.RWclose(source);
    return surface;
}

HGLOBAL DecodePngPicture(std::span<const BYTE> bytes, const PictureSize& size, PictureProblem* problem)
{
    RgbaPicture rgba;
    switch (DecodePng(bytes, static_cast<std::uint64_t>(size.width) * size.height, rgba)) {
        case PngResult::Decoded:
            break;
        case PngResult::EndsEarly:
            SetPictureProblem(problem, PictureProblem::EndsInsideData);
            return nullptr;
        case PngResult::TooLarge:
            SetPictureProblem(problem, PictureProblem::TooLarge);
            return nullptr;
        case PngResult::Damaged:
            SetPictureProblem(problem, PictureProblem::Damaged);
            return nullptr;
        case PngResult::NoLibrary:
            SetPictureProblem(problem, PictureProblem::DecoderMissing);
            return nullptr;
    }
    HGLOBAL dib = RgbaToDib(rgba);
    SetPictureProblem(problem, dib ? PictureProblem::None : PictureProblem::TooLarge);
    return dib;
}

HGLOBAL DecodeWithLibrary(const ImageLibrary& library, LibraryFormat format, std::span<const BYTE> bytes,
                          PictureProblem* problem)
{
    if (!library.IsLoaded()) {
        SetPictureProblem(problem, PictureProblem::LibraryMissing);
        return nullptr;
    }
    library.ClearError();
    SDL_Surface* surface = Decode(library, format, bytes);
    if (!surface) {
        // The library says "not supported" of the variants it does not read.
        const bool unsupported = std::strstr(library.GetError(), "not supported") != nullptr;
        SetPictureProblem(problem, unsupported ? PictureProblem::Unsupported : PictureProblem::Damaged);
        return nullptr;
    }
    HGLOBAL dib = SurfaceToDib(library, surface);
    library.FreeSurface(surface);
    SetPictureProblem(problem, dib ? PictureProblem::None : PictureProblem::TooLarge);
    return dib;
}

}  // namespace

LibraryFormat FindLibraryFormat(const BYTE* head, DWORD length)
{
    if (length >= 8 && std::memcmp(head, kPngSignature, 8) == 0) return LibraryFormat::Png;
    if (length >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return LibraryFormat::Jpeg;
    if (length >= 2 && head[0] == 'B' && head[1] == 'M') return LibraryFormat::Bmp;
    // Manufacturer 10, a version the format has, run-length encoding.
    if (length >= 3 && head[0] == 10 && head[1] <= 5 && head[1] != 1 && head[2] == 1) return LibraryFormat::Pcx;
    return LibraryFormat::None;
}

const char* LibraryFormatName(LibraryFormat format)
{
    switch (format) {
        case LibraryFormat::Bmp:
            return "BMP";
        case LibraryFormat::Pcx:
            return "PCX";
        case LibraryFormat::Png:
            return "PNG";
        case LibraryFormat::Jpeg:
            return "JPEG";
        case LibraryFormat::None:
            break;
    }
    return "";
}

bool IsLibraryContent(const BYTE* head, DWORD length)
{
    return FindLibraryFormat(head, length) != LibraryFormat::None;
}

PictureRead ReadLibraryPicture(CPictureInput& input, const PictureRequest& request)
{
    const ImageLibrarySource library = request.library ? request.library : &TheImageLibrary;
    const CPictureFile file(input);
    const LibraryFormat format = FormatOf(file);
    if (format == LibraryFormat::None) return RefusedPicture(PictureProblem::NotAPicture);
    PictureSize size;
    constexpr LONG kPcxHeaderSize = 128;
    if (!PictureSizeOf(file, format, size) || (format == LibraryFormat::Pcx && file.Length() < kPcxHeaderSize))
        return RefusedPicture(PictureProblem::EndsInsideData);
    if (size.width <= 0 || size.height <= 0 || size.width > 0x7FFFFFFF || size.height > 0x7FFFFFFF ||
        (format == LibraryFormat::Pcx && !IsSoundPcxHeader(file, size))) {
        return RefusedPicture(PictureProblem::Damaged);
    }
    PictureRead read;
    read.format = LibraryFormatName(format);
    read.measured = true;
    read.width = static_cast<LONG>(size.width);
    read.height = static_cast<LONG>(size.height);
    if (!FitsTheBlockLimit(size, request)) return RefusedPicture(PictureProblem::TooLarge, read);
    // A file too short for the pixels it declares is refused before anything is decoded.
    const std::uint64_t carried = MostPixelsCarried(format, file, size);
    const std::uint64_t pixels = static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
    if ((carried && pixels > carried) || (format == LibraryFormat::Png && PngTooShortForRows(file, size)))
        return RefusedPicture(PictureProblem::EndsInsideData, read);
    if (format == LibraryFormat::Pcx) {
        if (const PictureProblem problem = CheckPcxData(file, size); problem != PictureProblem::None)
            return RefusedPicture(problem, read);
    }
    if (request.sizeOnly) return read;
    const std::span<const BYTE> bytes(file.Bytes(), static_cast<std::size_t>(file.Length()));
    if (format == LibraryFormat::Bmp && BmpEndsEarly(file, size))
        return RefusedPicture(PictureProblem::EndsInsideData, read);
    PictureProblem problem = PictureProblem::None;
    switch (format) {
        case LibraryFormat::Png:
            read.dib = DecodePngPicture(bytes, size, &problem);
            break;
        case LibraryFormat::Jpeg:
            read.dib = DecodeJpegToDib(bytes, request.blockLimit, &problem);
            break;
        default:
            read.dib = DecodeWithLibrary(library(), format, bytes, &problem);
            break;
    }
    read.problem = problem;
    return read;
}
