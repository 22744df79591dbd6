// The text colors and background mode of a device context.
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"

// Each setter replaces one text attribute of a device context and returns the old value, so a
// caller can restore it. DrawGlyphLine reads these fields on each call, so a change affects later
// drawing only.
COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context) return CLR_INVALID;
    const COLORREF previous = context->textColor;
    context->textColor = color;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context) return CLR_INVALID;
    const COLORREF previous = context->backColor;
    context->backColor = color;
    return previous;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = LookUpDC(dc);
    // An unknown mode leaves the current one in force.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = context->backMode;
    context->backMode = mode;
    return previous;
}
