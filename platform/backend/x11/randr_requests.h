// The monitors and their changes, asked of the RandR extension with the
// protocol's own requests: the run needs two of them, and the extension's
// library (with the rendering library under it) would cost every start its
// loading and two round trips more.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace backend::x11 {

struct RandrCodes {
    int majorOpcode = 0;
    int firstEvent = 0;  // RRScreenChangeNotify's code; RRNotify's is the next
};

// The extension's codes, once a display (one round trip); its two events
// are then read from the connection like the core ones. Empty without it.
std::optional<RandrCodes> OpenRandr(Display* display);

// A monitor's place on the desktop, in device pixels.
struct RandrMonitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The active monitors (RandR 1.5); empty when the server names none or
// cannot tell. (Apart from the backend's own types: the protocol's headers
// name a BOOL of their own.)
std::vector<RandrMonitor> ActiveMonitors(Display* display, const RandrCodes& randr, Window root);

// Asks for the events of `mask` (randr.h's RR*NotifyMask) about the root's screen.
void SelectRandrInput(Display* display, const RandrCodes& randr, Window root, unsigned mask);

}  // namespace backend::x11
