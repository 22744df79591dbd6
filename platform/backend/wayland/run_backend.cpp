// The Wayland run backend's surfaces: connecting, a layer surface on each
// output for the saver, and their pixels.
#include "platform/backend/wayland/run_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/backend/screen_rect.h"
#include "platform/backend/wayland/run_session.h"

namespace backend::wayland {

namespace {

// The name compositors show for the run's surfaces (in their rules and lists).
constexpr const char* kNamespace = "quirlo";

std::uint64_t MonotonicMs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Copies the rectangle (in the buffer's pixels) from the top-level's pixels,
// which begin `offset` before the buffer's; what lies past them is black.
void CopyRect(const PixelBuffer& from, POINT offset, ShmBuffer& to, const RECT& rect)
{
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint32_t* row = to.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(to.Width());
        const int sourceY = y + offset.y;
        const int sourceLeft = std::clamp(rect.left + offset.x, 0, from.width);
        const int sourceRight = std::clamp(rect.right + offset.x, 0, from.width);
        if (sourceY < 0 || sourceY >= from.height || !from.pixels || sourceRight <= sourceLeft) {
            std::fill(row + rect.left, row + rect.right, 0u);
            continue;
        }
        const std::uint32_t* source =
            from.pixels + static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(from.width);
        const int left = sourceLeft - offset.x, right = sourceRight - offset.x;
        std::fill(row + rect.left, row + left, 0u);
        std::copy(source + sourceLeft, source + sourceRight, row + left);
        std::fill(row + right, row + rect.right, 0u);
    }
}

}  // namespace

std::unique_ptr<Backend> OpenRunBackend(std::string* error)
{
    auto backend = std::make_unique<RunBackend>();
    if (!backend->Connect(error)) return nullptr;
    return backend;
}

const zwlr_layer_surface_v1_listener RunBackend::kLayerListener = {&RunBackend::OnConfigure, &RunBackend::OnClosed};

RunBackend::RunBackend() : m_start(MonotonicMs()) {}

bool RunBackend::Connect(std::string* error)
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        *error = "cannot open a display: WAYLAND_DISPLAY is not set";
        return false;
    }
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        *error = std::string("cannot open a display: cannot connect to ") + name;
        return false;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    // The globals, then what each output and the seat tell of themselves.
    if (wl_display_roundtrip(m_display) < 0 || wl_display_roundtrip(m_display) < 0) {
        *error = std::string("cannot open a display: the compositor at ") + name + " does not answer";
        return false;
    }
    if (!m_compositor || !m_shm || !m_layerShell) {
        *error = std::string("the compositor at ") + name +
                 " offers no layer shell (zwlr_layer_shell_v1), which the saver's run needs";
        return false;
    }
    m_monitors = LayoutOfOutputs();
    if (!m_monitors) {
        *error = "cannot open a display: the compositor names no output with an area";
        return false;
    }
    return true;
}

RunBackend::~RunBackend()
{
    m_topLevels.clear();  // the views let go of their surfaces in their own destructor
    if (m_keyboard) wl_keyboard_release(m_keyboard);
    if (m_pointer) wl_pointer_release(m_pointer);
    if (m_keyState) xkb_state_unref(m_keyState);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    if (m_xkb) xkb_context_unref(m_xkb);
    for (auto& output : m_outputs) {
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (m_xdgOutputs) zxdg_output_manager_v1_destroy(m_xdgOutputs);
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_layerShell) zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_shm) wl_shm_destroy(m_shm);
    if (m_compositor) wl_compositor_destroy(m_compositor);
    if (m_registry) wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
}

RunBackend::View::~View()
{
    buffers[0].reset();
    buffers[1].reset();
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (surface) wl_surface_destroy(surface);
}

std::uint64_t RunBackend::Now() const
{
    return MonotonicMs() - m_start;
}

bool RunBackend::IsFullScreen(const TopLevelDesc& desc) const
{
    const RECT& rc = desc.rcClient;
    const SIZE screen = ScreenSize();
    return !desc.bCaption && rc.left == 0 && rc.top == 0 && rc.right >= screen.cx && rc.bottom >= screen.cy;
}

