// Reading the platform's options and the launch switches off the command line.
#include "platform/backend/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/backend/display_scale.h"

namespace backend {

namespace {

// A whole decimal number between low and high, nothing around it.
template <typename Number>
bool ParseNumber(const std::string& text, Number low, Number high, Number* value)
{
    // Parsed into a local so that *value keeps its old content when the text or the range is
    // wrong.
    Number parsed{};
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, parsed);
    if (failure != std::errc() || stop != end || text.empty() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

bool ParseScreen(const std::string& text, SIZE* screen)
{
    // Splits at the first 'x': "640x480" gives "640" and "480". In "640x480x2" the second part is
    // "480x2", which ParseNumber refuses. The upper limit also keeps both sides within the 16 bits
    // they are cast to.
    std::string::size_type cross = text.find('x');
    if (cross == std::string::npos) return false;
    int width = 0, height = 0;
    if (!ParseNumber(text.substr(0, cross), 1, kMaxScreenSide, &width) ||
        !ParseNumber(text.substr(cross + 1), 1, kMaxScreenSide, &height))
        return false;
    *screen = SIZE{static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    return true;
}

bool Fail(std::string* error, std::string message)
{
    *error = std::move(message);
    return false;
}

bool ApplyPlatform(const std::string& value, PlatformOptions* options, std::string* error)
{
    if (value == "sdl")
        options->platform = Platform::Desktop;
    else if (value == "x11")
        options->platform = Platform::X11;
    else if (value == "wayland")
        options->platform = Platform::Wayland;
    else if (value == "headless")
        options->platform = Platform::Headless;
    else
        return Fail(error, "-platform takes sdl, x11, wayland or headless, not '" + value + "'");
    return true;
}

bool ApplyScale(std::string_view name, const std::string& value, PlatformOptions* options, std::string* error)
{
    int scale = 0;
    if (!ParseNumber(value, kMinScale, kMaxScale, &scale))
        return Fail(error, std::string(name) + " takes a whole number from " + std::to_string(kMinScale) + " to " +
                               std::to_string(kMaxScale) + ", not '" + value + "'");
    options->scale = scale;
    return true;
}

bool ApplyShortScale(const std::string& value, PlatformOptions* options, std::string* error)
{
    return ApplyScale("-scale", value, options, error);
}

bool ApplyLongScale(const std::string& value, PlatformOptions* options, std::string* error)
{
    return ApplyScale("--scale", value, options, error);
}

bool ApplyScreen(const std::string& value, PlatformOptions* options, std::string* error)
{
    if (ParseScreen(value, &options->screen)) return true;
    return Fail(error,
                "-screen takes WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxScreenSide) + ", not '" + value + "'");
}

bool ApplyDuration(const std::string& value, PlatformOptions* options, std::string* error)
{
    std::uint64_t duration = 0;
    if (!ParseNumber<std::uint64_t>(value, 0, UINT32_MAX, &duration))
        return Fail(error, "-duration takes milliseconds, not '" + value + "'");
    options->durationMs = duration;
    return true;
}

bool ApplyRecord(const std::string& value, PlatformOptions* options, std::string* error)
{
    if (value.empty()) return Fail(error, "-record needs a folder");
    options->recordDir = value;
    return true;
}

bool ApplyInput(const std::string& value, PlatformOptions* options, std::string* error)
{
    if (value.empty()) return Fail(error, "-input needs a file");
    options->inputFile = value;
    return true;
}

// The options at the front of the command line, each with one value.
struct FrontOption {
    std::string_view name;
    bool (*apply)(const std::string& value, PlatformOptions* options, std::string* error);
};

constexpr FrontOption kFrontOptions[] = {
    {"-platform", ApplyPlatform}, {"-scale", ApplyShortScale}, {"--scale", ApplyLongScale},
    {"-screen", ApplyScreen},     {"-duration", ApplyDuration}, {"-record", ApplyRecord},
    {"-input", ApplyInput},
};

bool IsScaleOption(std::string_view argument)
{
    return argument == "-scale" || argument == "--scale";
}

// Takes every -scale from the arguments; the rest stay in their order.
bool TakeScale(std::span<const std::string> arguments, PlatformOptions* options, std::vector<std::string>* rest,
               std::string* error)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!IsScaleOption(arguments[i])) {
            rest->push_back(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size()) return Fail(error, arguments[i] + " needs a value");
        if (!ApplyScale(arguments[i], arguments[i + 1], options, error)) return false;
        ++i;
    }
    return true;
}

const FrontOption* FindFrontOption(std::string_view argument)
{
    for (const FrontOption& option : kFrontOptions)
        if (option.name == argument) return &option;
    return nullptr;
}

std::string Join(std::span<const std::string> words)
{
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line += ' ';
        line += words[i];
    }
    return line;
}

bool IsSaverSwitch(std::string_view line)
{
    return line == "/s" || line == "-s" || line == "s";
}

}  // namespace

bool ReadLaunch(std::span<const std::string> arguments, const char* xscreensaverWindow, PlatformOptions* options,
                std::string* error)
{
    std::vector<std::string> unscaled, programArguments;
    if (!TakeScale(arguments, options, &unscaled, error)) return false;
    if (!TakeHackTarget(unscaled, xscreensaverWindow, &options->hack, &programArguments, error)) return false;
    options->commandLine = Join(programArguments);
    if (options->hack) {
        options->launch = Launch::Hack;
    } else if (IsSaverSwitch(options->commandLine)) {
        options->launch = Launch::SaverRun;
        options->commandLine.clear();
    } else {
        options->launch = Launch::Desktop;
    }
    return true;
}

bool ParsePlatformOptions(int argc, char** argv, PlatformOptions* options, std::string* error)
{
    int index = 1;
    while (index < argc) {
        const FrontOption* option = FindFrontOption(argv[index]);
        if (!option) break;
        if (index + 1 >= argc) return Fail(error, std::string(argv[index]) + " needs a value");
        if (!option->apply(argv[index + 1], options, error)) return false;
        index += 2;
    }
    std::vector<std::string> programArguments(argv + index, argv + argc);
    return ReadLaunch(programArguments, std::getenv("XSCREENSAVER_WINDOW"), options, error);
}

}  // namespace backend
