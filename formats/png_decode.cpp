// The PNG decoder over libpng. libpng reports errors by a long jump back to
// the setjmp below, so nothing with a destructor lives between the two: the
// rows are written into a buffer the caller owns, reached through plain
// pointers.
#include "formats/png_decode.h"

#include <csetjmp>
#include <cstring>

#include "platform/png_library.h"

namespace {

using platform::PngCalls;

// libpng's calls, loaded before any decoding starts (DecodePng).
const PngCalls& Lib()
{
    return *platform::Png();
}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    bool ranOut;
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t count)
{
    auto* reader = static_cast<MemoryReader*>(Lib().png_get_io_ptr(png));
    if (count > reader->size - reader->at) {
        reader->ranOut = true;
        Lib().png_error(png, "the file ends inside the picture data");
        return;  // not reached: the error jumps back to the decoding's start
    }
    std::memcpy(target, reader->data + reader->at, count);
    reader->at += count;
}

// libpng's warnings (an unknown chunk, a bad gamma) do not stop the picture.
void IgnoreWarning(png_structp, png_const_charp) {}
void StopOnError(png_structp png, png_const_charp)
{
    Lib().png_longjmp(png, 1);
}

// Every colour type to 8-bit RGBA.
void AskForRgba(png_structp png, png_infop info)
{
    const PngCalls& lib = Lib();
    const int colorType = lib.png_get_color_type(png, info);
    lib.png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, a transparent colour to alpha
    lib.png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) lib.png_set_gray_to_rgb(png);
    lib.png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    lib.png_set_interlace_handling(png);
    lib.png_read_update_info(png, info);
}

// The decoding proper: Damaged on any error libpng reports.
PngResult Decode(png_structp png, png_infop info, std::uint64_t pixelLimit, RgbaPicture& picture,
                 std::vector<png_bytep>& rows)
{
    const PngCalls& lib = Lib();
    if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return PngResult::Damaged;
    lib.png_read_info(png, info);
    const png_uint_32 width = lib.png_get_image_width(png, info);
    const png_uint_32 height = lib.png_get_image_height(png, info);
    if (width == 0 || height == 0) return PngResult::Damaged;
    if (static_cast<std::uint64_t>(width) * height > pixelLimit) return PngResult::TooLarge;
    AskForRgba(png, info);
    if (lib.png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return PngResult::Damaged;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.pixels.data() + static_cast<std::size_t>(y) * width * 4;
    lib.png_read_image(png, rows.data());
    lib.png_read_end(png, nullptr);
    return PngResult::Decoded;
}

// Whether no chunk up to the end chunk declares more bytes than the file
// has left. libpng reads a chunk whole into memory of the size its header
// declares, so a damaged length of two gigabytes in a small file would cost
// that much before the read runs out.
bool ChunksFitTheFile(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kSignature = 8, kFraming = 12;  // length, type, CRC
    std::size_t at = kSignature;
    while (at + kFraming <= bytes.size()) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > bytes.size() - at - kFraming) return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        at += kFraming + length;
    }
    return true;  // what is left is libpng's to judge
}

}  // namespace

PngResult DecodePng(std::span<const std::uint8_t> bytes, std::uint64_t pixelLimit, RgbaPicture& picture)
{
    if (!ChunksFitTheFile(bytes)) return PngResult::EndsEarly;
    if (!platform::Png()) return PngResult::NoLibrary;
    const PngCalls& lib = Lib();
    png_structp png = lib.png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
    if (!png) return PngResult::TooLarge;
    png_infop info = lib.png_create_info_struct(png);
    if (!info) {
        lib.png_destroy_read_struct(&png, nullptr, nullptr);
        return PngResult::TooLarge;
    }
    MemoryReader reader{bytes.data(), bytes.size(), 0, false};
    lib.png_set_read_fn(png, &reader, ReadFromMemory);
    // Both are made before the jump target, so a long jump leaves nothing to undo.
    std::vector<png_bytep> rows;
    picture = RgbaPicture{};
    PngResult result = Decode(png, info, pixelLimit, picture, rows);
    lib.png_destroy_read_struct(&png, &info, nullptr);
    if (result == PngResult::Damaged && reader.ranOut) result = PngResult::EndsEarly;
    if (result != PngResult::Decoded) picture = RgbaPicture{};
    return result;
}
