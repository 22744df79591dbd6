// Windows: creating and destroying them, enabling and disabling them, and
// the text a window keeps. SetWindowText and GetWindowText go through the
// window's own procedure (an edit field keeps its text itself); what a window
// does not handle, DefWindowProc keeps in the window's record.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"

namespace {

using user::WindowRecord;

// A plain cast would wrap a coordinate outside the 16-bit range to the other side: 40000 would
// turn into -25536, where this gives 32767.
std::int16_t Clamp16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

backend::TopLevelDesc DescribeTopLevel(const WindowRecord& record)
{
    backend::TopLevelDesc desc;
    desc.rcWindow = record.rcWindow;
    desc.rcClient =
        RECT{Clamp16(record.rcWindow.left + record.insets.left), Clamp16(record.rcWindow.top + record.insets.top),
             Clamp16(record.rcWindow.left + record.insets.left + record.ClientWidth()),
             Clamp16(record.rcWindow.top + record.insets.top + record.ClientHeight())};
    desc.bTopmost = (record.exStyle & WS_EX_TOPMOST) != 0;
    desc.bVisible = (record.style & WS_VISIBLE) != 0;
    desc.bCaption = (record.style & WS_CAPTION) == WS_CAPTION;
    desc.title = record.text;
    desc.pixels = backend::PixelBuffer{record.surface->pixels.data(), record.surface->width, record.surface->height,
                                       &record.surface->sharedCopy};
    if (record.caption)
        desc.caption =
            backend::PixelBuffer{record.caption->pixels.data(), record.caption->width, record.caption->height};
    return desc;
}

// The two lists run in opposite directions: children are kept top first, so appending puts a new
// child beneath its siblings, while top-levels are kept bottom first.
void Link(WindowRecord& record)
{
    if (WindowRecord* parent = user::LookUpWindow(record.parent); parent && record.IsChild()) {
        parent->children.push_back(record.hwnd);
        return;
    }
    std::vector<HWND>& tops = user::TopLevelWindows();
    // A top-most window goes to the top; another one goes below the top-most ones.
    auto below = std::find_if(tops.begin(), tops.end(), [](HWND top) {
        WindowRecord* other = user::LookUpWindow(top);
        return other && (other->exStyle & WS_EX_TOPMOST);
    });
    // `below` is the first top-most window, or the end when there is none. With A and B listed and
    // only B top-most, an ordinary C gives A, C, B and a top-most C gives A, B, C.
    tops.insert((record.exStyle & WS_EX_TOPMOST) ? tops.end() : below, record.hwnd);
}

// Chooses the list by the same test as Link, so it has to run while the record still has its style
// and parent handle.
void Unlink(WindowRecord& record)
{
    if (WindowRecord* parent = user::LookUpWindow(record.parent); parent && record.IsChild())
        std::erase(parent->children, record.hwnd);
    else
        std::erase(user::TopLevelWindows(), record.hwnd);
}

// The last message, then the record goes.
void ReleaseWindow(HWND window)
{
    // The procedure still has a live handle and record here and can free its own state. The record
    // is looked up only afterwards, since the procedure may have changed what exists.
    SendMessage(window, WM_NCDESTROY, 0, 0);
    WindowRecord* record = user::LookUpWindow(window);
    if (!record) return;
    // Timers and queued input name the window by its handle, so they would outlast the record if
    // they were not removed here.
    user::KillWindowTimers(window);
    std::erase_if(user::Queue().input, [window](const MSG& msg) { return msg.hwnd == window; });
    Unlink(*record);
    // The backend goes first: it was given pointers to pixels that are freed together with the
    // record.
    if (record->topLevel && user::CurrentBackend()) user::CurrentBackend()->DestroyTopLevel(record->topLevel);
    user::RemoveWindow(window);
}

// What a child covered shows its parent again.
void UncoverParent(const WindowRecord& child)
{
    WindowRecord* parent = user::LookUpWindow(child.parent);
    if (!child.IsChild() || !parent || parent->bDestroying || !child.bVisible) return;
    // A child's rcWindow is already in its parent's client coordinates, so it needs no conversion.
    InvalidateRect(parent->hwnd, &child.rcWindow, TRUE);
}

void Show(HWND window)
{
    WindowRecord* record = user::LookUpWindow(window);
    if (!record) return;
    // NewRecord leaves bVisible false even with WS_VISIBLE in the style, so a window does not
    // count as showing while its creation messages run.
    record->bVisible = true;
    InvalidateRect(window, nullptr, TRUE);
    if (!record->IsChild()) user::ActivateWindow(window);
}

// The record of a window about to be made; its class and parent were checked.
std::unique_ptr<WindowRecord> NewRecord(const user::ClassRecord& windowClass, const CREATESTRUCT& create)
{
    auto record = std::make_unique<WindowRecord>();
    DWORD style = static_cast<DWORD>(create.style);
    bool child = (style & WS_CHILD) != 0;
    // A pointer is enough: classes are only appended to a deque, which leaves the addresses of the
    // existing ones valid.
    record->pClass = &windowClass;
    record->proc = windowClass.wc.lpfnWndProc;
    record->style = style;
    record->exStyle = create.dwExStyle;
    record->parent = create.hwndParent;
    // A negative size counts as 0. The sum is made in int and then clamped: x = 30000 with cx =
    // 10000 ends at 32767 and not at a wrapped negative edge.
    record->rcWindow = RECT{create.x, create.y, Clamp16(create.x + std::max<int>(create.cx, 0)),
                            Clamp16(create.y + std::max<int>(create.cy, 0))};
    record->insets = user::InsetsForStyle(style, create.dwExStyle);
    record->id = child ? static_cast<WORD>(reinterpret_cast<std::uintptr_t>(create.hMenu)) : 0;
    record->text = create.lpszName ? create.lpszName : "";
    return record;
}

// WM_NCCREATE, then WM_CREATE; false (and the window gone) when either refuses.
bool SendCreationMessages(HWND window, CREATESTRUCT& create)
{
    if (!SendMessage(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        // The mark makes a DestroyWindow call from the WM_NCDESTROY handler return at once. No
        // WM_DESTROY is sent on this path, since the window never saw WM_CREATE.
        if (WindowRecord* refused = user::LookUpWindow(window)) refused->bDestroying = true;
        ReleaseWindow(window);
        return false;
    }
    // Only -1 refuses. The procedure may have made children by now, so the full DestroyWindow
    // cleans up.
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return false;
    }
    return true;
}

}  // namespace

