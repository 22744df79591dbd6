#include "platform/backend/cursor_image.h"

#include <algorithm>

namespace backend {

namespace {

std::size_t RowBytes(int width)
{
    return static_cast<std::size_t>(width + 7) / 8;
}

bool MasksComplete(const CursorShape& shape)
{
    if (shape.width <= 0 || shape.height <= 0) return false;
    std::size_t needed = RowBytes(shape.width) * static_cast<std::size_t>(shape.height);
    return shape.andMask.size() >= needed && shape.xorMask.size() >= needed;
}

// The bits of one row of a mask that belong to pixels, the padding cleared.
std::uint8_t PixelBits(std::uint8_t byte, std::size_t column, int width)
{
    int pixelsLeft = width - static_cast<int>(column * 8);
    if (pixelsLeft >= 8) return byte;
    return static_cast<std::uint8_t>(byte & (0xFF00u >> pixelsLeft));
}

}  // namespace

bool CursorDrawsNothing(const CursorShape& shape)
{
    if (!MasksComplete(shape)) return true;
    std::size_t rowBytes = RowBytes(shape.width);
    for (int y = 0; y < shape.height; ++y) {
        for (std::size_t column = 0; column < rowBytes; ++column) {
            std::size_t at = static_cast<std::size_t>(y) * rowBytes + column;
            std::uint8_t pixels = PixelBits(0xFF, column, shape.width);
            if ((shape.andMask[at] & pixels) != pixels) return false;
            if (shape.xorMask[at] & pixels) return false;
        }
    }
    return true;
}

CursorBits CursorBitsFromShape(const CursorShape& shape)
{
    CursorBits bits;
    if (!MasksComplete(shape)) return bits;
    std::size_t rowBytes = RowBytes(shape.width);
    bits.width = static_cast<int>(rowBytes * 8);
    bits.height = shape.height;
    bits.data.resize(rowBytes * static_cast<std::size_t>(shape.height));
    bits.mask.resize(bits.data.size());
    for (std::size_t at = 0; at < bits.data.size(); ++at) {
        std::uint8_t pixels = PixelBits(0xFF, at % rowBytes, shape.width);
        std::uint8_t andBits = shape.andMask[at] | static_cast<std::uint8_t>(~pixels);  // padding: screen
        std::uint8_t xorBits = shape.xorMask[at] & pixels;
        // AND 0 paints: black for XOR 0, white for XOR 1; AND 1 keeps the
        // screen, inverted for XOR 1.
        bits.mask[at] = static_cast<std::uint8_t>(~andBits);
        bits.data[at] = static_cast<std::uint8_t>(~(andBits ^ xorBits));
    }
    return bits;
}

}  // namespace backend
