/*
 * Runs test callbacks inside a modal dialog's message loop and reads window contents for them. At
 * queues a callback, Arm turns the queue into timers on a window, and RunProbe runs each callback
 * once. Queue, armed table and counter are shared by the whole process, so a probe queued after
 * Arm waits for the next Arm.
 */
#include "tests/dialogs/dialog_probe.h"

#include <map>

#include "platform/user/window_record.h"

namespace testing_support {

namespace {

struct Scheduled {
    std::uint64_t atMs;
    std::function<void()> probe;
};

std::vector<Scheduled>& Schedule()
{
    static std::vector<Scheduled> schedule;
    return schedule;
}

std::map<UINT, std::function<void()>>& Armed()
{
    static std::map<UINT, std::function<void()>> armed;
    return armed;
}

int s_nRun = 0;
UINT s_nNextId = 0x7000;  // timer ids of their own, away from any the program uses

void RunProbe(HWND hWnd, UINT, UINT id, DWORD)
{
    // Timers repeat until killed, so this comes first; a probe may open a modal loop in which the
    // timer would fire again.
    KillTimer(hWnd, id);
    auto found = Armed().find(id);
    if (found == Armed().end()) return;
    // Taken out of the table before it runs, because the probe itself may arm or clear probes and
    // so change the table.
    std::function<void()> probe = std::move(found->second);
    Armed().erase(found);
    ++s_nRun;
    probe();
}

}  // namespace

void Probes::At(std::uint64_t atMs, std::function<void()> probe)
{
    Schedule().push_back(Scheduled{atMs, std::move(probe)});
}

void Probes::Arm(HWND hWnd, std::uint64_t nowMs)
{
    for (Scheduled& scheduled : Schedule()) {
        UINT id = s_nNextId++;
        // The times are unsigned, so an overdue probe gets 0 instead of a wrapped, huge delay.
        UINT delay = static_cast<UINT>(scheduled.atMs > nowMs ? scheduled.atMs - nowMs : 0);
        Armed()[id] = std::move(scheduled.probe);
        SetTimer(hWnd, id, delay, RunProbe);
    }
    Schedule().clear();
}

void Probes::Clear()
{
    Schedule().clear();
    Armed().clear();
    s_nRun = 0;
}

int Probes::RunCount()
{
    return s_nRun;
}

std::string WindowText(HWND hWnd)
{
    // One extra place for the terminating null, which the resize below cuts off again.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(hWnd)) + 1, '\0');
    int length = GetWindowText(hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

std::vector<std::string> ControlTexts(HWND hWnd)
{
    std::vector<std::string> texts;
    // USER's own record holds the children; the program never needs to walk them.
    if (const user::WindowRecord* record = user::LookUpWindow(hWnd))
        for (HWND child : record->children)
            texts.push_back(WindowText(child));
    return texts;
}

Selection EditSelection(HWND hWndEdit)
{
    // Both ends come packed in one value, start in the low word: 0x00050002 is a selection from 2
    // to 5.
    DWORD range = static_cast<DWORD>(SendMessage(hWndEdit, EM_GETSEL, 0, 0));
    return Selection{LOWORD(range), HIWORD(range)};
}

WindowView ViewOf(HWND hWnd)
{
    WindowView view;
    if (!hWnd || !IsWindow(hWnd)) return view;
    view.bOpen = true;
    view.caption = WindowText(hWnd);
    view.texts = ControlTexts(hWnd);
    return view;
}

}  // namespace testing_support
