// Reading the PPM and PGM files the trusted tools write.
#include "tests/formats/pnm_file.h"

#include <cctype>
#include <cstdlib>

namespace gif_test {
namespace {

// The next blank-separated number of a PNM header, skipping comments.
std::optional<int> HeaderNumber(const std::string& bytes, std::size_t& at)
{
    // Blanks and comments may alternate in any number. A comment is skipped up to its newline,
    // which the next round then takes as a blank.
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        } else {
            break;
        }
    }
    // A sign is not a digit, so "-5" gives nullopt and no negative number ever comes back.
    if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) return std::nullopt;
    int value = 0;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
        value = value * 10 + (bytes[at] - '0');
        // Checked after each digit, so the value is at most 1,000,000 before the next
        // multiplication and cannot overflow an int.
        if (value > 1'000'000) return std::nullopt;
        ++at;
    }
    return value;
}

}  // namespace

std::optional<PnmPicture> ParsePnm(const std::string& bytes)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '4' && bytes[1] != '5' && bytes[1] != '6')) {
        return std::nullopt;
    }
    const char kind = bytes[1];
    std::size_t at = 2;
    auto width = HeaderNumber(bytes, at);
    auto height = HeaderNumber(bytes, at);
    if (!width || !height) return std::nullopt;
    // A PBM header has no maxval. Asking for one would take raster bytes for header text.
    if (kind != '4') {
        auto maxval = HeaderNumber(bytes, at);
        if (!maxval || *maxval != 255) return std::nullopt;
    }
    // Exactly one byte is skipped, because the first raster bytes may themselves have the value of
    // a blank, such as 10 or 32.
    ++at;  // the one blank before the raster
    PnmPicture picture;
    picture.width = *width;
    picture.height = *height;
    const std::size_t count = static_cast<std::size_t>(*width) * *height;
    // PBM rows are padded to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = kind == '4' ? (*width + 7) / 8 : kind == '5' ? *width : 3 * *width;
    // Keeps the row reads below inside the text, and comes before the reserve so that a huge size
    // in a short file asks for no memory. Bytes after the raster are ignored.
    if (bytes.size() < at + rowBytes * *height) return std::nullopt;
    picture.pixels.reserve(count);
    for (int y = 0; y < *height; ++y) {
        const unsigned char* row = reinterpret_cast<const unsigned char*>(bytes.data()) + at + y * rowBytes;
        for (int x = 0; x < *width; ++x) {
            if (kind == '4') {
                // The leftmost pixel is the highest bit: x = 9 reads bit 6 of the row's second
                // byte.
                std::uint8_t level = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;  // 1 is black
                picture.pixels.push_back({level, level, level});
            } else if (kind == '5') {
                picture.pixels.push_back({row[x], row[x], row[x]});
            } else {
                picture.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
            }
        }
    }
    return picture;
}

std::string FormatPpm(const PnmPicture& picture)
{
    std::string out = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    for (const Rgb& color : picture.pixels) {
        out.push_back(static_cast<char>(color.r));
        out.push_back(static_cast<char>(color.g));
        out.push_back(static_cast<char>(color.b));
    }
    return out;
}

bool RunCommand(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

bool HaveProgram(const std::string& name)
{
    // `command` is built into the shell, which is why this goes through RunCommand. The name
    // stands in single quotes and so must not contain one.
    return RunCommand("command -v '" + name + "' >/dev/null 2>&1");
}

}  // namespace gif_test
