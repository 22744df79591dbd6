// Looking into modal dialogs while they run. A dialog's modal loop owns the
// program until it ends, so a test schedules probes: callbacks at virtual
// times, run by one-shot timers of a window of the dialog, in between the
// scripted input. A probe reads what the screen shows: the active window, its
// caption, its controls' texts, the focus and an edit field's selection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/dialog.h"

namespace testing_support {

class Probes {
public:
    // A callback to run when the virtual clock reaches atMs.
    static void At(std::uint64_t atMs, std::function<void()> probe);
    // Starts the timers of the scheduled probes on the window; nowMs is the
    // clock's time. Probes due already run at the next chance.
    static void Arm(HWND hWnd, std::uint64_t nowMs);
    // Forgets every probe (a test's leftovers never reach the next test).
    static void Clear();
    // How many probes have run since the last Clear.
    static int RunCount();
};

// The text of a window (a control's text, a top-level's caption), UTF-8.
std::string WindowText(HWND hWnd);
// The texts of a window's controls (in no particular order).
std::vector<std::string> ControlTexts(HWND hWnd);
// The selection of an edit field: first and one past the last character.
struct Selection {
    int start = -1;
    int end = -1;
    friend bool operator==(const Selection&, const Selection&) = default;
};
Selection EditSelection(HWND hWndEdit);

// What a probe saw of a dialog or message box.
struct WindowView {
    bool bOpen = false;
    std::string caption;
    std::vector<std::string> texts;
};
WindowView ViewOf(HWND hWnd);

}  // namespace testing_support
