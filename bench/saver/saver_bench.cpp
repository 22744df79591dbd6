// How much CPU one frame of the saver costs on a 1920 x 1080 screen at 1000
// frames per second with a 256 x 256 picture of 8 or 24 bits: the timer
// tick, the motion step, the trail strips and the picture drawn with its
// palette, the platform's message loop around them, and the present as the
// desktop backend does it: the damaged rectangles copied into an SDL surface
// of a display's pixel format (32-bit RGB for depth 24, RGB565 for depth 16),
// or, for the frame alone, not at all.
// Beside it, the
// floor: one memcpy per picture row of 32-bit pixels into a screen-sized
// surface, the least any frame could cost. The counter "x_floor" is the
// median frame time over the median floor time, taken in alternating rounds.
#include <SDL_surface.h>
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
#include <span>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/surface_copy.h"
#include "platform/user/session.h"
#include "res/program_resources.h"
#include "saver/saver_wnd.h"

namespace {

constexpr int kTicks = 3000;
constexpr int kFramesPerSecond = 1000;
constexpr int kSide = 256;

void Put(std::vector<char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 256 x 256 picture as a BMP file: 8 bits with a 256-color ramp, or 24 bits.
void WritePicture(const std::string& path, int bitCount)
{
    const std::uint32_t tableBytes = bitCount == 8 ? 256 * 4 : 0;
    const std::uint32_t offset = 14 + 40 + tableBytes;
    const std::uint32_t stride = kSide * bitCount / 8;
    std::vector<char> bytes = {'B', 'M'};
    Put(bytes, offset + stride * kSide, 4);
    Put(bytes, 0, 4);
    Put(bytes, offset, 4);
    for (std::uint32_t field : {40u, std::uint32_t{kSide}, std::uint32_t{kSide}})
        Put(bytes, field, 4);
    Put(bytes, 1, 2);
    Put(bytes, static_cast<std::uint32_t>(bitCount), 2);
    for (std::uint32_t field : {0u, stride * kSide, 0u, 0u, 0u, 0u})
        Put(bytes, field, 4);
    for (std::uint32_t i = 0; i < tableBytes / 4; ++i)
        Put(bytes, (i << 16) | ((255 - i) << 8) | (i / 2), 4);
    for (int y = 0; y < kSide; ++y)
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
    explicit Scratch(int bitCount)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quirlo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        picture = path + "/picture.bmp";
        WritePicture(picture, bitCount);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
    std::string picture;
};

// The headless screen, presenting each paint as the desktop backend would:
// the damage copied from the top-level's pixels into a window surface of
// the given format. Everything else is the headless backend's.
constexpr Uint32 kNoPresent = SDL_PIXELFORMAT_UNKNOWN;

class PresentingScreen final : public backend::Backend {
public:
    PresentingScreen(backend::headless::HeadlessOptions options, Uint32 format)
        : m_screen(std::move(options)), m_format(format)
    {
    }
    ~PresentingScreen() override
    {
        for (auto& [id, shown] : m_shown) {
            SDL_FreeSurface(shown.pixels);
            SDL_FreeSurface(shown.window);
        }
    }

    SIZE ScreenSize() const override { return m_screen.ScreenSize(); }
    backend::TopLevelId CreateTopLevel(const backend::TopLevelDesc& desc) override
    {
        const backend::TopLevelId id = m_screen.CreateTopLevel(desc);
        if (m_format == kNoPresent) return id;
        SDL_Surface* pixels = backend::sdl::WrapPixels(desc.pixels);
        SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, desc.pixels.width, desc.pixels.height, 32, m_format);
        if (id && pixels && window) backend::sdl::CopyAll(pixels, window);
        m_shown[id] = Shown{pixels, window};
        return id;
    }
    void DestroyTopLevel(backend::TopLevelId id) override
    {
        auto found = m_shown.find(id);
        if (found != m_shown.end()) {
            SDL_FreeSurface(found->second.pixels);
            SDL_FreeSurface(found->second.window);
            m_shown.erase(found);
        }
        m_screen.DestroyTopLevel(id);
    }
    void Present(backend::TopLevelId id, std::span<const RECT> damage) override
    {
        auto found = m_shown.find(id);
        if (found != m_shown.end() && found->second.pixels && found->second.window)
            benchmark::DoNotOptimize(backend::sdl::CopyDamage(found->second.pixels, found->second.window, damage));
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
        SDL_Surface* pixels = nullptr;
        SDL_Surface* window = nullptr;
    };

    backend::headless::HeadlessBackend m_screen;
    Uint32 m_format;
    std::map<backend::TopLevelId, Shown> m_shown;
};

void SaverFrames(benchmark::State& state, int bitCount, Uint32 format)
{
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
        backend::headless::HeadlessOptions options;
        options.screen = SIZE{1920, 1080};
        options.durationMs = std::uint64_t{kTicks} * (1000 / kFramesPerSecond);
        PresentingScreen screen(options, format);
        user::StartSession(screen, ProgramResources());
        auto* wnd = new CSaverWnd;
        wnd->m_nFramesPerSecond = kFramesPerSecond;
        for (CString& path : wnd->m_strPicture)
            path = scratch.picture.c_str();
        if (!wnd->Create()) {
            state.SkipWithError("the saver window cannot be created");
            break;
        }
        app.m_pMainWnd = wnd;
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
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["cpu_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!frameTimes.empty()) state.counters["x_floor"] = Median(frameTimes) / Median(floorTimes);
}
BENCHMARK_CAPTURE(SaverFrames, Picture8Frame, 8, kNoPresent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture24Frame, 24, kNoPresent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture8Depth24, 8, SDL_PIXELFORMAT_RGB888)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture24Depth24, 24, SDL_PIXELFORMAT_RGB888)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(SaverFrames, Picture8Depth16, 8, SDL_PIXELFORMAT_RGB565)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
