#include "xvfb_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

namespace xtest {

namespace {

// Xvfb writes the display number it took to this descriptor once it listens.
std::optional<int> ReadDisplayNumber(int fd, Clock::duration within)
{
    Clock::time_point deadline = Clock::now() + within;
    // The number may arrive in pieces, so text is gathered until the newline; \"12\\n\" then gives
    // 12.
    std::string text;
    while (Clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Waits at least 1 ms, since a negative timeout would make poll block for good. A timeout
        // or an interrupted call goes back to the deadline check.
        if (poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
        char buffer[32];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;  // Xvfb ended without a display
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.find('\n') != std::string::npos) return std::stoi(text);
    }
    return std::nullopt;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, Clock::duration within)
{
    Clock::time_point deadline = Clock::now() + within;
    for (;;) {
        // The condition is tested before the deadline, so it is tried at least once even with no
        // time allowed, and once more after the last sleep.
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::unique_ptr<XvfbSession> XvfbSession::Start(int width, int height, std::string* why)
{
    std::string server = FindProgram("Xvfb");
    if (server.empty()) {
        *why = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe for Xvfb";
        return nullptr;
    }
    std::unique_ptr<XvfbSession> session(new XvfbSession);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: the server stays as it is when a test's last client goes.
    session->m_server =
        std::make_unique<ChildProcess>(std::vector<std::string>{server, "-displayfd", std::to_string(fds[1]), "-screen",
                                                                "0", screen, "-nolisten", "tcp", "-noreset"},
                                       std::map<std::string, std::string>{}, "", fds[1]);
    close(fds[1]);
    std::optional<int> number = ReadDisplayNumber(fds[0], std::chrono::seconds(15));
    close(fds[0]);
    if (!session->m_server->Started() || !number) {
        *why = "Xvfb could not start a display";
        return nullptr;
    }
    session->m_name = ":" + std::to_string(*number);
    session->m_display = XOpenDisplay(session->m_name.c_str());
    if (!session->m_display) {
        *why = "Xvfb started but " + session->m_name + " cannot be opened";
        return nullptr;
    }
    return session;
}

XvfbSession::~XvfbSession()
{
    if (m_display) XCloseDisplay(m_display);
    // m_server's destructor ends Xvfb.
}

Screenshot XvfbSession::Grab() const
{
    Screenshot shot;
    Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, root, &attributes);
    // Reading the root includes the windows shown on it but not the pointer's image, which is why
    // CursorVisible asks XFixes instead. If the read fails, the result is an empty 0x0 screenshot.
    XImage* image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return shot;
}

bool XvfbSession::CursorVisible() const
{
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display);
    if (!cursor) return false;
    bool visible = false;
    // Stops at the first pixel with any alpha: 0xFF000000, opaque black, counts as visible,
    // 0x00FFFFFF does not.
    for (int i = 0; i < cursor->width * cursor->height && !visible; ++i)
        visible = (cursor->pixels[i] >> 24) != 0;  // ARGB, alpha in the top byte
    XFree(cursor);
    return visible;
}

std::vector<XWindow> XvfbSession::MappedWindows() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<XWindow> mapped;
    // Looks only at direct children of the root. Under a window manager that puts windows into
    // frames, these are the frames and not the program's windows.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return mapped;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes)) continue;
        bool ours = std::find(m_ownWindows.begin(), m_ownWindows.end(), children[i]) != m_ownWindows.end();
        if (attributes.map_state == IsViewable && !ours) mapped.push_back(children[i]);
    }
    if (children) XFree(children);
    return mapped;
}

std::vector<XWindow> XvfbSession::ChildrenOf(XWindow window) const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<XWindow> found;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return found;
    // Without children the pointer is null and the count 0, which is an empty range.
    found.assign(children, children + count);
    if (children) XFree(children);
    return found;
}

Geometry XvfbSession::GeometryOf(XWindow window) const
{
    XWindowAttributes attributes;
    Geometry geometry;
    if (!XGetWindowAttributes(m_display, window, &attributes)) return geometry;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame. Translating the
    // window's own corner gives screen coordinates: a window at (5, 25) in a borderless frame at
    // (100, 100) yields (105, 125).
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &geometry.x, &geometry.y, &child);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    return geometry;
}

std::string XvfbSession::Title(XWindow window) const
{
    Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes are read. Only a UTF8_STRING value is
    // accepted; a window that has just the older WM_NAME yields an empty title.
    if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

std::vector<std::string> XvfbSession::NetWmState(XWindow window) const
{
    Atom state = XInternAtom(m_display, "_NET_WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(m_display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return names;
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(m_display, atoms[i]);
        if (name) names.emplace_back(name);
        XFree(name);
    }
    XFree(data);
    return names;
}

std::pair<int, int> XvfbSession::PointerPosition() const
{
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    // Asked relative to the root, so x and y are screen coordinates; the other results are not
    // needed.
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return {x, y};
}

void XvfbSession::RequestClose(XWindow window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message straight to the client that created the window, so
    // this works without a window manager too.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XvfbSession::Focus(XWindow window) const
{
    // The window must be viewable by now, otherwise the server answers with an error, and Xlib's
    // default handler ends the process.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

XWindow XvfbSession::MakeForeignWindow(int x, int y)
{
    Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 40, 40, 0, 0, 0xFFFFFF);
    XMapWindow(m_display, window);
    XSync(m_display, False);
    m_ownWindows.push_back(window);
    return window;
}

bool XvfbSession::Xdotool(const std::vector<std::string>& arguments) const
{
    std::string program = FindProgram("xdotool");
    if (program.empty()) return false;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // DISPLAY points xdotool at this server; without it the input could go to the desktop the
    // tests are run from.
    return RunToEnd(argv, {{"DISPLAY", m_name}});
}

}  // namespace xtest
