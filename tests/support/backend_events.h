// Backend events compared and printed whole in test expectations, so a
// failure shows every field of both events.
#pragma once

#include <ostream>

#include "platform/backend/backend.h"

namespace backend {

inline bool operator==(const Event& a, const Event& b)
{
    return a.kind == b.kind && a.pt.x == b.pt.x && a.pt.y == b.pt.y && a.button == b.button && a.bDown == b.bDown &&
           a.vk == b.vk && a.modifiers == b.modifiers && a.text == b.text && a.target == b.target &&
           a.exitCode == b.exitCode;
}

inline void PrintTo(const Event& e, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(e.kind) << ", pt (" << e.pt.x << ", " << e.pt.y << "), button "
         << static_cast<int>(e.button) << (e.bDown ? ", down" : ", up") << ", vk " << e.vk << ", modifiers "
         << e.modifiers << ", text \"" << e.text << "\", target " << e.target << ", exit " << e.exitCode << "}";
}

}  // namespace backend
