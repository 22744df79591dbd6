// The headless screen written as an 8-bit RGB PNG file, one for each recorded frame.
#include <cstring>

#include "platform/backend/headless/screen_image.h"
#include "platform/png_library.h"

namespace backend::headless {

bool WriteScreenPng(const ScreenImage& image, const std::string& path)
{
    const platform::PngCalls* png = platform::Png();
    if (!png || image.width <= 0 || image.height <= 0) return false;
    // An image whose pixels do not fill its size exactly is no picture to write.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::uint32_t pixel = image.pixels[i];
        rgb[i * 3] = static_cast<std::uint8_t>(pixel >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixel);
    }
    png_image file;
    std::memset(&file, 0, sizeof file);
    file.version = PNG_IMAGE_VERSION;
    file.width = static_cast<png_uint_32>(image.width);
    file.height = static_cast<png_uint_32>(image.height);
    file.format = PNG_FORMAT_RGB;
    bool written = png->png_image_write_to_file(&file, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png->png_image_free(&file);
    return written;
}

}  // namespace backend::headless
