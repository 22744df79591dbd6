// The layer's record of each window and class, and where a window lies on its
// top-level's surface and on the screen. Internal to USER.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/surface.h"
#include "platform/user/user.h"

namespace user {

struct ClassRecord {
    std::string name;
    WNDCLASS wc;  // lpszClassName points at name
};

// Widths of the frame and caption around the client area.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What a window class keeps for each of its windows beside the record (a
// control's or a dialog's state), as the platform's window extra bytes.
struct WindowExtra {
    virtual ~WindowExtra() = default;
};

struct WindowRecord {
    HWND hwnd = nullptr;
    const ClassRecord* pClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;       // null for a top-level window
    std::vector<HWND> children;  // the top of their z-order first
    RECT rcWindow{0, 0, 0, 0};   // top-level: screen; child: the parent's client coordinates
    Insets insets;
    WORD id = 0;
    std::string text;
    bool bVisible = false;
    bool bDestroying = false;

    // What waits to be painted, in client coordinates.
    bool bUpdate = false;
    RECT rcUpdate{0, 0, 0, 0};
    bool bErase = false;
    int nPaintsBegun = 0;

    // Top-level windows only: the client area's pixels and the backend's surface.
    std::unique_ptr<Surface> surface;
    std::unique_ptr<Surface> caption;  // the caption bar with the title, for framed top-levels
    bool bCaptionActive = false;       // drawn in the active window's colours
    backend::TopLevelId topLevel = 0;
    std::vector<RECT> damage;  // painted since the last present, surface coordinates

    std::vector<std::unique_ptr<WindowExtra>> extras;
    std::map<std::string, HANDLE> properties;  // by the name in upper case (SetProp)

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    int ClientWidth() const;
    int ClientHeight() const;
};

Insets InsetsForStyle(DWORD style, DWORD exStyle);

WindowRecord* LookUpWindow(HWND window);
HWND AddWindow(std::unique_ptr<WindowRecord> record);
void RemoveWindow(HWND window);
std::vector<HWND> AllWindows();

// The top-level windows, the bottom of the z-order first.
std::vector<HWND>& TopLevelWindows();
WindowRecord* TopLevelOf(WindowRecord* record);

// Visible with every ancestor visible.
bool IsShowing(const WindowRecord& record);
// Where the client area's (0, 0) lies on the top-level's surface and on the screen.
POINT SurfaceOrigin(const WindowRecord& record);
POINT ScreenOrigin(const WindowRecord& record);
// The part of the client area its ancestors let show, in surface coordinates.
RECT VisibleSurfaceRect(const WindowRecord& record);

const ClassRecord* LookUpClass(LPCSTR name);

}  // namespace user
