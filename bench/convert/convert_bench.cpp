// The converter on a JPEG photograph as a user runs it, the whole process
// from start to exit, writing a new DIB file, beside a small program on libjpeg-turbo that writes
// the same DIB file (jpeg_to_bmp.cpp), and our time over its time. The
// photographs (1920 x 1080 and 640 x 480, smooth shading under noise) are
// written by libjpeg-turbo at start-up; before the timing both programs must
// write the same pixels.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/support/ratio_reporter.h"

extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Photograph(int width, int height)
{
    Bytes rgb;
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245 + 12345;
            const int grain = static_cast<int>((noise >> 16) % 24) - 12;
            for (int c = 0; c < 3; ++c) {
                const int shade = (x * (c + 1) * 255 / width + y * (3 - c) * 255 / height) / 3 + grain;
                rgb.push_back(static_cast<unsigned char>(shade < 0 ? 0 : shade > 255 ? 255 : shade));
            }
        }
    }
    return rgb;
}

void WriteJpeg(const std::string& path, int width, int height)
{
    const Bytes rgb = Photograph(width, height);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(1);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

// Runs a program to its end; false unless it exits with status 0.
bool Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The rows of a 24-bit DIB file, from its bfOffBits on.
Bytes Rows(const Bytes& bmp)
{
    if (bmp.size() < 54) return {};
    const std::uint32_t offset = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | static_cast<std::uint32_t>(bmp[13]) << 24;
    return offset <= bmp.size() ? Bytes(bmp.begin() + offset, bmp.end()) : Bytes{};
}

// Each run writes a new file, as a user converting a picture does; the one
// before is removed outside the timing. (Over an existing file the
// converter also waits for the new one to reach the disk.)
void Convert(benchmark::State& state, std::vector<std::string> arguments)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(arguments.back());
        state.ResumeTiming();
        if (!Run(arguments)) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quirlo-convert-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
};

}  // namespace

int main(int argc, char** argv)
{
    Scratch scratch;
    const struct {
        const char* name;
        int width, height;
    } photographs[] = {{"photo-1920x1080", 1920, 1080}, {"photo-640x480", 640, 480}};
    for (const auto& photograph : photographs) {
        const std::string jpeg = scratch.path + "/" + photograph.name + ".jpg";
        const std::string ours = scratch.path + "/" + photograph.name + "-quirlo.bmp";
        const std::string peer = scratch.path + "/" + photograph.name + "-peer.bmp";
        WriteJpeg(jpeg, photograph.width, photograph.height);
        if (!Run({QUIRLO_CONVERT_PATH, jpeg, ours}) || !Run({JPEG_TO_BMP_PATH, jpeg, peer}) ||
            Rows(ReadAll(ours)) != Rows(ReadAll(peer))) {
            std::fprintf(stderr, "%s: the two programs do not write the same pixels\n", photograph.name);
            return 1;
        }
        benchmark::RegisterBenchmark((std::string("quirlo-convert/") + photograph.name).c_str(), Convert,
                                     std::vector<std::string>{QUIRLO_CONVERT_PATH, jpeg, ours})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("libjpeg-turbo/") + photograph.name).c_str(), Convert,
                                     std::vector<std::string>{JPEG_TO_BMP_PATH, jpeg, peer})
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter("quirlo-convert", "libjpeg-turbo");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
