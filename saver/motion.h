// The motion engine: one timer tick of the bouncing picture. All values are
// signed 16-bit; every sum is taken modulo 2^16 and compared signed, so that
// speeds and positions near the limits wrap the same way on every machine.
//
// The tick works on any object that has the saver window's motion members,
// so the window runs exactly the step that the tests run on MotionState.
#pragma once

#include "platform/win16.h"
#include "settings/saver_settings.h"

// The repaint requests one tick issues.
enum RepaintRequest : unsigned {
    kRepaintNone = 0,
    kRepaintClear = 1,  // the whole client area, background erased
    kRepaintPlain = 2,  // the whole client area, no erase
};

constexpr std::int16_t Add16(std::int16_t a, std::int16_t b)
{
    return static_cast<std::int16_t>(a + b);
}
constexpr std::int16_t Negate16(std::int16_t a)
{
    return static_cast<std::int16_t>(-a);
}

Heading GetHeading(std::int16_t speedX, std::int16_t speedY);

// The members a tick reads and writes, as the saver window holds them.
struct MotionState {
    POINT m_ptPos{0, 0};
    std::int16_t m_nSpeedX = 0;
    std::int16_t m_nSpeedY = 0;
    SIZE m_sizePicture{0, 0};
    RECT m_rcClient{0, 0, 0, 0};
    std::int16_t m_nTicks = 0;
    std::int16_t m_nSeconds = 0;
    std::int16_t m_nFramesPerSecond = 0;
    std::int16_t m_nClearSeconds = 0;
    BOOL m_bRubberCorners = FALSE;
};

namespace motion_detail {

struct EdgeTests {
    bool right, bottom, left, top;
};

template <typename State>
EdgeTests TestEdges(const State& s)
{
    std::int16_t nextX = Add16(s.m_ptPos.x, s.m_nSpeedX);
    std::int16_t nextY = Add16(s.m_ptPos.y, s.m_nSpeedY);
    return {Add16(nextX, s.m_sizePicture.cx) > s.m_rcClient.right,
            Add16(nextY, s.m_sizePicture.cy) > s.m_rcClient.bottom, nextX < 0, nextY < 0};
}

template <typename State>
void MovePlain(State& s)
{
    EdgeTests hit = TestEdges(s);
    if (hit.right || hit.left) s.m_nSpeedX = Negate16(s.m_nSpeedX);
    if (hit.bottom || hit.top) s.m_nSpeedY = Negate16(s.m_nSpeedY);
    s.m_ptPos.x = Add16(s.m_ptPos.x, s.m_nSpeedX);
    s.m_ptPos.y = Add16(s.m_ptPos.y, s.m_nSpeedY);
}

template <typename State>
void MoveRubber(State& s)
{
    EdgeTests hit = TestEdges(s);
    if (!hit.right && !hit.bottom && !hit.left && !hit.top) {
        s.m_ptPos.x = Add16(s.m_ptPos.x, s.m_nSpeedX);
        s.m_ptPos.y = Add16(s.m_ptPos.y, s.m_nSpeedY);
        return;
    }
    // Snap flush against each edge crossed; each test sees what the one before left.
    if (TestEdges(s).right) {
        s.m_ptPos.x = Add16(s.m_rcClient.right, Negate16(s.m_sizePicture.cx));
        s.m_nSpeedX = Negate16(s.m_nSpeedX);
    }
    if (TestEdges(s).bottom) {
        s.m_ptPos.y = Add16(s.m_rcClient.bottom, Negate16(s.m_sizePicture.cy));
        s.m_nSpeedY = Negate16(s.m_nSpeedY);
    }
    if (TestEdges(s).left) {
        s.m_ptPos.x = 0;
        s.m_nSpeedX = Negate16(s.m_nSpeedX);
    }
    if (TestEdges(s).top) {
        s.m_ptPos.y = 0;
        s.m_nSpeedY = Negate16(s.m_nSpeedY);
    }
}

}  // namespace motion_detail

// After a picture has been measured anew: on each axis where it fits the
// client area but reaches past the right or bottom edge, it is placed flush
// against that edge. The size the motion bounces with is the one measured
// last, so a larger picture of the next heading can appear already past the
// edge; the plain bounce only reverses the speed, which would turn it on
// every tick and keep it shaking there for the rest of the run. On an axis
// where the picture is larger than the client area it stays where it is and
// bounces as the rules above make it.
template <typename State>
void KeepMeasuredPictureInside(State& s)
{
    const std::int16_t right = s.m_rcClient.right;
    const std::int16_t bottom = s.m_rcClient.bottom;
    if (s.m_sizePicture.cx >= 0 && s.m_sizePicture.cx <= right && Add16(s.m_ptPos.x, s.m_sizePicture.cx) > right)
        s.m_ptPos.x = Add16(right, Negate16(s.m_sizePicture.cx));
    if (s.m_sizePicture.cy >= 0 && s.m_sizePicture.cy <= bottom && Add16(s.m_ptPos.y, s.m_sizePicture.cy) > bottom)
        s.m_ptPos.y = Add16(bottom, Negate16(s.m_sizePicture.cy));
}

// One tick: count it, count seconds, clear when the interval is over, move
// and bounce. Returns the repaint requests issued, in RepaintRequest bits.
template <typename State>
unsigned RunMotionTick(State& s)
{
    unsigned requests = kRepaintNone;
    s.m_nTicks = Add16(s.m_nTicks, 1);
    if (s.m_nTicks >= s.m_nFramesPerSecond) {
        s.m_nTicks = 0;
        s.m_nSeconds = Add16(s.m_nSeconds, 1);
    }
    if (s.m_nClearSeconds > 0 && s.m_nSeconds >= s.m_nClearSeconds) {
        s.m_nSeconds = 0;
        requests |= kRepaintClear;
    }
    if (s.m_bRubberCorners)
        motion_detail::MoveRubber(s);
    else
        motion_detail::MovePlain(s);
    return requests | kRepaintPlain;
}
