// The integer scale of a HiDPI screen: each of USER's pixels is shown as
// scale x scale device pixels, so the program sees a screen that many times
// smaller and every rule above the backend holds unchanged in its pixels.
// Nearest neighbour: the pictures and the bitmap font stay crisp.
#pragma once

#include "platform/win16.h"

namespace backend {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

// The desktop's own scale when the command line names none: GDK_SCALE when
// it is a whole number from 1 to 8, else the X resource Xft.dpi (from the
// server's resource string) over 96, rounded to the nearest whole number and
// kept from 1 to 8, else 1. Either text may be null.
int ScaleFromDesktop(const char* gdkScale, const char* xResources);

// The scale's arithmetic at a backend's edge. Device positions become USER's
// by whole division rounding down (also left of the origin), so a device
// pixel always falls in the USER pixel that shows it.
struct DisplayScale {
    int n = 1;

    int ToUser(int device) const { return device >= 0 ? device / n : -((-device + n - 1) / n); }
    // The USER pixels that cover `device` pixels: rounded up.
    int SideToUser(int device) const { return (device + n - 1) / n; }
    int ToDevice(int user) const { return user * n; }
    // The middle of the USER pixel, where a moved pointer is put.
    int PixelCentre(int user) const { return user * n + n / 2; }
    POINT ToUser(POINT device) const;
    RECT ToUser(const RECT& device) const;  // every device pixel it touches
    RECT ToDevice(const RECT& user) const;
    SIZE ToUser(SIZE device) const;  // whole USER pixels only, at least 1 by 1
};

}  // namespace backend
