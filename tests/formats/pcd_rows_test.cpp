// The Photo CD row loops: every conversion path against the color tables for
// every input, the paths against each other on rows of any length, and the
// chroma doubling on a worked example and across paths.
#include "formats/pcd_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "formats/pcd_color.h"

namespace {

// Runs each row conversion and chroma doubling routine the build contains and holds it to a
// reference. Paths() lists them with a flag for whether this processor can run them, and the tests
// skip those it cannot. Conversion is first checked against CPcdColorConverter for every input;
// then the portable routines serve as the reference for random rows of awkward lengths. A small
// example with written-out results checks the portable doubling itself, on which the comparison
// between paths rests.
struct ConversionPath {
    const char* name;
    pcd_rows::RowLoops loops;
    bool available;
};

std::vector<ConversionPath> Paths()
{
    std::vector<ConversionPath> paths = {
        {.name = "portable",
         .loops = {.convert = pcd_rows::ConvertRowPortable, .spread = pcd_rows::SpreadChromaPortable},
         .available = true}};
#ifdef QUIRLO_PCD_AVX2
    // The AVX2 routines are named only when the build defines this macro, and HasAvx2() then
    // decides at run time. Calling them on a processor without AVX2 would end the test program
    // with an illegal instruction.
    paths.push_back({.name = "avx2",
                     .loops = {.convert = pcd_rows::ConvertRowAvx2, .spread = pcd_rows::SpreadChromaAvx2},
                     .available = pcd_rows::HasAvx2()});
#endif
    return paths;
}

TEST(PcdRows, EveryPathConvertsEveryInputAsTheColorTables)
{
    const CPcdColorConverter colors;
    std::array<BYTE, 256> luma{}, chromaU{}, chromaV{};
    // The second chroma counts up along the row, so one 256-sample call covers all its values for
    // a given luma and first chroma. That makes 65536 calls per path instead of 16 million.
    for (int v = 0; v < 256; ++v)
        chromaV[v] = static_cast<BYTE>(v);
    for (const ConversionPath& path : Paths()) {
        if (!path.available) continue;
        long mismatches = 0;
        for (int y = 0; y < 256; ++y) {
            luma.fill(static_cast<BYTE>(y));
            for (int u = 0; u < 256; ++u) {
                chromaU.fill(static_cast<BYTE>(u));
                // Cleared for each call, so bytes a path fails to write cannot pass as leftovers
                // from the previous row.
                std::array<BYTE, 3 * 256> got{};
                path.loops.convert(luma.data(), chromaU.data(), chromaV.data(), 256, got.data());
                for (int v = 0; v < 256; ++v) {
                    BYTE want[3];
                    colors.Convert(static_cast<BYTE>(y), static_cast<BYTE>(u), static_cast<BYTE>(v), want);
                    // Both sides hold the components in the converter's own order, so they are
                    // compared straight across.
                    if (got[3 * v] == want[0] && got[3 * v + 1] == want[1] && got[3 * v + 2] == want[2]) continue;
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << path.name << " Y " << y << " U " << u << " V " << v << ": got "
                                      << int{got[3 * v]} << "," << int{got[3 * v + 1]} << "," << int{got[3 * v + 2]}
                                      << " want " << int{want[0]} << "," << int{want[1]} << "," << int{want[2]};
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << path.name;
    }
}

// Random rows of lengths around the vector width: each path writes exactly
// the bytes of the portable one, and nothing past the row.
TEST(PcdRows, PathsAgreeOnRandomRowsOfAnyLength)
{
    constexpr BYTE kUntouched = 0xA5;
    // A fixed seed makes the rows the same on every run, so a failure can be repeated.
    std::mt19937 random(20261224);
    // 15, 16, 17, 31 and 33 lie on and beside multiples of 16, where a loop over whole vectors
    // hands over to its remainder. 1 and 2 leave almost nothing for a vector, and 384 and 768 are
    // real row lengths.
    for (const DWORD length : {1u, 2u, 15u, 16u, 17u, 31u, 33u, 191u, 384u, 767u, 768u}) {
        std::vector<BYTE> luma(length), chromaU(length), chromaV(length);
        for (DWORD i = 0; i < length; ++i) {
            luma[i] = static_cast<BYTE>(random());
            chromaU[i] = static_cast<BYTE>(random());
            chromaV[i] = static_cast<BYTE>(random());
        }
        // The 16 extra bytes keep the marker value unless a routine writes past the row.
        std::vector<BYTE> reference(3 * length + 16, kUntouched);
        pcd_rows::ConvertRowPortable(luma.data(), chromaU.data(), chromaV.data(), length, reference.data());
        // The reference is checked first; if it overran, the comparison below would demand the
        // same overrun of the other paths.
        for (std::size_t i = 3 * length; i < reference.size(); ++i)
            ASSERT_EQ(reference[i], kUntouched) << "portable wrote past a row of " << length;
        for (const ConversionPath& path : Paths()) {
            if (!path.available) continue;
            std::vector<BYTE> got(reference.size(), kUntouched);
            path.loops.convert(luma.data(), chromaU.data(), chromaV.data(), length, got.data());
            // Comparing whole buffers checks the pixels and the untouched tail at once.
            EXPECT_EQ(got, reference) << path.name << " on a row of " << length;
        }
    }
}

// Random chroma rows of lengths around the vector width: each path doubles
// them as the portable one does, and writes nothing past the doubled rows.
TEST(PcdRows, PathsAgreeOnDoublingRandomChromaOfAnyLength)
{
    constexpr BYTE kUntouched = 0x5A;
    std::mt19937 random(1224);
    // Lengths are in chroma samples, and each output row is twice as long. 96, 192 and 384 are the
    // half rows of the three resolutions.
    for (const DWORD half : {1u, 2u, 16u, 17u, 18u, 33u, 96u, 192u, 383u, 384u}) {
        std::vector<BYTE> here(half), below(half);
        for (DWORD j = 0; j < half; ++j) {
            here[j] = static_cast<BYTE>(random());
            below[j] = static_cast<BYTE>(random());
        }
        // wantLower is copied from wantUpper, which is initialised before it, so both start as
        // marker bytes with 32 to spare.
        std::vector<BYTE> wantUpper(2 * half + 32, kUntouched), wantLower(wantUpper);
        pcd_rows::SpreadChromaPortable(here.data(), below.data(), half, wantUpper.data(), wantLower.data());
        for (std::size_t i = 2 * half; i < wantUpper.size(); ++i) {
            ASSERT_EQ(wantUpper[i], kUntouched) << "portable wrote past " << half;
            ASSERT_EQ(wantLower[i], kUntouched) << "portable wrote past " << half;
        }
        for (const ConversionPath& path : Paths()) {
            if (!path.available) continue;
            std::vector<BYTE> upper(wantUpper.size(), kUntouched), lower(wantLower.size(), kUntouched);
            path.loops.spread(here.data(), below.data(), half, upper.data(), lower.data());
            EXPECT_EQ(upper, wantUpper) << path.name << " doubling " << half;
            EXPECT_EQ(lower, wantLower) << path.name << " doubling " << half;
        }
    }
}

TEST(PcdRows, ChromaIsDoubledAcrossAndDownDroppingRemainders)
{
    const BYTE here[] = {10, 21, 255};
    const BYTE below[] = {11, 0, 254};
    BYTE upper[6] = {};
    BYTE lower[6] = {};
    pcd_rows::SpreadChromaPortable(here, below, 3, upper, lower);
    // Even places repeat the sample, odd ones average with the right neighbour: (10 + 21) / 2 = 15
    // and (21 + 255) / 2 = 138. The last sample has no neighbour and is repeated.
    const BYTE wantUpper[] = {10, 15, 21, 138, 255, 255};
    // The lower row also averages with the row below: (10 + 11) / 2 = 10, and between samples (21
    // + 255 + 0 + 254) / 4 = 132, with the remainder dropped.
    const BYTE wantLower[] = {10, 10, 10, 132, 254, 254};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(upper[i], wantUpper[i]) << "upper " << i;
        EXPECT_EQ(lower[i], wantLower[i]) << "lower " << i;
    }
}

}  // namespace
