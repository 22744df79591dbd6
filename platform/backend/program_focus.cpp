#include "platform/backend/program_focus.h"

namespace backend {

std::optional<EventKind> ProgramFocus::Gained(TopLevelId id)
{
    m_focused.insert(id);
    m_lossDeadline.reset();
    if (m_bActive) return std::nullopt;
    m_bActive = true;
    return EventKind::Activate;
}

void ProgramFocus::Lost(TopLevelId id, std::uint64_t now)
{
    m_focused.erase(id);
    if (m_focused.empty() && m_bActive && !m_lossDeadline) m_lossDeadline = now + kGraceMs;
}

std::optional<EventKind> ProgramFocus::Expire(std::uint64_t now)
{
    if (!m_lossDeadline || now < *m_lossDeadline) return std::nullopt;
    m_lossDeadline.reset();
    m_bActive = false;
    return EventKind::Deactivate;
}

}  // namespace backend
