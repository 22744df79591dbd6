// The seat's keys through a whole keymap (evdev, pc105, us) as the backend's
// key events, modifiers held as the compositor would report them.
#include "platform/backend/wayland/xkb_keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "platform/virtual_keys.h"
#include "tests/support/skips.h"

namespace {

class XkbKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        m_keymap = m_context ? xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!m_keymap) QUIRLO_SKIP_MISSING("no keymaps here (Debian package xkb-data)");
        m_state = xkb_state_new(m_keymap);
    }

    void TearDown() override
    {
        if (m_state) xkb_state_unref(m_state);
        if (m_keymap) xkb_keymap_unref(m_keymap);
        if (m_context) xkb_context_unref(m_context);
    }

    // The event for the kernel's key code, read before the state takes the
    // key in, as a compositor's modifiers arrive after the key.
    backend::Event Press(std::uint32_t key, bool down)
    {
        const backend::Event event = backend::wayland::KeyEventOf(m_state, key + 8, down);
        xkb_state_update_key(m_state, key + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        return event;
    }

    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
};

TEST_F(XkbKeysTest, GiveTheUnshiftedKeyAndTheModifiersHeld)
{
    const struct {
        std::uint32_t key;
        bool down;
        WORD vk;
        unsigned modifiers;
    } steps[] = {
        {KEY_A, true, 'A', 0},
        {KEY_A, false, 'A', 0},
        {KEY_LEFTSHIFT, true, VK_SHIFT, backend::kModShift},  // a modifier's own press counts it
        {KEY_A, true, 'A', backend::kModShift},
        {KEY_1, true, '1', backend::kModShift},  // the key, not the "!" Shift makes of it
        {KEY_LEFTSHIFT, false, VK_SHIFT, 0},     // its release no longer
        {KEY_LEFTCTRL, true, VK_CONTROL, backend::kModCtrl},
        {KEY_ENTER, true, VK_RETURN, backend::kModCtrl},
        {KEY_LEFTCTRL, false, VK_CONTROL, 0},
        {KEY_LEFTALT, true, VK_MENU, backend::kModAlt},
        {KEY_LEFTALT, false, VK_MENU, 0},
        {KEY_F1, true, VK_F1, 0},
        {KEY_ESC, true, VK_ESCAPE, 0},
    };
    for (const auto& step : steps) {
        const backend::Event event = Press(step.key, step.down);
        EXPECT_EQ(event.kind, backend::EventKind::Key);
        EXPECT_EQ(event.vk, step.vk) << "kernel key " << step.key;
        EXPECT_EQ(event.bDown, step.down) << "kernel key " << step.key;
        EXPECT_EQ(event.modifiers, step.modifiers) << "kernel key " << step.key << (step.down ? " down" : " up");
    }
}

}  // namespace
