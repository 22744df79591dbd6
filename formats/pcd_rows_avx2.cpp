// The Photo CD row pair conversion with AVX2: 32 pixels of each row a step,
// the even pixels in one register and the odd ones in another, so that each
// chroma sample and its average with the next fill the lanes in order.
// Compiled for AVX2 function by function; called only where the processor
// has it.
#include "formats/pcd_rows.h"

#ifdef QUIRLO_PCD_VECTORS
#include <immintrin.h>

#include <array>

namespace pcd_rows {
namespace {

#define PCD_LANE_FUNCTION __attribute__((target("avx2"), always_inline)) inline

struct Lanes {
    using V = __m256i;
    PCD_LANE_FUNCTION static V Splat(int value)
    {
        return _mm256_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(value)));
    }
    // A factor the compiler cannot see: one multiplication is cheaper than
    // the shifts and additions it would make of a known constant. Left in
    // memory or a register as the register allocator prefers.
    template <int factor>
    PCD_LANE_FUNCTION static V Factor()
    {
        V splat = Splat(factor);
        __asm__("" : "+xm"(splat));
        return splat;
    }
    PCD_LANE_FUNCTION static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    PCD_LANE_FUNCTION static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    template <int factor>
    PCD_LANE_FUNCTION static V MulLow(V a)
    {
        return _mm256_mullo_epi16(a, Factor<factor>());
    }
    template <int factor>
    PCD_LANE_FUNCTION static V MulHigh(V a)
    {
        return _mm256_mulhi_epu16(a, Factor<factor>());
    }
    PCD_LANE_FUNCTION static V Average(V a, V b) { return _mm256_avg_epu16(a, b); }
    // One more where the signed value is above the threshold.
    PCD_LANE_FUNCTION static V IncrementWhereAbove(V x, V value, int threshold)
    {
        return _mm256_sub_epi16(x, _mm256_cmpgt_epi16(value, Splat(threshold)));
    }
    template <int n>
    PCD_LANE_FUNCTION static V ShiftLeft(V a)
    {
        return _mm256_slli_epi16(a, n);
    }
    template <int n>
    PCD_LANE_FUNCTION static V ShiftRight(V a)
    {
        return _mm256_srli_epi16(a, n);
    }
    template <int bits>
    PCD_LANE_FUNCTION static V UnpackLow(V a, V b)
    {
        if constexpr (bits == 8) {
            return _mm256_unpacklo_epi8(a, b);
        } else if constexpr (bits == 16) {
            return _mm256_unpacklo_epi16(a, b);
        } else if constexpr (bits == 32) {
            return _mm256_unpacklo_epi32(a, b);
        } else {
            static_assert(bits == 64);
            return _mm256_unpacklo_epi64(a, b);
        }
    }
    template <int bits>
    PCD_LANE_FUNCTION static V UnpackHigh(V a, V b)
    {
        if constexpr (bits == 8) {
            return _mm256_unpackhi_epi8(a, b);
        } else if constexpr (bits == 16) {
            return _mm256_unpackhi_epi16(a, b);
        } else if constexpr (bits == 32) {
            return _mm256_unpackhi_epi32(a, b);
        } else {
            static_assert(bits == 64);
            return _mm256_unpackhi_epi64(a, b);
        }
    }
};

#include "formats/pcd_lane_math.inc"
#include "formats/pcd_lane_transpose.inc"

// Pixels a step, and chroma samples.
constexpr std::size_t kStepPixels = 32;
constexpr std::size_t kStepChroma = kStepPixels / 2;

