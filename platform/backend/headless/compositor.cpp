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
    }
}

void DrawClient(ScreenImage& image, const TopLevelDesc& desc)
{
    const PixelBuffer& source = desc.pixels;
    if (!source.pixels) return;
    int left = std::max<int>(desc.rcClient.left, 0);
    int top = std::max<int>(desc.rcClient.top, 0);
    int right = std::min(desc.rcClient.left + source.width, image.width);
    int bottom = std::min(desc.rcClient.top + source.height, image.height);
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* row =
            source.pixels + static_cast<std::ptrdiff_t>(y - desc.rcClient.top) * source.width - desc.rcClient.left;
        std::copy(row + left, row + right, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + left);
    }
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

}  // namespace backend::headless
