// GDI's part of a session. USER calls it when a session ends, so the next
// one, or a program that draws without a session, starts with nothing that
// was made before.
#pragma once

namespace gdi {

// Drops every device context, object, kept drawing and loaded face. Handles
// made before are refused from then on.
void DropState();

}  // namespace gdi
