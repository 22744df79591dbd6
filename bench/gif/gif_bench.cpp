// Decoding the same GIF files with our loader and with giflib, and the time
// ratio per file. giflib's side is DGifSlurp and the indices of the first
// image written into a canvas of bytes, the least a caller of it has to do
// to get a picture; ours is LoadGifFile, which returns a finished packed DIB.
//
// The pictures are made with ImageMagick's convert the first time the
// benchmark runs and kept in the fixture folder.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/gif_reader.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

struct Fixture {
    const char* name;
    const char* convertArguments;  // between "convert" and the output file
};

const Fixture kFixtures[] = {
    {"photo", "-size 1920x1080 -seed 7 plasma:fractal -blur 0x2 -colors 256"},
    {"runs",
     "-size 1920x1080 xc:white +antialias -fill '#2040a0' -draw 'rectangle 100,100 900,700' "
     "-fill '#e0a020' -draw 'circle 1300,500 1300,900' -fill '#20a040' -draw 'polygon 200,1000 900,800 1700,1050' "
     "-fill '#a02020' -draw 'rectangle 1000,50 1800,300' -colors 256"},
    {"interlaced", "-size 1920x1080 -seed 11 plasma:fractal -blur 0x2 -colors 256 -interlace GIF"},
};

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
    const std::size_t stride = static_cast<std::size_t>(DibRowStride(static_cast<std::size_t>(header.biWidth), header.biBitCount));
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

// Prints what the console reporter prints, then giflib's time over ours for
// every file: above 1 means ours is faster. With repetitions the medians are
// compared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& name = run.run_name.function_name;  // "quirlo/photo"
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            Timing& timing = m_times[name.substr(slash + 1)][name.substr(0, slash)];
            if (median || !timing.median) timing = Timing{run.GetAdjustedRealTime(), median};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [file, times] : m_times) {
            auto ours = times.find("quirlo");
            auto theirs = times.find("giflib");
            if (ours == times.end() || theirs == times.end() || ours->second.time <= 0) continue;
            std::printf("%-12s giflib / quirlo time ratio: %.2f\n", file.c_str(),
                        theirs->second.time / ours->second.time);
        }
    }

private:
    struct Timing {
        double time = 0;
        bool median = false;
    };
    std::map<std::string, std::map<std::string, Timing>> m_times;
};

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
