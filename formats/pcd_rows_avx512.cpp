// The Photo CD row pair conversion with AVX-512: 64 pixels of each row a
// step, the even pixels in one register and the odd ones in another, so that
// each chroma sample and its average with the next fill the lanes in order.
// Compiled for AVX-512 function by function; called only where the processor
// has it.
#include "formats/pcd_rows.h"

#ifdef QUIRLO_PCD_VECTORS
#include <immintrin.h>

#include <array>

namespace pcd_rows {
namespace {

#define PCD_LANE_FUNCTION __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline

struct Lanes {
    using V = __m512i;
    PCD_LANE_FUNCTION static V Splat(int value)
    {
        return _mm512_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(value)));
    }
    // A factor the compiler cannot see: one multiplication is cheaper than
    // the shifts and additions it would make of a known constant. Left in
    // memory or a register as the register allocator prefers.
    template <int factor>
    PCD_LANE_FUNCTION static V Factor()
    {
        V splat = Splat(factor);
        __asm__("" : "+vm"(splat));
        return splat;
    }
    PCD_LANE_FUNCTION static V Add(V a, V b) { return _mm512_add_epi16(a, b); }
    PCD_LANE_FUNCTION static V Sub(V a, V b) { return _mm512_sub_epi16(a, b); }
    template <int factor>
    PCD_LANE_FUNCTION static V MulLow(V a)
    {
        return _mm512_mullo_epi16(a, Factor<factor>());
    }
    template <int factor>
    PCD_LANE_FUNCTION static V MulHigh(V a)
    {
        return _mm512_mulhi_epu16(a, Factor<factor>());
    }
    PCD_LANE_FUNCTION static V Average(V a, V b) { return _mm512_avg_epu16(a, b); }
    // One more where the signed value is above the threshold.
    PCD_LANE_FUNCTION static V IncrementWhereAbove(V x, V value, int threshold)
    {
        return _mm512_mask_add_epi16(x, _mm512_cmpgt_epi16_mask(value, Splat(threshold)), x, Splat(1));
    }
    template <int n>
    PCD_LANE_FUNCTION static V ShiftLeft(V a)
    {
        return _mm512_slli_epi16(a, n);
    }
    template <int n>
    PCD_LANE_FUNCTION static V ShiftRight(V a)
    {
        return _mm512_srli_epi16(a, n);
    }
    template <int bits>
    PCD_LANE_FUNCTION static V UnpackLow(V a, V b)
    {
        if constexpr (bits == 8) {
            return _mm512_unpacklo_epi8(a, b);
        } else if constexpr (bits == 16) {
            return _mm512_unpacklo_epi16(a, b);
        } else if constexpr (bits == 32) {
            return _mm512_unpacklo_epi32(a, b);
        } else {
            static_assert(bits == 64);
            return _mm512_unpacklo_epi64(a, b);
        }
    }
    template <int bits>
    PCD_LANE_FUNCTION static V UnpackHigh(V a, V b)
    {
        if constexpr (bits == 8) {
            return _mm512_unpackhi_epi8(a, b);
        } else if constexpr (bits == 16) {
            return _mm512_unpackhi_epi16(a, b);
        } else if constexpr (bits == 32) {
            return _mm512_unpackhi_epi32(a, b);
        } else {
            static_assert(bits == 64);
            return _mm512_unpackhi_epi64(a, b);
        }
    }
};

#include "formats/pcd_lane_math.inc"
#include "formats/pcd_lane_transpose.inc"

// Pixels a step, and chroma samples.
constexpr std::size_t kStepPixels = 64;
constexpr std::size_t kStepChroma = kStepPixels / 2;

// Packing the even and the odd pixels' components leaves, in each 128-bit
// quarter, eight even pixels and then the eight odd ones between them; this
// is where pixel `pixel` of the step's 64 lands.
constexpr std::size_t PackedPosition(std::size_t pixel)
{
    const std::size_t inQuarter = pixel % 16;
    return pixel - inQuarter + (inQuarter % 2 == 0 ? inQuarter / 2 : 8 + inQuarter / 2);
}

