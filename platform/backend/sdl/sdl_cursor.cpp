// The cursor: its shape, whether it shows, and where it is.
#include <algorithm>

#include "platform/backend/sdl/desktop_pointer.h"
#include "platform/backend/sdl/sdl_backend.h"

namespace backend::sdl {

namespace {

bool SameBits(const CursorBits& a, const CursorBits& b)
{
    return a.width == b.width && a.height == b.height && a.data == b.data && a.mask == b.mask;
}

}  // namespace

void SdlBackend::SetCursorShape(const CursorShape* shape)
{
    m_bShapeBlank = !shape || CursorDrawsNothing(*shape);
    if (!m_bShapeBlank) {
        CursorBits bits = CursorBitsFromShape(*shape);
        POINT hotSpot{static_cast<std::int16_t>(std::clamp(shape->hotX, 0, bits.width - 1)),
                      static_cast<std::int16_t>(std::clamp(shape->hotY, 0, bits.height - 1))};
        // USER sets the cursor on every mouse move; a new SDL cursor each
        // time would be made for nothing.
        bool same = m_cursor && SameBits(bits, m_cursorBits) && hotSpot.x == m_cursorHotSpot.x &&
                    hotSpot.y == m_cursorHotSpot.y;
        if (!same) {
            SDL_Cursor* cursor =
                SDL_CreateCursor(bits.data.data(), bits.mask.data(), bits.width, bits.height, hotSpot.x, hotSpot.y);
            if (cursor) {
                SDL_SetCursor(cursor);
                FreeCursor();
                m_cursor = cursor;
                m_cursorBits = std::move(bits);
                m_cursorHotSpot = hotSpot;
            }
        }
    }
    ApplyCursorVisibility();
}

void SdlBackend::ShowCursor(bool visible)
{
    m_bCursorShown = visible;
    ApplyCursorVisibility();
}

void SdlBackend::ApplyCursorVisibility()
{
    bool shown = m_bCursorShown && !m_bShapeBlank;
    if (shown == m_bSdlCursorShown) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    m_bSdlCursorShown = shown;
}

void SdlBackend::FreeCursor()
{
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = nullptr;
}

POINT SdlBackend::CursorPos() const
{
    // Over our windows the motions tell where the cursor is (and the desktop
    // can lag behind our own moves); elsewhere only the desktop knows.
    if (SDL_GetMouseFocus() || m_order.empty()) return m_ptCursor;
    std::optional<SDL_Point> desktop = QueryDesktopPointer(m_topLevels.at(m_order.back()).views.front().window);
    return desktop ? OnScreen(desktop->x, desktop->y) : m_ptCursor;
}

void SdlBackend::SetCursorPos(POINT pt)
{
    SDL_WarpMouseGlobal(m_origin.x + m_scale.PixelCentre(pt.x), m_origin.y + m_scale.PixelCentre(pt.y));
    m_warps.Warped(pt, Now());
    m_ptCursor = pt;
}

}  // namespace backend::sdl