std::unique_ptr<RunBackend::View> RunBackend::MakeView(TopLevelId owner, wl_output* output, POINT offset, int width,
                                                       int height, bool fullScreen)
{
    auto view = std::make_unique<View>();
    view->backend = this;
    view->owner = owner;
    view->offset = offset;
    view->width = std::max(width, 1);
    view->height = std::max(height, 1);
    view->surface = wl_compositor_create_surface(m_compositor);
    view->layer = zwlr_layer_shell_v1_get_layer_surface(m_layerShell, view->surface, output,
                                                        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
    zwlr_layer_surface_v1_add_listener(view->layer, &kLayerListener, view.get());
    if (fullScreen) {
        // The whole output, whatever panels keep room for themselves.
        zwlr_layer_surface_v1_set_anchor(view->layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(view->layer, -1);
        zwlr_layer_surface_v1_set_size(view->layer, 0, 0);
    } else {
        // Unanchored: the compositor centres it on the output.
        zwlr_layer_surface_v1_set_size(view->layer, static_cast<std::uint32_t>(view->width),
                                       static_cast<std::uint32_t>(view->height));
    }
    zwlr_layer_surface_v1_set_keyboard_interactivity(view->layer,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(view->surface);
    return view;
}

TopLevelId RunBackend::CreateTopLevel(const TopLevelDesc& desc)
{
    const TopLevelId id = m_nextId++;
    TopLevel topLevel;
    topLevel.pixels = desc.pixels;
    topLevel.bFullScreen = IsFullScreen(desc);
    const int originX = m_monitors->OriginX(), originY = m_monitors->OriginY();
    if (topLevel.bFullScreen) {
        for (const auto& output : m_outputs) {
            const DesktopRect logical = output->Logical();
            if (!output->name || logical.w <= 0 || logical.h <= 0) continue;
            const POINT offset{ClampToShort(logical.x - originX), ClampToShort(logical.y - originY)};
            topLevel.views.push_back(MakeView(id, output->output, offset, logical.w, logical.h, true));
        }
    } else {
        // On the output it was meant for, where the compositor puts it.
        const RECT& rc = desc.rcClient;
        const RECT monitor = MonitorAt(POINT{ClampToShort((rc.left + rc.right) / 2), ClampToShort((rc.top + rc.bottom) / 2)});
        wl_output* output = nullptr;
        for (const auto& candidate : m_outputs) {
            const DesktopRect logical = candidate->Logical();
            if (candidate->name && logical.x - originX == monitor.left && logical.y - originY == monitor.top)
                output = candidate->output;
        }
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        const POINT at{ClampToShort(monitor.left + (monitor.right - monitor.left - width) / 2),
                       ClampToShort(monitor.top + (monitor.bottom - monitor.top - height) / 2)};
        topLevel.views.push_back(MakeView(id, output, POINT{0, 0}, width, height, false));
        Event moved;
        moved.kind = EventKind::Moved;
        moved.target = id;
        moved.rcClient = moved.rcWindow = RECT{at.x, at.y, ClampToShort(at.x + width), ClampToShort(at.y + height)};
        m_pending.push_back(moved);
    }
    if (topLevel.views.empty()) return 0;
    m_topLevels[id] = std::move(topLevel);
    // The compositor's sizes, so that the first frame finds its buffers.
    wl_display_roundtrip(m_display);
    return id;
}

void RunBackend::DestroyTopLevel(TopLevelId id)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end()) return;
    m_topLevels.erase(found);
    std::erase_if(m_pending, [id](const Event& event) { return event.target == id; });
    m_focus.Forget(id, Now());
    wl_display_flush(m_display);
}

void RunBackend::OnConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                             std::uint32_t height)
{
    auto* view = static_cast<View*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const int newWidth = width ? static_cast<int>(width) : view->width;
    const int newHeight = height ? static_cast<int>(height) : view->height;
    const bool resized = newWidth != view->width || newHeight != view->height;
    view->width = newWidth;
    view->height = newHeight;
    if (resized) {
        view->buffers[0].reset();
        view->buffers[1].reset();
    }
    // Shown whole, from the pixels USER has now, when first configured or resized.
    if (!view->bConfigured || resized) {
        view->bConfigured = true;
        view->bDeferred = true;
        view->deferred.push_back(RECT{view->offset.x, view->offset.y, ClampToShort(view->offset.x + view->width),
                                      ClampToShort(view->offset.y + view->height)});
    }
}

