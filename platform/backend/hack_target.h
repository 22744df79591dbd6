// Where a screen-saver daemon wants the program to draw: the options that
// make it a hack of the daemon's, wherever they stand among the program's
// arguments. They are the platform's: the program never sees them.
//   -root, --root              the window XSCREENSAVER_WINDOW names (hex or
//                              decimal), or the root window when it is unset
//   -window-id ID, --window-id ID, /p ID
//                              that window (a preview); wins over -root
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace backend {

struct HackTarget {
    bool bRoot = false;        // the display's root window
    std::uint32_t window = 0;  // the window to adopt when not bRoot
};

// A window id: "0x" or "0X" and hex digits, or decimal digits; never 0.
std::optional<std::uint32_t> ParseWindowId(const std::string& text);

// Takes the options off the arguments: *rest receives the others in their
// order. *target stays empty when there are none. False, with a message, for
// a missing or bad window id, in an option or in xscreensaverWindow (the
// variable's value, null when unset).
bool TakeHackTarget(std::span<const std::string> arguments, const char* xscreensaverWindow,
                    std::optional<HackTarget>* target, std::vector<std::string>* rest, std::string* error);

}  // namespace backend
