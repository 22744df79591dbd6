// USER: window classes, windows, the message queue, timers, painting, input
// and the cursor, with the platform's semantics, as the program calls them.
#pragma once

#include "platform/user/messages.h"
#include "platform/user/styles.h"
#include "platform/win16.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using ATOM = WORD;
using LPCRECT = const RECT*;

// ---- Window classes ---------------------------------------------------------

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// 0 when the name is taken or missing; class names compare case-insensitively.
ATOM RegisterClass(const WNDCLASS* wndClass);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass);

// ---- Windows ----------------------------------------------------------------

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    std::int16_t cy;
    std::int16_t cx;
    std::int16_t y;
    std::int16_t x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// A top-level window (WS_POPUP, in screen coordinates, its size frame
// included) or a child (WS_CHILD, in its parent's client coordinates, `menu`
// carrying its id). Sends WM_NCCREATE and WM_CREATE; null when either
// refuses, or when the class, the parent or the window's surface is missing.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, destroys the children, then sends WM_NCDESTROY.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
void GetClientRect(HWND window, RECT* rect);  // (0, 0, width, height); empty for a dead window

// A window's properties: values kept with the window under a name (compared
// without regard to case) and gone with it. SetProp replaces a value of the
// same name and fails (FALSE) for a dead window or a null name; GetProp and
// RemoveProp give null for a name the window does not have, and RemoveProp
// returns the value it took away.
BOOL SetProp(HWND window, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND window, LPCSTR name);
HANDLE RemoveProp(HWND window, LPCSTR name);
HWND GetActiveWindow();                       // null when the program is not active

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// ---- Messages ---------------------------------------------------------------

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// The next message, in the order: posted messages, the quit message, input,
// WM_PAINT for a window with something to paint, WM_TIMER for a timer that is
// due. GetMessage waits; it returns FALSE for WM_QUIT. A window or a range
// other than null and 0, 0 leaves the other messages where they are.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Posts WM_CHAR for the keys whose character is not typed text: RETURN,
// ESCAPE, TAB, BACK and Ctrl with a letter.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Timers -----------------------------------------------------------------

// Nonzero on success (also for timer id 0); the same id again restarts the
// timer. An interval of 0 runs at the clock's resolution, 1 ms. A window is required.
UINT SetTimer(HWND window, UINT id, UINT intervalMs, TIMERPROC timerProc);
BOOL KillTimer(HWND window, UINT id);

// ---- Painting ---------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when the background still needs erasing
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// Adds the rectangle (client coordinates; null for the whole client area) to
// the window's update area, and asks for the background to be erased first
// when `erase` is nonzero.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
void UpdateWindow(HWND window);  // paints now what waits to be painted
// Takes the update area: sends WM_ERASEBKGND when it asked for erasing and
// returns a device context clipped to it.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);

// ---- Cursor -----------------------------------------------------------------

HCURSOR SetCursor(HCURSOR cursor);  // the cursor before; null shows none
int ShowCursor(BOOL show);          // the display count; the cursor shows while it is 0 or more
void GetCursorPos(POINT* point);
void SetCursorPos(int x, int y);  // kept on the screen

// The dialog manager, the controls and message boxes.
#include "platform/user/dialog.h"
