// The running saver holds the keyboard and the pointer, as screen savers do:
// every key and button then reaches it, and none a window underneath.
//
// Another program may hold a grab already (a menu that is open, a drag): the
// grab is then tried again for a moment, and the saver runs without what it
// could not get.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <optional>

namespace backend::sdl {

class InputGrab {
public:
    static constexpr std::uint64_t kPatienceMs = 1000;
    static constexpr std::uint64_t kRetryEveryMs = 50;

    InputGrab() = default;
    ~InputGrab() { Release(); }
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // Grabs for the window (which must be shown), at once where it can.
    void Start(SDL_Window* window, std::uint64_t now);
    // Tries again what is still missing, when a retry is due.
    void Retry(std::uint64_t now);
    // Grabs again what SDL let go of: it ends every grab it did not make
    // itself whenever one of its windows gains or loses the focus.
    void Reassert();
    // When the next retry is due; none once everything is held or given up.
    std::optional<std::uint64_t> Deadline() const;
    // Lets go of what is held; the window no longer needs it.
    void Release();

    SDL_Window* Window() const { return m_window; }
    bool HoldsKeyboard() const { return m_bKeyboard; }

private:
    void TryMissing();

    SDL_Window* m_window = nullptr;
    bool m_bKeyboard = false;
    bool m_bPointer = false;
    std::uint64_t m_giveUpAt = 0;
    std::uint64_t m_nextTry = 0;
};

}  // namespace backend::sdl
