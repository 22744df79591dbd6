// The headless backend's input script: one event a line, a time in virtual
// milliseconds from the start, '#' starting a comment.
//   100 move 320 240      cursor to a screen position
//   150 down left         button down (left|right|middle) at the cursor; 'up' likewise
//   200 key shift+TAB     key press and release, with shift+, alt+ or ctrl+ held
//   250 text 25           characters typed
//   300 deactivate        the program loses the focus ('activate' gives it back)
//   350 close             the active top-level window is asked to close
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend::headless {

struct ScriptEvent {
    std::uint64_t time = 0;
    Event event;  // a button event's position is the cursor's when it is delivered
};

// The events of the script in order (a key line gives its modifier presses,
// the key's press and release and the modifier releases). False, with
// "SOURCE:LINE: what is wrong", at the first line that is not understood.
bool ParseInputScript(const std::string& text, const std::string& sourceName, std::vector<ScriptEvent>* events,
                      std::string* error);

// The virtual key of a script key name (RETURN, F5, A, 7, ...); 0 when unknown.
WORD KeyFromName(const std::string& name);

}  // namespace backend::headless
