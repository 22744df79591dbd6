// Loading a Photo CD image at each resolution, next to the floor of only
// reading the whole file through the same file calls, and the time of each
// load over that floor: the difference is what the chroma doubling, the
// conversion and the row writing cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "formats/pcd_reader.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr std::size_t kFileSize = 196608 + 3 * 768 * 256;  // ends with the largest image

// An image pack with the signature and noise-like samples in all three images.
std::string WriteImagePack(std::uint8_t orientation)
{
    std::vector<std::uint8_t> bytes(kFileSize, 0);
    std::uint32_t state = 12345;
    for (std::size_t i = 8192; i < kFileSize; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(state >> 16);
    }
    std::memcpy(&bytes[2048], "PCD_IPI", 7);
    bytes[194635] = orientation;
    std::string path = "/tmp/quirlo-bench-" + std::to_string(getpid()) + "-" + std::to_string(orientation) + ".pcd";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

struct ImagePacks {
    ImagePacks() : upright(WriteImagePack(0)), turned(WriteImagePack(1)) {}
    ~ImagePacks()
    {
        std::remove(upright.c_str());
        std::remove(turned.c_str());
    }
    std::string upright;
    std::string turned;
};

const ImagePacks& Packs()
{
    static const ImagePacks packs;
    return packs;
}

void Load(benchmark::State& state, std::string path, int resolution)
{
    for (auto _ : state) {
        HGLOBAL block = LoadPcdFile(path.c_str(), resolution);
        if (!block) {
            state.SkipWithError("LoadPcdFile failed");
            break;
        }
        benchmark::DoNotOptimize(block);
        GlobalFree(block);
    }
    const int width = 192 << resolution;
    state.counters["Mpixels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * width * width * 2 / 3 / 1e6, benchmark::Counter::kIsRate);
}

// The whole file read in one call into a buffer, through the same file layer.
void ReadFileBytes(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(kFileSize);
    for (auto _ : state) {
        OFSTRUCT info;
        HFILE file = OpenFile(Packs().upright.c_str(), &info, OF_READ);
        LONG got = _lread(file, buffer.data(), static_cast<DWORD>(buffer.size()));
        _lclose(file);
        if (got != static_cast<LONG>(kFileSize)) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
}

}  // namespace

int main(int argc, char** argv)
{
    const struct {
        const char* name;
        bool turned;
        int resolution;
    } loads[] = {
        {"res0", false, 0},
        {"res1", false, 1},
        {"res2", false, 2},
        {"res2-turned", true, 2},
    };
    for (const auto& load : loads) {
        const std::string& path = load.turned ? Packs().turned : Packs().upright;
        benchmark::RegisterBenchmark((std::string("quirlo/") + load.name).c_str(), Load, path, load.resolution)
            ->Unit(benchmark::kMicrosecond);
        // The same floor for every resolution, named beside each so the report pairs them.
        benchmark::RegisterBenchmark((std::string("read/") + load.name).c_str(), ReadFileBytes)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter("quirlo", "read");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