// The client area's pixels and the backend's surface for them.
bool user::MakeTopLevelSurface(WindowRecord& record)
{
    backend::Backend* backend = user::CurrentBackend();
    if (!backend) return false;
    try {
        record.surface = std::make_unique<Surface>(record.ClientWidth(), record.ClientHeight());
    } catch (const std::bad_alloc&) {
        return false;
    }
    user::PaintCaption(record, record.bCaptionActive);
    record.topLevel = backend->CreateTopLevel(DescribeTopLevel(record));
    return record.topLevel != 0;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const user::ClassRecord* windowClass = user::LookUpClass(className);
    if (!windowClass) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    WindowRecord* parentRecord = user::LookUpWindow(parent);
    if (child && (!parentRecord || parentRecord->bDestroying)) return nullptr;

    CREATESTRUCT create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    // A parent given for a window without WS_CHILD is dropped here.
    create.hwndParent = child ? parent : nullptr;
    create.cy = Clamp16(height);
    create.cx = Clamp16(width);
    create.y = Clamp16(y);
    create.x = Clamp16(x);
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    std::unique_ptr<WindowRecord> record = NewRecord(*windowClass, create);
    // The surface is made before the record enters the table, so on failure no handle was given
    // out and no message was sent.
    if (!child && !MakeTopLevelSurface(*record)) {
        if (record->topLevel) user::CurrentBackend()->DestroyTopLevel(record->topLevel);
        return nullptr;
    }
    HWND window = user::AddWindow(std::move(record));
    // The window has its handle and its place in the z-order before the first message, so its
    // procedure can already create children in WM_CREATE.
    Link(*user::LookUpWindow(window));
    if (!SendCreationMessages(window, create)) return nullptr;
    if (style & WS_VISIBLE) Show(window);
    // The procedure may destroy its own window during the calls above; the caller then gets null
    // and not a dead handle.
    return IsWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    WindowRecord* record = user::LookUpWindow(window);
    // A second call for the same window, for example from its WM_DESTROY handler, stops here, so
    // the teardown runs once.
    if (!record || record->bDestroying) return FALSE;
    record->bDestroying = true;
    UncoverParent(*record);
    bool wasActive = user::ForgetActiveWindow(window);

    SendMessage(window, WM_DESTROY, 0, 0);
    if (WindowRecord* alive = user::LookUpWindow(window)) {
        // A copy, because each destroyed child takes itself out of the parent's own list through
        // Unlink.
        std::vector<HWND> children = alive->children;
        for (HWND child : children)
            DestroyWindow(child);
    }
    ReleaseWindow(window);

    // Another window of the program takes over the activation.
    if (wasActive) {
        const std::vector<HWND>& tops = user::TopLevelWindows();
        // Top-levels are listed bottom first, so going backwards finds the highest visible one.
        // The loop ends right after the activation and does not use the iterator again.
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            WindowRecord* other = user::LookUpWindow(*it);
            if (other && other->bVisible && !other->bDestroying) {
                user::ActivateWindow(*it);
                break;
            }
        }
    }
    return TRUE;
}

