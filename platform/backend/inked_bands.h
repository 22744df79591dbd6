// Where a rectangle of a top-level's pixels is not black. A window whose
// background is black already shows black wherever nothing was put on it
// yet, and wherever the server has just cleared an exposed part: there only
// the rows that hold another colour need to be sent.
#pragma once

#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// The bands of whole rows of `rect` (clipped to the buffer) that hold a
// pixel other than black, top first, each as wide as the clipped rectangle.
std::vector<RECT> InkedBands(const PixelBuffer& pixels, const RECT& rect);

}  // namespace backend
