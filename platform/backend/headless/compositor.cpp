// The virtual screen as the user would see it: the top-levels in z-order,
// framed ones with their caption, over a black desktop.
#include <algorithm>

#include "platform/backend/headless/screen_image.h"

namespace backend::headless {

namespace {

constexpr std::uint32_t kFrameColor = 0xC0C0C0;
constexpr std::uint32_t kFrameEdgeColor = 0x000000;
constexpr std::uint32_t kCaptionColor = 0x000080;

// Fills the part of [left, right) x [top, bottom) that lies on the screen.
void Fill(ScreenImage& image, int left, int top, int right, int bottom, std::uint32_t color)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width);
    bottom = std::min(bottom, image.height);
    for (int y = top; y < bottom; ++y)
        std::fill(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + left,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + right, color);
}

// Copies the part of the buffer placed at (x, y) that lies on the screen.
void DrawPixels(ScreenImage& image, const PixelBuffer& source, int x, int y)
{
    if (!source.pixels) return;
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + source.width, image.width);
    int bottom = std::min(y + source.height, image.height);
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* from = source.pixels + static_cast<std::ptrdiff_t>(row - y) * source.width - x;
        std::copy(from + left, from + right,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width + left);
    }
}

void DrawFrame(ScreenImage& image, const TopLevelDesc& desc)
{
    const RECT& w = desc.rcWindow;
    const RECT& c = desc.rcClient;
    if (w.left == c.left && w.top == c.top && w.right == c.right && w.bottom == c.bottom) return;
    Fill(image, w.left, w.top, w.right, w.bottom, kFrameEdgeColor);
    Fill(image, w.left + 1, w.top + 1, w.right - 1, w.bottom - 1, kFrameColor);
    if (desc.bCaption) {
        int border = c.left - w.left;
        Fill(image, c.left, w.top + border, c.right, c.top, kCaptionColor);
        if (desc.caption.pixels) DrawPixels(image, desc.caption, c.left, w.top + border);
    }
}

void DrawClient(ScreenImage& image, const TopLevelDesc& desc)
{
    DrawPixels(image, desc.pixels, desc.rcClient.left, desc.rcClient.top);
}

}  // namespace

ScreenImage CompositeScreen(SIZE screen, std::span<const TopLevelDesc* const> bottomToTop)
{
    ScreenImage image(screen.cx, screen.cy);
    for (const TopLevelDesc* desc : bottomToTop) {
        if (!desc->bVisible) continue;
        DrawFrame(image, *desc);
        DrawClient(image, *desc);
    }
    return image;
}

ScreenImage Magnify(ScreenImage image, int scale, SIZE device)
{
    if (scale == 1 && image.width == device.cx && image.height == device.cy) return image;
    ScreenImage magnified(device.cx, device.cy);
    const int width = std::min(image.width * scale, int{device.cx});
    const int height = std::min(image.height * scale, int{device.cy});
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = image.pixels.data() + static_cast<std::ptrdiff_t>(y / scale) * image.width;
        std::uint32_t* to = magnified.pixels.data() + static_cast<std::ptrdiff_t>(y) * magnified.width;
        if (y % scale != 0) {
            std::copy(to - magnified.width, to - magnified.width + width, to);  // the row above, again
            continue;
        }
        for (int x = 0; x < width; ++x)
            to[x] = from[x / scale];
    }
    return magnified;
}

}  // namespace backend::headless