void RunBackend::OnClosed(void* data, zwlr_layer_surface_v1*)
{
    // The compositor closes a layer surface whose output goes away.
    static_cast<View*>(data)->backend->End(0);
}

void RunBackend::Present(TopLevelId id, std::span<const RECT> damage)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end()) return;
    for (auto& view : found->second.views)
        Show(found->second, *view, damage);
    wl_display_flush(m_display);
}

// The rectangles of `damage` (the top-level's pixels) that the view shows,
// put in a buffer the compositor does not hold and handed over; with none
// free they wait for one.
void RunBackend::Show(const TopLevel& topLevel, View& view, std::span<const RECT> damage)
{
    const RECT shown{view.offset.x, view.offset.y, ClampToShort(view.offset.x + view.width),
                     ClampToShort(view.offset.y + view.height)};
    std::vector<RECT> rects;
    for (const RECT& rect : view.deferred)
        if (!IsEmpty(Intersect(rect, shown))) rects.push_back(Intersect(rect, shown));
    for (const RECT& rect : damage)
        if (!IsEmpty(Intersect(rect, shown))) rects.push_back(Intersect(rect, shown));
    if (rects.empty() || !view.bConfigured) {
        view.deferred = std::move(rects);
        return;
    }
    for (RECT& rect : rects)
        rect = RECT{ClampToShort(rect.left - view.offset.x), ClampToShort(rect.top - view.offset.y),
                    ClampToShort(rect.right - view.offset.x), ClampToShort(rect.bottom - view.offset.y)};
    std::unique_ptr<ShmBuffer>* free = nullptr;
    for (auto& buffer : view.buffers)
        if (!free && (!buffer || !buffer->Busy())) free = &buffer;
    if (!free) {
        // Both are the compositor's: the frame waits for a release.
        for (RECT& rect : rects)
            view.deferred.push_back(RECT{ClampToShort(rect.left + view.offset.x), ClampToShort(rect.top + view.offset.y),
                                         ClampToShort(rect.right + view.offset.x), ClampToShort(rect.bottom + view.offset.y)});
        view.bDeferred = true;
        return;
    }
    view.deferred.clear();
    view.bDeferred = false;
    if (!*free) *free = ShmBuffer::Make(m_shm, view.width, view.height);
    ShmBuffer* buffer = free->get();
    if (!buffer) return;
    // Bring the buffer up to date: what other frames wrote since it was last shown, then this frame.
    if (buffer->AllStale())
        CopyRect(topLevel.pixels, view.offset, *buffer, RECT{0, 0, ClampToShort(view.width), ClampToShort(view.height)});
    else
        for (const RECT& rect : buffer->Stale())
            CopyRect(topLevel.pixels, view.offset, *buffer, rect);
    for (const RECT& rect : rects)
        CopyRect(topLevel.pixels, view.offset, *buffer, rect);
    buffer->MarkCurrent();
    for (auto& other : view.buffers)
        if (other && other.get() != buffer)
            for (const RECT& rect : rects)
                other->MarkStale(rect);
    wl_surface_attach(view.surface, buffer->Buffer(), 0, 0);
    for (const RECT& rect : rects)
        wl_surface_damage_buffer(view.surface, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    wl_surface_commit(view.surface);
    buffer->Attached();
}

// Frames that waited for a buffer, once the compositor may have let go of one.
void RunBackend::ShowDeferred()
{
    for (auto& [id, topLevel] : m_topLevels)
        for (auto& view : topLevel.views)
            if (view->bDeferred && view->bConfigured) Show(topLevel, *view, {});
}

const RunBackend::View* RunBackend::FindView(wl_surface* surface, TopLevelId* owner) const
{
    for (const auto& [id, topLevel] : m_topLevels)
        for (const auto& view : topLevel.views)
            if (view->surface == surface) {
                *owner = id;
                return view.get();
            }
    return nullptr;
}

}  // namespace backend::wayland
