// The X server going away under the running program.
#pragma once

namespace backend::x11 {

// From now on, losing the display ends the program at once with status 1 and
// one line on stderr. Xlib allows no return from a lost connection, so the
// program ends where Xlib notices the loss, and nothing it would have written
// on the way out (settings among them) is written.
void EndOnDisplayLoss();

}  // namespace backend::x11
