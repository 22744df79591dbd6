// The Photo CD reader's row loops: a stored row pair's chroma doubled across
// and down and every pixel converted to packed blue, green, red. The portable
// loops go sample by sample through the color tables. On processors with
// AVX2, and faster with AVX-512, the chroma is doubled in registers and the
// conversion worked out in 16-bit whole numbers with no table and no branch
// (pcd_lane_math.inc), giving the same bytes. The loops are chosen once, when
// first asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/pcd_color.h"
#include "platform/win16.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUIRLO_PCD_VECTORS 1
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

// The samples one row pair is made of: its two luma rows, its chroma rows
// and those of the pair below (the last pair passes its own again).
struct PairSamples {
    const BYTE* lumaUpper;
    const BYTE* lumaLower;
    const BYTE* uHere;
    const BYTE* uBelow;
    const BYTE* vHere;
    const BYTE* vBelow;

    // The same pair from chroma sample `j` (luma sample 2 j) on.
    PairSamples From(std::size_t j) const
    {
        return {lumaUpper + 2 * j, lumaLower + 2 * j, uHere + j, uBelow + j, vHere + j, vBelow + j};
    }
};

// Converts a row pair of 2 x `half` pixels, `half` at most kMaxRowLength / 2,
// into `upper` and `lower`, 6 x `half` bytes each, through the portable loops.
inline void ConvertPairPortable(const PairSamples& samples, DWORD half, BYTE* upper, BYTE* lower)
{
    BYTE uUpper[kMaxRowLength], uLower[kMaxRowLength], vUpper[kMaxRowLength], vLower[kMaxRowLength];
    SpreadChromaPortable(samples.uHere, samples.uBelow, half, uUpper, uLower);
    SpreadChromaPortable(samples.vHere, samples.vBelow, half, vUpper, vLower);
    ConvertRowPortable(samples.lumaUpper, uUpper, vUpper, 2 * half, upper);
    ConvertRowPortable(samples.lumaLower, uLower, vLower, 2 * half, lower);
}

// Samples of some rows turned into columns. A turned picture is converted
// from its samples so turned: a stored column pair is then a row pair whose
// chroma doubles by the same rules, across and down swapped.
struct SampleColumns {
    const BYTE* const* rows;  // each row's start
    DWORD rowCount;
    DWORD firstColumn;  // the first sample taken of each row
    DWORD columnCount;
    BYTE* columns;  // sample firstColumn + i of row r at i x columnStride + r
    DWORD columnStride;  // at least rowCount
};

// Turns rows [rowBegin, rowEnd) of columns [columnBegin, columnEnd), counted
// from the first column, one sample at a time.
inline void TransposeRangePortable(const SampleColumns& job, DWORD rowBegin, DWORD rowEnd, DWORD columnBegin,
                                   DWORD columnEnd)
{
    for (DWORD i = columnBegin; i < columnEnd; ++i) {
        BYTE* column = job.columns + static_cast<std::size_t>(i) * job.columnStride;
        for (DWORD r = rowBegin; r < rowEnd; ++r)
            column[r] = job.rows[r][job.firstColumn + i];
    }
}

inline void TransposePortable(const SampleColumns& job)
{
    TransposeRangePortable(job, 0, job.rowCount, 0, job.columnCount);
}

#ifdef QUIRLO_PCD_VECTORS
// The same conversion in 16-bit lanes, 16 pixel pairs a register with AVX2
// and 32 with AVX-512 (BW and VBMI); only for the processors that have them.
void ConvertPairAvx2(const PairSamples& samples, DWORD half, BYTE* upper, BYTE* lower);
void ConvertPairAvx512(const PairSamples& samples, DWORD half, BYTE* upper, BYTE* lower);
// The same turning 32 and 64 rows and columns at a time.
void TransposeAvx2(const SampleColumns& job);
void TransposeAvx512(const SampleColumns& job);
#endif

// TRUE when this processor runs the AVX2 loops, the AVX-512 ones.
inline bool HasAvx2()
{
#ifdef QUIRLO_PCD_VECTORS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
inline bool HasAvx512()
{
#ifdef QUIRLO_PCD_VECTORS
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

using PairConverter = void (*)(const PairSamples&, DWORD, BYTE*, BYTE*);
using Transposer = void (*)(const SampleColumns&);

// The row loops of one build.
struct RowLoops {
    PairConverter convertPair;
    Transposer transpose;
};

// The fastest loops this processor runs, chosen once.
inline const RowLoops& BestRowLoops()
{
#ifdef QUIRLO_PCD_VECTORS
    static const RowLoops best = HasAvx512() ? RowLoops{ConvertPairAvx512, TransposeAvx512}
                                 : HasAvx2() ? RowLoops{ConvertPairAvx2, TransposeAvx2}
                                             : RowLoops{ConvertPairPortable, TransposePortable};
#else
    static const RowLoops best = {ConvertPairPortable, TransposePortable};
#endif
    return best;
}

}  // namespace pcd_rows
