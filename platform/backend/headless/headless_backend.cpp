// The headless backend's clock, events, surfaces and recorded frames.
#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace backend::headless {

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : m_options(std::move(options)), m_scale{std::clamp(m_options.scale, kMinScale, kMaxScale)}
{
    // The cursor starts in the middle of the screen, where a desktop leaves it.
    const SIZE screen = ScreenSize();
    m_cursor = POINT{static_cast<std::int16_t>(screen.cx / 2), static_cast<std::int16_t>(screen.cy / 2)};
}

bool HeadlessBackend::PrepareRecording(std::string* error)
{
    if (m_options.recordDir.empty()) return true;
    std::error_code failure;
    std::filesystem::create_directories(m_options.recordDir, failure);
    // The folder's presence afterwards decides, because create_directories also returns false for
    // a folder that already existed.
    if (!std::filesystem::is_directory(m_options.recordDir, failure)) {
        *error = "cannot make the recording folder " + m_options.recordDir;
        return false;
    }
    return true;
}

bool HeadlessBackend::LoadScript(const std::string& text, const std::string& sourceName, std::string* error)
{
    // Parsed into a local list, so a script that fails to parse leaves the current one and its
    // position untouched.
    std::vector<ScriptEvent> script;
    if (!ParseInputScript(text, sourceName, &script, error)) return false;
    m_script = std::move(script);
    m_nNext = 0;
    return true;
}

TopLevelId HeadlessBackend::CreateTopLevel(const TopLevelDesc& desc)
{
    // Ids count up and are not reused; stopping at the largest value keeps the counter from
    // wrapping to 0, which means failure.
    if (m_nLastId == UINT32_MAX) return 0;
    m_topLevels.push_back(TopLevel{++m_nLastId, desc});
    if (m_options.bCheckDamage) m_damage.Track(m_nLastId, desc.pixels);
    return m_nLastId;
}

void HeadlessBackend::DestroyTopLevel(TopLevelId id)
{
    std::erase_if(m_topLevels, [id](const TopLevel& top) { return top.id == id; });
    m_damage.Forget(id);
}

void HeadlessBackend::Present(TopLevelId id, std::span<const RECT> damage)
{
    if (m_options.bCheckDamage) m_damage.Present(id, damage);
    // The whole screen is recorded: a frame shows every window, not only the one painted.
    ++m_nFrames;
    if (m_options.recordDir.empty() && !m_options.bKeepFrames) return;
    // A failed write cannot be returned from here, so it is kept as end status 1 and the next
    // NextEvent reports the End. A status set earlier stays.
    if (!RecordFrame() && !m_endStatus) m_endStatus = 1;
}

bool HeadlessBackend::RecordFrame()
{
    ScreenImage screen = Composite();
    if (!m_options.recordDir.empty()) {
        char name[32];
        // Present has already counted this frame, so the first file is frame-00000.png.
        std::snprintf(name, sizeof name, "frame-%05d.png", m_nFrames - 1);
        std::string path = (std::filesystem::path(m_options.recordDir) / name).string();
        if (!WriteScreenPng(screen, path)) {
            std::fprintf(stderr, "quirlo: cannot write %s\n", path.c_str());
            return false;
        }
    }
    if (m_options.bKeepFrames) m_frames.push_back(std::move(screen));
    return true;
}

ScreenImage HeadlessBackend::Composite() const
{
    // Top-most windows stay above the others; otherwise the newer window is on top.
    std::vector<const TopLevelDesc*> order;
    for (bool topmost : {false, true})
        for (const TopLevel& top : m_topLevels)
            if (top.desc.bTopmost == topmost) order.push_back(&top.desc);
    return Magnify(CompositeScreen(ScreenSize(), order), m_scale.n, m_options.screen);
}

void HeadlessBackend::SetCursorShape(const CursorShape* shape)
{
    if (shape)
        m_cursorShape = *shape;
    else
        m_cursorShape.reset();
}

POINT HeadlessBackend::Clamp(POINT pt) const
{
    const SIZE screen = ScreenSize();
    return POINT{static_cast<std::int16_t>(std::clamp<int>(pt.x, 0, screen.cx - 1)),
                 static_cast<std::int16_t>(std::clamp<int>(pt.y, 0, screen.cy - 1))};
}

Event HeadlessBackend::Deliver(const ScriptEvent& scripted)
{
    Event event = scripted.event;
    if (event.kind == EventKind::MouseMove) {
        m_cursor = Clamp(m_scale.ToUser(event.pt));
        event.pt = m_cursor;
    } else if (event.kind == EventKind::MouseButton) {
        event.pt = m_cursor;
    }
    return event;
}

bool HeadlessBackend::End(Event& event, int status)
{
    // The first status wins, so every later call repeats the same exit code.
    if (!m_endStatus) m_endStatus = status;
    event = Event{};
    event.kind = EventKind::End;
    event.exitCode = *m_endStatus;
    return true;
}

bool HeadlessBackend::NextEvent(Event& event, std::uint64_t timeoutMs)
{
    if (!m_endStatus && m_signals.Arrived()) m_endStatus = 0;
    if (m_endStatus) return End(event, *m_endStatus);

    std::optional<std::uint64_t> deadline;
    if (timeoutMs != kWaitForever) deadline = m_now + timeoutMs;
    std::optional<std::uint64_t> wakeUp = deadline;
    bool scripted = m_nNext < m_script.size() && (!deadline || m_script[m_nNext].time <= *deadline);
    if (scripted) wakeUp = std::max(m_now, m_script[m_nNext].time);

    if (!wakeUp) {
        // Nothing will ever happen again: waiting would never end.
        if (!m_options.durationMs) std::fprintf(stderr, "quirlo: headless: nothing left to wait for\n");
        if (m_options.durationMs) m_now = std::max(m_now, *m_options.durationMs);
        return End(event, kTimeOutStatus);
    }
    if (m_options.durationMs && *wakeUp > *m_options.durationMs) {
        m_now = std::max(m_now, *m_options.durationMs);
        return End(event, kTimeOutStatus);
    }
    m_now = *wakeUp;
    if (!scripted) return false;
    event = Deliver(m_script[m_nNext++]);
    return true;
}

std::unique_ptr<HeadlessBackend> OpenHeadlessBackend(const HeadlessOptions& options, const std::string& scriptFile,
                                                     std::string* error)
{
    auto backend = std::make_unique<HeadlessBackend>(options);
    // On failure the backend is destroyed on return and the caller gets null, with the message in
    // error.
    if (!backend->PrepareRecording(error)) return nullptr;
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            *error = "cannot read the input script " + scriptFile;
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!backend->LoadScript(text.str(), scriptFile, error)) return nullptr;
    }
    return backend;
}

}  // namespace backend::headless
