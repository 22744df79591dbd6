// Window messages with the platform's values, the queued message record and
// the codes that travel in message parameters.
//
// Parameter layouts: mouse messages carry the client position in lParam
// (MAKELPARAM of the signed x and y) and the MK_ flags in wParam; WM_ACTIVATE
// carries the WA_ state in wParam and the other window in lParam; key
// messages carry the virtual key in wParam and in lParam the repeat count
// (bits 0-15), the Alt state (bit 29), the previous key state (bit 30) and the
// transition (bit 31, set on release); WM_CHAR and WM_SYSCHAR (typed with
// Alt) carry the character's Unicode code point (the program's texts are
// UTF-8); WM_SETCURSOR carries
// the window under the cursor in wParam and MAKELPARAM(hit test, mouse
// message) in lParam; WM_COMMAND carries MAKELONG(id, notification) in
// wParam and the control in lParam; WM_SETFOCUS and WM_KILLFOCUS carry the
// window losing or gaining the focus in wParam; WM_SETTEXT carries the text in
// lParam, WM_GETTEXT the buffer's size in wParam and the buffer in lParam;
// WM_SETFONT carries the font in wParam and the redraw flag in lParam;
// WM_INITDIALOG carries the control about to get the focus in wParam.
#pragma once

#include "platform/virtual_keys.h"
#include "platform/win16.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;  // wParam: SIZE_RESTORED; lParam: MAKELPARAM(client width, height)
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_USER = 0x0400;

// WM_SYSCOMMAND commands.
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Mouse-message key flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Hit-test codes.
constexpr WORD HTCLIENT = 1;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// The signed coordinates of a mouse message's lParam.
constexpr std::int16_t GET_X_LPARAM(LPARAM lParam)
{
    return static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
}
constexpr std::int16_t GET_Y_LPARAM(LPARAM lParam)
{
    return static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
}
