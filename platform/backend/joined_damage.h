// The rectangles a backend sends for a frame's damage. Each rectangle sent
// is a request with its own set-up on both sides of the connection, so
// rectangles that lie together go as the one rectangle around them when that
// adds little area: a moving picture and the strips it uncovered are one.
#pragma once

#include <span>
#include <vector>

#include "platform/win16.h"

namespace backend {

// The damage with every two rectangles whose bounding box is at most a
// quarter larger than the two together replaced by that box, until no two
// are left so; empty rectangles dropped. Covers every pixel the damage covers.
std::vector<RECT> JoinedDamage(std::span<const RECT> damage);

}  // namespace backend
