// The Photo CD reader's conversion of luma-chroma samples to red, green and
// blue. Its results are those of the conversion in double precision,
// truncated toward zero and clamped to 0..255, for every input; it lives in
// its own header so that a test can hold it against that for all of them.
//
// A component is  1.3584 Y + a U' + b V'  (U' = U - 156, V' = V - 137) with
// coefficients of at most seven decimals, so ten million times it is an
// integer N, and the exact value truncated is N / 10^7. The double precision
// formula differs from the exact value by far less than 10^-7, so both
// truncate alike wherever the exact value is no whole number; where it is one,
// the double formula lands on it or above, which the test over every input
// shows. Red and blue depend on two samples only and are looked up in tables
// the double formula fills.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/win16.h"

class CPcdColorConverter {
public:
    CPcdColorConverter();

    // Stores the converted sample as blue, green, red at `pixel`.
    void Convert(BYTE luma, BYTE chromaU, BYTE chromaV, BYTE* pixel) const
    {
        pixel[0] = m_blue[luma * 256 + chromaU];
        pixel[1] = Green(luma, chromaU, chromaV);
        pixel[2] = m_red[luma * 256 + chromaV];
    }

private:
    static constexpr std::int64_t kScale = 10000000;
    // The green component in ten-millionths: its luma part, and the chroma
    // part with the offsets of U and V taken in.
    static constexpr std::int64_t kGreenFromLuma = 13584000;
    static constexpr std::int64_t kGreenFromU = -4302726;
    static constexpr std::int64_t kGreenFromV = -9271435;
    static constexpr std::int64_t kGreenChromaBase = -(kGreenFromU * 156 + kGreenFromV * 137);

    static BYTE Green(BYTE luma, BYTE chromaU, BYTE chromaV)
    {
        const std::int64_t scaled =
            kGreenFromLuma * luma + kGreenFromU * chromaU + kGreenFromV * chromaV + kGreenChromaBase;
        // Outside 0 .. 256 the component clamps; inside, the quotient fits
        // 32 bits, which divide faster.
        const std::int64_t inRange = std::min<std::int64_t>(std::max<std::int64_t>(scaled, 0), 256 * kScale - 1);
        const std::uint32_t whole = static_cast<std::uint32_t>(inRange) / static_cast<std::uint32_t>(kScale);
        return static_cast<BYTE>(whole);
    }

    const BYTE* m_red;   // entry luma * 256 + V
    const BYTE* m_blue;  // entry luma * 256 + U
};
