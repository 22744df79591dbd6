// quirlo's entry in the user's list of XScreenSaver's hacks, the
// "programs:" resource of ~/.xscreensaver, which the daemon runs from and
// its settings program lists. A new user has no such file: it is made then
// from the list of the system's defaults, so that nothing else changes.
//
//   quirlo --xscreensaver-add      adds "quirlo -root -no-profile" at the top
//   quirlo --xscreensaver-remove   takes every entry of quirlo out again
#pragma once

#include <optional>
#include <string>

namespace xscreensaver_list {

// The entry added: the command the hack description gives.
constexpr char kEntry[] = "quirlo -root -no-profile";

// The user's file with quirlo's entry first in its list (an older entry of
// quirlo taken out); nullopt when the text has no "programs:" resource.
std::optional<std::string> WithQuirlo(const std::string& userFile);
// The user's file without any entry of quirlo.
std::string WithoutQuirlo(const std::string& userFile);
// A user's file that holds the list of the system's defaults (the
// "*programs:" of XScreenSaver's app-defaults file) alone; nullopt when
// those have no list.
std::optional<std::string> FromSystemDefaults(const std::string& appDefaults);

// The two commands, on the files of the user running the program: what was
// done goes to the standard output, a failure to the standard error. The
// program's exit status.
int Add();
int Remove();

}  // namespace xscreensaver_list
