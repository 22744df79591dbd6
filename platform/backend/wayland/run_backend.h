// The backend of the saver's own full-screen run on a Wayland compositor
// that offers the layer shell, over libwayland alone.
//
// A top-level without a caption that covers the whole screen (the saver's
// popup) becomes one surface on the overlay layer of each output, anchored
// to its four edges and taking the keyboard for itself, each showing its
// part of USER's pixels through shared memory. The screen is the outputs'
// bounding rectangle, as on X. The pointer is hidden over the surfaces. Any
// other top-level is an overlay surface of its client size, centred on the
// output it was meant for: the program's dialogs run on the desktop backend.
//
// An output added or removed ends the program with status 0, as if the user
// had come back, and so do the end signals; losing the compositor ends it
// with status 1 and one line on stderr.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace backend::wayland {

// Null, with the reason, when WAYLAND_DISPLAY names no compositor that can
// be reached, or the compositor offers no layer shell or no output. Each of
// USER's pixels shows as scale x scale of the outputs' own pixels; without
// a scale asked for, the largest output scale is the program's.
std::unique_ptr<Backend> OpenRunBackend(std::optional<int> scale, std::string* error);

}  // namespace backend::wayland
