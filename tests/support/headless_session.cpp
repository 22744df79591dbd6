// A USER session on a headless screen for a test, and the recording window class.
#include "tests/support/headless_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/user/session.h"

namespace testing_support {

namespace {

// The one responder shared by all recording windows; it is empty until SetResponder fills it.
Responder& CurrentResponder()
{
    static Responder responder;
    return responder;
}

// The clock for time stamps. It is null outside a session, and messages are then stamped 0.
const backend::headless::HeadlessBackend* s_pScreen = nullptr;

LRESULT RecordingWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before anything answers, so a responder finds its own message already in the list,
    // and messages sent while answering come after it.
    Recorded().push_back(RecordedMessage{hwnd, message, wParam, lParam, s_pScreen ? s_pScreen->Now() : 0});
    // The responder is called by reference. It must not call SetResponder or ClearRecording, which
    // would replace the function while it runs.
    if (Responder& responder = CurrentResponder(); responder) {
        if (std::optional<LRESULT> answer = responder(hwnd, message, wParam, lParam)) return *answer;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

backend::headless::HeadlessOptions ScreenOptions(int width, int height, std::optional<std::uint64_t> durationMs,
                                                 bool keepFrames)
{
    backend::headless::HeadlessOptions options;
    // The sides are cut to 16 bits, so neither may exceed 32767.
    options.screen = SIZE{static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    options.durationMs = durationMs;
    options.bKeepFrames = keepFrames;
    return options;
}

HeadlessSession::HeadlessSession(backend::headless::HeadlessOptions options) : m_backend(std::move(options))
{
    // What was recorded while the session started is cleared below, so a test begins with an empty
    // list and no responder.
    user::StartSession(m_backend, SessionResources());
    s_pScreen = &m_backend;
    ClearRecording();
}

HeadlessSession::~HeadlessSession()
{
    // Comes first, because windows destroyed here may still get messages, and their procedure
    // reads the screen's clock. m_backend itself goes only after this body.
    user::EndSession();
    s_pScreen = nullptr;
    ClearRecording();
}

void HeadlessSession::Script(const std::string& text)
{
    std::string error;
    // A bad script is a non-fatal failure: the test is marked failed but runs on.
    EXPECT_TRUE(m_backend.LoadScript(text, "script", &error)) << error;
}

int HeadlessSession::RunMessageLoop()
{
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, which leaves the exit code in msg.wParam.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

std::vector<RecordedMessage>& Recorded()
{
    static std::vector<RecordedMessage> recorded;
    return recorded;
}

void SetResponder(Responder responder)
{
    CurrentResponder() = std::move(responder);
}

void ClearRecording()
{
    Recorded().clear();
    CurrentResponder() = nullptr;
}

std::vector<RecordedMessage> RecordedOf(std::initializer_list<UINT> messages)
{
    // These are copies, so they outlast a later ClearRecording().
    std::vector<RecordedMessage> found;
    // The result keeps the order of arrival; the order of the given numbers has no effect.
    for (const RecordedMessage& recorded : Recorded())
        if (std::find(messages.begin(), messages.end(), recorded.message) != messages.end()) found.push_back(recorded);
    return found;
}

std::vector<UINT> RecordedMessageNumbers(std::initializer_list<UINT> messages)
{
    std::vector<UINT> numbers;
    for (const RecordedMessage& recorded : RecordedOf(messages))
        numbers.push_back(recorded.message);
    return numbers;
}

LPCSTR RecordingClass(UINT style, HCURSOR cursor, HBRUSH brush)
{
    // A deque does not move its elements when it grows at the end, so pointers returned earlier
    // stay valid. A vector could move the strings and leave them dangling.
    static std::deque<std::string> names;  // the names stay where they are
    char name[96];
    // The attributes make up the name, so equal attributes lead to the same class and different
    // ones never share a class.
    std::snprintf(name, sizeof name, "Recording:%x:%p:%p", static_cast<unsigned>(style), static_cast<void*>(cursor),
                  static_cast<void*>(brush));
    WNDCLASS known;
    // Asks USER itself instead of remembering what was registered, so a class that no longer
    // exists is registered again.
    if (!GetClassInfo(nullptr, name, &known)) {
        WNDCLASS wndClass{};
        wndClass.style = style;
        wndClass.lpfnWndProc = RecordingWndProc;
        wndClass.hCursor = cursor;
        wndClass.hbrBackground = brush;
        wndClass.lpszClassName = name;
        EXPECT_NE(RegisterClass(&wndClass), 0);
    }
    names.emplace_back(name);
    return names.back().c_str();
}

HWND CreateRecordingWindow(int x, int y, int width, int height, DWORD style, DWORD exStyle, HWND parent,
                           UINT classStyle)
{
    return CreateWindowEx(exStyle, RecordingClass(classStyle), "test", style, x, y, width, height, parent, nullptr,
                          nullptr, nullptr);
}

}  // namespace testing_support
