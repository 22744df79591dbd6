// The Photo CD reader's row loops: doubling one chroma row pair across and
// down, and converting a row of luma-chroma samples to packed blue, green,
// red. The portable loops go sample by sample through the color tables; on
// processors with AVX2 the conversion is worked out sixteen pixels at a time
// in whole numbers, with no table and no branch, giving the same bytes. The
// faster loops are chosen once, when first asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/pcd_color.h"
#include "platform/win16.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUIRLO_PCD_AVX2 1
#endif

namespace pcd_rows {

// The longest stored row.
constexpr DWORD kMaxRowLength = 768;

// One chroma component of a row pair at full resolution: `upper` for the
// pair's first row, `lower` for its second. `here` is the pair's chroma row
// of `half` samples, `below` that of the pair below. The odd samples average
// their neighbours (the last one is repeated) and the second row averages
// with the pair below, dropping remainders.
inline void SpreadChromaPortable(const BYTE* __restrict here, const BYTE* __restrict below, DWORD half,
                                 BYTE* __restrict upper, BYTE* __restrict lower)
{
    if (half == 0) return;
    for (DWORD j = 0; j + 1 < half; ++j) {
        const unsigned across = here[j] + here[j + 1];
        const unsigned down = here[j] + below[j];
        const unsigned both = across + below[j] + below[j + 1];
        upper[2 * j] = here[j];
        upper[2 * j + 1] = static_cast<BYTE>(across >> 1);
        lower[2 * j] = static_cast<BYTE>(down >> 1);
        lower[2 * j + 1] = static_cast<BYTE>(both >> 2);
    }
    const DWORD last = half - 1;
    upper[2 * last] = upper[2 * last + 1] = here[last];
    lower[2 * last] = lower[2 * last + 1] = static_cast<BYTE>((here[last] + below[last]) >> 1);
}

// Converts `count` samples to blue, green, red at `pixels`, 3 bytes each,
// through the color tables.
inline void ConvertRowPortable(const BYTE* luma, const BYTE* chromaU, const BYTE* chromaV, DWORD count, BYTE* pixels)
{
    // A copy of its own: the pixel stores go through byte pointers, which
    // could otherwise point into the converter and make it be read anew.
    const CPcdColorConverter colors;
    for (std::size_t i = 0; i < count; ++i)
        colors.Convert(luma[i], chromaU[i], chromaV[i], pixels + 3 * i);
}

#ifdef QUIRLO_PCD_AVX2
namespace detail {

// A component is  1.3584 Y + a (U - 156) + b (V - 137), truncated and clamped.
// Red and blue ten thousand times over are whole numbers that fit 32 bits;
// dividing by 10000 is dividing by 16, then by 625. Green needs ten million
// times, whose numerator does not fit; it is 16000 times 849 Y plus a chroma
// part, which is divided by 16000 first (rounding down loses nothing, the
// luma part being a multiple).
constexpr std::int32_t kRedFromLuma = 13584;
constexpr std::int32_t kRedFromV = 18215;
constexpr std::int32_t kRedBase = -18215 * 137;
constexpr std::int32_t kBlueFromU = 22179;
constexpr std::int32_t kBlueBase = -22179 * 156;
constexpr std::int32_t kGreenFromU = 4302726;
constexpr std::int32_t kGreenFromV = 9271435;
constexpr std::int32_t kGreenFromLuma = 849;  // 13584000 / 16000

// Two 16-bit samples per 32-bit lane, the multipliers of the first and the
// second, for _mm256_madd_epi16.
constexpr std::int32_t PairOf(std::int32_t first, std::int32_t second)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(second) << 16) |
                                     (static_cast<std::uint32_t>(first) & 0xFFFFu));
}

// The green chroma part in 16000ths, split into whole ones and a remainder
// below 16000: 4302726 = 268 x 16000 + 14726, 9271435 = 579 x 16000 + 7435
// and the offsets' part 121338 x 16000 + 3851. The remainders' sum, lifted by
// 16000 x kGreenRemainderLift to stay positive, is small enough to divide by
// 16000 in single precision: a quotient below 360 is off by far less than
// the 1/16000 it takes to cross a whole number, which the tests show for
// every pair of chroma samples.
constexpr std::int32_t kGreenWholeFromU = 268;
constexpr std::int32_t kGreenWholeFromV = 579;
constexpr std::int32_t kGreenWholeBase = 121338;
constexpr std::int32_t kGreenRestFromU = 14726;
constexpr std::int32_t kGreenRestFromV = 7435;
constexpr std::int32_t kGreenRestBase = 3851;
constexpr std::int32_t kGreenRemainderLift = 354;
static_assert(kGreenWholeFromU * 16000 + kGreenRestFromU == kGreenFromU);
static_assert(kGreenWholeFromV * 16000 + kGreenRestFromV == kGreenFromV);
static_assert(kGreenWholeBase * 16000u + kGreenRestBase == 4302726u * 156 + 9271435u * 137);
static_assert(kGreenRestBase + 16000 * kGreenRemainderLift - 255 * (kGreenRestFromU + kGreenRestFromV) >= 0);

