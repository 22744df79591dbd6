// The compositor's globals the run binds, and its outputs as the screen's
// monitors.
#include <algorithm>
#include <cstring>

#include "platform/backend/wayland/run_session.h"

namespace backend::wayland {

namespace {

// The versions the run speaks: damage in buffer pixels (compositor 4), the
// output's scale (output 2), the seat's release (5).
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kLayerShellVersion = 3;
constexpr std::uint32_t kXdgOutputVersion = 2;

template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
            std::uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OnGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
                const char*, const char*, std::int32_t transform)
{
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
    output->transform = transform;
}

void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t)
{
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* output = static_cast<Output*>(data);
    output->modeWidth = width;
    output->modeHeight = height;
}

void OnDone(void*, wl_output*) {}

void OnScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<Output*>(data)->scale = std::max(factor, 1);
}

void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {&OnGeometry, &OnMode, &OnDone, &OnScale, &OnName, &OnDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y)
{
    auto* output = static_cast<Output*>(data);
    DesktopRect rect = output->logical.value_or(DesktopRect{});
    rect.x = x;
    rect.y = y;
    output->logical = rect;
}

void OnLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height)
{
    auto* output = static_cast<Output*>(data);
    DesktopRect rect = output->logical.value_or(DesktopRect{});
    rect.w = width;
    rect.h = height;
    output->logical = rect;
}

void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {&OnLogicalPosition, &OnLogicalSize, &OnXdgDone, &OnXdgName,
                                                    &OnXdgName};

}  // namespace

DesktopRect Output::Logical() const
{
    if (logical) return *logical;
    int width = modeWidth / scale, height = modeHeight / scale;
    // The odd transforms turn the output by a quarter.
    if (transform % 2 == 1) std::swap(width, height);
    return DesktopRect{x, y, width, height};
}

const wl_registry_listener RunBackend::kRegistryListener = {&RunBackend::OnGlobal, &RunBackend::OnGlobalRemove};

void RunBackend::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version)
{
    auto* self = static_cast<RunBackend*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->m_compositor) {
        self->m_compositor =
            Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->m_shm) {
        self->m_shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat) {
        self->m_seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
        wl_seat_add_listener(self->m_seat, &kSeatListener, self);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !self->m_layerShell) {
        self->m_layerShell =
            Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !self->m_xdgOutputs) {
        self->m_xdgOutputs =
            Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
        for (auto& output : self->m_outputs)
            self->DescribeOutput(*output);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->name = name;
        output->output = Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        self->DescribeOutput(*output);
        self->m_outputs.push_back(std::move(output));
        self->OutputsChanged();
    }
}

// Asks xdg-output (once its manager is known) for the output's place.
void RunBackend::DescribeOutput(Output& output)
{
    if (!m_xdgOutputs || output.xdgOutput) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(m_xdgOutputs, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void RunBackend::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto* self = static_cast<RunBackend*>(data);
    for (auto& output : self->m_outputs)
        if (output->name == name) {
            // Its surfaces are the compositor's to close; the proxy stays until the end.
            output->name = 0;
            self->OutputsChanged();
        }
}

// The saver covered the outputs there were; rather than leave a new one
// uncovered or draw for one that has gone, it ends as if the user had come
// back.
void RunBackend::OutputsChanged()
{
    const bool running = std::any_of(m_topLevels.begin(), m_topLevels.end(),
                                     [](const auto& entry) { return entry.second.bFullScreen; });
    if (running) End(0);
}

std::vector<const Output*> RunBackend::ShownOutputs() const
{
    std::vector<const Output*> shown;
    for (const auto& output : m_outputs) {
        const DesktopRect logical = output->Logical();
        if (output->name && logical.w > 0 && logical.h > 0) shown.push_back(output.get());
    }
    return shown;
}

// The outputs in the buffers' pixels, shown at the scale.
std::optional<MonitorLayout> RunBackend::LayoutOfOutputs(int scale) const
{
    std::vector<DesktopRect> rects;
    for (const Output* output : ShownOutputs()) {
        const DesktopRect logical = output->Logical();
        rects.push_back(DesktopRect{logical.x * m_bufferScale, logical.y * m_bufferScale, logical.w * m_bufferScale,
                                    logical.h * m_bufferScale});
    }
    return MonitorLayout::FromMonitors(rects, scale);
}

}  // namespace backend::wayland
