// DrawPackedDib of a 256 x 256 picture of 8 or 24 bits onto a 1920 x 1080
// surface, 1:1 and stretched to 384 x 384, beside its floor: one memcpy per
// output row of the 32-bit pixels the draw writes, into the same place of a
// surface of the same size, which is what drawing a picture already in the
// surface's format would cost.
//
// "Again" draws the same picture every time, as the saver does frame after
// frame; "Fresh" alternates two pictures, so every draw turns the picture's
// pixels anew. The counter "x_floor" is the subject's median time over the
// floor's median time, both taken in alternating rounds of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr int kLeft = 700;
constexpr int kTop = 400;

// A packed DIB of 8 bits with a full table, or of 24 bits, with varied pixels.
PackedDib MakePicture(int bitCount, std::uint32_t seed)
{
    const auto stride = static_cast<DWORD>(DibRowStride(kPictureSide, bitCount));
    const DWORD tableBytes = bitCount == 8 ? 1024 : 0;
    const DWORD size = 40 + tableBytes + stride * kPictureSide;
    PackedDib dib = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
    const BITMAPINFOHEADER header{40,
                                  kPictureSide,
                                  kPictureSide,
                                  1,
                                  static_cast<WORD>(bitCount),
                                  BI_RGB,
                                  stride * kPictureSide,
                                  0,
                                  0,
                                  bitCount == 8 ? 256u : 0u,
                                  0};
    std::memcpy(bytes, &header, sizeof header);
    for (DWORD i = 0; i < tableBytes / 4; ++i) {
        const RGBQUAD quad{static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), 0};
        std::memcpy(bytes + 40 + 4 * i, &quad, sizeof quad);
    }
    for (DWORD i = 0; i < stride * kPictureSide; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[40 + tableBytes + i] = static_cast<BYTE>(seed >> 16);
    }
    GlobalUnlock(dib);
    return dib;
}

// The floor: side x side 32-bit pixels copied row by row into `surface`
// where the draw puts its picture.
void CopyRows(const std::vector<std::uint32_t>& from, Surface& surface, int side)
{
    for (int y = 0; y < side; ++y) {
        std::memcpy(surface.Row(kTop + y) + kLeft, from.data() + static_cast<std::size_t>(y) * side,
                    static_cast<std::size_t>(side) * sizeof(std::uint32_t));
    }
}

template <typename Work>
double NanosecondsPerCall(Work work, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        work();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The subject's median over the floor's median, timed in alternating rounds.
template <typename Subject, typename Floor>
double RatioToFloor(Subject subject, Floor floor)
{
    constexpr int kRounds = 31;
    constexpr int kCalls = 200;
    std::vector<double> subjectTimes;
    std::vector<double> floorTimes;
    for (int round = 0; round < kRounds; ++round) {
        subjectTimes.push_back(NanosecondsPerCall(subject, kCalls));
        floorTimes.push_back(NanosecondsPerCall(floor, kCalls));
    }
    return Median(subjectTimes) / Median(floorTimes);
}

enum class Repeat { Again, Fresh };

void Draw(benchmark::State& state, int bitCount, int side, Repeat repeat)
{
    Surface surface(1920, 1080);
    HDC dc = CreateSurfaceDC(surface);
    const PackedDib pictures[2] = {MakePicture(bitCount, 12345), MakePicture(bitCount, 54321)};
    int next = 0;
    const auto drawOne = [&] {
        DrawPackedDib(dc, pictures[next], kLeft, kTop, static_cast<std::int16_t>(side),
                      static_cast<std::int16_t>(side));
        if (repeat == Repeat::Fresh) next ^= 1;
        benchmark::DoNotOptimize(surface.pixels.data());
    };
    for (auto _ : state) {
        drawOne();
        benchmark::ClobberMemory();
    }

    std::vector<std::uint32_t> from(static_cast<std::size_t>(side) * side, 1);
    Surface floorSurface(1920, 1080);
    state.counters["x_floor"] = RatioToFloor(drawOne, [&] { CopyRows(from, floorSurface, side); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
    for (PackedDib dib : pictures)
        FreeDib(dib);
    DeleteSurfaceDC(dc);
}

void CopyFloor(benchmark::State& state, int side)
{
    std::vector<std::uint32_t> from(static_cast<std::size_t>(side) * side, 1);
    Surface surface(1920, 1080);
    for (auto _ : state) {
        CopyRows(from, surface, side);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

}  // namespace

BENCHMARK_CAPTURE(Draw, OneToOne8Again, 8, kPictureSide, Repeat::Again);
BENCHMARK_CAPTURE(Draw, OneToOne24Again, 24, kPictureSide, Repeat::Again);
BENCHMARK_CAPTURE(Draw, Stretched8Again, 8, kStretchedSide, Repeat::Again);
BENCHMARK_CAPTURE(Draw, Stretched24Again, 24, kStretchedSide, Repeat::Again);
BENCHMARK_CAPTURE(Draw, OneToOne8Fresh, 8, kPictureSide, Repeat::Fresh);
BENCHMARK_CAPTURE(Draw, OneToOne24Fresh, 24, kPictureSide, Repeat::Fresh);
BENCHMARK_CAPTURE(Draw, Stretched8Fresh, 8, kStretchedSide, Repeat::Fresh);
BENCHMARK_CAPTURE(Draw, Stretched24Fresh, 24, kStretchedSide, Repeat::Fresh);
BENCHMARK_CAPTURE(CopyFloor, OneToOne, kPictureSide);
BENCHMARK_CAPTURE(CopyFloor, Stretched, kStretchedSide);
