// The connection to the X server: opening it, and the server going away
// under the running program.
#pragma once

#include <string>

struct _XDisplay;

namespace backend::x11 {

// The display DISPLAY names, with EndOnDisplayLoss in force. Null, with the
// one line to say, when DISPLAY is unset or the server cannot be reached.
_XDisplay* OpenDisplay(std::string* error);

// From now on, losing the display ends the program at once with status 1 and
// one line on stderr. Xlib allows no return from a lost connection, so the
// program ends where Xlib notices the loss, and nothing it would have written
// on the way out (settings among them) is written.
void EndOnDisplayLoss();

}  // namespace backend::x11
