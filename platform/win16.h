// The basic types, handles and constants of the platform the application is
// written against, at the widths of a 16-bit platform: WORD and UINT are
// 16 bits, DWORD and LONG 32 bits, BOOL a 16-bit int, and RECT, POINT and SIZE
// hold signed 16-bit fields. Only what the program uses is declared here.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint16_t;
using BOOL = std::int16_t;
using COLORREF = std::uint32_t;

// Message parameters. On a 16-bit platform the word parameter is 16 bits and
// the long parameter 32; here they must carry a window handle (a pointer) next
// to a control id and a notification code, so both are as wide as a pointer.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque: each kind is a pointer to a distinct incomplete type, so
// mixing kinds is a compile error, and the layer validates every handle it is
// given against its own tables, so a stale or foreign handle fails cleanly.
#define QUIRLO_DECLARE_HANDLE(name) \
    struct name##__;                \
    using name = name##__*

QUIRLO_DECLARE_HANDLE(HANDLE);  // a value a program keeps with a window (SetProp)
QUIRLO_DECLARE_HANDLE(HGLOBAL);
QUIRLO_DECLARE_HANDLE(HWND);
QUIRLO_DECLARE_HANDLE(HDC);
QUIRLO_DECLARE_HANDLE(HGDIOBJ);
QUIRLO_DECLARE_HANDLE(HINSTANCE);
QUIRLO_DECLARE_HANDLE(HCURSOR);
QUIRLO_DECLARE_HANDLE(HICON);
QUIRLO_DECLARE_HANDLE(HMENU);

// GDI objects all live in one table and are told apart by their kind at run
// time, so brushes, palettes and fonts share the one handle type that
// DeleteObject and SelectObject take.
using HBRUSH = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HFONT = HGDIOBJ;
using HPEN = HGDIOBJ;
using HRGN = HGDIOBJ;

using HFILE = std::int16_t;
constexpr HFILE HFILE_ERROR = -1;

struct RECT {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

struct POINT {
    std::int16_t x;
    std::int16_t y;
};

struct SIZE {
    std::int16_t cx;
    std::int16_t cy;
};

using LPRECT = RECT*;
using LPPOINT = POINT*;

constexpr WORD LOWORD(DWORD value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(DWORD value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD low, WORD high)
{
    return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(MAKELONG(low, high));
}
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color)
{
    return static_cast<BYTE>(color & 0xFF);
}
constexpr BYTE GetGValue(COLORREF color)
{
    return static_cast<BYTE>((color >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF color)
{
    return static_cast<BYTE>((color >> 16) & 0xFF);
}

// Resource names: either a string or a small integer carried in the pointer.
inline LPCSTR MAKEINTRESOURCE(WORD id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

constexpr WORD IDOK = 1;
constexpr WORD IDCANCEL = 2;
