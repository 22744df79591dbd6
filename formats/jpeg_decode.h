// JPEG files decoded with libjpeg-turbo straight into a 24-bit packed DIB:
// baseline and progressive, grey, colour and CMYK, each row written
// bottom-up into the block as blue, green, red. libjpeg-turbo's warnings are
// counted: it fills what it could not decode with grey and carries on, so a
// warning means the picture is not whole.
#pragma once

#include <cstdint>
#include <span>

#include "picture/picture_problem.h"
#include "platform/win16.h"

// The block (unlocked, owned by the caller), or 0 with the reason:
// EndsInsideData when the data end before the last pixel, Damaged when
// libjpeg-turbo reports the data as corrupt or fails, Unsupported for a
// colour space it cannot give as red, green and blue, TooLarge for a block
// over `blockLimit`.
HGLOBAL DecodeJpegToDib(std::span<const std::uint8_t> bytes, std::uint64_t blockLimit, PictureProblem* problem);