// Eight values divided by 625, truncated. In single precision the quotient
// of a value below 160000 is off by far less than the 1/625 it takes to cross
// a whole number, and a multiple of 625 comes out whole, which the tests show
// for every input; values outside give quotients outside 0 .. 255, which the
// packing clamps.
__attribute__((target("avx2"), always_inline)) inline __m256i DivideBy625(__m256i values)
{
    const __m256 quotient = _mm256_mul_ps(_mm256_cvtepi32_ps(values), _mm256_set1_ps(1.0f / 625));
    return _mm256_cvttps_epi32(quotient);
}

// Blue, green and red of eight pixels, one per 32-bit lane, not yet clamped.
// `yu`, `yv`, `uv` hold each pixel's two samples as 16-bit halves.
struct Components {
    __m256i blue, green, red;
};
__attribute__((target("avx2"), always_inline)) inline Components Convert8(__m256i yu, __m256i yv, __m256i uv)
{
    const __m256i twoSampleRed = _mm256_add_epi32(
        _mm256_madd_epi16(yv, _mm256_set1_epi32(PairOf(kRedFromLuma, kRedFromV))), _mm256_set1_epi32(kRedBase));
    const __m256i twoSampleBlue = _mm256_add_epi32(
        _mm256_madd_epi16(yu, _mm256_set1_epi32(PairOf(kRedFromLuma, kBlueFromU))), _mm256_set1_epi32(kBlueBase));
    const __m256i remainders =
        _mm256_add_epi32(_mm256_madd_epi16(uv, _mm256_set1_epi32(PairOf(-kGreenRestFromU, -kGreenRestFromV))),
                         _mm256_set1_epi32(kGreenRestBase + 16000 * kGreenRemainderLift));
    const __m256i carried =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(remainders), _mm256_set1_ps(1.0f / 16000)));
    const __m256i wholes =
        _mm256_add_epi32(_mm256_madd_epi16(yu, _mm256_set1_epi32(PairOf(kGreenFromLuma, -kGreenWholeFromU))),
                         _mm256_madd_epi16(yv, _mm256_set1_epi32(PairOf(0, -kGreenWholeFromV))));
    const __m256i green =
        _mm256_add_epi32(_mm256_add_epi32(wholes, carried), _mm256_set1_epi32(kGreenWholeBase - kGreenRemainderLift));
    // A quotient by 10000 is one by 16 and then by 625.
    return {DivideBy625(_mm256_srai_epi32(twoSampleBlue, 4)), DivideBy625(green),
            DivideBy625(_mm256_srai_epi32(twoSampleRed, 4))};
}

// Sixteen pixels' components, in pixel order, as 48 bytes of blue, green,
// red. The components come packed to 16 bits, negative ones made 0; those
// above 255 are clamped here.
__attribute__((target("avx2"), always_inline)) inline void Store16(__m256i blue16, __m256i green16, __m256i red16,
                                                                   BYTE* pixels)
{
    const __m256i top = _mm256_set1_epi16(255);
    const __m256i blue = _mm256_min_epu16(blue16, top);
    const __m256i green = _mm256_min_epu16(green16, top);
    const __m256i red = _mm256_min_epu16(red16, top);
    const __m256i blueGreen = _mm256_or_si256(blue, _mm256_slli_epi16(green, 8));
    // Per 128-bit half: pixels as words of blue, green, red and a zero.
    const __m256i words03 = _mm256_unpacklo_epi16(blueGreen, red);  // pixels 0-3 and 8-11
    const __m256i words47 = _mm256_unpackhi_epi16(blueGreen, red);  // pixels 4-7 and 12-15
    const __m256i dropZero = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                                              8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packed03 = _mm256_shuffle_epi8(words03, dropZero);
    const __m256i packed47 = _mm256_shuffle_epi8(words47, dropZero);
    const __m256i closeUp = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const __m256i first = _mm256_permutevar8x32_epi32(_mm256_permute2x128_si256(packed03, packed47, 0x20), closeUp);
    const __m256i second = _mm256_permutevar8x32_epi32(_mm256_permute2x128_si256(packed03, packed47, 0x31), closeUp);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm256_castsi256_si128(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 16), _mm256_extracti128_si256(first, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 24), _mm256_castsi256_si128(second));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 40), _mm256_extracti128_si256(second, 1));
}

