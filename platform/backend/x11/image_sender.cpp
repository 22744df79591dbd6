// Rectangles of pixels as X images: straight from the buffer, or converted
// and magnified band by band.
#include "platform/backend/x11/image_sender.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/backend/screen_rect.h"

namespace backend::x11 {

namespace {

// A band's converted bytes stay below this, whatever the width.
constexpr std::size_t kBandBytes = 256 * 1024;
// The ring starts at a megabyte, which the default pictures never fill, and
// grows for larger rectangles up to a picture of a 4K screen's size twice
// over (what GDI keeps converted, dib_cache.h).
constexpr std::size_t kSegmentStep = 1024 * 1024;
constexpr std::size_t kLargestSegment = 72 * 1024 * 1024;
// A rectangle too large for the ring grows it when this many came in a row,
// each within so many rectangles of the one before: a frame sends a few.
constexpr std::size_t kSoonAfterPuts = 16;
constexpr int kTooLargeToGrow = 4;

// Whether the attach failed: a display on another machine cannot reach our
// memory. Xlib reports errors process-wide; those of other requests, which
// may arrive while the attach is waited for, go to the handler before.
bool g_bAttachFailed = false;
unsigned long g_attachSerial = 0;
int (*g_otherErrors)(Display*, XErrorEvent*) = nullptr;

int NoteAttachFailure(Display* display, XErrorEvent* error)
{
    if (error->serial == g_attachSerial) {
        g_bAttachFailed = true;
        return 0;
    }
    return g_otherErrors ? g_otherErrors(display, error) : 0;
}

XImage* ImageOver(Display* display, Visual* visual, int depth, char* data, int width, int height, int bytesPerLine,
                  bool msbFirst)
{
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, bytesPerLine);
    if (image) image->byte_order = msbFirst ? MSBFirst : LSBFirst;
    return image;
}

void Forget(XImage* image)
{
    image->data = nullptr;  // the bytes are not Xlib's to free
    XDestroyImage(image);
}

bool Overlap(std::size_t begin, std::size_t end, std::size_t otherBegin, std::size_t otherEnd)
{
    return begin < otherEnd && otherBegin < end;
}

}  // namespace

bool AttachToServer(Display* display, XShmSegmentInfo* segment)
{
    g_bAttachFailed = false;
    g_attachSerial = NextRequest(display);
    g_otherErrors = XSetErrorHandler(NoteAttachFailure);
    const bool attached = XShmAttach(display, segment) && (XSync(display, False), !g_bAttachFailed);
    XSetErrorHandler(g_otherErrors);
    return attached;
}

PixelLayout LayoutOf(Display* display, const XWindowAttributes& attributes)
{
    PixelLayout layout;
    layout.redMask = static_cast<std::uint32_t>(attributes.visual->red_mask);
    layout.greenMask = static_cast<std::uint32_t>(attributes.visual->green_mask);
    layout.blueMask = static_cast<std::uint32_t>(attributes.visual->blue_mask);
    layout.bitsPerPixel = 0;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == attributes.depth) layout.bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    layout.bMsbFirst = ImageByteOrder(display) == MSBFirst;
    return layout;
}

ImageSender::ImageSender(Display* display, Visual* visual, int depth, const PixelLayout& layout, int scale)
    : m_display(display),
      m_visual(visual),
      m_depth(depth),
      m_layout(layout),
      m_converter(layout),
      m_bNative(IsNativeLayout(layout)),
      m_scale(std::max(scale, 1))
{
    if (!XShmQueryExtension(m_display)) return;
    m_completionEvent = XShmGetEventBase(m_display) + ShmCompletion;
    m_bShared = AttachSegment(kSegmentStep);
}

ImageSender::~ImageSender()
{
    DetachCopySegment();
    DetachSegment();
}

bool ImageSender::AttachSegment(std::size_t bytes)
{
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    void* address = shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment.shmaddr = static_cast<char*>(address);
    segment.readOnly = True;
    const bool attached = AttachToServer(m_display, &segment);
    // Marked for removal at once: it goes when the server and we let go of
    // it, however the program ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment.shmaddr);
        return false;
    }
    DetachSegment();
    m_segment = segment;
    m_segmentBytes = bytes;
    m_segmentUsed = 0;
    m_unread.clear();
    return true;
}

bool ImageSender::AttachCopySegment(const kernel::SharedCopy& copy)
{
    if (m_copySegment.shmaddr && m_copySegment.shmid == copy.segment) return true;
    if (copy.segment == m_refusedCopySegment) return false;
    // The one before goes first: the server reads in order, so the puts
    // made from it are done by the time it lets go.
    DetachCopySegment();
    XShmSegmentInfo segment{};
    segment.shmid = copy.segment;
    segment.shmaddr = reinterpret_cast<char*>(const_cast<std::uint32_t*>(copy.pixels));
    segment.readOnly = True;
    const bool attached = AttachToServer(m_display, &segment);
    if (!attached) {
        m_refusedCopySegment = copy.segment;
        return false;
    }
    m_copySegment = segment;
    return true;
}

