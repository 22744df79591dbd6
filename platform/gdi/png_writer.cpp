// Writing a surface as an 8-bit RGB PNG file, for tests and recordings.
#include <png.h>

#include <vector>

#include "platform/gdi/surface.h"

bool WriteSurfacePng(const Surface& surface, const std::string& path)
{
    if (surface.width <= 0 || surface.height <= 0) return false;
    const auto width = static_cast<std::size_t>(surface.width);
    if (surface.pixels.size() < width * static_cast<std::size_t>(surface.height)) return false;

    const std::size_t count = width * static_cast<std::size_t>(surface.height);
    std::vector<png_byte> rgb(count * 3);
    png_byte* out = rgb.data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = surface.pixels[i];
        *out++ = static_cast<png_byte>(pixel >> 16);
        *out++ = static_cast<png_byte>(pixel >> 8);
        *out++ = static_cast<png_byte>(pixel);
    }

    // The simplified interface reports errors through its return value, so no
    // error jump crosses this C++ frame.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}