// Packing the even and the odd pixels' components leaves, in each 128-bit
// half, eight even pixels and then the eight odd ones between them: 16
// pixels, whose 48 bytes are made of three shuffles of each component, one
// per 16 bytes, zero where another component goes.
struct Weave {
    std::array<std::array<std::int8_t, 32>, 9> parts{};  // [16-byte part][component]
};
constexpr Weave MakeWeave()
{
    Weave weave;
    for (std::size_t part = 0; part < 3; ++part) {
        for (std::size_t component = 0; component < 3; ++component) {
            for (std::size_t i = 0; i < 32; ++i) {
                const std::size_t byte = 16 * part + i % 16;
                const std::size_t pixel = byte / 3;
                const std::size_t packed = pixel % 2 == 0 ? pixel / 2 : 8 + pixel / 2;
                weave.parts[3 * part + component][i] =
                    byte % 3 == component ? static_cast<std::int8_t>(packed) : std::int8_t{-1};
            }
        }
    }
    return weave;
}
constexpr Weave kWeave = MakeWeave();

PCD_LANE_FUNCTION __m256i LoadWeavePart(std::size_t part, std::size_t component)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kWeave.parts[3 * part + component].data()));
}

// 32 pixels' blue, green and red, even pixels and odd ones, clamped and
// stored as 96 bytes.
PCD_LANE_FUNCTION void StorePixels(const LaneColors& even, const LaneColors& odd, BYTE* pixels)
{
    const __m256i components[3] = {_mm256_packus_epi16(even.blue, odd.blue), _mm256_packus_epi16(even.green, odd.green),
                                   _mm256_packus_epi16(even.red, odd.red)};
    __m256i parts[3];
    for (std::size_t part = 0; part < 3; ++part) {
        parts[part] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(components[0], LoadWeavePart(part, 0)),
                                                      _mm256_shuffle_epi8(components[1], LoadWeavePart(part, 1))),
                                      _mm256_shuffle_epi8(components[2], LoadWeavePart(part, 2)));
    }
    // Each register holds a part of the first 16 pixels and of the second.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_permute2x128_si256(parts[0], parts[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 32), _mm256_permute2x128_si256(parts[2], parts[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 64), _mm256_permute2x128_si256(parts[1], parts[2], 0x31));
}

// One chroma component of a step at full resolution, even and odd pixels of
// both rows; reads one sample past the step in each row.
struct SpreadChroma {
    __m256i upperEven, upperOdd, lowerEven, lowerOdd;
};
PCD_LANE_FUNCTION __m256i LoadWidened(const BYTE* samples)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
}
PCD_LANE_FUNCTION SpreadChroma Spread(const BYTE* here, const BYTE* below)
{
    const __m256i hereLeft = LoadWidened(here);
    const __m256i belowLeft = LoadWidened(below);
    const __m256i across = _mm256_add_epi16(hereLeft, LoadWidened(here + 1));
    const __m256i down = _mm256_add_epi16(hereLeft, belowLeft);
    const __m256i both = _mm256_add_epi16(across, _mm256_add_epi16(belowLeft, LoadWidened(below + 1)));
    return {hereLeft, _mm256_srli_epi16(across, 1), _mm256_srli_epi16(down, 1), _mm256_srli_epi16(both, 2)};
}

// A row's 32 luma samples as even and odd pixels.
PCD_LANE_FUNCTION void ConvertRow(const BYTE* luma, __m256i uEven, __m256i uOdd, __m256i vEven, __m256i vOdd,
                                  BYTE* pixels)
{
    const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma));
    const __m256i even = _mm256_and_si256(pairs, _mm256_set1_epi16(0xFF));
    const __m256i odd = _mm256_srli_epi16(pairs, 8);
    StorePixels(ConvertLanes(even, uEven, vEven), ConvertLanes(odd, uOdd, vOdd), pixels);
}

// The step from chroma sample `j`, which needs samples j to j + 16.
PCD_LANE_FUNCTION void ConvertStep(const PairSamples& samples, std::size_t j, BYTE* upper, BYTE* lower)
{
    const SpreadChroma u = Spread(samples.uHere + j, samples.uBelow + j);
    const SpreadChroma v = Spread(samples.vHere + j, samples.vBelow + j);
    ConvertRow(samples.lumaUpper + 2 * j, u.upperEven, u.upperOdd, v.upperEven, v.upperOdd, upper + 6 * j);
    ConvertRow(samples.lumaLower + 2 * j, u.lowerEven, u.lowerOdd, v.lowerEven, v.lowerOdd, lower + 6 * j);
}

