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

// Fills the rectangle (in the buffer's pixels) from the top-level's pixels,
// each of which covers scale.n buffer pixels across and down; the buffer's
// (0, 0) is the device pixel `origin` of the screen. What lies past the
// top-level's pixels is black.
void CopyRect(const PixelBuffer& from, const DisplayScale& scale, POINT origin, ShmBuffer& to, const RECT& rect)
{
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint32_t* row = to.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(to.Width());
        const int sourceY = scale.ToUser(origin.y + y);
        if (!from.pixels || sourceY < 0 || sourceY >= from.height) {
            std::fill(row + rect.left, row + rect.right, 0u);
            continue;
        }
        const std::uint32_t* source =
            from.pixels + static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(from.width);
        if (scale.n == 1) {
            // The common case a row at a time.
            const int left = std::clamp(rect.left + origin.x, 0, from.width) - origin.x;
            const int right = std::clamp(rect.right + origin.x, 0, from.width) - origin.x;
            std::fill(row + rect.left, row + std::max(left, int(rect.left)), 0u);
            if (right > left) std::copy(source + left + origin.x, source + right + origin.x, row + left);
            std::fill(row + std::max(std::min(right, int(rect.right)), int(rect.left)), row + rect.right, 0u);
            continue;
        }
        for (int x = rect.left; x < rect.right; ++x) {
            const int sourceX = scale.ToUser(origin.x + x);
            row[x] = sourceX >= 0 && sourceX < from.width ? source[sourceX] : 0u;
        }
    }
}

}  // namespace

std::unique_ptr<Backend> OpenRunBackend(std::optional<int> scale, std::string* error)
{
    auto backend = std::make_unique<RunBackend>();
    if (!backend->Connect(scale, error)) return nullptr;
    return backend;
}

const zwlr_layer_surface_v1_listener RunBackend::kLayerListener = {&RunBackend::OnConfigure, &RunBackend::OnClosed};

RunBackend::RunBackend() : m_start(MonotonicMs()) {}

bool RunBackend::Connect(std::optional<int> scale, std::string* error)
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
    for (const Output* output : ShownOutputs())
        m_bufferScale = std::clamp(output->scale, m_bufferScale, kMaxScale);
    m_scale.n = std::clamp(scale.value_or(m_bufferScale), kMinScale, kMaxScale);
    m_monitors = LayoutOfOutputs(m_scale.n);
    if (!m_monitors) {
        *error = "cannot open a display: the compositor names no output with an area";
        return false;
    }
    return true;
}

