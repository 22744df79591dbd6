// Types on a wlroots compositor as a virtual keyboard, for the tests.
//
//   quirlo-sway-keys [-d LEAD_MS] ITEM...
//   ITEM: TEXT (each character typed), -k KEYSYM (one key by its xkb name:
//         Return, Tab, space, shift...), -s MS (a pause)
//
// One keyboard a run, with one whole keymap (evdev rules, pc105, us): a
// keymap made small for each key is one that toolkits do not all follow.
// Clients bind a new keyboard and read its keymap a moment after it comes,
// so the first key waits LEAD_MS (250). Shift is sent as the modifier state
// wherever a character needs it, as wlroots takes a virtual keyboard's
// modifiers from the client. The keyboard is removed at the end: a second
// keyboard that stays makes the compositor announce keyboards without a
// keymap to clients that start later. Exit status 0 when typed, 1 without
// a compositor or the protocol, 2 for an item the keymap cannot type
// (nothing is typed then).
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (!globals->manager && std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {&OnGlobal, &OnGlobalRemove};

// One press: the key's code (xkb's, 8 past the kernel's) and whether Shift goes with it.
struct Stroke {
    xkb_keycode_t code = 0;
    bool shifted = false;
    int pauseMs = 0;  // a pause instead of a key when code is 0
};

std::optional<Stroke> StrokeFor(xkb_keymap* keymap, xkb_keysym_t wanted)
{
    for (xkb_level_index_t level : {0u, 1u})
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &symbols);
            for (int i = 0; i < count; ++i)
                if (symbols[i] == wanted) return Stroke{code, level == 1};
        }
    return std::nullopt;
}

// The items as strokes; nothing when one cannot be typed.
std::optional<std::vector<Stroke>> Plan(xkb_keymap* keymap, int argc, char** argv, int first)
{
    std::vector<Stroke> strokes;
    for (int i = first; i < argc; ++i) {
        const std::string item = argv[i];
        if ((item == "-k" || item == "-s") && i + 1 < argc) {
            const char* value = argv[++i];
            if (item == "-s") {
                strokes.push_back(Stroke{0, false, std::atoi(value)});
                continue;
            }
            xkb_keysym_t symbol = xkb_keysym_from_name(value, XKB_KEYSYM_NO_FLAGS);
            if (symbol == XKB_KEY_NoSymbol) symbol = xkb_keysym_from_name(value, XKB_KEYSYM_CASE_INSENSITIVE);
            std::optional<Stroke> stroke = StrokeFor(keymap, symbol);
            if (!stroke) {
                std::fprintf(stderr, "quirlo-sway-keys: no key for %s\n", value);
                return std::nullopt;
            }
            strokes.push_back(*stroke);
            continue;
        }
        // The text is ASCII in the tests; each byte a character.
        for (unsigned char c : item) {
            std::optional<Stroke> stroke = StrokeFor(keymap, xkb_utf32_to_keysym(c));
            if (!stroke) {
                std::fprintf(stderr, "quirlo-sway-keys: no key for '%c'\n", c);
                return std::nullopt;
            }
            strokes.push_back(*stroke);
        }
    }
    return strokes;
}

// The keymap as the compositor takes it: text in a file of its own, NUL included.
bool SendKeymap(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
{
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text) return false;
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("quirlo-keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (written) zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    if (fd >= 0) close(fd);
    return written;
}

std::uint32_t Milliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Type(wl_display* display, zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap,
          const std::vector<Stroke>& strokes)
{
    const std::uint32_t shift = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    for (const Stroke& stroke : strokes) {
        if (!stroke.code) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stroke.pauseMs));
            continue;
        }
        if (stroke.shifted) zwp_virtual_keyboard_v1_modifiers(keyboard, shift, 0, 0, 0);
        zwp_virtual_keyboard_v1_key(keyboard, Milliseconds(), stroke.code - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, Milliseconds(), stroke.code - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (stroke.shifted) zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
        wl_display_flush(display);
        // Clients read one key at a time, as from a person typing fast.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int leadMs = 250, first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-d") == 0) {
        leadMs = std::atoi(argv[2]);
        first = 3;
    }
    // Let go of on every way out, so that a leak checker finds nothing left.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> owned(
        context ? xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr,
        xkb_keymap_unref);
    xkb_keymap* keymap = owned.get();
    if (!keymap) {
        std::fputs("quirlo-sway-keys: no keymap (xkb-data)\n", stderr);
        return 1;
    }
    std::optional<std::vector<Stroke>> strokes = Plan(keymap, argc, argv, first);
    if (!strokes) return 2;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("quirlo-sway-keys: no compositor\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fputs("quirlo-sway-keys: the compositor has no seat or no virtual keyboards\n", stderr);
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager, globals.seat);
    if (!SendKeymap(keyboard, keymap)) return 1;
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(leadMs));
    Type(display, keyboard, keymap, *strokes);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
