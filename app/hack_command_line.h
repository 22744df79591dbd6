// The command line a screen-saver daemon gives its hacks, as the platform
// leaves it once it took the options that name the window to draw into:
// settings for this one run. Every option is taken with one dash or two, as
// daemons rewrite one into the other.
//
//   -speed-x N, -speed-y N   1 to 100        -frame-rate N   1 to 50 (frames a second)
//   -clear N                 0 to 3600 seconds (0: never)
//   -trace, -no-trace        -rubber, -no-rubber
//   -picture-se FILE, -picture-ne FILE, -picture-nw FILE, -picture-sw FILE
//   -no-profile              settings not given take their defaults, not the profile's
//
// A file name runs up to the next word that starts with "-", so a name with
// single blanks in it comes through a command line joined with blanks.
#pragma once

#include <string>

#include "platform/win16.h"
#include "settings/setting_overrides.h"

// The overrides of a hack's line. False, with one line saying what is wrong,
// for an option the program does not know, a missing value or a value out
// of the configuration dialog's range.
bool ParseHackCommandLine(LPCSTR line, SettingOverrides* overrides, std::string* error);
