// Reads the platform's icon (.ico) and cursor (.cur) files: a directory of
// images, each a DIB whose height counts the colour rows and the AND mask
// below them. A file must hold exactly one image, stored as a DIB (not PNG),
// with 1, 4, 8, 24 or 32 bits per pixel; a cursor must be monochrome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/script.h"

namespace rc {

// Each fills the record's size, hot spot and images and returns an empty
// string, or returns what is wrong with the file.
std::string ReadCursorFile(const std::vector<std::uint8_t>& bytes, CursorEntry& cursor);
std::string ReadIconFile(const std::vector<std::uint8_t>& bytes, IconEntry& icon);

}  // namespace rc
