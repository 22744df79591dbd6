// Turning runs of DIB pixels into surface pixels: one run of a row, either
// consecutive source columns or the columns a stretch's column map names.
// Internal to GDI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win16.h"

namespace gdi {

// Source columns first .. first + count - 1 of `row`, through `colors` for
// bit counts up to 8 (a table of 256 entries), into out[0 .. count - 1].
// Reads no byte of `row` outside those columns.
using CopyRunFunction = void (*)(const BYTE* row, std::size_t first, std::size_t count, const std::uint32_t* colors,
                                 std::uint32_t* out);
// The source columns columns[0 .. count - 1] of `row`, one per output pixel.
using GatherRunFunction = void (*)(const BYTE* row, const std::uint32_t* columns, std::size_t count,
                                   const std::uint32_t* colors, std::uint32_t* out);

// Surface pixels already made for source columns first, first + 1, ...:
// out[i] = made[columns[i] - first].
void GatherMadePixels(const std::uint32_t* made, std::size_t first, const std::uint32_t* columns, std::size_t count,
                      std::uint32_t* out);

// The routines for 1, 2, 4, 8 or 24 bits per pixel.
CopyRunFunction CopyRunFor(int bitCount);
GatherRunFunction GatherRunFor(int bitCount);

}  // namespace gdi
