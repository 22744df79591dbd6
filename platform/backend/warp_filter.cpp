#include "platform/backend/warp_filter.h"

#include <algorithm>

namespace backend {

void WarpFilter::Warped(POINT target, std::uint64_t now)
{
    m_pending.push_back(Warp{target, now + kLifetimeMs});
}

bool WarpFilter::IsEcho(POINT pt, std::uint64_t now)
{
    while (!m_pending.empty() && m_pending.front().expires <= now)
        m_pending.pop_front();
    auto match = std::find_if(m_pending.begin(), m_pending.end(),
                              [pt](const Warp& warp) { return warp.target.x == pt.x && warp.target.y == pt.y; });
    if (match == m_pending.end()) return false;
    m_pending.erase(m_pending.begin(), match + 1);
    return true;
}

}  // namespace backend
