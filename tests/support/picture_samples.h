// One small picture file for each format and variant the picture path reads,
// made by ImageMagick and netpbm (or, for the variants they do not write, by
// rewriting what they wrote), with ImageMagick's own reading of each file as
// the picture it must give: transparent parts laid onto black.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top-down
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct PictureSample {
    const char* name;
    const char* format;  // the name the picture path gives the format
    const char* file;    // the sample's file name in the folder
    // A shell command run in the folder of the sources (src.ppm: many colours;
    // s16.ppm: 16 colours; gray.pgm; rgba.pam, graya.pam, pala.pam with an
    // alpha channel of many levels), or null when `rewrite` makes the file.
    const char* command = nullptr;
    // Makes the file's bytes from another sample's (`from`) bytes.
    const char* from = nullptr;
    std::string (*rewrite)(const std::string& bytes) = nullptr;
    // True when the bytes are the variant the sample stands for, so that a
    // tool that writes something else is noticed.
    bool (*isVariant)(const std::string& bytes) = nullptr;
    // How far a colour channel may be off: JPEG decoders round apart, and so
    // does laying a part of partial opacity onto black.
    int tolerance = 0;
};

void PrintTo(const PictureSample& sample, std::ostream* os);

// The table of samples.
const std::vector<PictureSample>& PictureSamples();

// Writes the sources and makes the sample in `folder`; the path of the file,
// or nullopt (with a failure recorded) when a tool failed or wrote another
// variant.
std::optional<std::string> MakePictureSample(const std::string& folder, const PictureSample& sample);

// ImageMagick's reading of a picture file, laid onto black; nullopt when it
// cannot read it.
std::optional<RgbPicture> ReferencePicture(const std::string& path);

// The pixels of a packed DIB's bytes (1, 2, 4, 8 bits with a table, or 24
// bits); nullopt when the bytes are not a whole packed DIB.
std::optional<RgbPicture> PackedDibPixels(const std::vector<std::uint8_t>& block);

// The first place where two pictures differ by more than `tolerance` in a
// channel, described, or "" when they agree.
std::string PictureDifference(const RgbPicture& expected, const RgbPicture& actual, int tolerance);

// The ImageMagick and netpbm programs are there.
bool HavePictureTools();

}  // namespace testing_support
