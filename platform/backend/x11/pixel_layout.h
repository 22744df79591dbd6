// The pixels of an X window's visual: how the backend's 0x00RRGGBB pixels
// become the bytes of an X image of the window's depth.
#pragma once

#include <array>
#include <cstdint>

namespace backend::x11 {

struct PixelLayout {
    int bitsPerPixel = 32;   // 16, 24 or 32
    bool bMsbFirst = false;  // the image's byte order
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
};

// Whether a PixelConverter can write the layout: a true-colour visual whose
// masks are set, apart and contiguous, and one of the three pixel widths.
bool IsSupportedLayout(const PixelLayout& layout);

// Whether the layout is the backend's own pixels, byte for byte: rows can
// then go to the server as they are.
bool IsNativeLayout(const PixelLayout& layout);

// Rows of the backend's pixels in one supported layout. Each channel is
// scaled to its field, rounded, through a table made once per layout.
class PixelConverter {
public:
    explicit PixelConverter(const PixelLayout& layout);

    int BytesPerPixel() const { return m_bytes; }
    // Writes `count` pixels of `in` to `out`, BytesPerPixel() bytes each.
    void Convert(const std::uint32_t* in, int count, std::uint8_t* out) const;
    // The same with each pixel written `scale` times side by side:
    // count * scale pixels.
    void ConvertScaled(const std::uint32_t* in, int count, int scale, std::uint8_t* out) const;

private:
    std::array<std::uint32_t, 256> m_red{}, m_green{}, m_blue{};
    int m_bytes;
    bool m_bMsbFirst;
    bool m_bNative;
};

// One row through a converter made for it.
void ConvertRow(const std::uint32_t* in, int count, const PixelLayout& layout, std::uint8_t* out);

}  // namespace backend::x11
