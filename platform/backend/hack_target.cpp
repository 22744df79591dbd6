// Reading the hack options and the daemon's window variable.
#include "platform/backend/hack_target.h"

#include <charconv>

namespace backend {

std::optional<std::uint32_t> ParseWindowId(const std::string& text)
{
    int base = 10;
    std::string digits = text;
    // A bare "0x" is too short for the hex branch; read as decimal, it stops at the x and is
    // refused.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    // from_chars takes no sign and no prefix, so "-1", "+5" and "0x0x1" fail here.
    std::uint32_t id = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, failure] = std::from_chars(digits.data(), end, id, base);
    // Reading must end exactly at the last character, so "12ab" is refused; 4294967296 is refused
    // because it does not fit in 32 bits.
    if (digits.empty() || failure != std::errc() || stop != end || id == 0) return std::nullopt;
    return id;
}

namespace {

// Whether an argument is one of the options, and whether it takes an id.
bool IsHackOption(const std::string& argument, bool* takesId)
{
    // Dropping one of two leading dashes lets one comparison serve both spellings.
    std::string name = argument.starts_with("--") ? argument.substr(1) : argument;
    *takesId = name == "-window-id" || argument == "/p";
    return *takesId || name == "-root";
}

}  // namespace

bool TakeHackTarget(std::span<const std::string> arguments, const char* xscreensaverWindow,
                    std::optional<HackTarget>* target, std::vector<std::string>* rest, std::string* error)
{
    bool bRoot = false;
    std::optional<std::uint32_t> window;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        bool takesId = false;
        const std::string& argument = arguments[i];
        if (!IsHackOption(argument, &takesId)) {
            rest->push_back(argument);
            continue;
        }
        if (!takesId) {
            bRoot = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            *error = argument + " needs a window id";
            return false;
        }
        window = ParseWindowId(arguments[++i]);
        if (!window) {
            *error = argument + " takes a window id (decimal, or hex with 0x), not '" + arguments[i] + "'";
            return false;
        }
    }
    if (window) {
        *target = HackTarget{false, *window};
    } else if (bRoot && xscreensaverWindow && *xscreensaverWindow) {
        std::optional<std::uint32_t> daemonWindow = ParseWindowId(xscreensaverWindow);
        if (!daemonWindow) {
            *error = std::string("XSCREENSAVER_WINDOW is not a window id: '") + xscreensaverWindow + "'";
            return false;
        }
        *target = HackTarget{false, *daemonWindow};
    } else if (bRoot) {
        *target = HackTarget{true, 0};
    }
    return true;
}

}  // namespace backend
