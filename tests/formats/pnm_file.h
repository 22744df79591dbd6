// Reading the PNM pictures (PBM, PGM, PPM in their binary forms) that the
// reference tools of the real-file tests write.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/formats/gif_encoder.h"

namespace gif_test {

struct PnmPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // rows top-down

    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// nullopt when the bytes are not a binary PNM picture with a maxval of 255
// (or a PBM).
std::optional<PnmPicture> ParsePnm(const std::string& bytes);

// Writes a binary PPM.
std::string FormatPpm(const PnmPicture& picture);

// Runs a shell command; true when it exits with status 0.
bool RunCommand(const std::string& command);
// True when `name` is a program on the PATH.
bool HaveProgram(const std::string& name);

}  // namespace gif_test
