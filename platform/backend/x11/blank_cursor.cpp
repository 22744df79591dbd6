// A cursor of one transparent pixel, asked of the server directly.
#include "platform/backend/x11/blank_cursor.h"

#include "platform/backend/x11/raw_request.h"

namespace backend::x11 {

namespace {

Pixmap CreateOnePixelBitmap(Display* display, Window root)
{
    LockDisplay(display);
    auto* request = static_cast<xCreatePixmapReq*>(_XGetRequest(display, X_CreatePixmap, sz_xCreatePixmapReq));
    const Pixmap bitmap = XAllocID(display);
    request->depth = 1;
    request->pid = static_cast<CARD32>(bitmap);
    request->drawable = static_cast<CARD32>(root);
    request->width = 1;
    request->height = 1;
    UnlockDisplay(display);
    AfterRequest(display);
    // A new pixmap's contents are undefined: its one bit is cleared, so the
    // cursor's mask shows nothing.
    GC gc = XCreateGC(display, bitmap, 0, nullptr);  // foreground 0
    XFillRectangle(display, bitmap, gc, 0, 0, 1, 1);
    XFreeGC(display, gc);
    return bitmap;
}

}  // namespace

Cursor CreateBlankCursor(Display* display, Window root)
{
    const Pixmap bitmap = CreateOnePixelBitmap(display, root);
    LockDisplay(display);
    auto* request = static_cast<xCreateCursorReq*>(_XGetRequest(display, X_CreateCursor, sz_xCreateCursorReq));
    const Cursor cursor = XAllocID(display);
    request->cid = static_cast<CARD32>(cursor);
    request->source = static_cast<CARD32>(bitmap);
    request->mask = static_cast<CARD32>(bitmap);
    request->foreRed = request->foreGreen = request->foreBlue = 0;
    request->backRed = request->backGreen = request->backBlue = 0;
    request->x = request->y = 0;
    UnlockDisplay(display);
    AfterRequest(display);
    XFreePixmap(display, bitmap);  // the cursor keeps what it needs
    return cursor;
}

}  // namespace backend::x11
