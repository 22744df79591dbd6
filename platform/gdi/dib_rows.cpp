// The pixel loops of DIB drawing. Rows of 24 bits, the common true-colour
// case, are turned into surface pixels with byte shuffles on processors that
// have them: four or eight pixels per instruction instead of one.
#include "platform/gdi/dib_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUIRLO_X86_SHUFFLES 1
#endif

namespace gdi {

namespace {

inline std::uint32_t Rgb(BYTE red, BYTE green, BYTE blue)
{
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) | blue;
}

template <int Bits>
inline std::uint32_t FetchPixel(const BYTE* row, std::size_t x, const std::uint32_t* colors)
{
    if constexpr (Bits == 24) {
        const BYTE* triple = row + 3 * x;
        return Rgb(triple[2], triple[1], triple[0]);
    } else if constexpr (Bits == 8) {
        return colors[row[x]];
    } else {
        constexpr std::size_t kPerByte = 8 / Bits;
        constexpr unsigned kMask = (1u << Bits) - 1;
        const unsigned shift = static_cast<unsigned>((kPerByte - 1 - x % kPerByte) * Bits);
        return colors[(row[x / kPerByte] >> shift) & kMask];
    }
}

// The rows, the table and the surface never overlap; saying so (__restrict)
// lets the compiler keep the loop to a load of the index, a load of the
// colour and a store.
template <int Bits>
void CopyRun(const BYTE* __restrict row, std::size_t first, std::size_t count, const std::uint32_t* __restrict colors,
             std::uint32_t* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FetchPixel<Bits>(row, first + i, colors);
}

template <int Bits>
void GatherRun(const BYTE* __restrict row, const std::uint32_t* __restrict columns, std::size_t count,
               const std::uint32_t* __restrict colors, std::uint32_t* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FetchPixel<Bits>(row, columns[i], colors);
}

#ifdef QUIRLO_X86_SHUFFLES
// A DIB pixel is blue, green, red; a surface pixel is the same three bytes
// and a zero. One shuffle spreads four packed pixels into four words. Each
// 16-byte load takes 12 bytes of pixels and 4 beyond them, so the loops stop
// while the load still ends inside the run; the rest go one by one.
__attribute__((target("avx2"))) void CopyRun24Avx2(const BYTE* __restrict row, std::size_t first, std::size_t count,
                                                   const std::uint32_t* __restrict, std::uint32_t* __restrict out)
{
    const BYTE* pixels = row + 3 * first;
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::size_t i = 0;
    for (; i + 10 <= count; i += 8) {  // reads bytes 3i .. 3i + 27 of the run's 3 * count
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 3 * i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 3 * i + 12));
        const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_shuffle_epi8(both, spread));
    }
    for (; i < count; ++i)
        out[i] = FetchPixel<24>(pixels, i, nullptr);
}

__attribute__((target("ssse3"))) void CopyRun24Ssse3(const BYTE* __restrict row, std::size_t first, std::size_t count,
                                                     const std::uint32_t* __restrict, std::uint32_t* __restrict out)
{
    const BYTE* pixels = row + 3 * first;
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::size_t i = 0;
    for (; i + 6 <= count; i += 4) {  // reads bytes 3i .. 3i + 15 of the run's 3 * count
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(packed, spread));
    }
    for (; i < count; ++i)
        out[i] = FetchPixel<24>(pixels, i, nullptr);
}
#endif

CopyRunFunction BestCopyRun24()
{
#ifdef QUIRLO_X86_SHUFFLES
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return CopyRun24Avx2;
    if (__builtin_cpu_supports("ssse3")) return CopyRun24Ssse3;
#endif
    return CopyRun<24>;
}

}  // namespace

void GatherMadePixels(const std::uint32_t* __restrict made, std::size_t first, const std::uint32_t* __restrict columns,
                      std::size_t count, std::uint32_t* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = made[columns[i] - first];
}

namespace {

// The place of a bit count in the tables below: 1, 2, 4, 8, and 24 for any other.
std::size_t DepthIndex(int bitCount)
{
    switch (bitCount) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return 4;
    }
}

}  // namespace

CopyRunFunction CopyRunFor(int bitCount)
{
    static const CopyRunFunction runs[] = {CopyRun<1>, CopyRun<2>, CopyRun<4>, CopyRun<8>, BestCopyRun24()};
    return runs[DepthIndex(bitCount)];
}

GatherRunFunction GatherRunFor(int bitCount)
{
    static const GatherRunFunction runs[] = {GatherRun<1>, GatherRun<2>, GatherRun<4>, GatherRun<8>, GatherRun<24>};
    return runs[DepthIndex(bitCount)];
}

}  // namespace gdi
