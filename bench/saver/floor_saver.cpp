// The floor of the saver on a real X server: the least a program can do to
// show the same thing. It reads one picture (a bottom-up BMP of 8 or 24
// bits), converts it to the screen's 32-bit pixels once into a segment it
// shares with the server, covers the screen with one black window and moves
// the picture by the saver's default steps (20 across, 10 down, bouncing off
// the edges) 16 times a second: each frame is one shared-memory put of the
// picture and black fills of the strips it uncovered. It reads the
// connection only when poll finds bytes, and never waits for the server.
//
//   quirlo-floor PICTURE.bmp
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kStepX = 20, kStepY = 10;
constexpr int kFrameMs = 1000 / 16;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

std::uint32_t Field(const std::vector<unsigned char>& file, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | file[at + static_cast<std::size_t>(i)];
    return value;
}

bool ReadPicture(const char* path, Picture* picture)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
    const std::uint32_t offset = Field(file, 10, 4);
    const int width = static_cast<int>(Field(file, 18, 4)), height = static_cast<int>(Field(file, 22, 4));
    const int bits = static_cast<int>(Field(file, 28, 2));
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || (bits != 8 && bits != 24)) return false;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
    if (offset + stride * static_cast<std::size_t>(height) > file.size()) return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = file.data() + offset + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bits == 24) {
                pixel = Field(file, static_cast<std::size_t>(row - file.data()) + 3u * static_cast<std::size_t>(x), 3);
            } else {
                const std::size_t entry = 54 + 4u * row[x];
                pixel = entry + 3 <= offset ? Field(file, entry, 3) : 0;
            }
            picture->pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    return true;
}

// One step of the default motion: the position moves and turns before an edge.
void Step(int& position, int& speed, int size, int screen)
{
    if (position + speed < 0 || position + speed + size > screen) speed = -speed;
    position += speed;
}

}  // namespace

int main(int argc, char** argv)
{
    Picture picture;
    if (argc != 2 || !ReadPicture(argv[1], &picture)) {
        std::fprintf(stderr, "usage: quirlo-floor PICTURE.bmp (8 or 24 bits)\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "quirlo-floor: no display with shared memory\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);

    // The picture, converted once, in memory the server reads directly.
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                    static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    if (!image || image->bits_per_pixel != 32) return 1;
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * picture.height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = True;
    if (!XShmAttach(display, &segment)) return 1;
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image->data + static_cast<std::size_t>(y) * image->bytes_per_line,
                    picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    static_cast<std::size_t>(picture.width) * 4);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                                  CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, screen));

    int x = 0, y = 0, speedX = kStepX, speedY = kStepY;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        const int oldX = x, oldY = y;
        Step(x, speedX, picture.width, width);
        Step(y, speedY, picture.height, height);
        XShmPutImage(display, window, gc, image, 0, 0, x, y, static_cast<unsigned>(picture.width),
                     static_cast<unsigned>(picture.height), False);
        // The strips of the old place the new one does not cover.
        if (oldX < x)
            XFillRectangle(display, window, gc, oldX, oldY, static_cast<unsigned>(x - oldX),
                           static_cast<unsigned>(picture.height));
        if (oldX > x)
            XFillRectangle(display, window, gc, x + picture.width, oldY, static_cast<unsigned>(oldX - x),
                           static_cast<unsigned>(picture.height));
        if (oldY < y)
            XFillRectangle(display, window, gc, oldX, oldY, static_cast<unsigned>(picture.width),
                           static_cast<unsigned>(y - oldY));
        if (oldY > y)
            XFillRectangle(display, window, gc, oldX, y + picture.height, static_cast<unsigned>(picture.width),
                           static_cast<unsigned>(oldY - y));
        XFlush(display);
        next += std::chrono::milliseconds(kFrameMs);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            if (poll(&connection, 1, static_cast<int>(left.count())) > 0) {
                XEventsQueued(display, QueuedAfterReading);
                while (XQLength(display) > 0) {
                    XEvent event;
                    XNextEvent(display, &event);
                }
            }
        }
    }
}
