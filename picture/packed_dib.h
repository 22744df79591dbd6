// A packed DIB: one global memory block holding a 40-byte BITMAPINFOHEADER,
// its color table and the pixel rows, bottom-up, each row padded to a
// multiple of 4 bytes. Producers hand it out unlocked; users lock it while
// they read it; the holder releases it with FreeDib.
#pragma once

#include "platform/win16.h"

using PackedDib = HGLOBAL;
