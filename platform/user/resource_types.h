// The records of a module's compiled resources. The resource compiler
// (tools/rc) turns a resource script into constant tables of these records;
// the program hands its table to USER when the session starts, and USER reads
// it: LoadString, LoadCursor, LoadIcon and the dialog manager. Every table is
// constant data, so the records can be used before main runs.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win16.h"

// One control of a dialog template, in the units and with the styles the
// script gave it (the defaults of its statement already applied).
struct DialogItemTemplate {
    LPCSTR className;  // "Button", "Edit" or "Static"
    LPCSTR text;       // UTF-8; empty when the control has no text
    WORD textOrdinal;  // nonzero: the text is this resource's number (an icon control's icon)
    std::int16_t id;   // -1 for controls the program never addresses
    DWORD style;       // WS_CHILD | WS_VISIBLE | the control's own styles
    std::int16_t x;    // position and size in dialog units
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
};

struct DialogTemplate {
    DWORD style;     // includes DS_SETFONT when the template names a font
    std::int16_t x;  // position and size in dialog units
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
    LPCSTR caption;                             // UTF-8
    WORD pointSize;                             // 0 when the template names no font
    LPCSTR faceName;                            // "" when the template names no font
    std::span<const DialogItemTemplate> items;  // template order, which is also the tab order
};

// A monochrome cursor. The screen under it becomes (screen AND andMask) XOR
// xorMask: AND 1 and XOR 0 leave a pixel alone, AND 0 draws black (XOR 0) or
// white (XOR 1), AND 1 with XOR 1 inverts. Each mask holds `height` rows, top
// row first, of CursorRowBytes(width) bytes; the leftmost pixel is the most
// significant bit of a row's first byte.
struct CursorImage {
    std::int16_t width;
    std::int16_t height;
    std::int16_t hotX;
    std::int16_t hotY;
    std::span<const std::uint8_t> andMask;
    std::span<const std::uint8_t> xorMask;
};

// A colour icon: width x height pixels, top row first, each 0xAARRGGBB with
// straight (not premultiplied) alpha; 0 alpha is transparent.
struct IconImage {
    std::int16_t width;
    std::int16_t height;
    std::span<const std::uint32_t> pixels;
};

struct DialogResource {
    WORD id;
    DialogTemplate dialog;
};

struct StringResource {
    WORD id;
    LPCSTR text;  // UTF-8
};

struct CursorResource {
    WORD id;
    CursorImage image;
};

struct IconResource {
    WORD id;
    IconImage image;
};

struct ResourceTable {
    std::span<const DialogResource> dialogs;
    std::span<const StringResource> strings;  // ascending ids
    std::span<const CursorResource> cursors;
    std::span<const IconResource> icons;
};

constexpr int CursorRowBytes(int width)
{
    return (width + 7) / 8;
}

// One bit of a cursor mask; 0 outside the image.
constexpr int CursorMaskBit(std::span<const std::uint8_t> mask, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(CursorRowBytes(width)) + static_cast<std::size_t>(x / 8);
    if (index >= mask.size()) return 0;
    return (mask[index] >> (7 - x % 8)) & 1;
}
