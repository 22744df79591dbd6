// How much CPU one frame of the saver costs on a 1920 x 1080 screen at 1000
// frames per second with a 256 x 256 picture of 8 or 24 bits: the timer
// tick, the motion step, the trail strips and the picture drawn with its
// palette, the platform's message loop around them, and the present as the
// saver's run backend does it: the damaged rectangles put on an X drawable
// of depth 24 (straight from USER's buffer) or 16 (converted a band at a
// time) on the display $DISPLAY names, or, for the frame alone, not at all.
// The presenting runs are skipped without a display (start one with
// `Xvfb :5 -screen 0 1920x1080x24 &` and run with DISPLAY=:5). Beside it, the
// floor: one memcpy per picture row of 32-bit pixels into a screen-sized
// surface, the least any frame could cost. The counter "x_floor" is the
// median frame time over the median floor time, taken in alternating rounds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/session.h"
#include "res/program_resources.h"
#include "saver/saver_wnd.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "platform/backend/x11/image_sender.h"
#undef CursorShape

namespace {

constexpr int kTicks = 3000;
constexpr int kFramesPerSecond = 1000;
constexpr int kSide = 256;

void Put(std::vector<char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A square picture as a BMP file, 256 x 256 unless told: 8 bits with a
// 256-color ramp, or 24 bits.
void WritePicture(const std::string& path, int bitCount, int side = kSide)
{
    const std::uint32_t tableBytes = bitCount == 8 ? 256 * 4 : 0;
    const std::uint32_t offset = 14 + 40 + tableBytes;
    const std::uint32_t stride = static_cast<std::uint32_t>(side * bitCount / 8 + 3) / 4 * 4;
    std::vector<char> bytes = {'B', 'M'};
    const auto rows = static_cast<std::uint32_t>(side);
    Put(bytes, offset + stride * rows, 4);
    Put(bytes, 0, 4);
    Put(bytes, offset, 4);
    for (std::uint32_t field : {40u, rows, rows})
        Put(bytes, field, 4);
    Put(bytes, 1, 2);
    Put(bytes, static_cast<std::uint32_t>(bitCount), 2);
    for (std::uint32_t field : {0u, stride * rows, 0u, 0u, 0u, 0u})
        Put(bytes, field, 4);
    for (std::uint32_t i = 0; i < tableBytes / 4; ++i)
        Put(bytes, (i << 16) | ((255 - i) << 8) | (i / 2), 4);
    for (int y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < stride; ++x)
            bytes.push_back(static_cast<char>((x + static_cast<std::uint32_t>(y) * 3) & 0xFF));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The floor of one frame: the picture's rows of 32-bit pixels copied into a
// screen-sized surface. Both buffers start on a page boundary: where the
// allocator happens to put two blocks relative to each other can make the
// same memcpy many times slower on some processors.
class FloorCopy {
public:
    FloorCopy()
        : m_from(static_cast<std::uint32_t*>(std::aligned_alloc(4096, kPictureBytes))),
          m_screen(static_cast<std::uint32_t*>(std::aligned_alloc(4096, kScreenBytes)))
    {
        if (m_from) std::memset(m_from.get(), 0x5A, kPictureBytes);
        if (m_screen) std::memset(m_screen.get(), 0, kScreenBytes);
    }
    bool Ready() const { return m_from && m_screen; }
    void Frame(int left, int top)
    {
        for (int y = 0; y < kSide; ++y)
            std::memcpy(m_screen.get() + static_cast<std::size_t>(top + y) * kScreenWidth + left,
                        m_from.get() + static_cast<std::size_t>(y) * kSide, kSide * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(m_screen.get());
        benchmark::ClobberMemory();
    }

private:
    static constexpr int kScreenWidth = 1920;
    static constexpr std::size_t kPictureBytes = std::size_t{kSide} * kSide * sizeof(std::uint32_t);
    static constexpr std::size_t kScreenBytes = std::size_t{kScreenWidth} * 1080 * sizeof(std::uint32_t);
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    std::unique_ptr<std::uint32_t, Free> m_from;
    std::unique_ptr<std::uint32_t, Free> m_screen;
};

// Nanoseconds per floor frame over one round as long as a saver run.
double FloorNanoseconds(FloorCopy& floor)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTicks; ++i)
        floor.Frame(100 + i % 1500, 100 + i % 700);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kTicks;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A folder of the benchmark's own for the picture and the profile.
struct Scratch {
    explicit Scratch(int bitCount, int side = kSide)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quirlo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        picture = path + "/picture.bmp";
        WritePicture(picture, bitCount, side);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
    std::string picture;
};

// The depth of the drawable a run presents to; 0 presents nothing.
enum PresentDepth { kNoPresent = 0, kDepth16 = 16, kDepth24 = 24 };

// The display of $DISPLAY, opened once; null without one.
Display* BenchDisplay()
{
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

// How the X server lays out a drawable of the depth (X's usual layouts: the
// backend's own pixels at depth 24, 5-6-5 at depth 16).
backend::x11::PixelLayout LayoutForDepth(int depth)
{
    backend::x11::PixelLayout layout;
    if (depth == 16) layout = {.bitsPerPixel = 16, .redMask = 0xF800, .greenMask = 0x07E0, .blueMask = 0x001F};
    return layout;
}

// The headless screen, presenting each paint as the run backend would: the
// damage put from the top-level's pixels on a pixmap of the display. Everything
// else is the headless backend's.
class PresentingScreen final : public backend::Backend {
public:
    PresentingScreen(backend::headless::HeadlessOptions options, PresentDepth depth)
        : m_screen(std::move(options)), m_depth(depth)
    {
        Display* display = BenchDisplay();
        if (depth == kNoPresent || !display) return;
        m_sender.emplace(display, DefaultVisual(display, DefaultScreen(display)), depth, LayoutForDepth(depth));
    }
    ~PresentingScreen() override
    {
        for (auto& [id, shown] : m_shown)
            Free(shown);
    }

    SIZE ScreenSize() const override { return m_screen.ScreenSize(); }
    backend::TopLevelId CreateTopLevel(const backend::TopLevelDesc& desc) override
    {
        const backend::TopLevelId id = m_screen.CreateTopLevel(desc);
        if (!m_sender || !id) return id;
        Display* display = BenchDisplay();
        Shown shown;
        shown.pixels = desc.pixels;
        shown.pixmap = XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(desc.pixels.width),
                                     static_cast<unsigned>(desc.pixels.height), static_cast<unsigned>(m_depth));
        shown.gc = XCreateGC(display, shown.pixmap, 0, nullptr);
        m_shown[id] = shown;
        return id;
    }
    void DestroyTopLevel(backend::TopLevelId id) override
    {
        auto found = m_shown.find(id);
        if (found != m_shown.end()) {
            Free(found->second);
            m_shown.erase(found);
        }
        m_screen.DestroyTopLevel(id);
    }
    void Present(backend::TopLevelId id, std::span<const RECT> damage) override
    {
        auto found = m_shown.find(id);
        if (found != m_shown.end()) {
            const Shown& shown = found->second;
            const backend::x11::SourcePixels source{shown.pixels.pixels, shown.pixels.width, shown.pixels.height};
            for (const RECT& rc : damage)
                m_sender->Put(shown.pixmap, shown.gc, source, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                              rc.left, rc.top);
            XFlush(BenchDisplay());
        }
        m_screen.Present(id, damage);
    }
    bool NextEvent(backend::Event& event, std::uint64_t timeoutMs) override
    {
        return m_screen.NextEvent(event, timeoutMs);
    }
    std::uint64_t Now() const override { return m_screen.Now(); }
    void SetCursorShape(const backend::CursorShape* shape) override { m_screen.SetCursorShape(shape); }
    void ShowCursor(bool visible) override { m_screen.ShowCursor(visible); }
    POINT CursorPos() const override { return m_screen.CursorPos(); }
    void SetCursorPos(POINT pt) override { m_screen.SetCursorPos(pt); }

    int FrameCount() const { return m_screen.FrameCount(); }

private:
    struct Shown {
        backend::PixelBuffer pixels;
        Pixmap pixmap = 0;
        GC gc = nullptr;
    };
    static void Free(const Shown& shown)
    {
        XFreeGC(BenchDisplay(), shown.gc);
        XFreePixmap(BenchDisplay(), shown.pixmap);
    }

    backend::headless::HeadlessBackend m_screen;
    PresentDepth m_depth;
    std::optional<backend::x11::ImageSender> m_sender;
    std::map<backend::TopLevelId, Shown> m_shown;
};

// The options of one saver run: the screen, and as many ticks as kTicks.
backend::headless::HeadlessOptions RunOptions()
{
    backend::headless::HeadlessOptions options;
    options.screen = SIZE{1920, 1080};
    options.durationMs = std::uint64_t{kTicks} * (1000 / kFramesPerSecond);
    return options;
}

// A saver window on the session's screen showing these pictures, one per
// heading (the last one repeated), made and set as the program's window;
// null when it cannot be made.
CSaverWnd* MakeSaverRun(CWinApp& app, const std::vector<std::string>& pictures)
{
    auto* wnd = new CSaverWnd;
    wnd->m_nFramesPerSecond = kFramesPerSecond;
    for (int heading = 0; heading < kHeadingCount; ++heading)
        wnd->m_strPicture[heading] = pictures[std::min<std::size_t>(heading, pictures.size() - 1)].c_str();
    if (!wnd->Create()) return nullptr;
    app.m_pMainWnd = wnd;
    return wnd;
}

void SaverFrames(benchmark::State& state, int bitCount, PresentDepth depth)
{
    if (depth != kNoPresent && !BenchDisplay()) {
        state.SkipWithError("no X display to present to: set DISPLAY (Xvfb :5 -screen 0 1920x1080x24)");
        return;
    }
    Scratch scratch(bitCount);
    FloorCopy floor;
    if (!floor.Ready()) {
        state.SkipWithError("no memory for the floor's buffers");
        return;
    }
    std::vector<double> frameTimes;
    std::vector<double> floorTimes;
    CWinApp app;
    app.SetCurrentHandles();
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PresentingScreen screen(RunOptions(), depth);
        user::StartSession(screen, ProgramResources());
        CSaverWnd* wnd = MakeSaverRun(app, {scratch.picture});
        if (!wnd) {
            state.SkipWithError("the saver window cannot be created");
            break;
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        app.Run();
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;

        state.PauseTiming();
        frames += screen.FrameCount();
        if (screen.FrameCount() > 0) frameTimes.push_back(spent.count() / static_cast<double>(screen.FrameCount()));
        floorTimes.push_back(FloorNanoseconds(floor));
        int loaded = 0;
        for (HGLOBAL dib : wnd->m_hDib)
            loaded += dib != nullptr;
        if (loaded == 0) {
            state.SkipWithError("the picture was never drawn");
            break;
        }
        user::EndSession();
        // What the server has not taken yet belongs to this round.
        if (BenchDisplay()) XSync(BenchDisplay(), False);
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["cpu_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!frameTimes.empty()) state.counters["x_floor"] = Median(frameTimes) / Median(floorTimes);
}
// A run with a 1000 x 1000 picture of 24 bits, a different one for each
// heading: each file is read and decoded at its heading's first paint and
// never again, however long the run. "picture_reads" counts the files read
// in a run (4), "us_per_frame" the time of a frame, which is drawing alone.
void SaverLargePictures(benchmark::State& state)
{
    constexpr int kLargeSide = 1000;
    Scratch scratch(24, kLargeSide);
    std::vector<std::string> pictures;
    for (int heading = 0; heading < kHeadingCount; ++heading) {
        pictures.push_back(scratch.path + "/large" + std::to_string(heading) + ".bmp");
        std::filesystem::copy_file(scratch.picture, pictures.back());
    }
    CWinApp app;
    app.SetCurrentHandles();
    std::int64_t frames = 0;
    unsigned reads = 0;
    double spentNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PresentingScreen screen(RunOptions(), kNoPresent);
        user::StartSession(screen, ProgramResources());
        CSaverWnd* wnd = MakeSaverRun(app, pictures);
        if (!wnd) {
            state.SkipWithError("the saver window cannot be created");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        app.Run();
        spentNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        frames += screen.FrameCount();
        reads = wnd->m_pictureLoader.ReadCount();
        user::EndSession();
        state.ResumeTiming();
    }
    state.counters["picture_reads"] = reads;
    if (frames > 0) state.counters["us_per_frame"] = spentNs / 1000.0 / static_cast<double>(frames);
}
BENCHMARK(SaverLargePictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_CAPTURE(SaverFrames, Picture8Frame, 8, kNoPresent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture24Frame, 24, kNoPresent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture8Depth24, 8, kDepth24)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture24Depth24, 24, kDepth24)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture8Depth16, 8, kDepth16)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