// Sixteen samples widened to 16 bits.
__attribute__((target("avx2"), always_inline)) inline __m256i Load16(const BYTE* samples)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
}

}  // namespace detail

// The same doubling sixteen samples at a time, while the sample to the right
// is there to load; the rest go through the portable loop.
__attribute__((target("avx2"))) inline void SpreadChromaAvx2(const BYTE* here, const BYTE* below, DWORD half,
                                                             BYTE* upper, BYTE* lower)
{
    std::size_t j = 0;
    for (; j + 17 <= half; j += 16) {
        const __m256i hereLeft = detail::Load16(here + j);
        const __m256i hereRight = detail::Load16(here + j + 1);
        const __m256i belowLeft = detail::Load16(below + j);
        const __m256i belowRight = detail::Load16(below + j + 1);
        const __m256i across = _mm256_add_epi16(hereLeft, hereRight);
        const __m256i down = _mm256_add_epi16(hereLeft, belowLeft);
        const __m256i both = _mm256_add_epi16(across, _mm256_add_epi16(belowLeft, belowRight));
        // An even sample and the odd one after it make one little-endian word.
        const __m256i upperPairs = _mm256_or_si256(hereLeft, _mm256_slli_epi16(_mm256_srli_epi16(across, 1), 8));
        const __m256i lowerPairs =
            _mm256_or_si256(_mm256_srli_epi16(down, 1), _mm256_slli_epi16(_mm256_srli_epi16(both, 2), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper + 2 * j), upperPairs);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lower + 2 * j), lowerPairs);
    }
    SpreadChromaPortable(here + j, below + j, static_cast<DWORD>(half - j), upper + 2 * j, lower + 2 * j);
}

// The same conversion sixteen pixels at a time; the rest go through the
// portable loop.
__attribute__((target("avx2"))) inline void ConvertRowAvx2(const BYTE* luma, const BYTE* chromaU, const BYTE* chromaV,
                                                           DWORD count, BYTE* pixels)
{
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i y = detail::Load16(luma + i);
        const __m256i u = detail::Load16(chromaU + i);
        const __m256i v = detail::Load16(chromaV + i);
        // Pixels 0-3 and 8-11, then 4-7 and 12-15; packing undoes the order.
        const detail::Components low =
            detail::Convert8(_mm256_unpacklo_epi16(y, u), _mm256_unpacklo_epi16(y, v), _mm256_unpacklo_epi16(u, v));
        const detail::Components high =
            detail::Convert8(_mm256_unpackhi_epi16(y, u), _mm256_unpackhi_epi16(y, v), _mm256_unpackhi_epi16(u, v));
        detail::Store16(_mm256_packus_epi32(low.blue, high.blue), _mm256_packus_epi32(low.green, high.green),
                        _mm256_packus_epi32(low.red, high.red), pixels + 3 * i);
    }
    ConvertRowPortable(luma + i, chromaU + i, chromaV + i, static_cast<DWORD>(count - i), pixels + 3 * i);
}
#endif

// TRUE when this processor runs ConvertRowAvx2.
inline bool HasAvx2()
{
#ifdef QUIRLO_PCD_AVX2
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

using RowConverter = void (*)(const BYTE*, const BYTE*, const BYTE*, DWORD, BYTE*);
using ChromaSpreader = void (*)(const BYTE*, const BYTE*, DWORD, BYTE*, BYTE*);

// The row loops of one build.
struct RowLoops {
    RowConverter convert;
    ChromaSpreader spread;
};

// The fastest loops this processor runs, chosen once.
inline const RowLoops& BestRowLoops()
{
#ifdef QUIRLO_PCD_AVX2
    static const RowLoops best =
        HasAvx2() ? RowLoops{ConvertRowAvx2, SpreadChromaAvx2} : RowLoops{ConvertRowPortable, SpreadChromaPortable};
#else
    static const RowLoops best = {ConvertRowPortable, SpreadChromaPortable};
#endif
    return best;
}

}  // namespace pcd_rows
