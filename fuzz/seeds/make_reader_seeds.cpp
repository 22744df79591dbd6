// Writes the seed corpora of the PCX, Photo CD and DIB fuzz targets: small
// files (for Photo CD, the target's recipes) that reach each reader's paths,
// the way the readers' tests build theirs, PCX runs with their encoder.
//
//   make_reader_seeds pcx|pcd|dib FOLDER
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/formats/pcx_runs.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Seeds = std::vector<std::pair<std::string, Bytes>>;

void Put16(Bytes& b, unsigned value)
{
    b.push_back(static_cast<std::uint8_t>(value));
    b.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& b, std::uint32_t value)
{
    Put16(b, value & 0xFFFF);
    Put16(b, value >> 16);
}

// A PCX of `width` x `height` at 8 bits in one plane (256 colors and the
// palette at the end) or 1 bit in four planes (16 colors).
Bytes Pcx(int width, int height, bool eightBits, bool palette = true)
{
    const int bytesPerLine = eightBits ? (width + 1) / 2 * 2 : (width + 15) / 16 * 2;
    const int planes = eightBits ? 1 : 4;
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = eightBits ? 8 : 1;
    b[8] = static_cast<std::uint8_t>(width - 1);
    b[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    b[10] = static_cast<std::uint8_t>(height - 1);
    b[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    for (int i = 0; i < 48; ++i)
        b[16 + i] = static_cast<std::uint8_t>(i * 5);
    b[65] = static_cast<std::uint8_t>(planes);
    b[66] = static_cast<std::uint8_t>(bytesPerLine);
    b[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
    Bytes lines;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < planes * bytesPerLine; ++i)
            lines.push_back(static_cast<std::uint8_t>(i / 3 % 2 ? (i * 7 + y) : 0x55));
    const Bytes data = pcx_test::EncodePcxRuns(lines);
    b.insert(b.end(), data.begin(), data.end());
    if (eightBits && palette) {
        b.push_back(12);
        for (int i = 0; i < 768; ++i)
            b.push_back(static_cast<std::uint8_t>(i * 3));
    }
    return b;
}

Seeds PcxSeeds()
{
    Bytes cut = Pcx(40, 20, true);
    cut.resize(128 + 100);
    const Bytes small = Pcx(3, 3, false);
    Bytes longRun = Pcx(9, 3, true);
    longRun.insert(longRun.begin() + 128, {0xFF, 0x21});  // a run longer than the line
    return {{"p256", Pcx(17, 9, true)},       {"p16", Pcx(21, 7, false)},       {"nopalette", Pcx(8, 4, true, false)},
            {"cut", cut},                     {"longrun", longRun},            {"wide", Pcx(1500, 2, true)},
            {"header", Bytes(small.begin(), small.begin() + 128)}};
}

// Recipes of the Photo CD target: resolution index (value % 5 - 1), the
// orientation byte, where the file is cut (16 bits of 65,536ths), flags
// (1 the rest is the file, 2 no signature, 4 cut), then samples.
Bytes Recipe(std::uint8_t resolution, std::uint8_t orientation, unsigned cut, std::uint8_t flags)
{
    Bytes b{resolution, orientation, static_cast<std::uint8_t>(cut), static_cast<std::uint8_t>(cut >> 8), flags};
    for (int i = 0; i < 96; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 37 + 128));
    return b;
}

Seeds PcdSeeds()
{
    return {{"r0", Recipe(1, 0, 0, 0)},           {"r1", Recipe(2, 0, 0, 0)},
            {"r2", Recipe(3, 0, 0, 0)},           {"r0-turned", Recipe(1, 1, 0, 0)},
            {"r2-turned", Recipe(3, 3, 0, 0)},    {"r1-four", Recipe(2, 4, 0, 0)},
            {"unsigned", Recipe(2, 0, 0, 2)},     {"cut-in-image", Recipe(3, 0, 40000, 4)},
            {"cut-early", Recipe(1, 0, 2000, 4)}, {"bad-index", Recipe(0, 0, 0, 0)},
            {"raw", Bytes{0, 0, 0, 0, 1, 'P', 'C', 'D'}}};
}

// A DIB file: file header, information header, the full table, the rows.
Bytes Dib(std::int32_t width, std::int32_t height, unsigned bits, std::uint32_t compression = 0, bool fileHeader = true,
          std::uint32_t clrUsed = 0)
{
    const std::uint32_t table = bits <= 8 ? (clrUsed ? clrUsed : 1u << bits) : 0;
    const std::uint32_t stride = (static_cast<std::uint32_t>(width < 0 ? -width : width) * bits + 31) / 32 * 4;
    const std::uint32_t rows = stride * static_cast<std::uint32_t>(height < 0 ? -height : height);
    Bytes b{static_cast<std::uint8_t>(fileHeader ? 'B' : 'X'), static_cast<std::uint8_t>(fileHeader ? 'M' : 'Y')};
    Put32(b, 54 + 4 * table + rows);
    Put32(b, 0);
    Put32(b, 54 + 4 * table);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, rows);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, clrUsed);
    Put32(b, 0);
    for (std::uint32_t i = 0; i < 4 * table; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 11));
    for (std::uint32_t i = 0; i < rows; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 7 + i / stride));
    return b;
}

Seeds DibSeeds()
{
    Bytes cut = Dib(30, 20, 8);
    cut.resize(cut.size() - 50);
    return {{"b1", Dib(33, 5, 1)},           {"b2", Dib(9, 4, 2)},          {"b4", Dib(10, 6, 4)},
            {"b8", Dib(12, 7, 8)},           {"b24", Dib(10, 3, 24)},        {"short-table", Dib(8, 8, 8, 0, true, 16)},
            {"no-bm", Dib(6, 6, 8, 0, false)}, {"rle8", Dib(8, 8, 8, 1)},     {"top-down", Dib(8, -8, 24)},
            {"cut", cut},                    {"b16", Dib(8, 8, 16)}};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_reader_seeds pcx|pcd|dib FOLDER\n");
        return 1;
    }
    const std::string kind = argv[1];
    const Seeds seeds = kind == "pcx" ? PcxSeeds() : kind == "pcd" ? PcdSeeds() : kind == "dib" ? DibSeeds() : Seeds{};
    if (seeds.empty()) {
        std::fprintf(stderr, "make_reader_seeds: no seeds of kind %s\n", argv[1]);
        return 1;
    }
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(argv[2]) + "/" + name + "." + kind;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_reader_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
