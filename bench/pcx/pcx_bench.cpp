// Loading large PCX pictures, 256 colors and 16 colors, with our reader and
// with SDL_image's PCX loader, side by side, and our time over SDL_image's.
// The pictures are written at start-up by a small encoder below, flat ones
// (long runs and busy patches, as drawn pictures have) and photo-like ones
// (smooth shading under dithering noise, where runs are rare). Before the
// timing both loaders must show the same colors in every pixel.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "formats/pcx_reader.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth256 = 3000;  // the widest line the reader takes at 8 bits is 3,002 bytes
constexpr int kWidth16 = 3000;
constexpr int kHeight = 2000;

// Appends the low 16 bits of value, low byte first: 2999, which is 0x0BB7, becomes B7 0B. Higher
// bits are dropped, so widths, heights and line lengths have to stay below 65,536.
void Put16(Bytes& bytes, unsigned value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Run-length encodes one decoded line; runs end with the line, as writers do.
void EncodeLine(Bytes& out, const std::uint8_t* line, int length)
{
    // The loop has no step of its own: i moves on by the run just written, which is at least 1, so
    // an empty line writes nothing and any other line ends exactly at length.
    for (int i = 0; i < length;) {
        int run = 1;
        // A count has only the six bits below 0xC0, hence at most 63 per run. A line of 3,000
        // equal bytes becomes 47 runs of 63 and one of 39, 96 bytes in all.
        while (i + run < length && run < 63 && line[i + run] == line[i])
            ++run;
        // A lone byte of 0xC0 or more needs a count too, or a decoder would take it for one: 0xC5
        // is written as C1 C5, while a lone 0x05 stays one byte.
        if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// Color index of pixel (x, y) of a flat picture: broad bands with a busy
// patch in every fourth tile.
int FlatIndex(int x, int y, int colors)
{
    bool busy = ((x / 64) + (y / 64)) % 4 == 0;
    // Outside the busy tiles the index changes only every 40 pixels across and 25 down: (100, 50)
    // gives 2 + 2 = 4. The largest product, 2999 * 1999, still fits an int.
    int index = busy ? (x * 7 + y * 13 + (x * y >> 5)) : (x / 40 + y / 25);
    return index % colors;
}

// Color index of pixel (x, y) of a photo-like picture: a smooth shading of the
// whole range, dithered by a little noise, so neighbours rarely repeat.
int PhotoIndex(int x, int y, int colors)
{
    // The arithmetic is unsigned so that the large products wrap in a defined way and every run
    // draws the same picture.
    std::uint32_t noise = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
    noise ^= noise >> 13;
    // At (10, 4) this is (30 + 8 + 40) / 16 = 4, and the noise adds 0 to 4. Shades reach 818 in
    // the far corner, so the remainder below repeats the range about three times with 256 colors.
    const int shade = (x * 3 + y * 2 + static_cast<int>((x * y) % 97)) / 16;
    return (shade + static_cast<int>(noise % 5)) % colors;
}

using IndexOf = int (*)(int x, int y, int colors);

// Builds the 128 bytes that stand before the pixel data. The picture's bounds are inclusive, hence
// width - 1 and height - 1.
Bytes PcxHeader(int bits, int planes, int width, int height, int bytesPerLine)
{
    Bytes bytes = {10, 5, 1, static_cast<std::uint8_t>(bits)};
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, width - 1);
    Put16(bytes, height - 1);
    Put16(bytes, 72);
    Put16(bytes, 72);
    // Sixteen RGB triples for the 16-color pictures, all different: index 0 is (0, 5, 10), index
    // 15 is (225, 230, 235).
    for (int i = 0; i < 48; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 5));
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(planes));
    Put16(bytes, bytesPerLine);
    Put16(bytes, 1);
    // The fields above fill 70 bytes; the zeros bring the header to its fixed size, without which
    // the lines would start at the wrong offset.
    bytes.resize(128, 0);
    return bytes;
}

Bytes Make256ColorPcx(IndexOf indexOf)
{
    Bytes file = PcxHeader(8, 1, kWidth256, kHeight, kWidth256);
    Bytes line(kWidth256);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth256; ++x)
            line[x] = static_cast<std::uint8_t>(indexOf(x, y, 256));
        EncodeLine(file, line.data(), kWidth256);
    }
    // The 256-color palette follows the last line: the marker byte 12, then 768 bytes. No two
    // entries are equal, so a wrong index shows up as a wrong color in SamePicture.
    file.push_back(12);
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i ^ 0x3C)});
    return file;
}

