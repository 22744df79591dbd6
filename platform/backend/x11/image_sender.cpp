// Rectangles of pixels as X images: straight from the buffer, or converted
// band by band.
#include "platform/backend/x11/image_sender.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace backend::x11 {

namespace {

// A band's converted bytes stay below this, whatever the width.
constexpr std::size_t kBandBytes = 256 * 1024;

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
    if (m_bNative)
        PutNative(drawable, gc, source, left, top, right - left, bottom - top, x, y);
    else
        PutConverted(drawable, gc, source, left, top, right - left, bottom - top, x, y);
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
