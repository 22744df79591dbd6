// The profile the reads of one file share: the settings' ten keys of one
// load cost one open and one read of the file, not ten, while a file that
// another program changed between two reads is read again.
#pragma once

#include "platform/kernel/profile.h"

namespace kernel {

// The profile as the file is now: the one read last when nothing about the
// file (nor, for a missing file, about the folder it would be in) has changed
// since, else the file read again.
const Profile& ReadProfile(const char* fileName);

// Drops what was read, so the next read opens the file again; every save
// calls it.
void ForgetReadProfiles();

}  // namespace kernel
