// The update area of each window, and painting it: BeginPaint, EndPaint and
// the delivery of WM_PAINT to the backend's screen.
#include "platform/gdi/gdi.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

RECT ClientArea(const WindowRecord& record)
{
    return RECT{0, 0, static_cast<std::int16_t>(record.ClientWidth()),
                static_cast<std::int16_t>(record.ClientHeight())};
}

void AddToUpdate(WindowRecord& record, const RECT& area, BOOL erase)
{
    // One rectangle is kept per window, so separate areas grow into the box around both:
    // (0,0)-(10,10) and (20,20)-(30,30) become (0,0)-(30,30).
    if (record.bUpdate)
        UnionRect(&record.rcUpdate, &record.rcUpdate, &area);
    else
        record.rcUpdate = area;
    record.bUpdate = true;
    // Only ever set here, so a request to erase survives later ones without it, until BeginPaint
    // or a full validation clears it.
    if (erase) record.bErase = true;
}

// A parent that does not clip its children paints over them, so they paint again afterwards.
void InvalidateChildren(const WindowRecord& record, const RECT& area, BOOL erase)
{
    if (record.style & WS_CLIPCHILDREN) return;
    for (HWND child : record.children) {
        WindowRecord* childRecord = LookUpWindow(child);
        if (!childRecord) continue;
        RECT covered;
        if (!IntersectRect(&covered, &area, &childRecord->rcWindow)) continue;
        // Moves the covered part from the parent's client coordinates into the child's: with the
        // child's left at 50 and an inset of 2, x 60 becomes 8.
        OffsetRect(&covered, -(childRecord->rcWindow.left + childRecord->insets.left),
                   -(childRecord->rcWindow.top + childRecord->insets.top));
        // InvalidateRect clips to the child's client area, skips a child that is not showing, and
        // carries on to the grandchildren.
        InvalidateRect(child, &covered, erase);
    }
}

// What is left of `from` without `cut`, when that is a rectangle; `from` otherwise.
RECT Subtract(const RECT& from, const RECT& cut)
{
    RECT result = from;
    bool fullWidth = cut.left <= from.left && cut.right >= from.right;
    bool fullHeight = cut.top <= from.top && cut.bottom >= from.bottom;
    // Taking a full-width strip down to y 20 from (0,0)-(100,50) leaves (0,20)-(100,50). A cut in
    // a corner or the middle changes nothing, so too much is repainted rather than too little. A
    // cut covering everything moves top to or past bottom, which ValidateRect sees as empty.
    if (fullWidth && cut.top <= from.top && cut.bottom > from.top)
        result.top = cut.bottom;
    else if (fullWidth && cut.bottom >= from.bottom && cut.top < from.bottom)
        result.bottom = cut.top;
    else if (fullHeight && cut.left <= from.left && cut.right > from.left)
        result.left = cut.right;
    else if (fullHeight && cut.right >= from.right && cut.left < from.right)
        result.right = cut.left;
    return result;
}

HWND FindInTree(HWND window)
{
    WindowRecord* record = LookUpWindow(window);
    // A hidden or dying window ends the search for its whole subtree, whatever its children have
    // pending.
    if (!record || !record->bVisible || record->bDestroying) return nullptr;
    if (record->bUpdate) return window;  // a parent paints before its children
    for (HWND child : record->children)
        if (HWND found = FindInTree(child)) return found;
    return nullptr;
}

}  // namespace

HWND FindWindowToPaint(HWND filter)
{
    if (filter) {
        WindowRecord* record = LookUpWindow(filter);
        // With a filter only that very window counts; its children are not searched.
        return record && record->bUpdate && IsShowing(*record) ? filter : nullptr;
    }
    const std::vector<HWND>& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (HWND found = FindInTree(*it)) return found;
    return nullptr;
}

