// A USER session: the backend the windows are shown on, from the entry code
// (or a test) attaching it to the end of the program. Not for the application.
#pragma once

#include <optional>

#include "platform/backend/backend.h"
#include "platform/gdi/surface.h"
#include "platform/win16.h"

namespace user {

// Starts with an empty queue, no windows, no timers and the cursor shown.
void StartSession(backend::Backend& backend);
// Destroys the windows that are left (they get their last messages), then
// forgets the queue, the timers and the backend.
void EndSession();

// The exit status the backend ended the program with, if it did.
std::optional<int> BackendEndStatus();

// The pixels of a top-level window's client area; null for any other window.
Surface* WindowSurface(HWND window);

}  // namespace user
