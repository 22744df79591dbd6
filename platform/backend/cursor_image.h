// The platform's monochrome cursors in the terms of the desktop's cursor images.
//
// The platform draws a cursor as (screen AND andMask) XOR xorMask; SDL takes
// a data and a mask bit per pixel: mask 1 paints (data 1 black, data 0
// white), mask 0 leaves the screen (data 1 inverts it where it can).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// True when the shape leaves every pixel of the screen as it is: all AND bits
// set and all XOR bits clear, like the saver's invisible cursor. Such a shape
// is shown by hiding the cursor, which also works where a blank cursor image
// would not. A shape that cannot be drawn (no size, masks shorter than the
// size says) shows nothing as well.
bool CursorDrawsNothing(const CursorShape& shape);

struct CursorBits {
    int width = 0;  // a multiple of 8, as SDL wants it
    int height = 0;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> mask;
};

// SDL's data and mask rows for the shape, widened to a multiple of 8 pixels
// with pixels that leave the screen alone. Empty for a shape whose masks are
// shorter than its size says.
CursorBits CursorBitsFromShape(const CursorShape& shape);

}  // namespace backend