RunBackend::~RunBackend()
{
    m_topLevels.clear();  // the views let go of their surfaces in their own destructor
    ReleaseKeyboard();
    ReleasePointer();
    if (m_keyState) xkb_state_unref(m_keyState);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    if (m_xkb) xkb_context_unref(m_xkb);
    for (auto& output : m_outputs) {
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (m_xdgOutputs) zxdg_output_manager_v1_destroy(m_xdgOutputs);
    if (m_seat) wl_seat_destroy(m_seat);
    // The shell's own destroy request came with its third version.
    if (m_layerShell && zwlr_layer_shell_v1_get_version(m_layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    else if (m_layerShell)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_layerShell));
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

std::unique_ptr<RunBackend::View> RunBackend::MakeView(wl_output* output, const RECT& device, bool fullScreen)
{
    auto view = std::make_unique<View>();
    view->backend = this;
    view->device = device;
    view->width = std::max((device.right - device.left + m_bufferScale - 1) / m_bufferScale, 1);
    view->height = std::max((device.bottom - device.top + m_bufferScale - 1) / m_bufferScale, 1);
    view->surface = wl_compositor_create_surface(m_compositor);
    wl_surface_set_buffer_scale(view->surface, m_bufferScale);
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
    topLevel.bFullScreen = CoversScreen(desc, ScreenSize());
    const std::vector<const Output*> outputs = ShownOutputs();
    const std::vector<RECT>& monitors = m_monitors->Monitors();
    if (topLevel.bFullScreen) {
        for (std::size_t i = 0; i < outputs.size() && i < monitors.size(); ++i)
            topLevel.views.push_back(MakeView(outputs[i]->output, m_monitors->DeviceMonitors()[i], true));
    } else {
        // On the output it was meant for, centred there by the compositor.
        const RECT& rc = desc.rcClient;
        const RECT monitor =
            MonitorAt(POINT{ClampToShort((rc.left + rc.right) / 2), ClampToShort((rc.top + rc.bottom) / 2)});
        wl_output* output = nullptr;
        for (std::size_t i = 0; i < outputs.size() && i < monitors.size(); ++i)
            if (monitors[i].left == monitor.left && monitors[i].top == monitor.top) output = outputs[i]->output;
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        const POINT at{ClampToShort(monitor.left + (monitor.right - monitor.left - width) / 2),
                       ClampToShort(monitor.top + (monitor.bottom - monitor.top - height) / 2)};
        const RECT user{at.x, at.y, ClampToShort(at.x + width), ClampToShort(at.y + height)};
        topLevel.views.push_back(MakeView(output, m_scale.ToDevice(user), false));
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
    for (const auto& view : found->second.views)
        if (view->surface == m_pointerSurface) m_pointerSurface = nullptr;
    m_topLevels.erase(found);
    std::erase_if(m_pending, [id](const Event& event) { return event.target == id; });
    m_focus.Forget(id, Now());
    wl_display_flush(m_display);
}

void RunBackend::OnConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                             std::uint32_t height)
{
    auto* view = static_cast<View*>(data);
    RunBackend* self = view->backend;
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
        view->deferred.push_back(self->UserRectOf(*view));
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
    const RECT shown = UserRectOf(view);
    std::vector<RECT> rects;
    auto add = [&rects, &shown](const RECT& rect) {
        const RECT part = Intersect(rect, shown);
        // A rectangle inside one already there (the whole view after a configure) adds nothing.
        const bool within = std::any_of(rects.begin(), rects.end(), [&part](const RECT& other) {
            return part.left >= other.left && part.top >= other.top && part.right <= other.right &&
                   part.bottom <= other.bottom;
        });
        if (!IsEmpty(part) && !within) rects.push_back(part);
    };
    for (const RECT& rect : view.deferred)
        add(rect);
    for (const RECT& rect : damage)
        add(rect);
    if (rects.empty() || !view.bConfigured) {
        view.deferred = std::move(rects);
        return;
    }
    std::unique_ptr<ShmBuffer>* free = nullptr;
    for (auto& buffer : view.buffers)
        if (!free && (!buffer || !buffer->Busy())) free = &buffer;
    if (!free) {
        // Both are the compositor's: the frame waits for a release.
        view.deferred = std::move(rects);
        view.bDeferred = true;
        return;
    }
    for (RECT& rect : rects)
        rect = BufferRectOf(view, rect);
    view.deferred.clear();
    view.bDeferred = false;
    if (!*free) *free = ShmBuffer::Make(m_shm, view.width * m_bufferScale, view.height * m_bufferScale);
    ShmBuffer* buffer = free->get();
    if (!buffer) return;
    // Bring the buffer up to date: what other frames wrote since it was last shown, then this frame.
    const POINT origin{view.device.left, view.device.top};
    if (buffer->AllStale())
        CopyRect(topLevel.pixels, m_scale, origin, *buffer,
                 RECT{0, 0, ClampToShort(buffer->Width()), ClampToShort(buffer->Height())});
    else {
        for (const RECT& rect : buffer->Stale())
            CopyRect(topLevel.pixels, m_scale, origin, *buffer, rect);
        for (const RECT& rect : rects)
            CopyRect(topLevel.pixels, m_scale, origin, *buffer, rect);
    }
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

// The USER pixels the view shows (those of which it shows any device pixel).
RECT RunBackend::UserRectOf(const View& view) const
{
    const RECT user = m_scale.ToUser(view.device);
    const SIZE screen = ScreenSize();
    return RECT{user.left, user.top, std::min(user.right, screen.cx), std::min(user.bottom, screen.cy)};
}

// USER's rectangle in the view's buffer pixels, within the buffer.
RECT RunBackend::BufferRectOf(const View& view, const RECT& user) const
{
    const RECT device = Intersect(m_scale.ToDevice(user), view.device);
    const int width = view.width * m_bufferScale, height = view.height * m_bufferScale;
    return RECT{ClampToShort(std::clamp(device.left - view.device.left, 0, width)),
                ClampToShort(std::clamp(device.top - view.device.top, 0, height)),
                ClampToShort(std::clamp(device.right - view.device.left, 0, width)),
                ClampToShort(std::clamp(device.bottom - view.device.top, 0, height))};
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
