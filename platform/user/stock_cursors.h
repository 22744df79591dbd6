// The platform's own cursors, drawn here rather than loaded from a script.
#pragma once

#include <span>

#include "platform/user/resource_types.h"

// The stock cursors, ids 32512 (arrow), 32513 (I-beam) and 32514 (wait).
std::span<const CursorResource> StockCursors();
