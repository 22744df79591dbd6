// A window for a daemon's hack to draw into, resized as a daemon's preview
// or a tiling desktop may resize it: quirlo-storm-window PATTERN SECONDS.
// It prints the window's id (decimal) and waits for a line on its input
// (the hack is started meanwhile), then resizes the window every 100 ms for
// SECONDS, and prints "done" when it is through. The window stays until the
// input ends.
//   wide:  1 x 1 and 8000 x 8000 in turn, the last one 1 x 1
//   large: the same, the last one 8000 x 8000
//   small: 1 x 1 and 320 x 240 in turn
//   none:  no resizes (the window at 640 x 480, or at the size WIDTHxHEIGHT
//          given as a third word)
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

struct Size {
    unsigned width;
    unsigned height;
};

bool ParsePattern(const std::string& pattern, Size* big, bool* endLarge)
{
    *endLarge = pattern == "large";
    if (pattern == "wide" || pattern == "large") *big = {8000, 8000};
    else if (pattern == "small") *big = {320, 240};
    else return pattern == "none";
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quirlo-storm-window wide|large|small|none SECONDS [WIDTHxHEIGHT]\n");
        return 2;
    }
    Size big{0, 0};
    bool endLarge = false;
    const std::string pattern = argv[1];
    if (!ParsePattern(pattern, &big, &endLarge)) {
        std::fprintf(stderr, "quirlo-storm-window: no pattern %s\n", argv[1]);
        return 2;
    }
    Size start{640, 480};
    if (argc > 3 && std::sscanf(argv[3], "%ux%u", &start.width, &start.height) != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quirlo-storm-window: no display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, start.width, start.height,
                                              0, 0, BlackPixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);

    std::string line;
    std::getline(std::cin, line);
    const int steps = pattern == "none" ? 0 : std::atoi(argv[2]) * 10;
    auto next = std::chrono::steady_clock::now();
    for (int step = 0; step < steps; ++step) {
        // Counted from the end, so that the last size is the pattern's.
        const bool large = ((steps - 1 - step) % 2 == 0) == endLarge;
        const Size size = large ? big : Size{1, 1};
        XResizeWindow(display, window, size.width, size.height);
        XFlush(display);
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);
    }
    XSync(display, False);
    std::printf("done\n");
    std::fflush(stdout);
    while (std::getline(std::cin, line)) {
    }
    XCloseDisplay(display);
    return 0;
}
