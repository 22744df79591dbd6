// Rectangles of pixels as X images: straight from the buffer, or converted
// band by band.
#include "platform/backend/x11/image_sender.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace backend::x11 {

namespace {

// A band's converted bytes stay below this, whatever the width.
constexpr std::size_t kBandBytes = 256 * 1024;
constexpr std::size_t kSegmentBytes = 1024 * 1024;

// Whether a request failed while the attach was tried: a display on another
// machine cannot reach our memory. Xlib reports errors process-wide.
bool g_bAttachFailed = false;

int NoteAttachFailure(Display*, XErrorEvent*)
{
    g_bAttachFailed = true;
    return 0;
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

}  // namespace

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

ImageSender::ImageSender(Display* display, Visual* visual, int depth, const PixelLayout& layout)
    : m_display(display),
      m_visual(visual),
      m_depth(depth),
      m_layout(layout),
      m_converter(layout),
      m_bNative(IsNativeLayout(layout))
{
    AttachSegment();
}

ImageSender::~ImageSender()
{
    if (!m_bShared) return;
    XShmDetach(m_display, &m_segment);
    XSync(m_display, False);
    shmdt(m_segment.shmaddr);
}

void ImageSender::AttachSegment()
{
    if (!XShmQueryExtension(m_display)) return;
    m_segment.shmid = shmget(IPC_PRIVATE, kSegmentBytes, IPC_CREAT | 0600);
    if (m_segment.shmid < 0) return;
    void* address = shmat(m_segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        return;
    }
    m_segment.shmaddr = static_cast<char*>(address);
    m_segment.readOnly = True;
    g_bAttachFailed = false;
    XSync(m_display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteAttachFailure);
    const bool attached = XShmAttach(m_display, &m_segment) && (XSync(m_display, False), !g_bAttachFailed);
    XSetErrorHandler(previous);
    // Marked for removal at once: it goes when the server and we let go of
    // it, however the program ends.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(m_segment.shmaddr);
        return;
    }
    m_bShared = true;
}

void ImageSender::Put(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width, int height,
                      int x, int y)
{
    // Clipped to the source: a rectangle past its edges shows nothing there.
    const int right = std::min(left + width, source.width), bottom = std::min(top + height, source.height);
    x += std::max(0, -left);
    y += std::max(0, -top);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (!source.pixels || right <= left || bottom <= top) return;
    if (m_bShared)
        PutShared(drawable, gc, source, left, top, right - left, bottom - top, x, y);
    else if (m_bNative)
        PutNative(drawable, gc, source, left, top, right - left, bottom - top, x, y);
    else
        PutConverted(drawable, gc, source, left, top, right - left, bottom - top, x, y);
}

void ImageSender::PutShared(Drawable drawable, GC gc, const SourcePixels& source, int left, int top, int width,
                            int height, int x, int y)
{
    const std::size_t bytesPerLine = static_cast<std::size_t>(width * m_converter.BytesPerPixel() + 3) / 4 * 4;
    const int bandRows = std::clamp(static_cast<int>(kSegmentBytes / bytesPerLine), 1, height);
    for (int first = 0; first < height; first += bandRows) {
        const int rows = std::min(bandRows, height - first);
        const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(rows);
        if (m_segmentUsed + bytes > kSegmentBytes) {
            // The server must have read what it was given before it is overwritten.
            XSync(m_display, False);
            m_segmentUsed = 0;
        }
        char* band = m_segment.shmaddr + m_segmentUsed;
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t* in =
                source.pixels + static_cast<std::size_t>(top + first + row) * static_cast<std::size_t>(source.width) +
                left;
            m_converter.Convert(in, width, reinterpret_cast<std::uint8_t*>(band) + static_cast<std::size_t>(row) * bytesPerLine);
        }
        XImage* image = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, band, &m_segment,
                                        static_cast<unsigned>(width), static_cast<unsigned>(rows));
        if (!image) return;
        image->byte_order = m_layout.bMsbFirst ? MSBFirst : LSBFirst;
        image->bytes_per_line = static_cast<int>(bytesPerLine);
        XShmPutImage(m_display, drawable, gc, image, 0, 0, x, y + first, static_cast<unsigned>(width),
                     static_cast<unsigned>(rows), False);
        Forget(image);
        m_segmentUsed += bytes;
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
    const int bytesPerLine = (width * m_converter.BytesPerPixel() + 3) / 4 * 4;
    const int bandRows = std::clamp(static_cast<int>(kBandBytes / static_cast<std::size_t>(bytesPerLine)), 1, height);
    m_band.resize(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(bandRows));
    for (int first = 0; first < height; first += bandRows) {
        const int rows = std::min(bandRows, height - first);
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t* in =
                source.pixels + static_cast<std::size_t>(top + first + row) * static_cast<std::size_t>(source.width) +
                left;
            m_converter.Convert(in, width, m_band.data() + static_cast<std::size_t>(row) * bytesPerLine);
        }
        XImage* image = ImageOver(m_display, m_visual, m_depth, reinterpret_cast<char*>(m_band.data()), width, rows,
                                  bytesPerLine, m_layout.bMsbFirst);
        if (!image) return;
        // XPutImage has copied the band into the request buffer (or sent it)
        // by the time it returns, so the band can be filled again.
        XPutImage(m_display, drawable, gc, image, 0, 0, x, y + first, static_cast<unsigned>(width),
                  static_cast<unsigned>(rows));
        Forget(image);
    }
}

}  // namespace backend::x11
