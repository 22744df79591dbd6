#include "tests/support/x11/xvfb_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace xtest {

namespace {

// Xvfb writes the display number it took to this descriptor once it listens.
std::optional<int> ReadDisplayNumber(int fd, Clock::duration within)
{
    Clock::time_point deadline = Clock::now() + within;
    std::string text;
    while (Clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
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

Ink InkOf(const Screenshot& shot)
{
    Ink ink{.count = 0, .left = shot.width, .top = shot.height, .right = 0, .bottom = 0};
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.At(x, y) == 0) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink.count ? ink : Ink{};
}

bool WaitUntil(const std::function<bool()>& done, Clock::duration within)
{
    Clock::time_point deadline = Clock::now() + within;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::unique_ptr<XvfbSession> XvfbSession::Start(int width, int height, std::string* why, int depth,
                                                const std::vector<std::string>& serverOptions)
{
    std::string server = FindProgram("Xvfb");
    if (server.empty()) {
        *why = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // -noreset: the server stays as it is when a test's last client goes.
    std::vector<std::string> argv{server, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), serverOptions.begin(), serverOptions.end());
    return Launch(argv, "", why);
}

std::unique_ptr<XvfbSession> XvfbSession::StartXorg(const std::string& configFile, const std::string& logFile,
                                                    std::string* why)
{
    std::string server = FindProgram("Xorg");
    if (server.empty()) {
        *why = "Xorg is not installed (Debian packages xserver-xorg-core, xserver-xorg-video-dummy)";
        return nullptr;
    }
    return Launch({server, "-config", configFile, "-logfile", logFile, "-nolisten", "tcp", "-noreset", "-novtswitch",
                   "-sharevts"},
                  logFile, why);
}

std::unique_ptr<XvfbSession> XvfbSession::Launch(std::vector<std::string> argv, const std::string& logFile,
                                                 std::string* why)
{
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe for the X server";
        return nullptr;
    }
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    std::unique_ptr<XvfbSession> session(new XvfbSession);
    session->m_server = std::make_unique<ChildProcess>(argv, std::map<std::string, std::string>{}, "", fds[1]);
    close(fds[1]);
    std::optional<int> number = ReadDisplayNumber(fds[0], std::chrono::seconds(15));
    close(fds[0]);
    if (!session->m_server->Started() || !number) {
        *why = argv[0] + " could not start a display" + (logFile.empty() ? "" : " (see " + logFile + ")");
        return nullptr;
    }
    session->m_name = ":" + std::to_string(*number);
    session->m_display = XOpenDisplay(session->m_name.c_str());
    if (!session->m_display) {
        *why = argv[0] + " started but " + session->m_name + " cannot be opened";
        return nullptr;
    }
    return session;
}

XvfbSession::~XvfbSession()
{
    m_windowManager.reset();
    if (m_display) XCloseDisplay(m_display);
    // m_server's destructor ends the server.
}

void XvfbSession::KillServer()
{
    m_windowManager.reset();
    m_server->Kill();
    // The connection is dead: Xlib would end the test on any use of it,
    // closing included, so it is left as it is, kept where a leak checker
    // sees that it was let go of on purpose.
    static auto* abandoned = new std::vector<Display*>;  // never destroyed: still seen at the exit
    abandoned->push_back(m_display);
    m_display = nullptr;
}

bool XvfbSession::StartWindowManager(const std::string& program, std::string* why)
{
    std::string path = FindProgram(program);
    if (path.empty()) {
        *why = program + " is not installed (Debian package " + program + ")";
        return false;
    }
    m_windowManager = std::make_unique<ChildProcess>(std::vector<std::string>{path},
                                                     std::map<std::string, std::string>{{"DISPLAY", m_name}});
    Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    bool running = WaitUntil(
        [&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            bool set = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
            if (data) XFree(data);
            return set;
        },
        std::chrono::seconds(10));
    if (!running) *why = program + " did not take the screen";
    // Settled: its own windows are up and the root's events are its.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return running;
}

bool XvfbSession::RunClient(const std::vector<std::string>& argv) const
{
    std::string program = FindProgram(argv.front());
    if (program.empty()) return false;
    std::vector<std::string> full = argv;
    full.front() = program;
    return RunToEnd(full, {{"DISPLAY", m_name}});
}

Screenshot XvfbSession::Grab() const
{
    Screenshot shot;
    Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, root, &attributes);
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
    return AtomsOf(window, "_NET_WM_STATE");
}

std::vector<std::string> XvfbSession::AtomsOf(XWindow window, const char* property) const
{
    Atom named = XInternAtom(m_display, property, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(m_display, window, named, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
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

XWindow XvfbSession::TransientFor(XWindow window) const
{
    Window owner = 0;
    return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
}

bool XvfbSession::FixedSize(XWindow window) const
{
    XSizeHints hints{};
    long supplied = 0;
    XWindowAttributes attributes;
    if (!XGetWMNormalHints(m_display, window, &hints, &supplied) ||
        !XGetWindowAttributes(m_display, window, &attributes))
        return false;
    bool bounded = (hints.flags & PMinSize) && (hints.flags & PMaxSize);
    return bounded && hints.min_width == attributes.width && hints.max_width == attributes.width &&
           hints.min_height == attributes.height && hints.max_height == attributes.height;
}

XWindow XvfbSession::FindByTitle(const std::string& title) const
{
    std::vector<XWindow> pending{DefaultRootWindow(m_display)};
    while (!pending.empty()) {
        XWindow window = pending.back();
        pending.pop_back();
        if (Title(window) == title) return window;
        std::vector<XWindow> children = ChildrenOf(window);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return 0;
}

std::pair<int, int> XvfbSession::PointerPosition() const
{
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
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
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XvfbSession::Focus(XWindow window) const
{
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

XWindow XvfbSession::MakeForeignWindow(int x, int y)
{
    Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 40, 40, 0, 0, 0xFFFFFF);
    XSelectInput(m_display, window, KeyPressMask);
    XMapWindow(m_display, window);
    XSync(m_display, False);
    m_ownWindows.push_back(window);
    return window;
}

XWindow XvfbSession::MakePopup(int x, int y, int width, int height, std::uint32_t color)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = color;
    Window window = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_display, window);
    XSync(m_display, False);
    m_ownWindows.push_back(window);
    return window;
}

void XvfbSession::RaiseWindow(XWindow window) const
{
    XRaiseWindow(m_display, window);
    XSync(m_display, False);
}

void XvfbSession::ResizeWindow(XWindow window, int width, int height) const
{
    XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
}

XWindow XvfbSession::TopMostWindow() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XWindow top = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return top;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
            top = children[i];
    }
    if (children) XFree(children);
    return top;
}

bool XvfbSession::SelectionOwned(const char* selection) const
{
    return XGetSelectionOwner(m_display, XInternAtom(m_display, selection, False)) != None;
}

int XvfbSession::KeyPressesReaching(XWindow window) const
{
    XSync(m_display, False);
    int presses = 0;
    XEvent event;
    while (XCheckWindowEvent(m_display, window, KeyPressMask, &event))
        ++presses;
    return presses;
}

bool XvfbSession::KeyboardHeldByAnother() const
{
    int result =
        XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) XUngrabKeyboard(m_display, CurrentTime);
    XSync(m_display, False);
    return result == AlreadyGrabbed;
}

bool XvfbSession::HoldKeyboard() const
{
    int result =
        XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(m_display, False);
    return result == GrabSuccess;
}

void XvfbSession::LetGoOfKeyboard() const
{
    XUngrabKeyboard(m_display, CurrentTime);
    XSync(m_display, False);
}

XWindow XvfbSession::FocusWindow() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus == PointerRoot || focus == DefaultRootWindow(m_display) ? 0 : focus;
}

XWindow XvfbSession::MakeInputOnlyWindow()
{
    XSetWindowAttributes none{};
    Window window =
        XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, InputOnly, CopyFromParent, 0, &none);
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
    return RunToEnd(argv, {{"DISPLAY", m_name}});
}

}  // namespace xtest
