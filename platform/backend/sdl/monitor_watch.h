// Monitors added, removed or moved while the program runs. SDL keeps the
// monitors it found at the start, so the X server's RandR events are
// watched here, on SDL's own connection.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

namespace backend::sdl {

class MonitorWatch {
public:
    MonitorWatch() = default;
    ~MonitorWatch() { Stop(); }
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    // Listens for changes on the display that shows the window.
    void Start(SDL_Window* window);
    void Stop();

    // Whether the raw event of the display says a monitor was added,
    // removed, moved or given another mode.
    bool IsChange(const SDL_SysWMmsg& message) const;

private:
    SDL_Window* m_window = nullptr;
    bool m_bWatching = false;
    int m_eventBase = 0;
};

}  // namespace backend::sdl