// For each 64 bytes of output, the packed byte each one takes: blue and green
// in one permutation of the two registers, then red over the bytes marked.
struct Weave {
    std::array<std::array<BYTE, 64>, 3> blueGreen{};
    std::array<std::array<BYTE, 64>, 3> red{};
    std::array<std::uint64_t, 3> redBytes{};
};
constexpr Weave MakeWeave()
{
    Weave weave;
    for (std::size_t part = 0; part < 3; ++part) {
        for (std::size_t i = 0; i < 64; ++i) {
            const std::size_t byte = 64 * part + i;
            const auto packed = static_cast<BYTE>(PackedPosition(byte / 3));
            switch (byte % 3) {
                case 0:
                    weave.blueGreen[part][i] = packed;
                    break;
                case 1:
                    weave.blueGreen[part][i] = static_cast<BYTE>(64 + packed);
                    break;
                default:
                    weave.red[part][i] = packed;
                    weave.redBytes[part] |= std::uint64_t{1} << i;
                    break;
            }
        }
    }
    return weave;
}
constexpr Weave kWeave = MakeWeave();

struct WeaveRegisters {
    __m512i blueGreen[3];
    __m512i red[3];
    __mmask64 redBytes[3];
};

PCD_LANE_FUNCTION WeaveRegisters LoadWeave()
{
    WeaveRegisters registers;
    for (std::size_t part = 0; part < 3; ++part) {
        registers.blueGreen[part] = _mm512_loadu_si512(kWeave.blueGreen[part].data());
        registers.red[part] = _mm512_loadu_si512(kWeave.red[part].data());
        registers.redBytes[part] = kWeave.redBytes[part];
    }
    return registers;
}

// 64 pixels' blue, green and red, even pixels and odd ones, clamped and
// stored as 192 bytes.
PCD_LANE_FUNCTION void StorePixels(const LaneColors& even, const LaneColors& odd, const WeaveRegisters& weave,
                                   BYTE* pixels)
{
    const __m512i blue = _mm512_packus_epi16(even.blue, odd.blue);
    const __m512i green = _mm512_packus_epi16(even.green, odd.green);
    const __m512i red = _mm512_packus_epi16(even.red, odd.red);
    for (std::size_t part = 0; part < 3; ++part) {
        const __m512i blueGreen = _mm512_permutex2var_epi8(blue, weave.blueGreen[part], green);
        const __m512i all = _mm512_mask_permutexvar_epi8(blueGreen, weave.redBytes[part], weave.red[part], red);
        _mm512_storeu_si512(pixels + 64 * part, all);
    }
}

