// The headless backend's virtual screen: what a top-level window stack looks
// like once composited, and its PNG file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend::headless {

struct ScreenImage {
    ScreenImage() = default;
    ScreenImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    {
    }

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top first
};

// Black, with each visible top-level drawn over the ones before it: a window
// with a frame gets a grey frame and, with a caption, a caption bar.
ScreenImage CompositeScreen(SIZE screen, std::span<const TopLevelDesc* const> bottomToTop);

// The image with each pixel shown as scale x scale pixels, on a black
// device screen of `device` pixels.
ScreenImage Magnify(ScreenImage image, int scale, SIZE device);

// An 8-bit RGB PNG file; false when it cannot be written.
bool WriteScreenPng(const ScreenImage& image, const std::string& path);

}  // namespace backend::headless