void ImageSender::DetachCopySegment()
{
    if (!m_copySegment.shmaddr) return;
    XShmDetach(m_display, &m_copySegment);
    m_copySegment = XShmSegmentInfo{};
}

bool ImageSender::PutSharedCopy(Drawable drawable, GC gc, const kernel::SharedCopy& copy, int left, int top, int width,
                                int height, int x, int y)
{
    if (!m_bShared || !m_bNative || m_scale != 1 || !copy.pages || width <= 0 || height <= 0) return false;
    if (left < 0 || top < 0 || left + width > copy.stride || top + height > copy.rows) return false;
    if (!AttachCopySegment(copy)) return false;
    XImage* image =
        XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, m_copySegment.shmaddr,
                        &m_copySegment, static_cast<unsigned>(copy.stride), static_cast<unsigned>(copy.rows));
    if (!image) return false;
    image->byte_order = m_layout.bMsbFirst ? MSBFirst : LSBFirst;
    image->bytes_per_line = copy.stride * 4;
    XShmPutImage(m_display, drawable, gc, image, left, top, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
    Forget(image);
    return true;
}

void ImageSender::DetachSegment()
{
    if (!m_segment.shmaddr) return;
    XShmDetach(m_display, &m_segment);
    XSync(m_display, False);  // the server has read all it was given and let go
    shmdt(m_segment.shmaddr);
    m_segment = XShmSegmentInfo{};
}

bool ImageSender::TakeCompletion(const XEvent& event)
{
    if (!m_bShared || event.type != m_completionEvent) return false;
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (done.shmseg != m_segment.shmseg) return true;  // a segment let go of since
    // The server reads in the order it was asked: everything sent up to
    // that request has been read.
    while (!m_unread.empty() && m_unread.front().serial <= done.serial)
        m_unread.pop_front();
    return true;
}

void ImageSender::EnsureRoom(std::size_t rectangleBytes)
{
    if (m_putsSinceTooLarge != SIZE_MAX) ++m_putsSinceTooLarge;
    if (rectangleBytes * 2 <= m_segmentBytes || m_segmentBytes >= kLargestSegment) return;
    m_tooLargeInARow = m_putsSinceTooLarge <= kSoonAfterPuts ? m_tooLargeInARow + 1 : 1;
    m_putsSinceTooLarge = 0;
    if (m_tooLargeInARow < kTooLargeToGrow) return;
    m_tooLargeInARow = 0;
    const std::size_t wanted =
        std::min((rectangleBytes * 2 + kSegmentStep - 1) / kSegmentStep * kSegmentStep, kLargestSegment);
    AttachSegment(wanted);  // keeps the segment there is when no larger one can be had
}

std::size_t ImageSender::Reserve(std::size_t bytes)
{
    const std::size_t begin = m_segmentUsed + bytes <= m_segmentBytes ? m_segmentUsed : 0;
    const std::size_t end = begin + bytes;
    const bool stillRead = std::any_of(m_unread.begin(), m_unread.end(),
                                       [&](const Sent& sent) { return Overlap(begin, end, sent.begin, sent.end); });
    if (stillRead) {
        // The server is a whole ring behind: what it was given must be read
        // before it is overwritten.
        XSync(m_display, False);
        m_unread.clear();
    }
    m_segmentUsed = end;
    return begin;
}

void ImageSender::Put(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                      int x, int y)
{
    // Clipped to the source: a rectangle past its edges shows nothing there.
    const int right = std::min(left + width, source.width), bottom = std::min(top + height, source.height);
    x += std::max(0, -left) * m_scale;
    y += std::max(0, -top) * m_scale;
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (!source.pixels || right <= left || bottom <= top) return;
    if (m_bShared)
        PutShared(drawable, gc, source, left, top, right - left, bottom - top, x, y);
    else if (m_bNative && m_scale == 1)
        PutNative(drawable, gc, source, left, top, right - left, bottom - top, x, y);
    else
        PutConverted(drawable, gc, source, left, top, right - left, bottom - top, x, y);
}

void ImageSender::PutPart(Drawable drawable, GC gc, const SourcePixels& source, const kernel::SharedCopy* copy,
                          const RECT& rc, POINT shift, const RECT& shown)
{
    auto put = [&](const RECT& part) {
        if (!IsEmpty(part))
            Put(drawable, gc, source, part.left, part.top, part.right - part.left, part.bottom - part.top,
                (part.left + shift.x) * m_scale, (part.top + shift.y) * m_scale);
    };
    const RECT inner = copy && copy->pages ? Intersect(rc, copy->area) : RECT{0, 0, 0, 0};
    if (IsEmpty(inner)) {
        put(rc);
        return;
    }
    // The server copies whole rows of a shared image by its quickest way;
    // the rest of the picture's rows may go along where the drawable does
    // not show them (a picture wider than the screen).
    int sourceLeft = copy->left + (inner.left - copy->area.left), left = inner.left, width = inner.right - inner.left;
    const int rowLeft = copy->area.left - copy->left, rowRight = rowLeft + copy->stride;
    if (copy->area.left <= std::max<int>(rowLeft, shown.left) &&
        copy->area.right >= std::min<int>(rowRight, shown.right)) {
        sourceLeft = 0;
        left = rowLeft;
        width = copy->stride;
    }
    if (!PutSharedCopy(drawable, gc, *copy, sourceLeft, copy->top + (inner.top - copy->area.top), width,
                       inner.bottom - inner.top, (left + shift.x) * m_scale, (inner.top + shift.y) * m_scale)) {
        put(rc);
        return;
    }
    // The strips the picture uncovered, joined to it, from the source.
    for (const RECT& around : PartsAround(rc, inner))
        put(around);
}