#undef PCD_LANE_FUNCTION

__attribute__((target("avx2"))) void ConvertPair(const PairSamples& samples, DWORD half, BYTE* upper, BYTE* lower)
{
    // Every step needs the sample to the right of its last; the last sample
    // has none and repeats itself, which the portable loop does.
    if (half <= kStepChroma) {
        ConvertPairPortable(samples, half, upper, lower);
        return;
    }
    // A copy of its own, which the pixel stores cannot be taken to change.
    const PairSamples rows = samples;
    const std::size_t lastStep = half - 1 - kStepChroma;
    for (std::size_t j = 0; j < lastStep; j += kStepChroma)
        ConvertStep(rows, j, upper, lower);
    // The last full step may overlap the one before; it writes the same bytes.
    ConvertStep(rows, lastStep, upper, lower);
    ConvertPairPortable(samples.From(half - 1), 1, upper + 6 * (half - 1), lower + 6 * (half - 1));
}

// Rows and columns a block of the transposition, and rows one in-lane
// transposition takes.
constexpr DWORD kTransposeBlock = 32;
constexpr int kLaneRows = 16;

// Rows r0 to r0 + 31, columns c0 to c0 + 31: two groups of sixteen rows are
// turned within their lanes, each lane of a result then being sixteen rows
// of one column; the two groups' lanes for a column are put together into
// one register, which is that column's 32 rows.
__attribute__((target("avx2"))) void TransposeBlock(const SampleColumns& job, DWORD r0, DWORD c0)
{
    alignas(32) __m256i turned[2][kLaneRows];
    for (int group = 0; group < 2; ++group) {
        __m256i block[kLaneRows];
        for (int i = 0; i < kLaneRows; ++i)
            block[i] = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(job.rows[r0 + kLaneRows * group + i] + job.firstColumn + c0));
        TransposeInLanes(block);
        for (int c = 0; c < kLaneRows; ++c)
            turned[group][c] = block[c];
    }
    for (int c = 0; c < kLaneRows; ++c) {
        // Lane q of turned[g][c] is column c0 + 16 q + c, rows r0 + 16 g on.
        const __m256i column[2] = {_mm256_permute2x128_si256(turned[0][c], turned[1][c], 0x20),
                                   _mm256_permute2x128_si256(turned[0][c], turned[1][c], 0x31)};
        for (int q = 0; q < 2; ++q)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(
                                    job.columns + static_cast<std::size_t>(c0 + kLaneRows * q + c) * job.columnStride + r0),
                                column[q]);
    }
}

}  // namespace

void TransposeAvx2(const SampleColumns& job)
{
    const DWORD blockRows = job.rowCount - job.rowCount % kTransposeBlock;
    const DWORD blockColumns = job.columnCount - job.columnCount % kTransposeBlock;
    // Column blocks outside, so that the stores stay within one block's columns.
    for (DWORD c0 = 0; c0 < blockColumns; c0 += kTransposeBlock) {
        for (DWORD r0 = 0; r0 < blockRows; r0 += kTransposeBlock)
            TransposeBlock(job, r0, c0);
    }
    TransposeRangePortable(job, 0, blockRows, blockColumns, job.columnCount);
    TransposeRangePortable(job, blockRows, job.rowCount, 0, job.columnCount);
}

// A plain function to hand out as a pointer; the vector code is behind it.
void ConvertPairAvx2(const PairSamples& samples, DWORD half, BYTE* upper, BYTE* lower)
{
    ConvertPair(samples, half, upper, lower);
}

}  // namespace pcd_rows
#endif