// Splits each index into four one-bit planes, bit k into plane k, the leftmost pixel in the top
// bit. Index 5 at x = 10 sets 0x20 in byte 1 of planes 0 and 2, which are bytes 1 and 751 of the
// line.
Bytes Make16ColorPcx(IndexOf indexOf)
{
    const int bytesPerLine = (kWidth16 + 7) / 8;
    Bytes file = PcxHeader(1, 4, kWidth16, kHeight, bytesPerLine);
    Bytes line(4 * bytesPerLine);
    for (int y = 0; y < kHeight; ++y) {
        // The pixels below are only OR-ed in, so bits of the previous row would otherwise remain.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < kWidth16; ++x) {
            int index = indexOf(x, y, 16);
            for (int k = 0; k < 4; ++k) {
                if (index & (1 << k)) line[k * bytesPerLine + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        EncodeLine(file, line.data(), static_cast<int>(line.size()));
    }
    return file;
}

// The process id keeps two runs at the same time from sharing files. The path is returned even if
// the file could not be opened; SamePicture then fails on it and main stops before any timing.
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

struct Picture {
    const char* name;
    int width;
    std::string path;
};

// The four pictures, written once and removed at the end.
class Pictures {
public:
    Pictures()
        : m_pictures{{"flat-256", kWidth256, WriteTemporary("flat-256.pcx", Make256ColorPcx(FlatIndex))},
                     {"photo-256", kWidth256, WriteTemporary("photo-256.pcx", Make256ColorPcx(PhotoIndex))},
                     {"flat-16", kWidth16, WriteTemporary("flat-16.pcx", Make16ColorPcx(FlatIndex))},
                     {"photo-16", kWidth16, WriteTemporary("photo-16.pcx", Make16ColorPcx(PhotoIndex))}}
    {
    }
    // Runs when main returns, also on its early exit after a mismatch.
    ~Pictures()
    {
        for (const Picture& picture : m_pictures)
            std::remove(picture.path.c_str());
    }
    const std::vector<Picture>& All() const { return m_pictures; }

private:
    std::vector<Picture> m_pictures;
};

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
    // The byte rate counts the encoded file, not the decoded pixels, so flat and photo-like
    // pictures compare better by Mpixels/s, where each iteration adds 3000 * 2000 / 1e6 = 6.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    state.counters["Mpixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * width * kHeight / 1e6,
                                                     benchmark::Counter::kIsRate);
}

void LoadWithQuirlo(benchmark::State& state, std::string path, int width)
{
    for (auto _ : state) {
        HGLOBAL block = LoadPcxFile(path.c_str());
        if (!block) {
            state.SkipWithError("LoadPcxFile refused the picture");
            break;
        }
        benchmark::DoNotOptimize(block);
        // Freeing is inside the timed loop here and in LoadWithSdlImage, so both sides pay for
        // opening, decoding and releasing.
        GlobalFree(block);
    }
    Report(state, path, width);
}

void LoadWithSdlImage(benchmark::State& state, std::string path, int width)
{
    for (auto _ : state) {
        SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* surface = source ? IMG_LoadPCX_RW(source) : nullptr;
        // IMG_LoadPCX_RW leaves the source open, and the surface has its own pixels, so the source
        // can be closed before the surface is looked at.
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

// The color our block gives pixel (x, y), row 0 at the top.
SDL_Color QuirloColor(const BYTE* block, int x, int y)
{
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    const auto* colors = reinterpret_cast<const RGBQUAD*>(block + sizeof header);
    // The rows lie bottom-up behind the header and the color table: with 2,000 rows, y = 0 is
    // stored row 1999. The offset relies on biClrUsed holding the real number of table entries.
    const BYTE* row =
        block + sizeof header + 4 * header.biClrUsed +
        static_cast<std::size_t>(header.biHeight - 1 - y) * DibRowStride(header.biWidth, header.biBitCount);
    // Any depth other than 8 is read as 4 bits, the even pixel in the high half: x = 5 is the low
    // half of byte 2.
    const int index = header.biBitCount == 8 ? row[x] : (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    return SDL_Color{colors[index].rgbRed, colors[index].rgbGreen, colors[index].rgbBlue, 255};
}

SDL_Color SdlColor(const SDL_Surface* surface, int x, int y)
{
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
    const int bytes = surface->format->BytesPerPixel;
    std::uint32_t value = 0;
    // Pixels may take one to four bytes; the zeroed value receives just those, and SDL_GetRGB
    // resolves them through the masks or, for an indexed surface, the palette.
    std::memcpy(&value, row + static_cast<std::size_t>(x) * bytes, static_cast<std::size_t>(bytes));
    SDL_Color color{0, 0, 0, 255};
    SDL_GetRGB(value, surface->format, &color.r, &color.g, &color.b);
    return color;
}

// Both loaders must show the same picture, or the times compare nothing.
bool SamePicture(const Picture& picture)
{
    HGLOBAL block = LoadPcxFile(picture.path.c_str());
    SDL_RWops* source = SDL_RWFromFile(picture.path.c_str(), "rb");
    SDL_Surface* surface = source ? IMG_LoadPCX_RW(source) : nullptr;
    if (source) SDL_RWclose(source);
    bool same = block && surface && surface->w == picture.width && surface->h == kHeight;
    if (same) {
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
        // Both loops also test same, so the first differing pixel ends the comparison and is the
        // only one reported.
        for (int y = 0; y < kHeight && same; ++y) {
            for (int x = 0; x < picture.width && same; ++x) {
                const SDL_Color ours = QuirloColor(bytes, x, y);
                const SDL_Color theirs = SdlColor(surface, x, y);
                same = ours.r == theirs.r && ours.g == theirs.g && ours.b == theirs.b;
                if (!same) std::fprintf(stderr, "%s: the loaders differ at %d,%d\n", picture.name, x, y);
            }
        }
        GlobalUnlock(block);
    }
    if (surface) SDL_FreeSurface(surface);
    if (block) GlobalFree(block);
    return same;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must outlive RunSpecifiedBenchmarks, because the loaders open the files again in each
    // iteration.
    const Pictures pictures;
    for (const Picture& picture : pictures.All()) {
        if (!SamePicture(picture)) {
            std::fprintf(stderr, "%s: the two loaders disagree\n", picture.name);
            return 1;
        }
        // RatioReporter splits the name at the slash: "quirlo/flat-256" and "SDL_image/flat-256"
        // meet under the case "flat-256".
        benchmark::RegisterBenchmark((std::string("quirlo/") + picture.name).c_str(), LoadWithQuirlo, picture.path,
                                     picture.width)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SDL_image/") + picture.name).c_str(), LoadWithSdlImage, picture.path,
                                     picture.width)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // Both names must equal the prefixes registered above, or no ratio is printed.
    bench_support::RatioReporter reporter("quirlo", "SDL_image");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
