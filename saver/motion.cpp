// The motion engine's tick: moves the picture, bounces it off the edges, and says what to repaint.
#include "saver/motion.h"

Heading GetHeading(std::int16_t speedX, std::int16_t speedY)
{
    if (speedX > 0) return speedY > 0 ? SE : NE;
    return speedY < 0 ? NW : SW;
}
