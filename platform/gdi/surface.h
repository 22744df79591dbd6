// The layer's pixel surfaces and device contexts on them. Not for the
// application: USER creates the surfaces of its windows and hands out device
// contexts on them; tests create memory surfaces and read them back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/pixel_store.h"
#include "platform/kernel/shared_pages.h"
#include "platform/win16.h"

// A surface of 32-bit pixels 0x00RRGGBB, row 0 at the top. Its black costs
// no memory (pixel_store.h).
struct Surface {
    Surface() = default;
    Surface(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const std::uint32_t* Row(int y) const
    {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
    gdi::PixelRows Rows() const { return {pixels.data(), pixels.size(), width}; }

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t, gdi::PixelAllocator<std::uint32_t>> pixels;
    // The part that a kept picture's shared pages hold too, until anything
    // is written over it (NoteWritten): a display may show it from there.
    kernel::SharedCopy sharedCopy;
    gdi::BlackPageSweep blackPages;  // what drawing wrote, looked at for black pages
};

constexpr std::uint32_t PixelFromColorRef(COLORREF color)
{
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) | (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
           GetBValue(color);
}
constexpr std::uint32_t PixelRgb(BYTE red, BYTE green, BYTE blue)
{
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) | blue;
}

// The state of one device context. Coordinates the application passes are
// logical; device = logical + origin. The clip rectangle is in device
// coordinates and always lies within the surface.
struct DeviceContext {
    Surface* surface = nullptr;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};
    HPALETTE palette = nullptr;  // the selected logical palette, null for the default
    int stretchMode = 1;         // BLACKONWHITE, as a new context has it
    // Text state, used by the text functions.
    HFONT font = nullptr;
    COLORREF textColor = 0;           // black
    COLORREF backColor = 0x00FFFFFF;  // white
    int backMode = 2;                 // OPAQUE
    // The device rectangles that drawing through this context wrote, each
    // within the clip: what has to reach the screen, and nothing more.
    std::vector<RECT> written;
};

// Notes that drawing through `context` wrote the device rectangle (already
// cut to the clip; an empty one is ignored). Many small rectangles become
// their bounding box, so the list stays short.
void NoteWritten(DeviceContext& context, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

// Ends a paint on `surface`: pages that the drawing of the paints before
// left all black are given back (gdi::BlackPageSweep).
void EndSurfacePaint(Surface& surface);

// A device context on `surface` whose logical (0, 0) lies at device `origin`,
// drawing only inside `clip` (device coordinates, cut to the surface).
HDC CreateSurfaceDC(Surface& surface, POINT origin, const RECT& clip);
HDC CreateSurfaceDC(Surface& surface);  // origin (0, 0), the whole surface
BOOL DeleteSurfaceDC(HDC dc);
DeviceContext* LookUpDC(HDC dc);  // null for a handle that is not a live context

// Number of GDI objects (brushes, palettes, fonts) alive: for leak checks.
std::size_t GdiObjectCount();
