// Putting rectangles of a top-level's pixels on an X window, each of them
// as scale x scale device pixels.
//
// On a local display with shared memory, a rectangle is written (converted
// to the visual's pixels and magnified) into a segment shared with the
// server, and the server reads it from there: the pixels pass no socket, and
// no copy of the whole screen is kept beside USER's buffer. The segment is
// a ring: successive rectangles take successive parts of it. The server
// tells (a completion event) when it has read the part put at the ring's
// start and the one that reaches its middle, and so everything before them:
// two events a round of the ring, not one a rectangle, so the program is
// not woken for each. The ring holds at least two of the largest
// rectangles sent, so a frame finds the parts the last one used already
// read and never waits for the server; only a server that falls a whole
// ring behind is waited for. A rectangle too large for the ring grows it
// only when it keeps coming (a picture sent on every frame), not for one
// that comes once or twice (the screen erased and exposed at the start, a
// clear), which goes through in bands instead. A part of the source that a
// kept picture's shared pages hold too goes from those pages: the server
// attaches them once and reads them as often as they are shown, with no copy
// on our side and no wait, since they never change. Without shared memory, rows
// of the backend's own 0x00RRGGBB in 32 bits go to the server straight from
// USER's buffer, and any other visual or scale is converted a band at a time
// into a small buffer that is reused.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend/x11/pixel_layout.h"
#include "platform/kernel/shared_pages.h"

namespace backend::x11 {

// How an image of the window's depth lays out its pixels on this display.
PixelLayout LayoutOf(Display* display, const XWindowAttributes& attributes);

// Whether the server took the segment (a display on another machine cannot
// reach our memory): one round trip. Errors of other requests that arrive
// meanwhile go to the error handler there was.
bool AttachToServer(Display* display, XShmSegmentInfo* segment);

// A buffer of pixels, rows of `width`, top first.
struct SourcePixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

class ImageSender {
public:
    // The display, the window's visual and depth, how its images lay out
    // pixels (a supported layout), and the device pixels across and down
    // that show one of the source's.
    ImageSender(Display* display, Visual* visual, int depth, const PixelLayout& layout, int scale = 1);
    ~ImageSender();
    ImageSender(const ImageSender&) = delete;
    ImageSender& operator=(const ImageSender&) = delete;

    // The shared segment's size in bytes; 0 without one (the rectangles
    // then go through the connection).
    std::size_t SegmentBytes() const { return m_bShared ? m_segmentBytes : 0; }

    // Puts the source's pixels from (left, top), width by height (source
    // pixels), at device pixel (x, y) of the drawable, magnified by the
    // scale; the part outside the source is left alone.
    void Put(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height, int x,
             int y);

    // Puts width by height pixels of a shared copy from (left, top) of its
    // pages at device pixel (x, y), the server reading them straight from
    // the pages (attached once for as long as the copy's segment is the one
    // shown). False, having sent nothing, where that cannot be done: no
    // shared memory, a visual or a scale that wants the pixels converted, a
    // segment the server could not attach.
    bool PutSharedCopy(Drawable drawable, GC gc, const kernel::SharedCopy& copy, int left, int top, int width,
                       int height, int x, int y);

    // Puts rectangle `rc` of the source (its own pixels), which the drawable
    // shows from device pixel scale x (p + shift) on, and of which it shows
    // only `shown`: the part a shared copy holds from the copy's pages (as
    // whole rows of them where the drawable does not show the rest of the
    // rows), the rest from the source.
    void PutPart(Drawable drawable, GC gc, const SourcePixels& source, const kernel::SharedCopy* copy, const RECT& rc,
                 POINT shift, const RECT& shown);

    // Takes the server's word that it has read a part of the segment; true
    // when the event was that word (the caller then drops it).
    bool TakeCompletion(const XEvent& event);

private:
    struct Sent {
        unsigned long serial;  // of the put request
        std::size_t begin, end;
    };

    bool AttachSegment(std::size_t bytes);
    bool AttachCopySegment(const kernel::SharedCopy& copy);
    void DetachCopySegment();
    void DetachSegment();
    void EnsureRoom(std::size_t rectangleBytes);
    std::size_t Reserve(std::size_t bytes);
    void FillRows(const SourcePixels& source, int left, int top, int width, int firstRow, int rows,
                  std::size_t bytesPerLine, std::uint8_t* out) const;
    void PutShared(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                   int x, int y);
    void PutNative(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                   int x, int y);
    void PutConverted(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                      int x, int y);

    Display* m_display;
    Visual* m_visual;
    int m_depth;
    PixelLayout m_layout;
    PixelConverter m_converter;
    bool m_bNative;
    int m_scale;
    std::vector<std::uint8_t> m_band;  // one band of converted rows
    XShmSegmentInfo m_segment{};
    bool m_bShared = false;
    int m_completionEvent = -1;
    std::size_t m_segmentBytes = 0;
    std::size_t m_segmentUsed = 0;               // where the next part of the ring begins
    std::size_t m_putsSinceTooLarge = SIZE_MAX;  // since a rectangle last wanted a larger ring
    int m_tooLargeInARow = 0;                    // such rectangles, each soon after the last
    std::deque<Sent> m_unread;                   // parts the server has not said it read, oldest first
    XShmSegmentInfo m_copySegment{};             // a shared copy's segment the server has attached
    int m_refusedCopySegment = -1;               // one it could not attach, not asked again
};

}  // namespace backend::x11
