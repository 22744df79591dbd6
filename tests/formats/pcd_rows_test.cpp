// The Photo CD row loops: the 16-bit lane arithmetic and every conversion
// path against the color tables for every input, the paths against the
// portable one on random row pairs of any length, the turning of rows into
// columns, and the chroma doubling on a worked example.
#include "formats/pcd_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "formats/pcd_color.h"

namespace {

// The vector paths' arithmetic one lane at a time, as the packs then clamp it.
namespace scalar {
#define PCD_LANE_FUNCTION inline
struct Lanes {
    using V = std::uint16_t;
    static V Splat(int value) { return static_cast<V>(value); }
    static V Add(V a, V b) { return static_cast<V>(a + b); }
    static V Sub(V a, V b) { return static_cast<V>(a - b); }
    template <int factor>
    static V MulLow(V a)
    {
        return static_cast<V>(std::uint32_t{a} * factor);
    }
    template <int factor>
    static V MulHigh(V a)
    {
        return static_cast<V>((std::uint32_t{a} * factor) >> 16);
    }
    static V Average(V a, V b) { return static_cast<V>((std::uint32_t{a} + b + 1) >> 1); }
    static V IncrementWhereAbove(V x, V value, int threshold)
    {
        return static_cast<V>(x + (static_cast<std::int16_t>(value) > threshold ? 1 : 0));
    }
    template <int n>
    static V ShiftLeft(V a)
    {
        return static_cast<V>(a << n);
    }
    template <int n>
    static V ShiftRight(V a)
    {
        return static_cast<V>(a >> n);
    }
};
#include "formats/pcd_lane_math.inc"
#undef PCD_LANE_FUNCTION

BYTE Packed(Lanes::V lane)
{
    return static_cast<BYTE>(std::clamp<int>(static_cast<std::int16_t>(lane), 0, 255));
}
}  // namespace scalar

TEST(PcdRows, LaneArithmeticConvertsEveryInputAsTheColorTables)
{
    const CPcdColorConverter colors;
    long mismatches = 0;
    for (int y = 0; y < 256; ++y) {
        for (int u = 0; u < 256; ++u) {
            for (int v = 0; v < 256; ++v) {
                const scalar::LaneColors lanes =
                    scalar::ConvertLanes(static_cast<scalar::Lanes::V>(y), static_cast<scalar::Lanes::V>(u),
                                         static_cast<scalar::Lanes::V>(v));
                const BYTE got[3] = {scalar::Packed(lanes.blue), scalar::Packed(lanes.green),
                                     scalar::Packed(lanes.red)};
                BYTE want[3];
                colors.Convert(static_cast<BYTE>(y), static_cast<BYTE>(u), static_cast<BYTE>(v), want);
                if (std::equal(got, got + 3, want)) continue;
                if (++mismatches <= 5) {
                    ADD_FAILURE() << "Y " << y << " U " << u << " V " << v << ": got " << int{got[0]} << ","
                                  << int{got[1]} << "," << int{got[2]} << " want " << int{want[0]} << ","
                                  << int{want[1]} << "," << int{want[2]};
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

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
        {"portable", {pcd_rows::ConvertPairPortable, pcd_rows::TransposePortable}, true}};
#ifdef QUIRLO_PCD_VECTORS
    paths.push_back({"avx2", {pcd_rows::ConvertPairAvx2, pcd_rows::TransposeAvx2}, pcd_rows::HasAvx2()});
    paths.push_back({"avx512", {pcd_rows::ConvertPairAvx512, pcd_rows::TransposeAvx512}, pcd_rows::HasAvx512()});
#endif
    return paths;
}

// A stored row pair's samples in buffers of their own, exactly as long as
// they must be, and the chroma of a pair below.
struct PairBuffers {
    explicit PairBuffers(DWORD half)
        : lumaUpper(2 * half), lumaLower(2 * half), uHere(half), uBelow(half), vHere(half), vBelow(half)
    {
    }
    pcd_rows::PairSamples Samples() const
    {
        return {lumaUpper.data(), lumaLower.data(), uHere.data(), uBelow.data(), vHere.data(), vBelow.data()};
    }
    std::vector<BYTE> lumaUpper, lumaLower, uHere, uBelow, vHere, vBelow;
};

// Both rows carry every luma value and the chroma is one (U, V) throughout,
// which doubling leaves as it is: each path converts all inputs there are.
TEST(PcdRows, EveryPathConvertsEveryInputAsTheColorTables)
{
    constexpr DWORD kHalf = 128;
    const CPcdColorConverter colors;
    PairBuffers buffers(kHalf);
    for (int i = 0; i < 256; ++i) {
        buffers.lumaUpper[i] = static_cast<BYTE>(i);
        buffers.lumaLower[i] = static_cast<BYTE>(255 - i);
    }
    for (const ConversionPath& path : Paths()) {
        if (!path.available) continue;
        long mismatches = 0;
        for (int u = 0; u < 256; ++u) {
            std::fill(buffers.uHere.begin(), buffers.uHere.end(), static_cast<BYTE>(u));
            std::fill(buffers.uBelow.begin(), buffers.uBelow.end(), static_cast<BYTE>(u));
            for (int v = 0; v < 256; ++v) {
                std::fill(buffers.vHere.begin(), buffers.vHere.end(), static_cast<BYTE>(v));
                std::fill(buffers.vBelow.begin(), buffers.vBelow.end(), static_cast<BYTE>(v));
                BYTE upper[6 * kHalf], lower[6 * kHalf];
                path.loops.convertPair(buffers.Samples(), kHalf, upper, lower);
                for (int i = 0; i < 2 * static_cast<int>(kHalf); ++i) {
                    for (const auto& [row, got] :
                         {std::pair{&buffers.lumaUpper, upper}, std::pair{&buffers.lumaLower, lower}}) {
                        const BYTE y = (*row)[i];
                        BYTE want[3];
                        colors.Convert(y, static_cast<BYTE>(u), static_cast<BYTE>(v), want);
                        if (std::equal(want, want + 3, got + 3 * i)) continue;
                        if (++mismatches <= 5) {
                            ADD_FAILURE() << path.name << " Y " << int{y} << " U " << u << " V " << v << ": got "
                                          << int{got[3 * i]} << "," << int{got[3 * i + 1]} << "," << int{got[3 * i + 2]}
                                          << " want " << int{want[0]} << "," << int{want[1]} << "," << int{want[2]};
                        }
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << path.name;
    }
}

// Random row pairs of lengths around the steps of the vector paths, with a
// pair below and as the last pair: each path writes exactly the bytes of the
// portable one, and nothing past the rows.
TEST(PcdRows, PathsAgreeOnRandomPairsOfAnyLength)
{
    constexpr BYTE kUntouched = 0xA5;
    std::mt19937 random(20261224);
    for (const DWORD half :
         {1u, 2u, 15u, 16u, 17u, 18u, 31u, 32u, 33u, 34u, 63u, 64u, 65u, 96u, 97u, 192u, 383u, 384u}) {
        for (const bool lastPair : {false, true}) {
            PairBuffers buffers(half);
            for (std::vector<BYTE>* samples : {&buffers.lumaUpper, &buffers.lumaLower, &buffers.uHere, &buffers.uBelow,
                                               &buffers.vHere, &buffers.vBelow})
                std::generate(samples->begin(), samples->end(), [&] { return static_cast<BYTE>(random()); });
            pcd_rows::PairSamples samples = buffers.Samples();
            if (lastPair) {
                samples.uBelow = samples.uHere;
                samples.vBelow = samples.vHere;
            }
            std::vector<BYTE> wantUpper(6 * half + 64, kUntouched), wantLower(wantUpper);
            pcd_rows::ConvertPairPortable(samples, half, wantUpper.data(), wantLower.data());
            for (std::size_t i = 6 * half; i < wantUpper.size(); ++i) {
                ASSERT_EQ(wantUpper[i], kUntouched) << "portable wrote past " << half;
                ASSERT_EQ(wantLower[i], kUntouched) << "portable wrote past " << half;
            }
            for (const ConversionPath& path : Paths()) {
                if (!path.available) continue;
                std::vector<BYTE> upper(wantUpper.size(), kUntouched), lower(wantLower.size(), kUntouched);
                path.loops.convertPair(samples, half, upper.data(), lower.data());
                EXPECT_EQ(upper, wantUpper) << path.name << " upper row, " << half << " chroma samples";
                EXPECT_EQ(lower, wantLower) << path.name << " lower row, " << half << " chroma samples";
            }
        }
    }
}

// Rows scattered in memory, turned into columns over row and column counts
// around the vector paths' blocks and from a column other than the first:
// every sample lands where it belongs, and the bytes between the columns are
// left alone.
TEST(PcdRows, EveryPathTurnsRowsIntoColumns)
{
    constexpr BYTE kUntouched = 0x3C;
    constexpr DWORD kGap = 7;
    std::mt19937 random(4711);
    for (const DWORD rowCount : {1u, 15u, 16u, 32u, 63u, 64u, 65u, 128u, 130u}) {
        for (const DWORD columnCount : {1u, 31u, 32u, 33u, 64u, 65u, 129u}) {
            const DWORD firstColumn = columnCount % 2 == 0 ? 3 : 0;
            // Each row apart from the next by a different distance.
            std::vector<std::vector<BYTE>> rowSamples(rowCount);
            std::vector<const BYTE*> rows(rowCount);
            for (DWORD r = 0; r < rowCount; ++r) {
                rowSamples[r].resize(firstColumn + columnCount + r % 5);
                std::generate(rowSamples[r].begin(), rowSamples[r].end(), [&] { return static_cast<BYTE>(random()); });
                rows[r] = rowSamples[r].data();
            }
            const DWORD stride = rowCount + kGap;
            for (const ConversionPath& path : Paths()) {
                if (!path.available) continue;
                std::vector<BYTE> columns(static_cast<std::size_t>(stride) * columnCount, kUntouched);
                path.loops.transpose({rows.data(), rowCount, firstColumn, columnCount, columns.data(), stride});
                long wrong = 0;
                for (DWORD i = 0; i < columnCount; ++i) {
                    for (DWORD r = 0; r < stride; ++r) {
                        const BYTE want = r < rowCount ? rows[r][firstColumn + i] : kUntouched;
                        if (columns[static_cast<std::size_t>(i) * stride + r] != want) ++wrong;
                    }
                }
                EXPECT_EQ(wrong, 0) << path.name << ", " << rowCount << " rows of " << columnCount << " columns";
            }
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
