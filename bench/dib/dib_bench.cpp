// DrawPackedDib of an 8-bit 256 x 256 picture onto a 1920 x 1080 surface,
// 1:1 and stretched, next to a plain memcpy of the 32-bit pixels the draw
// writes: one memcpy per output row into the same place of a surface of the
// same size, which is what drawing a picture already in the surface's format
// would cost. Each draw benchmark also times that memcpy in the same run and
// reports the ratio as the counter "x_memcpy".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "dib/dib_draw.h"
#include "dib/dib_file.h"
#include "platform/bitmap.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int kPictureSide = 256;
constexpr int kStretchedSide = 384;

// An 8-bit packed DIB with a full table and varied pixels.
PackedDib MakePicture()
{
    const DWORD stride = kPictureSide;
    const DWORD size = 40 + 1024 + stride * kPictureSide;
    PackedDib dib = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER header{40, kPictureSide, kPictureSide, 1, 8, BI_RGB, stride * kPictureSide, 0, 0, 256, 0};
    std::memcpy(bytes, &header, sizeof header);
    for (int i = 0; i < 256; ++i) {
        RGBQUAD quad{static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), 0};
        std::memcpy(bytes + 40 + 4 * i, &quad, sizeof quad);
    }
    std::uint32_t seed = 12345;
    for (DWORD i = 0; i < stride * kPictureSide; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[1064 + i] = static_cast<BYTE>(seed >> 16);
    }
    GlobalUnlock(dib);
    return dib;
}

constexpr int kLeft = 700;
constexpr int kTop = 400;

// The peer: copies side x side 32-bit pixels, row by row, into `surface`
// where the draw puts its picture.
void CopyRows(const std::vector<std::uint32_t>& from, Surface& surface, int side)
{
    for (int y = 0; y < side; ++y) {
        std::memcpy(surface.Row(kTop + y) + kLeft, from.data() + static_cast<std::size_t>(y) * side,
                    static_cast<std::size_t>(side) * sizeof(std::uint32_t));
    }
}

// Nanoseconds per CopyRows, the best of a few trials.
double CopyRowsNanoseconds(int side)
{
    std::vector<std::uint32_t> from(static_cast<std::size_t>(side) * side, 1);
    Surface surface(1920, 1080);
    constexpr int kRounds = 2000;
    double best = 1e300;
    for (int trial = 0; trial < 5; ++trial) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            CopyRows(from, surface, side);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / kRounds);
    }
    benchmark::DoNotOptimize(surface.pixels.data());
    return best;
}

void DrawAt(benchmark::State& state, int side)
{
    Surface surface(1920, 1080);
    HDC dc = CreateSurfaceDC(surface);
    PackedDib dib = MakePicture();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DrawPackedDib(dc, dib, kLeft, kTop, static_cast<std::int16_t>(side), static_cast<std::int16_t>(side));
        benchmark::DoNotOptimize(surface.pixels.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const std::size_t outputBytes = static_cast<std::size_t>(side) * side * sizeof(std::uint32_t);
    const double drawNanoseconds = spent.count() / static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = drawNanoseconds / CopyRowsNanoseconds(side);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(outputBytes));
    FreeDib(dib);
    DeleteSurfaceDC(dc);
}

void BM_DrawPackedDib_OneToOne(benchmark::State& state)
{
    DrawAt(state, kPictureSide);
}
void BM_DrawPackedDib_Stretched(benchmark::State& state)
{
    DrawAt(state, kStretchedSide);
}

void MemcpyOf(benchmark::State& state, int side)
{
    std::vector<std::uint32_t> from(static_cast<std::size_t>(side) * side, 1);
    Surface surface(1920, 1080);
    for (auto _ : state) {
        CopyRows(from, surface, side);
        benchmark::ClobberMemory();
    }
    const auto bytes = static_cast<std::int64_t>(side) * side * static_cast<std::int64_t>(sizeof(std::uint32_t));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

void BM_Memcpy_OneToOneBytes(benchmark::State& state)
{
    MemcpyOf(state, kPictureSide);
}
void BM_Memcpy_StretchedBytes(benchmark::State& state)
{
    MemcpyOf(state, kStretchedSide);
}

}  // namespace

BENCHMARK(BM_DrawPackedDib_OneToOne);
BENCHMARK(BM_Memcpy_OneToOneBytes);
BENCHMARK(BM_DrawPackedDib_Stretched);
BENCHMARK(BM_Memcpy_StretchedBytes);
