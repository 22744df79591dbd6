// Everything GDI keeps between calls, in one object: the device contexts, the
// objects (brushes, palettes, fonts) and the handle of the default font, the
// last drawing kept for repeating, and the faces loaded for fonts. USER's
// session starts with a fresh one and drops it whole at its end (session.h),
// so no handle, face or kept picture of one session reaches the next.
// Internal to GDI.
#pragma once

#include <memory>

#include "platform/gdi/dib_cache.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"

namespace gdi {

class FaceCache;  // font_match.cpp

struct GdiState {
    // The state that replaces another is of the next era, so that the old
    // state's handles are refused rather than taken for new ones.
    explicit GdiState(std::uint32_t era = 0) : contexts(era), objects(era) {}

    HandleTable<DeviceContext> contexts;
    HandleTable<GdiObject> objects;
    HFONT defaultFont = nullptr;  // made when first asked for
    KeptDrawings keptDrawings;
    std::shared_ptr<FaceCache> faces;  // made when a font is first matched
};

// The state in force: the session's, or outside one a fresh one of its own.
GdiState& CurrentState();

}  // namespace gdi
