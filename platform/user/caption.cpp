// The caption bar of a framed top-level, as the platform draws it: navy with
// the title in white while the window is active, white with the title in
// black while it is not, the title centred in bold, and at the left the box
// of the system menu (a gray square with a bar) for a window that has one.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/control_paint.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

constexpr std::uint32_t kActiveCaptionColor = 0x000080;
constexpr std::uint32_t kInactiveCaptionColor = 0xFFFFFF;

// The system-menu box: as wide as the caption is high, parted from the title
// by a black line, its bar white in a black outline with a gray shadow.
int PaintSystemMenuBox(HDC dc, int height)
{
    const int side = height;
    FillSolid(dc, MakeRect(0, 0, side - 1, height), kFaceColor);
    FillSolid(dc, MakeRect(side - 1, 0, side, height), kFrameColor);
    const RECT bar = MakeRect(3, height / 2 - 2, side - 5, height / 2 + 1);
    FillSolid(dc, MakeRect(bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1), kShadowColor);
    FillSolid(dc, bar, kFrameColor);
    FillSolid(dc, InsetRect(bar, 1, 1), kHighlightColor);
    return side;
}

void PaintTitle(HDC dc, const std::string& title, const RECT& area, bool active)
{
    LOGFONT font{};
    font.lfHeight = -11;  // 8 points at 96 dpi
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    HFONT bold = CreateFontIndirect(&font);
    HGDIOBJ previous = bold ? SelectObject(dc, bold) : nullptr;
    SetTextColor(dc, active ? RGB(255, 255, 255) : RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT text = area;
    DrawText(dc, title.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (previous) SelectObject(dc, previous);
    if (bold) DeleteObject(bold);
}

}  // namespace

void PaintCaption(WindowRecord& record, bool active)
{
    const int width = record.ClientWidth();
    const int height = record.insets.top - record.insets.left;  // the frame is as wide on every side
    if ((record.style & WS_CAPTION) != WS_CAPTION || width <= 0 || height <= 0) {
        record.caption.reset();
        return;
    }
    // Painted again in place, so that a backend showing the caption keeps its pixels' address.
    if (!record.caption || record.caption->width != width || record.caption->height != height) {
        try {
            record.caption = std::make_unique<Surface>(width, height);
        } catch (const std::bad_alloc&) {
            record.caption.reset();
            return;
        }
    }
    record.bCaptionActive = active;
    HDC dc = CreateSurfaceDC(*record.caption);
    FillSolid(dc, MakeRect(0, 0, width, height), active ? kActiveCaptionColor : kInactiveCaptionColor);
    const int left = (record.style & WS_SYSMENU) ? PaintSystemMenuBox(dc, height) : 0;
    PaintTitle(dc, record.text, MakeRect(left + 3, 0, width - 3, height), active);
    DeleteSurfaceDC(dc);
}

}  // namespace user
