// A virtual X display for one test, and what the tests read from it and do
// on it: the screen's pixels, the cursor's image, the windows and their
// properties, focus changes and the input xdotool types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/x11/child_process.h"

// Xlib stays out of the tests' sight: its macros clash with the backend's
// names (CursorShape among them).
struct _XDisplay;

namespace xtest {

using XWindow = unsigned long;  // an X window id

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Where a screenshot is not black: how many pixels, and their bounding box
// (all zero while there are none).
struct Ink {
    long count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;

    long BoxArea() const { return count ? long(right - left) * (bottom - top) : 0; }
    bool SameBox(const Ink& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

Ink InkOf(const Screenshot& shot);

struct Geometry {
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

// Polls `done` until it holds or `within` has passed.
bool WaitUntil(const std::function<bool()>& done, Clock::duration within);

class XvfbSession {
public:
    // A new Xvfb with one screen of the size and depth (and the server
    // options given, such as "-extension", "RANDR"), and the test's own
    // connection to it. Null, with the reason, when it cannot be had (the
    // test then skips).
    static std::unique_ptr<XvfbSession> Start(int width, int height, std::string* why, int depth = 24,
                                              const std::vector<std::string>& serverOptions = {});
    // A real X server over the dummy video driver, with the configuration
    // file, where RandR can make monitors; null with the reason like Start.
    static std::unique_ptr<XvfbSession> StartXorg(const std::string& configFile, const std::string& logFile,
                                                  std::string* why);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    const std::string& DisplayName() const { return m_name; }

    Screenshot Grab() const;
    // Whether the cursor the server shows now has a pixel that is not
    // transparent.
    bool CursorVisible() const;
    // The mapped windows of other clients, bottom first.
    std::vector<XWindow> MappedWindows() const;
    Geometry GeometryOf(XWindow window) const;
    // The window's children, bottom first.
    std::vector<XWindow> ChildrenOf(XWindow window) const;
    std::string Title(XWindow window) const;
    std::vector<std::string> NetWmState(XWindow window) const;
    // The names of the atoms in an ATOM property of the window.
    std::vector<std::string> AtomsOf(XWindow window, const char* property) const;
    XWindow TransientFor(XWindow window) const;
    // Whether the size hints ask for exactly the window's size, no other.
    bool FixedSize(XWindow window) const;
    // The window of this title anywhere in the tree (inside a window
    // manager's frame as well); 0 for none.
    XWindow FindByTitle(const std::string& title) const;
    std::pair<int, int> PointerPosition() const;

    // What a window manager does when the user clicks a window's close box.
    void RequestClose(XWindow window) const;
    void Focus(XWindow window) const;
    // A mapped window of the test's own, somewhere the program's are not.
    // It hears the keys that reach it.
    XWindow MakeForeignWindow(int x, int y);
    // An override-redirect window of the test's, filled with the color, as a
    // tooltip, a menu or a notification is; and one raised again.
    XWindow MakePopup(int x, int y, int width, int height, std::uint32_t color);
    void RaiseWindow(XWindow window) const;
    // Resizes any window, the server's answer awaited.
    void ResizeWindow(XWindow window, int width, int height) const;
    // The top-most viewable child of the root, the test's own windows included.
    XWindow TopMostWindow() const;
    // Whether a client owns the selection (a compositor owns _NET_WM_CM_S0).
    bool SelectionOwned(const char* selection) const;
    // How many key presses have reached a window of MakeForeignWindow.
    int KeyPressesReaching(XWindow window) const;
    // Whether another client holds the keyboard: the test cannot grab it.
    bool KeyboardHeldByAnother() const;
    // The test itself holds the keyboard, as an open menu of another program
    // would, until it lets go; false when it could not grab it.
    bool HoldKeyboard() const;
    void LetGoOfKeyboard() const;
    // The window with the X keyboard focus; 0 for none (or the root).
    XWindow FocusWindow() const;

    // Starts the window manager (openbox, icewm, ...) on this display and
    // waits until it has taken the screen; false with the reason otherwise.
    bool StartWindowManager(const std::string& program, std::string* why);
    // Runs a program of the X utilities (setxkbmap, xrandr, xsetroot) on this
    // display; true when it succeeded.
    bool RunClient(const std::vector<std::string>& argv) const;
    // Ends the server as a crash would; the session is of no use afterwards.
    void KillServer();
    // An input-only window of the test's own, which has no pixels at all.
    XWindow MakeInputOnlyWindow();

    // Runs xdotool with the arguments on this display; true when it succeeded.
    bool Xdotool(const std::vector<std::string>& arguments) const;

private:
    XvfbSession() = default;
    static std::unique_ptr<XvfbSession> Launch(std::vector<std::string> argv, const std::string& logFile,
                                               std::string* why);

    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::string m_name;
    _XDisplay* m_display = nullptr;
    std::vector<XWindow> m_ownWindows;
};

}  // namespace xtest
