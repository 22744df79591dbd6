// Taking the platform options off the front of the command line.
#include "platform/backend/options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace backend {

namespace {

// A whole decimal number between low and high, nothing around it.
template <typename Number>
bool ParseNumber(const std::string& text, Number low, Number high, Number* value)
{
    Number parsed{};
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, parsed);
    if (failure != std::errc() || stop != end || text.empty() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

bool ParseScreen(const std::string& text, SIZE* screen)
{
    std::string::size_type cross = text.find('x');
    if (cross == std::string::npos) return false;
    int width = 0, height = 0;
    if (!ParseNumber(text.substr(0, cross), 1, kMaxScreenSide, &width) ||
        !ParseNumber(text.substr(cross + 1), 1, kMaxScreenSide, &height))
        return false;
    *screen = SIZE{static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    return true;
}

bool IsOption(const char* argument)
{
    for (const char* name : {"-platform", "-screen", "-duration", "-record", "-input"})
        if (std::strcmp(argument, name) == 0) return true;
    return false;
}

bool Fail(std::string* error, std::string message)
{
    *error = std::move(message);
    return false;
}

bool ApplyOption(const std::string& name, const std::string& value, PlatformOptions* options, std::string* error)
{
    if (name == "-platform") {
        if (value == "sdl")
            options->platform = Platform::Sdl;
        else if (value == "headless")
            options->platform = Platform::Headless;
        else
            return Fail(error, "-platform takes sdl or headless, not '" + value + "'");
    } else if (name == "-screen") {
        if (!ParseScreen(value, &options->screen))
            return Fail(error, "-screen takes WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxScreenSide) + ", not '" +
                                   value + "'");
    } else if (name == "-duration") {
        std::uint64_t duration = 0;
        if (!ParseNumber<std::uint64_t>(value, 0, UINT32_MAX, &duration))
            return Fail(error, "-duration takes milliseconds, not '" + value + "'");
        options->durationMs = duration;
    } else if (name == "-record") {
        if (value.empty()) return Fail(error, "-record needs a folder");
        options->recordDir = value;
    } else {
        if (value.empty()) return Fail(error, "-input needs a file");
        options->inputFile = value;
    }
    return true;
}

bool IsSaverRun(std::span<char* const> programArguments)
{
    if (programArguments.size() != 1) return false;
    const std::string_view argument = programArguments[0];
    return argument == "/s" || argument == "-s" || argument == "s";
}

}  // namespace

bool ParsePlatformOptions(int argc, char** argv, PlatformOptions* options, int* firstArgument, std::string* error)
{
    int index = 1;
    while (index < argc && IsOption(argv[index])) {
        if (index + 1 >= argc) {
            *error = std::string(argv[index]) + " needs a value";
            return false;
        }
        if (!ApplyOption(argv[index], argv[index + 1], options, error)) return false;
        index += 2;
    }
    *firstArgument = index;
    std::span<char* const> programArguments(argv + index, static_cast<std::size_t>(argc - index));
    options->bSaverRun = IsSaverRun(programArguments);
    return FindHackTarget(programArguments, std::getenv("XSCREENSAVER_WINDOW"), &options->hack, error);
}

std::string JoinArguments(int count, char** arguments)
{
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    return line;
}

}  // namespace backend