void DeliverPaint(HWND window)
{
    WindowRecord* record = LookUpWindow(window);
    WindowRecord* top = TopLevelOf(record);
    if (!record || !top) return;
    // The handle is kept because the window procedure may destroy either window; both records are
    // looked up again after the message.
    HWND topWindow = top->hwnd;
    int begun = record->nPaintsBegun;
    SendMessage(window, WM_PAINT, 0, 0);

    record = LookUpWindow(window);
    // A handler that never called BeginPaint would leave its update area pending and get WM_PAINT
    // without end. The count tells this case from an area invalidated anew during painting, which
    // must stay.
    if (record && record->nPaintsBegun == begun) ValidateRect(window, nullptr);
    top = LookUpWindow(topWindow);
    // EndPaint gathers the written areas on the top-level window. Clearing them after they are
    // presented keeps the next paint from showing them again.
    if (top && top->topLevel && CurrentBackend()) {
        CurrentBackend()->Present(top->topLevel, top->damage);
        top->damage.clear();
    }
}

}  // namespace user

void InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !user::IsShowing(*record)) return;
    RECT client = user::ClientArea(*record);
    RECT area = client;
    // A null rect means the whole client area; one wholly outside it changes nothing.
    if (rect && !IntersectRect(&area, rect, &client)) return;
    if (IsRectEmpty(&area)) return;
    user::AddToUpdate(*record, area, erase);
    user::InvalidateChildren(*record, area, erase);
}

void ValidateRect(HWND window, const RECT* rect)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !record->bUpdate) return;
    // A null rect leaves an empty remainder and so validates everything, including the pending
    // erase.
    RECT left = rect ? user::Subtract(record->rcUpdate, *rect) : RECT{0, 0, 0, 0};
    if (IsRectEmpty(&left)) {
        record->bUpdate = false;
        record->bErase = false;
    } else {
        record->rcUpdate = left;
    }
}

void UpdateWindow(HWND window)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !user::IsShowing(*record)) return;
    if (record->bUpdate) user::DeliverPaint(window);
    if ((record = user::LookUpWindow(window)) == nullptr) return;
    // Copied because painting a child can run code that changes the parent's list or destroys the
    // parent.
    std::vector<HWND> children = record->children;
    for (HWND child : children)
        UpdateWindow(child);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    user::WindowRecord* top = user::TopLevelOf(record);
    if (!record || !top || !top->surface || !paint) return nullptr;

    // The update area is taken now: what is invalidated while painting is painted next time.
    RECT area = record->bUpdate ? record->rcUpdate : RECT{0, 0, 0, 0};
    bool erase = record->bUpdate && record->bErase;
    record->bUpdate = false;
    record->bErase = false;
    // DeliverPaint compares this count to learn whether the handler began a paint.
    ++record->nPaintsBegun;

    POINT origin = user::SurfaceOrigin(*record);
    RECT clip = area;
    OffsetRect(&clip, origin.x, origin.y);
    RECT visible = user::VisibleSurfaceRect(*record);
    // With nothing visible the DC is still created, with an empty clip, so the handler can go
    // through its usual steps up to EndPaint.
    if (!IntersectRect(&clip, &clip, &visible)) clip = RECT{0, 0, 0, 0};
    HDC dc = CreateSurfaceDC(*top->surface, origin, clip);

    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = area;
    // fErase is TRUE only when an erase was wanted and the window procedure answered 0, which
    // leaves the background to the painter. The DC must exist by now, as the message carries it.
    if (erase) paint->fErase = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc) return;
    if (DeviceContext* dc = LookUpDC(paint->hdc)) {
        user::WindowRecord* top = user::TopLevelOf(user::LookUpWindow(window));
        // Only what the paint really wrote is shown: an update area that
        // covers the screen costs nothing where nothing was drawn.
        if (top) top->damage.insert(top->damage.end(), dc->written.begin(), dc->written.end());
        if (top && top->surface.get() == dc->surface) EndSurfacePaint(*top->surface);
    }
    DeleteSurfaceDC(paint->hdc);
}
