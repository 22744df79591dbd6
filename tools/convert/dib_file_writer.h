// Writing a packed DIB as a DIB file.
#pragma once

#include <string>

#include "platform/win16.h"

// Writes the 14-byte file header ("BM", the file size, the offset of the
// pixel rows) and then the block as it is; a 2-bit picture is written with
// 4 bits, which other programs open. `target` is replaced whole (see
// ReplaceFile), never left half-written. Returns "" on success, else why it
// failed.
std::string WriteDibFile(HGLOBAL dib, const std::string& target);
