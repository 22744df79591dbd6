// Loading large PCX pictures, 256 colors and 16 colors, with our reader and
// with SDL_image's PCX loader, side by side. The pictures are written at
// start-up by a small encoder below: a mix of long runs and busy detail, as
// scanned or drawn pictures have.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/pcx_reader.h"
#include "platform/kernel/kernel.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth256 = 3000;  // the widest line the reader takes at 8 bits is 3,002 bytes
constexpr int kWidth16 = 3000;
constexpr int kHeight = 2000;

void Put16(Bytes& bytes, unsigned value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Run-length encodes one decoded line; runs end with the line, as writers do.
void EncodeLine(Bytes& out, const std::uint8_t* line, int length)
{
    for (int i = 0; i < length;) {
        int run = 1;
        while (i + run < length && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// Color index of pixel (x, y): broad bands with a busy patch in every fourth tile.
int PictureIndex(int x, int y, int colors)
{
    bool busy = ((x / 64) + (y / 64)) % 4 == 0;
    int index = busy ? (x * 7 + y * 13 + (x * y >> 5)) : (x / 40 + y / 25);
    return index % colors;
}

Bytes PcxHeader(int bits, int planes, int width, int height, int bytesPerLine)
{
    Bytes bytes = {10, 5, 1, static_cast<std::uint8_t>(bits)};
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, width - 1);
    Put16(bytes, height - 1);
    Put16(bytes, 72);
    Put16(bytes, 72);
    for (int i = 0; i < 48; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 5));
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(planes));
    Put16(bytes, bytesPerLine);
    Put16(bytes, 1);
    bytes.resize(128, 0);
    return bytes;
}

Bytes Make256ColorPcx()
{
    Bytes file = PcxHeader(8, 1, kWidth256, kHeight, kWidth256);
    Bytes line(kWidth256);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth256; ++x)
            line[x] = static_cast<std::uint8_t>(PictureIndex(x, y, 256));
        EncodeLine(file, line.data(), kWidth256);
    }
    file.push_back(12);
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i ^ 0x3C)});
    return file;
}

Bytes Make16ColorPcx()
{
    const int bytesPerLine = (kWidth16 + 7) / 8;
    Bytes file = PcxHeader(1, 4, kWidth16, kHeight, bytesPerLine);
    Bytes line(4 * bytesPerLine);
    for (int y = 0; y < kHeight; ++y) {
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < kWidth16; ++x) {
            int index = PictureIndex(x, y, 16);
            for (int k = 0; k < 4; ++k) {
                if (index & (1 << k)) line[k * bytesPerLine + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        EncodeLine(file, line.data(), static_cast<int>(line.size()));
    }
    return file;
}

std::string WriteTemporary(const char* name, const Bytes& bytes)
{
    std::string path = "/tmp/quirlo-bench-" + std::to_string(getpid()) + "-" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

struct Pictures {
    Pictures()
        : colors256(WriteTemporary("256.pcx", Make256ColorPcx())), colors16(WriteTemporary("16.pcx", Make16ColorPcx()))
    {
    }
    ~Pictures()
    {
        std::remove(colors256.c_str());
        std::remove(colors16.c_str());
    }
    std::string colors256;
    std::string colors16;
};

const Pictures& TestPictures()
{
    static const Pictures pictures;
    return pictures;
}

long FileSize(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void Report(benchmark::State& state, const std::string& path, int width)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    state.counters["Mpixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * width * kHeight / 1e6,
                                                     benchmark::Counter::kIsRate);
}

void LoadWithQuirlo(benchmark::State& state, const std::string& path, int width)
{
    for (auto _ : state) {
        HGLOBAL block = LoadPcxFile(path.c_str());
        if (!block) {
            state.SkipWithError("LoadPcxFile refused the picture");
            break;
        }
        benchmark::DoNotOptimize(block);
        GlobalFree(block);
    }
    Report(state, path, width);
}

void LoadWithSdlImage(benchmark::State& state, const std::string& path, int width)
{
    for (auto _ : state) {
        SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* surface = source ? IMG_LoadPCX_RW(source) : nullptr;
        if (source) SDL_RWclose(source);
        if (!surface || surface->w != width || surface->h != kHeight) {
            state.SkipWithError("SDL_image could not load the picture");
            if (surface) SDL_FreeSurface(surface);
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
    Report(state, path, width);
}

void BM_Pcx256Colors_Quirlo(benchmark::State& state)
{
    LoadWithQuirlo(state, TestPictures().colors256, kWidth256);
}
void BM_Pcx256Colors_SdlImage(benchmark::State& state)
{
    LoadWithSdlImage(state, TestPictures().colors256, kWidth256);
}
void BM_Pcx16Colors_Quirlo(benchmark::State& state)
{
    LoadWithQuirlo(state, TestPictures().colors16, kWidth16);
}
void BM_Pcx16Colors_SdlImage(benchmark::State& state)
{
    LoadWithSdlImage(state, TestPictures().colors16, kWidth16);
}

BENCHMARK(BM_Pcx256Colors_Quirlo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx256Colors_SdlImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx16Colors_Quirlo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx16Colors_SdlImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
