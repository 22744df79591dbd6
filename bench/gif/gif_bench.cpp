// Decoding the same GIF files with our loader and with giflib, and our time
// over giflib's per file (below 1: ours is faster). giflib's side is DGifSlurp and the indices of the first
// image written into a canvas of bytes, the least a caller of it has to do
// to get a picture; ours is LoadGifFile, which returns a finished packed DIB.
//
// The pictures are made with ImageMagick's convert (one by the test suite's
// GIF writer) the first time the benchmark runs and kept in the fixture folder.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "formats/gif_reader.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/gif_encoder.h"

namespace {

struct Fixture {
    const char* name;
    const char* convertArguments;  // between "convert" and the output file; null: written below
};

const Fixture kFixtures[] = {
    {"photo", "-size 1920x1080 -seed 7 plasma:fractal -blur 0x2 -colors 256"},
    {"runs",
     "-size 1920x1080 xc:white +antialias -fill '#2040a0' -draw 'rectangle 100,100 900,700' "
     "-fill '#e0a020' -draw 'circle 1300,500 1300,900' -fill '#20a040' -draw 'polygon 200,1000 900,800 1700,1050' "
     "-fill '#a02020' -draw 'rectangle 1000,50 1800,300' -colors 256"},
    {"interlaced", "-size 1920x1080 -seed 11 plasma:fractal -blur 0x2 -colors 256 -interlace GIF"},
    {"long-chains", nullptr},
};

// One pixel, then about 4 MB of codes: the table filled with ever longer
// strings, then its longest string over and over. A decoder that expands
// codes once the image is full spends its time here.
gif_test::Bytes MakeLongChains()
{
    gif_test::Codes codes{4, 1};
    for (int next = 6; next < 4096; ++next)
        codes.push_back(static_cast<std::uint16_t>(next));
    while (codes.size() < 2'800'000)
        codes.push_back(4095);
    codes.push_back(5);
    gif_test::GifImageSpec dot;
    dot.width = dot.height = 1;
    dot.minCodeSize = 2;
    return gif_test::GifBuilder(1, 1, 1, true)
        .ImageData(dot, gif_test::FrameSubBlocks(gif_test::PackGifCodes(2, codes)))
        .Trailer()
        .bytes();
}

bool WriteFixture(const std::string& path, const gif_test::Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string FixturePath(const Fixture& fixture)
{
    return std::string(QUIRLO_GIF_FIXTURES) + "/" + fixture.name + ".gif";
}

bool MakeFixtures()
{
    std::filesystem::create_directories(QUIRLO_GIF_FIXTURES);
    for (const Fixture& fixture : kFixtures) {
        const std::string path = FixturePath(fixture);
        if (std::filesystem::exists(path)) continue;
        if (!fixture.convertArguments) {
            if (!WriteFixture(path + ".tmp.gif", MakeLongChains())) return false;
            std::filesystem::rename(path + ".tmp.gif", path);
            continue;
        }
        const std::string command = std::string("convert ") + fixture.convertArguments + " '" + path + ".tmp.gif'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot make %s (is ImageMagick's convert installed?)\n", path.c_str());
            return false;
        }
        std::filesystem::rename(path + ".tmp.gif", path);
    }
    return true;
}

void DecodeWithQuirlo(benchmark::State& state, std::string path)
{
    for (auto _ : state) {
        HGLOBAL canvas = LoadGifFile(path.c_str());
        if (!canvas) {
            state.SkipWithError("LoadGifFile refused the file");
            return;
        }
        benchmark::DoNotOptimize(canvas);
        GlobalFree(canvas);
    }
}

// The rows of giflib's first image on a canvas of the screen's size (DGifSlurp
// hands an interlaced image's rows back in picture order).
void StoreGiflibImage(const GifFileType* gif, std::vector<GifByteType>& canvas)
{
    const SavedImage& image = gif->SavedImages[0];
    const GifImageDesc& desc = image.ImageDesc;
    const int count = std::min(desc.Width, gif->SWidth - desc.Left);
    for (int k = 0; k < desc.Height && desc.Top + k < gif->SHeight; ++k) {
        std::memcpy(canvas.data() + static_cast<std::size_t>(desc.Top + k) * gif->SWidth + desc.Left,
                    image.RasterBits + static_cast<std::size_t>(k) * desc.Width, static_cast<std::size_t>(count));
    }
}

void DecodeWithGiflib(benchmark::State& state, std::string path)
{
    std::vector<GifByteType> canvas;
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
            state.SkipWithError("giflib refused the file");
            if (gif) DGifCloseFile(gif, &error);
            return;
        }
        canvas.assign(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
        StoreGiflibImage(gif, canvas);
        benchmark::DoNotOptimize(canvas.data());
        DGifCloseFile(gif, &error);
    }
}

// The color index at (x, y) of our canvas, row 0 at the top.
int CanvasIndex(const BYTE* block, int x, int y)
{
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    const std::size_t stride =
        static_cast<std::size_t>(DibRowStride(static_cast<std::size_t>(header.biWidth), header.biBitCount));
    const BYTE* row = block + sizeof header + 4 * header.biClrUsed + (header.biHeight - 1 - y) * stride;
    if (header.biBitCount == 8) return row[x];
    if (header.biBitCount == 4) return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

// Both decoders must see the same picture, or the times compare nothing.
bool SamePicture(const std::string& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        if (gif) DGifCloseFile(gif, &error);
        return false;
    }
    std::vector<GifByteType> theirs(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
    StoreGiflibImage(gif, theirs);
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    DGifCloseFile(gif, &error);
    HGLOBAL canvas = LoadGifFile(path.c_str());
    if (!canvas) return false;
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(canvas));
    bool same = true;
    for (int y = 0; y < height && same; ++y) {
        for (int x = 0; x < width && same; ++x)
            same = CanvasIndex(block, x, y) == theirs[y * width + x];
    }
    GlobalUnlock(canvas);
    GlobalFree(canvas);
    return same;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!MakeFixtures()) return 1;
    for (const Fixture& fixture : kFixtures) {
        const std::string path = FixturePath(fixture);
        if (!SamePicture(path)) {
            std::fprintf(stderr, "%s: the two decoders disagree\n", path.c_str());
            return 1;
        }
        benchmark::RegisterBenchmark((std::string("quirlo/") + fixture.name).c_str(), DecodeWithQuirlo, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("giflib/") + fixture.name).c_str(), DecodeWithGiflib, path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter("quirlo", "giflib");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
