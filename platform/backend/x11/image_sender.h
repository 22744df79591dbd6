// Putting rectangles of a top-level's pixels on an X window.
//
// On a local display with shared memory, a rectangle is written (converted
// to the visual's pixels) into a segment of a megabyte shared with the
// server, a band of rows at a time, and the server reads it from there: the
// pixels pass no socket, and no copy of the whole screen is kept beside
// USER's buffer. Successive rectangles take successive parts of the segment;
// only when it is used up does the sender wait for the server to have read
// it all. Without shared memory, rows of the backend's own 0x00RRGGBB in 32
// bits go to the server straight from USER's buffer, and any other visual is
// converted a band at a time into a small buffer that is reused.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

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
    ~ImageSender();
    ImageSender(const ImageSender&) = delete;
    ImageSender& operator=(const ImageSender&) = delete;

    // Puts the source's pixels from (left, top), width by height, at
    // (x, y) of the drawable; the part outside the source is left alone.
    void Put(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height, int x,
             int y);

private:
    void AttachSegment();
    void PutShared(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                   int x, int y);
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
    XShmSegmentInfo m_segment{};
    bool m_bShared = false;
    std::size_t m_segmentUsed = 0;  // bytes handed to the server since it last caught up
};

}  // namespace backend::x11
