// How much CPU one frame of the saver costs on a 1920 x 1080 screen at 50
// frames per second with a 256 x 256 8-bit picture: the timer tick, the
// motion step, the trail strips and the picture drawn with its palette, and
// the platform's message loop around them. Beside it, the cost of copying
// the picture's pixels once, the least any frame could cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/session.h"
#include "res/program_resources.h"
#include "saver/saver_wnd.h"

namespace {

constexpr int kTicks = 3000;
constexpr int kFramesPerSecond = 50;
constexpr int kSide = 256;

void Put(std::vector<char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 256 x 256 8-bit picture with a 256-color ramp, as a BMP file.
void WritePicture(const std::string& path)
{
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<char> bytes = {'B', 'M'};
    Put(bytes, offset + kSide * kSide, 4);
    Put(bytes, 0, 4);
    Put(bytes, offset, 4);
    for (std::uint32_t field : {40u, std::uint32_t{kSide}, std::uint32_t{kSide}})
        Put(bytes, field, 4);
    Put(bytes, 1, 2);
    Put(bytes, 8, 2);
    for (std::uint32_t field : {0u, std::uint32_t{kSide * kSide}, 0u, 0u, 0u, 0u})
        Put(bytes, field, 4);
    for (std::uint32_t i = 0; i < 256; ++i)
        Put(bytes, (i << 16) | ((255 - i) << 8) | (i / 2), 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            bytes.push_back(static_cast<char>((x + y) & 0xFF));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of the benchmark's own for the picture and the profile.
struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quirlo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        picture = path + "/picture.bmp";
        WritePicture(picture);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
    std::string picture;
};

void SaverFrames(benchmark::State& state)
{
    Scratch scratch;
    CWinApp app;
    app.SetCurrentHandles();
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        backend::headless::HeadlessOptions options;
        options.screen = SIZE{1920, 1080};
        options.durationMs = std::uint64_t{kTicks} * (1000 / kFramesPerSecond);
        backend::headless::HeadlessBackend screen(options);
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

        app.Run();

        state.PauseTiming();
        frames += screen.FrameCount();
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
}
BENCHMARK(SaverFrames)->Unit(benchmark::kMillisecond);

// Both buffers start on a page boundary: where the allocator happens to put
// two blocks of this size relative to each other can make the same memcpy
// fifteen times slower on some processors, which would say nothing about a frame.
void PictureCopy(benchmark::State& state)
{
    constexpr std::size_t kBytes = std::size_t{kSide} * kSide * sizeof(std::uint32_t);
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    std::unique_ptr<std::uint8_t, Free> from(static_cast<std::uint8_t*>(std::aligned_alloc(4096, kBytes)));
    std::unique_ptr<std::uint8_t, Free> to(static_cast<std::uint8_t*>(std::aligned_alloc(4096, kBytes)));
    if (!from || !to) {
        state.SkipWithError("no memory for the buffers");
        return;
    }
    std::memset(from.get(), 0x5A, kBytes);
    std::memset(to.get(), 0, kBytes);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), kBytes);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.counters["cpu_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PictureCopy);

}  // namespace