// One chroma component of a step at full resolution, even and odd pixels of
// both rows. The right neighbours are read one sample on, except in the
// row's last step, whose last sample has none and repeats itself: there they
// are the samples themselves, moved down a lane.
struct SpreadChroma {
    __m512i upperEven, upperOdd, lowerEven, lowerOdd;
};
PCD_LANE_FUNCTION __m512i LoadWidened(const BYTE* samples)
{
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples)));
}
PCD_LANE_FUNCTION __m512i NextInLastStep(__m512i samples)
{
    const __m512i next = _mm512_set_epi16(31, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    return _mm512_permutexvar_epi16(next, samples);
}
template <bool lastStep>
PCD_LANE_FUNCTION SpreadChroma Spread(const BYTE* here, const BYTE* below)
{
    const __m512i hereLeft = LoadWidened(here);
    const __m512i belowLeft = LoadWidened(below);
    const __m512i hereRight = lastStep ? NextInLastStep(hereLeft) : LoadWidened(here + 1);
    const __m512i belowRight = lastStep ? NextInLastStep(belowLeft) : LoadWidened(below + 1);
    const __m512i across = _mm512_add_epi16(hereLeft, hereRight);
    const __m512i down = _mm512_add_epi16(hereLeft, belowLeft);
    const __m512i both = _mm512_add_epi16(across, _mm512_add_epi16(belowLeft, belowRight));
    return {hereLeft, _mm512_srli_epi16(across, 1), _mm512_srli_epi16(down, 1), _mm512_srli_epi16(both, 2)};
}

// A row's 64 luma samples as even and odd pixels.
PCD_LANE_FUNCTION void ConvertRow(const BYTE* luma, __m512i uEven, __m512i uOdd, __m512i vEven, __m512i vOdd,
                                  const WeaveRegisters& weave, BYTE* pixels)
{
    const __m512i pairs = _mm512_loadu_si512(luma);
    const __m512i even = _mm512_and_si512(pairs, _mm512_set1_epi16(0xFF));
    const __m512i odd = _mm512_srli_epi16(pairs, 8);
    StorePixels(ConvertLanes(even, uEven, vEven), ConvertLanes(odd, uOdd, vOdd), weave, pixels);
}

// The step from chroma sample `j`.
template <bool lastStep>
PCD_LANE_FUNCTION void ConvertStep(const PairSamples& samples, std::size_t j, const WeaveRegisters& weave, BYTE* upper,
                                   BYTE* lower)
{
    const SpreadChroma u = Spread<lastStep>(samples.uHere + j, samples.uBelow + j);
    const SpreadChroma v = Spread<lastStep>(samples.vHere + j, samples.vBelow + j);
    ConvertRow(samples.lumaUpper + 2 * j, u.upperEven, u.upperOdd, v.upperEven, v.upperOdd, weave, upper + 6 * j);
    ConvertRow(samples.lumaLower + 2 * j, u.lowerEven, u.lowerOdd, v.lowerEven, v.lowerOdd, weave, lower + 6 * j);
}

#undef PCD_LANE_FUNCTION

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ConvertPair(const PairSamples& samples, DWORD half,
                                                                        BYTE* upper, BYTE* lower)
{
    if (half < kStepChroma) {
        ConvertPairPortable(samples, half, upper, lower);
        return;
    }
    // A copy of its own, which the pixel stores cannot be taken to change.
    const PairSamples rows = samples;
    const WeaveRegisters weave = LoadWeave();
    for (std::size_t j = 0; j + kStepChroma < half; j += kStepChroma)
        ConvertStep<false>(rows, j, weave, upper, lower);
    // The last step may overlap the one before; it writes the same bytes.
    ConvertStep<true>(rows, half - kStepChroma, weave, upper, lower);
}

// Rows and columns a block of the transposition, and rows one in-lane
// transposition takes.
constexpr DWORD kTransposeBlock = 64;
constexpr int kLaneRows = 16;

// Rows r0 to r0 + 63, columns c0 to c0 + 63: four groups of sixteen rows are
// turned within their lanes, each lane of a result then being sixteen rows
// of one column; the four groups' lanes for a column are gathered into one
// register, which is that column's 64 rows.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void TransposeBlock(const SampleColumns& job, DWORD r0, DWORD c0)
{
    // Copies of their own, which the stores cannot be taken to change.
    const BYTE* const* const rows = job.rows;
    const std::size_t stride = job.columnStride;
    BYTE* const columns = job.columns + static_cast<std::size_t>(c0) * stride + r0;
    const std::size_t firstColumn = job.firstColumn + c0;
    alignas(64) __m512i turned[4][kLaneRows];
    for (int group = 0; group < 4; ++group) {
        __m512i block[kLaneRows];
        for (int i = 0; i < kLaneRows; ++i)
            block[i] = _mm512_loadu_si512(rows[r0 + kLaneRows * group + i] + firstColumn);
        TransposeInLanes(block);
        for (int c = 0; c < kLaneRows; ++c)
            turned[group][c] = block[c];
    }
    for (int c = 0; c < kLaneRows; ++c) {
        // Lane q of turned[g][c] is column c0 + 16 q + c, rows r0 + 16 g on.
        const __m512i lanes01of01 = _mm512_shuffle_i32x4(turned[0][c], turned[1][c], 0x44);
        const __m512i lanes23of01 = _mm512_shuffle_i32x4(turned[0][c], turned[1][c], 0xEE);
        const __m512i lanes01of23 = _mm512_shuffle_i32x4(turned[2][c], turned[3][c], 0x44);
        const __m512i lanes23of23 = _mm512_shuffle_i32x4(turned[2][c], turned[3][c], 0xEE);
        BYTE* const column = columns + c * stride;
        _mm512_storeu_si512(column, _mm512_shuffle_i32x4(lanes01of01, lanes01of23, 0x88));
        _mm512_storeu_si512(column + kLaneRows * stride, _mm512_shuffle_i32x4(lanes01of01, lanes01of23, 0xDD));
        _mm512_storeu_si512(column + 2 * kLaneRows * stride, _mm512_shuffle_i32x4(lanes23of01, lanes23of23, 0x88));
        _mm512_storeu_si512(column + 3 * kLaneRows * stride, _mm512_shuffle_i32x4(lanes23of01, lanes23of23, 0xDD));
    }
}

}  // namespace

void TransposeAvx512(const SampleColumns& job)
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
void ConvertPairAvx512(const PairSamples& samples, DWORD half, BYTE* upper, BYTE* lower)
{
    ConvertPair(samples, half, upper, lower);
}

}  // namespace pcd_rows
#endif
