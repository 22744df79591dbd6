// Converting rows of pixels to a window's visual.
#include "platform/backend/x11/pixel_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace backend::x11 {

namespace {

bool IsContiguous(std::uint32_t mask)
{
    if (mask == 0) return false;
    std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// An 8-bit channel scaled to the mask's width and put in its place.
std::uint32_t Place(std::uint32_t channel, std::uint32_t mask)
{
    int shift = std::countr_zero(mask);
    std::uint32_t top = mask >> shift;  // the largest value of the field
    return ((channel * top + 127) / 255) << shift;
}

void FillTable(std::array<std::uint32_t, 256>& table, std::uint32_t mask)
{
    for (std::uint32_t channel = 0; channel < 256; ++channel)
        table[channel] = Place(channel, mask);
}

}  // namespace

bool IsSupportedLayout(const PixelLayout& layout)
{
    bool width = layout.bitsPerPixel == 16 || layout.bitsPerPixel == 24 || layout.bitsPerPixel == 32;
    bool apart = (layout.redMask & layout.greenMask) == 0 && (layout.redMask & layout.blueMask) == 0 &&
                 (layout.greenMask & layout.blueMask) == 0;
    std::uint64_t limit = std::uint64_t{1} << layout.bitsPerPixel;
    bool fits = (layout.redMask | layout.greenMask | layout.blueMask) < limit;
    return width && apart && fits && IsContiguous(layout.redMask) && IsContiguous(layout.greenMask) &&
           IsContiguous(layout.blueMask);
}

bool IsNativeLayout(const PixelLayout& layout)
{
    return layout.bitsPerPixel == 32 && !layout.bMsbFirst && std::endian::native == std::endian::little &&
           layout.redMask == 0xFF0000 && layout.greenMask == 0x00FF00 && layout.blueMask == 0x0000FF;
}

PixelConverter::PixelConverter(const PixelLayout& layout)
    : m_bytes(layout.bitsPerPixel / 8), m_bMsbFirst(layout.bMsbFirst), m_bNative(IsNativeLayout(layout))
{
    FillTable(m_red, layout.redMask);
    FillTable(m_green, layout.greenMask);
    FillTable(m_blue, layout.blueMask);
}

void PixelConverter::Convert(const std::uint32_t* in, int count, std::uint8_t* out) const
{
    if (count <= 0) return;
    if (m_bNative) {
        std::memcpy(out, in, static_cast<std::size_t>(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint32_t rgb = in[i];
        const std::uint32_t pixel = m_red[(rgb >> 16) & 0xFF] | m_green[(rgb >> 8) & 0xFF] | m_blue[rgb & 0xFF];
        if (m_bytes == 2 && !m_bMsbFirst && std::endian::native == std::endian::little) {
            // The common 16-bit case, one store a pixel.
            const std::uint16_t low = static_cast<std::uint16_t>(pixel);
            std::memcpy(out, &low, 2);
            out += 2;
            continue;
        }
        for (int b = 0; b < m_bytes; ++b) {
            int shift = m_bMsbFirst ? 8 * (m_bytes - 1 - b) : 8 * b;
            *out++ = static_cast<std::uint8_t>(pixel >> shift);
        }
    }
}

void PixelConverter::ConvertScaled(const std::uint32_t* in, int count, int scale, std::uint8_t* out) const
{
    if (scale == 1) {
        Convert(in, count, out);
        return;
    }
    if (m_bNative) {
        auto* to = reinterpret_cast<std::uint32_t*>(out);
        for (int i = 0; i < count; ++i, to += scale)
            std::fill(to, to + scale, in[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        Convert(in + i, 1, out);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(out + copy * m_bytes, out, static_cast<std::size_t>(m_bytes));
        out += scale * m_bytes;
    }
}

void ConvertRow(const std::uint32_t* in, int count, const PixelLayout& layout, std::uint8_t* out)
{
    PixelConverter(layout).Convert(in, count, out);
}

}  // namespace backend::x11