// Device rows firstRow.. of the rectangle, each source row converted once
// and the rows that repeat it copied.
void ImageSender::FillRows(const SourcePixels& source, int left, int top, int width, int firstRow, int rows,
                           std::size_t bytesPerLine, std::uint8_t* out) const
{
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* line = out + static_cast<std::size_t>(row) * bytesPerLine;
        const int deviceRow = firstRow + row;
        if (row > 0 && deviceRow % m_scale != 0) {
            std::memcpy(line, line - bytesPerLine, bytesPerLine);
            continue;
        }
        const std::uint32_t* in =
            source.pixels +
            static_cast<std::size_t>(top + deviceRow / m_scale) * static_cast<std::size_t>(source.width) + left;
        m_converter.ConvertScaled(in, width, m_scale, line);
    }
}

void ImageSender::PutShared(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width,
                            int height, int x, int y)
{
    const int deviceWidth = width * m_scale, deviceHeight = height * m_scale;
    const std::size_t bytesPerLine = static_cast<std::size_t>(deviceWidth * m_converter.BytesPerPixel() + 3) / 4 * 4;
    EnsureRoom(bytesPerLine * static_cast<std::size_t>(deviceHeight));
    // A band never takes more than half the ring, so the one before it can
    // still be being read while it is written.
    const int bandRows = std::clamp(static_cast<int>(m_segmentBytes / 2 / bytesPerLine), 1, deviceHeight);
    for (int first = 0; first < deviceHeight; first += bandRows) {
        const int rows = std::min(bandRows, deviceHeight - first);
        const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(rows);
        const std::size_t offset = Reserve(bytes);
        char* band = m_segment.shmaddr + offset;
        FillRows(source, left, top, width, first, rows, bytesPerLine, reinterpret_cast<std::uint8_t*>(band));
        XImage* image = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, band, &m_segment,
                                        static_cast<unsigned>(deviceWidth), static_cast<unsigned>(rows));
        if (!image) return;
        image->byte_order = m_layout.bMsbFirst ? MSBFirst : LSBFirst;
        image->bytes_per_line = static_cast<int>(bytesPerLine);
        const unsigned long serial = NextRequest(m_display);
        const std::size_t middle = m_segmentBytes / 2;
        const bool tell = offset == 0 || (offset < middle && offset + bytes >= middle);
        XShmPutImage(m_display, drawable, gc, image, 0, 0, x, y + first, static_cast<unsigned>(deviceWidth),
                     static_cast<unsigned>(rows), tell ? True : False);
        Forget(image);
        m_unread.push_back(Sent{serial, offset, offset + bytes});
    }
}

void ImageSender::PutNative(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width,
                            int height, int x, int y)
{
    // An image over the whole buffer; Xlib sends only the part asked for.
    char* data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(source.pixels));
    XImage* image = ImageOver(m_display, m_visual, m_depth, data, source.width, source.height, source.width * 4,
                              m_layout.bMsbFirst);
    if (!image) return;
    XPutImage(m_display, drawable, gc, image, left, top, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    Forget(image);
}

void ImageSender::PutConverted(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width,
                               int height, int x, int y)
{
    const int deviceWidth = width * m_scale, deviceHeight = height * m_scale;
    const std::size_t bytesPerLine = static_cast<std::size_t>(deviceWidth * m_converter.BytesPerPixel() + 3) / 4 * 4;
    const int bandRows = std::clamp(static_cast<int>(kBandBytes / bytesPerLine), 1, deviceHeight);
    m_band.resize(bytesPerLine * static_cast<std::size_t>(bandRows));
    for (int first = 0; first < deviceHeight; first += bandRows) {
        const int rows = std::min(bandRows, deviceHeight - first);
        FillRows(source, left, top, width, first, rows, bytesPerLine, m_band.data());
        XImage* image = ImageOver(m_display, m_visual, m_depth, reinterpret_cast<char*>(m_band.data()), deviceWidth,
                                  rows, static_cast<int>(bytesPerLine), m_layout.bMsbFirst);
        if (!image) return;
        // XPutImage has copied the band into the request buffer (or sent it)
        // by the time it returns, so the band can be filled again.
        XPutImage(m_display, drawable, gc, image, 0, 0, x, y + first, static_cast<unsigned>(deviceWidth),
                  static_cast<unsigned>(rows));
        Forget(image);
    }
}

}  // namespace backend::x11
