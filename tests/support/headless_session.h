// Test helpers for everything that runs on windows: a USER session on a
// headless screen for the length of a test, and a window class whose
// procedure records the messages it gets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/resource_types.h"
#include "platform/user/user.h"

namespace testing_support {

// The module resources every session of this test program starts with. Each
// test program links the one it runs on: the program's own tables
// (program_session_resources.cpp) or, for the platform's tests, a fixture
// compiled from a script of their own, so those run without the program.
const ResourceTable& SessionResources();

backend::headless::HeadlessOptions ScreenOptions(int width = 640, int height = 480,
                                                 std::optional<std::uint64_t> durationMs = std::nullopt,
                                                 bool keepFrames = false);

// A session on a headless screen; its windows are destroyed when it goes.
class HeadlessSession {
public:
    explicit HeadlessSession(backend::headless::HeadlessOptions options = ScreenOptions());
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    backend::headless::HeadlessBackend& Screen() { return m_backend; }
    // Loads the input script; a script that does not parse fails the test.
    void Script(const std::string& text);
    // Takes and dispatches messages until WM_QUIT; returns its code.
    int RunMessageLoop();

private:
    backend::headless::HeadlessBackend m_backend;
};

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::uint64_t time;  // the virtual clock when it arrived
};

// The messages of every recording window since the last ClearRecording(),
// and the test's answers: a responder that returns a value answers the
// message itself; otherwise DefWindowProc does.
std::vector<RecordedMessage>& Recorded();
using Responder = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
void SetResponder(Responder responder);
void ClearRecording();  // also removes the responder

// The messages with these numbers, in order.
std::vector<RecordedMessage> RecordedOf(std::initializer_list<UINT> messages);
std::vector<UINT> RecordedMessageNumbers(std::initializer_list<UINT> messages);

// A recording class with these attributes (registered on first use).
LPCSTR RecordingClass(UINT style = 0, HCURSOR cursor = nullptr, HBRUSH brush = nullptr);
HWND CreateRecordingWindow(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0,
                           HWND parent = nullptr, UINT classStyle = 0);

}  // namespace testing_support
