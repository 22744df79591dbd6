// What a desktop backend's last look at its descriptors (the display's
// connection, the end signals) found, kept for a moment so that the look is
// not made again at once.
//
// The message loop asks the backend for a ready event around every message
// it hands out (a peek, then the take, then the wait), and a tick of the
// saver is three or four messages. Looking at the descriptors on each ask
// costs a poll and a read apiece, most of a frame's system calls, to learn
// what the look a moment before has just said. A look therefore counts for
// kFreshForUs: an event or a signal that comes within that time after a
// look that found nothing is seen at the next look after it, at the latest
// by the wait, which always polls before it sleeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace backend {

// Microseconds of a clock that only goes forward.
using MicrosecondClock = std::uint64_t (*)();
std::uint64_t MonotonicMicroseconds();

class DescriptorWatch {
public:
    static constexpr std::uint64_t kFreshForUs = 1000;
    static constexpr std::size_t kMostWatched = 3;

    // Watches the descriptors given (at most kMostWatched), each known by
    // its place in the list; a negative one is left out (and never readable).
    explicit DescriptorWatch(std::initializer_list<int> fds, MicrosecondClock clock = MonotonicMicroseconds);

    // Polls for at most timeoutMs (-1: until one is readable).
    void Wait(int timeoutMs);
    // Polls without waiting, unless the last poll is still fresh.
    void Look();
    // Whether the last poll found descriptor `index` readable (a hang-up or
    // an error counts: the read then finds out); the answer is taken, so it
    // is false until a later poll finds it so again.
    bool Take(std::size_t index);
    bool AnyReadable() const;

private:
    void Poll(int timeoutMs);

    int m_fds[kMostWatched] = {-1, -1, -1};
    bool m_bReadable[kMostWatched] = {};
    MicrosecondClock m_clock;
    bool m_bLooked = false;
    std::uint64_t m_lookedAt = 0;
};

}  // namespace backend
