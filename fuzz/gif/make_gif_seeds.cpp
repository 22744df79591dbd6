// Writes the GIF fuzzer's seed corpus into the folder named on the command
// line: small files that reach every part of the reader, made with the test
// suite's GIF writer.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/formats/gif_encoder.h"

using gif_test::Bytes;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;

namespace {

GifImageSpec Image(int left, int top, int width, int height, int minCodeSize, int seed)
{
    GifImageSpec image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.minCodeSize = minCodeSize;
    const int values = 1 << (minCodeSize > 8 ? 8 : minCodeSize);
    for (int i = 0; i < width * height; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>((i * seed + i / (width ? width : 1)) % values));
    }
    return image;
}

// Codes that fill the 4096-entry table and then go on without a clear: the
// decoder must keep the full table and its 12-bit codes until the image
// ends. After the one clear at the start, every code but the first adds an
// entry, so 3839 literals fill the table; 100 uses of its last entry (two
// pixels each) and 61 more literals follow, 4100 pixels in all.
constexpr int kFullTableWidth = 100;
constexpr int kFullTableHeight = 41;

Bytes FullTableWithoutClear()
{
    constexpr std::uint16_t kClear = 256;
    constexpr std::uint16_t kEnd = 257;
    constexpr std::uint16_t kLastEntry = 4095;
    gif_test::Codes codes = {kClear};
    for (int i = 0; i < 3839; ++i)
        codes.push_back(static_cast<std::uint16_t>((i * 7 + i / 256) % 256));
    for (int i = 0; i < 100; ++i)
        codes.push_back(kLastEntry);
    for (int i = 0; i < 61; ++i)
        codes.push_back(static_cast<std::uint16_t>(i));
    codes.push_back(kEnd);
    return gif_test::FrameSubBlocks(gif_test::PackGifCodes(8, codes));
}

std::vector<std::pair<std::string, Bytes>> Seeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("dot", GifBuilder(1, 1, 7, true).Image(Image(0, 0, 1, 1, 8, 1)).Trailer().bytes());

    GifImageSpec interlaced = Image(2, 1, 23, 17, 4, 5);
    interlaced.interlaced = true;
    interlaced.localSizeField = 3;
    seeds.emplace_back("interlaced16", GifBuilder(30, 20, 3, false, {}, "87a").Image(interlaced).Trailer().bytes());

    seeds.emplace_back("extensions", GifBuilder(16, 8, 0, true)
                                         .Extension(0xFF, {Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'},
                                                           Bytes{1, 0, 0}})
                                         .Extension(0xF9, {Bytes{4, 0, 0, 0}})
                                         .Extension(0xFE, {Bytes{'h', 'i'}})
                                         .Raw({0, 0})
                                         .Image(Image(3, 2, 9, 5, 2, 1))
                                         .Trailer()
                                         .bytes());

    seeds.emplace_back("placed", GifBuilder(40, 30, 7, true)
                                     .Image(Image(0, 0, 40, 30, 8, 3))
                                     .Image(Image(35, 25, 10, 10, 8, 7))
                                     .Image(Image(3, 40, 5, 5, 8, 2))
                                     .Image(Image(0, 0, 0, 4, 8, 2))
                                     .Trailer()
                                     .bytes());

    seeds.emplace_back("fulltable", GifBuilder(128, 96, 7, true).Image(Image(0, 0, 128, 96, 8, 131)).Trailer().bytes());
    GifImageSpec full;
    full.width = kFullTableWidth;
    full.height = kFullTableHeight;
    full.minCodeSize = 8;
    seeds.emplace_back("fulltable-noclear", GifBuilder(kFullTableWidth, kFullTableHeight, 7, true)
                                                .ImageData(full, FullTableWithoutClear())
                                                .Trailer()
                                                .bytes());
    seeds.emplace_back("roots9", GifBuilder(64, 8, 7, true).Image(Image(0, 0, 64, 8, 9, 1)).Trailer().bytes());

    GifImageSpec chain;
    chain.width = 40;
    chain.height = 40;
    chain.minCodeSize = 2;
    chain.pixels.assign(1600, 1);
    seeds.emplace_back("chain", GifBuilder(40, 40, 1, true).Image(chain).Trailer().bytes());

    Bytes cut = GifBuilder(20, 20, 7, true).Image(Image(0, 0, 20, 20, 8, 9)).bytes();
    cut.resize(cut.size() - 40);
    seeds.emplace_back("cut", cut);
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gif_seeds FOLDER\n");
        return 1;
    }
    for (const auto& [name, bytes] : Seeds()) {
        const std::string path = std::string(argv[1]) + "/" + name + ".gif";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
