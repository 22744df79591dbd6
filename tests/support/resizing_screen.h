// A headless screen whose size a test changes while windows are on it, as a
// hack's window changes when its daemon or a preview resizes it. Everything
// but the size and the resize event is the headless backend's.
#pragma once

#include <optional>

#include "platform/backend/headless/headless_backend.h"

namespace testing_support {

class ResizingScreen final : public backend::Backend {
public:
    explicit ResizingScreen(SIZE size) : m_inner(Options(size)), m_size(size) {}

    // The next wait reports the new size.
    void Resize(SIZE size)
    {
        m_pending = m_size;
        m_size = size;
    }

    // The pixel size of the last surface made, and how many live.
    SIZE LastSurface() const { return m_lastSurface; }
    int LiveSurfaces() const { return m_live; }

    SIZE ScreenSize() const override { return m_size; }
    backend::TopLevelId CreateTopLevel(const backend::TopLevelDesc& desc) override
    {
        backend::TopLevelId id = m_inner.CreateTopLevel(desc);
        if (id) {
            ++m_live;
            m_lastSurface =
                SIZE{static_cast<std::int16_t>(desc.pixels.width), static_cast<std::int16_t>(desc.pixels.height)};
        }
        return id;
    }
    void DestroyTopLevel(backend::TopLevelId id) override
    {
        --m_live;
        m_inner.DestroyTopLevel(id);
    }
    void Present(backend::TopLevelId id, std::span<const RECT> damage) override { m_inner.Present(id, damage); }
    bool NextEvent(backend::Event& event, std::uint64_t timeoutMs) override
    {
        if (!m_pending) return m_inner.NextEvent(event, timeoutMs);
        event = backend::Event{};
        event.kind = backend::EventKind::ScreenResized;
        event.previousScreen = *m_pending;
        m_pending.reset();
        return true;
    }
    std::uint64_t Now() const override { return m_inner.Now(); }
    void SetCursorShape(const backend::CursorShape* shape) override { m_inner.SetCursorShape(shape); }
    void ShowCursor(bool visible) override { m_inner.ShowCursor(visible); }
    POINT CursorPos() const override { return m_inner.CursorPos(); }
    void SetCursorPos(POINT pt) override { m_inner.SetCursorPos(pt); }

private:
    static backend::headless::HeadlessOptions Options(SIZE size)
    {
        backend::headless::HeadlessOptions options;
        // Larger than any size a test gives, so no top-level is clipped.
        options.screen = SIZE{std::max<std::int16_t>(size.cx, 2048), std::max<std::int16_t>(size.cy, 2048)};
        options.durationMs = 60000;
        return options;
    }

    backend::headless::HeadlessBackend m_inner;
    SIZE m_size;
    std::optional<SIZE> m_pending;
    SIZE m_lastSurface{0, 0};
    int m_live = 0;
};

}  // namespace testing_support
