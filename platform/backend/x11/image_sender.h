// Putting rectangles of a top-level's pixels on an X window.
//
// Where the window's visual is the backend's own 0x00RRGGBB in 32 bits, the
// rows go to the server straight from the buffer USER keeps, so no copy of
// the screen is kept beside it. For any other visual a rectangle is
// converted a band of rows at a time into a small buffer that is reused.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/backend/x11/pixel_layout.h"

namespace backend::x11 {

// How an image of the window's depth lays out its pixels on this display.
PixelLayout LayoutOf(Display* display, const XWindowAttributes& attributes);

// A buffer of pixels, rows of `width`, top first.
struct SourcePixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

class ImageSender {
public:
    // The display, the window's visual and depth, and how its images lay
    // out pixels (a supported layout).
    ImageSender(Display* display, Visual* visual, int depth, const PixelLayout& layout);

    // Puts the source's pixels from (left, top), width by height, at
    // (x, y) of the drawable; the part outside the source is left alone.
    void Put(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height, int x,
             int y);

private:
    void PutNative(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                   int x, int y);
    void PutConverted(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width,
                      int height, int x, int y);

    Display* m_display;
    Visual* m_visual;
    int m_depth;
    PixelLayout m_layout;
    PixelConverter m_converter;
    bool m_bNative;
    std::vector<std::uint8_t> m_band;  // one band of converted rows
};

}  // namespace backend::x11
