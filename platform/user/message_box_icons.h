// The pictures of the message box icons, drawn in code: 32 x 32 pixels,
// 0xAARRGGBB, top row first, transparent around the sign. Internal to USER.
#pragma once

#include <array>
#include <cstdint>

namespace user {

constexpr int kMessageIconSize = 32;
using MessageIcon = std::array<std::uint32_t, kMessageIconSize * kMessageIconSize>;

// A yellow warning triangle with a black border and a black exclamation mark.
const MessageIcon& ExclamationIcon();
// A white disc with a black border and a blue letter i.
const MessageIcon& InformationIcon();

}  // namespace user
