// How soon the saver covers a window that shows above it after it started:
// quirlo-cover-probe ROUNDS. With the saver's window the top-most one on the
// display, each round maps a new override-redirect window (as a tooltip, a
// menu or a notification is) and then, once it is covered, raises it again,
// and for each measures the milliseconds until the saver's window is above
// it again in the stacking order ("stacked") and until the screen no longer
// shows the window's colour at its middle ("shown"). Prints one line a
// measurement, then the median and the largest of each kind; status 1 when
// a window was not covered within five seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kColor = 0x12AB34;
constexpr int kLeft = 100, kTop = 100, kWidth = 200, kHeight = 100;
constexpr auto kPatience = std::chrono::seconds(5);

Window TopMost(Display* display)
{
    Window root = 0, parent = 0, top = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            top = children[i];
    }
    if (children) XFree(children);
    return top;
}

bool ColorShows(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), kLeft + kWidth / 2, kTop + kHeight / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const bool shows = (XGetPixel(image, 0, 0) & 0xFFFFFF) == kColor;
    XDestroyImage(image);
    return shows;
}

struct Covered {
    double stackedMs = -1;
    double shownMs = -1;
};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Polls, a millisecond apart, until both have happened.
Covered AwaitCover(Display* display, Window saver, Clock::time_point start)
{
    Covered covered;
    while (Clock::now() - start < kPatience && (covered.stackedMs < 0 || covered.shownMs < 0)) {
        if (covered.stackedMs < 0 && TopMost(display) == saver) covered.stackedMs = MillisecondsSince(start);
        if (covered.shownMs < 0 && !ColorShows(display)) covered.shownMs = MillisecondsSince(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return covered;
}

void Summarize(const char* what, std::vector<double> values)
{
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.1f ms, largest %.1f ms, of %zu\n", what, values[values.size() / 2], values.back(),
                values.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quirlo-cover-probe: no display\n");
        return 1;
    }
    const Window saver = TopMost(display);
    std::vector<double> stacked[2], shown[2];
    bool allCovered = true;
    for (int round = 0; round < rounds; ++round) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kColor;
        const Window popup = XCreateWindow(display, DefaultRootWindow(display), kLeft, kTop, kWidth, kHeight, 0,
                                           CopyFromParent, InputOutput, CopyFromParent,
                                           CWOverrideRedirect | CWBackPixel, &attributes);
        for (int kind = 0; kind < 2; ++kind) {
            const char* how = kind == 0 ? "mapped" : "raised";
            const Clock::time_point start = Clock::now();
            if (kind == 0) XMapRaised(display, popup);
            else XRaiseWindow(display, popup);
            XSync(display, False);
            const Covered covered = AwaitCover(display, saver, start);
            std::printf("%s: stacked %.1f ms, shown %.1f ms\n", how, covered.stackedMs, covered.shownMs);
            if (covered.stackedMs < 0 || covered.shownMs < 0) {
                std::printf("not covered within 5 s: %s in round %d\n", how, round);
                allCovered = false;
                continue;
            }
            stacked[kind].push_back(covered.stackedMs);
            shown[kind].push_back(covered.shownMs);
        }
        XDestroyWindow(display, popup);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Summarize("mapped, stacked above again", stacked[0]);
    Summarize("mapped, no longer shown", shown[0]);
    // The saver raises itself at most every 20 ms, so that two programs that
    // both keep on top share the processor rather than fight for it.
    Summarize("raised, stacked above again", stacked[1]);
    Summarize("raised, no longer shown", shown[1]);
    XCloseDisplay(display);
    return allCovered ? 0 : 1;
}