namespace user {

void FollowDesktopPlacement(const backend::Event& event)
{
    for (HWND top : TopLevelWindows()) {
        WindowRecord* record = LookUpWindow(top);
        if (!record || record->topLevel != event.target) continue;
        // The pixels stay as they are: only where they are shown changed, and
        // the desktop's frame replaces the one the window was made with.
        const RECT& frame = event.rcWindow;
        const RECT& client = event.rcClient;
        Insets insets{std::max(0, client.left - frame.left), std::max(0, client.top - frame.top),
                      std::max(0, frame.right - client.right), std::max(0, frame.bottom - client.bottom)};
        // The client size is derived from rcWindow and the insets, so it has to be read before
        // either is replaced.
        const int width = record->ClientWidth(), height = record->ClientHeight();
        record->insets = insets;
        // The old client size is kept even if the desktop reports another. With client.left = 108,
        // a left inset of 8, a right inset of 8 and a width of 640, the window spans 100 to 756.
        record->rcWindow =
            RECT{Clamp16(client.left - insets.left), Clamp16(client.top - insets.top),
                 Clamp16(client.left + width + insets.right), Clamp16(client.top + height + insets.bottom)};
        return;
    }
}

}  // namespace user

// A window being destroyed still counts until ReleaseWindow removes its record.
BOOL IsWindow(HWND window)
{
    WindowRecord* record = user::LookUpWindow(window);
    return record ? TRUE : FALSE;
}

void GetClientRect(HWND window, RECT* rect)
{
    if (!rect) return;
    WindowRecord* record = user::LookUpWindow(window);
    *rect = RECT{0, 0, 0, 0};
    if (record)
        *rect = RECT{0, 0, static_cast<std::int16_t>(record->ClientWidth()),
                     static_cast<std::int16_t>(record->ClientHeight())};
}

namespace user {

bool IsEnabledWithAncestors(HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (at->style & WS_DISABLED) return false;
    // The loop also ends without a hit when the handle names no window; that case must give false.
    return LookUpWindow(window) != nullptr;
}

// A window is within itself. A null or dead `window` gives false, so EnableWindow can pass the
// focus without checking it.
bool IsWithin(HWND ancestor, HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (at->hwnd == ancestor) return true;
    return false;
}

}  // namespace user

BOOL EnableWindow(HWND window, BOOL enable)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record) return FALSE;
    const BOOL wasDisabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
    // Both sides are exactly TRUE or FALSE, so any nonzero `enable` compares correctly. When
    // nothing changes, no WM_ENABLE is sent.
    if (wasDisabled == (enable ? FALSE : TRUE)) return wasDisabled;
    if (enable)
        record->style &= ~WS_DISABLED;
    else
        record->style |= WS_DISABLED;
    if (!enable) {
        // The focus or the capture may belong to a descendant, so the whole subtree is tested. The
        // style bit is already set when they are taken away.
        if (user::IsWithin(window, user::CurrentFocus())) user::ChangeFocus(nullptr);
        if (user::IsWithin(window, user::CaptureWindow())) user::ReleaseCaptureWindow(user::CaptureWindow());
    }
    // Controls draw themselves afresh when they hear it.
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    // Looks at the window's own bit only; IsEnabledWithAncestors also counts a disabled parent.
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

namespace user {

std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0) return 0;
    // One byte is kept for the terminator. A buffer of 4 leaves 3 bytes for "Grüße": the two-byte
    // "ü" would need a fourth, so "Gr" is copied and 2 returned.
    const std::size_t length = utf8::FittingPrefix(text, bufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

LRESULT StoreWindowText(HWND window, LPCSTR text)
{
    WindowRecord* record = LookUpWindow(window);
    if (!record) return FALSE;
    record->text = text ? text : "";
    if (record->caption) PaintCaption(*record, record->bCaptionActive);
    return TRUE;
}

LRESULT CopyWindowText(HWND window, LPSTR buffer, WPARAM bufferSize)
{
    WindowRecord* record = LookUpWindow(window);
    if (!record) {
        // A caller that ignores the result still finds a terminated, empty string.
        if (buffer && bufferSize > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<LRESULT>(CopyTextToBuffer(record->text, buffer, bufferSize));
}

LRESULT WindowTextLength(HWND window)
{
    WindowRecord* record = LookUpWindow(window);
    // Counts bytes without the terminator, not characters: "Grüße" gives 7, so a full copy needs a
    // buffer of 8.
    return record ? static_cast<LRESULT>(record->text.size()) : 0;
}

}  // namespace user

BOOL SetWindowText(HWND window, LPCSTR text)
{
    if (!IsWindow(window)) return FALSE;
    // Null becomes an empty string before it is sent, so a procedure handling WM_SETTEXT gets a
    // real pointer.
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND window, LPSTR buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0) return 0;
    // Cleared before the message, so a procedure that writes nothing leaves an empty text.
    buffer[0] = '\0';
    if (!IsWindow(window)) return 0;
    LRESULT copied = SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer));
    // A procedure that answers with more than fits is not believed.
    if (copied < 0 || copied >= bufferSize) {
        // With a buffer of 10 at most 9 bytes can be text, so an answer of 10 ends up here: the
        // last byte is forced to zero and the length is counted from the buffer itself.
        buffer[bufferSize - 1] = '\0';
        copied = static_cast<LRESULT>(std::strlen(buffer));
    }
    return static_cast<int>(copied);
}

int GetWindowTextLength(HWND window)
{
    if (!IsWindow(window)) return 0;
    // Asks the procedure and not the record, because a control may keep its text elsewhere.
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}
