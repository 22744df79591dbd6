// The Wayland run backend's state, shared by its surfaces (run_backend.cpp),
// its outputs (outputs.cpp) and its input (run_input.cpp). Private to the
// backend.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "layer-shell-unstable-v1-client-protocol.h"
#include "platform/backend/backend.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/end_signals.h"
#include "platform/backend/monitor_layout.h"
#include "platform/backend/program_focus.h"
#include "platform/backend/wayland/shm_buffer.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace backend::wayland {

// What an output has told of itself.
struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;  // the registry's; 0 once the output has gone
    int x = 0;               // its place in the compositor's space
    int y = 0;
    int modeWidth = 0;  // device pixels of the current mode
    int modeHeight = 0;
    int transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int scale = 1;
    // Where the compositor has the xdg-output protocol, the place and size
    // it tells there (wlroots puts every output at 0, 0 in wl_output's own).
    zxdg_output_v1* xdgOutput = nullptr;
    std::optional<DesktopRect> logical;

    // In the compositor's space: as xdg-output tells, else the mode divided
    // by the scale, turned with the output.
    DesktopRect Logical() const;
};

class RunBackend final : public Backend {
public:
    RunBackend();
    ~RunBackend() override;
    RunBackend(const RunBackend&) = delete;
    RunBackend& operator=(const RunBackend&) = delete;

    // Connects and learns the globals and the outputs; false with the reason.
    // Without a scale asked for, the outputs' own is the program's.
    bool Connect(std::optional<int> scale, std::string* error);

    SIZE ScreenSize() const override { return m_monitors->ScreenSize(); }
    int Scale() const override { return m_scale.n; }
    RECT MonitorAt(POINT pt) const override { return m_monitors->MonitorAt(pt); }

    TopLevelId CreateTopLevel(const TopLevelDesc& desc) override;
    void DestroyTopLevel(TopLevelId id) override;
    void Present(TopLevelId id, std::span<const RECT> damage) override;

    bool NextEvent(Event& event, std::uint64_t timeoutMs) override;
    std::uint64_t Now() const override;

    // The pointer is hidden over the run's surfaces whatever its shape.
    void SetCursorShape(const CursorShape*) override {}
    void ShowCursor(bool) override {}
    POINT CursorPos() const override { return m_ptCursor; }
    // A Wayland client cannot move the pointer; the program's idea of it moves.
    void SetCursorPos(POINT pt) override { m_ptCursor = pt; }

private:
    // One layer surface showing a top-level's pixels, or (one per output)
    // the part of them its output shows.
    struct View {
        View() = default;
        ~View();
        View(const View&) = delete;
        View& operator=(const View&) = delete;

        RunBackend* backend = nullptr;
        wl_surface* surface = nullptr;
        zwlr_layer_surface_v1* layer = nullptr;
        RECT device{0, 0, 0, 0};  // the device pixels it shows, from the screen's (0, 0)
        int width = 0;            // in the compositor's pixels, as it configured the surface
        int height = 0;
        bool bConfigured = false;
        std::unique_ptr<ShmBuffer> buffers[2];
        std::vector<RECT> deferred;  // damage waiting for a buffer the compositor has let go of
        bool bDeferred = false;
    };
    struct TopLevel {
        std::vector<std::unique_ptr<View>> views;
        PixelBuffer pixels;
        bool bFullScreen = false;
    };

    // Globals and outputs (outputs.cpp).
    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static const wl_registry_listener kRegistryListener;
    void DescribeOutput(Output& output);
    // The outputs there are that have an area, in the compositor's order.
    std::vector<const Output*> ShownOutputs() const;
    std::optional<MonitorLayout> LayoutOfOutputs(int scale) const;
    void OutputsChanged();

    std::unique_ptr<View> MakeView(wl_output* output, const RECT& device, bool fullScreen);
    RECT UserRectOf(const View& view) const;
    RECT BufferRectOf(const View& view, const RECT& user) const;
    static void OnConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                            std::uint32_t height);
    static void OnClosed(void* data, zwlr_layer_surface_v1* layer);
    static const zwlr_layer_surface_v1_listener kLayerListener;
    void Show(const TopLevel& topLevel, View& view, std::span<const RECT> damage);
    void ShowDeferred();
    const View* FindView(wl_surface* surface, TopLevelId* owner) const;

    // Input (run_input.cpp).
    static const wl_seat_listener kSeatListener;
    static const wl_keyboard_listener kKeyboardListener;
    static const wl_pointer_listener kPointerListener;
    void FollowSeat(std::uint32_t capabilities);
    void ReleaseKeyboard();
    void ReleasePointer();
    void TakeKeymap(std::uint32_t format, int fd, std::uint32_t size);
    void TranslateKey(std::uint32_t key, std::uint32_t state);
    void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void TranslateButton(std::uint32_t button, std::uint32_t state);
    void FocusChanged(wl_surface* surface, bool gained);
    void Wait(std::uint64_t until);
    void LoseCompositor();
    void End(int exitCode);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    zxdg_output_manager_v1* m_xdgOutputs = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;  // in the order the compositor named them
    std::optional<MonitorLayout> m_monitors;         // in USER's pixels; its device pixels are the buffers'
    // The buffers' pixels are the outputs' own at the largest scale among
    // them (a compositor scales them down for the others); each of USER's
    // pixels covers m_scale.n of them across and down.
    int m_bufferScale = 1;
    DisplayScale m_scale;

    wl_keyboard* m_keyboard = nullptr;
    wl_pointer* m_pointer = nullptr;
    wl_surface* m_pointerSurface = nullptr;  // the surface the pointer is over
    xkb_context* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_keyState = nullptr;

    std::map<TopLevelId, TopLevel> m_topLevels;
    TopLevelId m_nextId = 1;
    std::deque<Event> m_pending;
    std::optional<int> m_endCode;
    ProgramFocus m_focus;
    EndSignals m_signals;  // SIGTERM, SIGINT and SIGHUP end the run as a key does, with status 0
    POINT m_ptCursor{0, 0};
    std::uint64_t m_start;
};

}  // namespace backend::wayland
