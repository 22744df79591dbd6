// The headless backend: a virtual screen, a virtual clock and scripted input,
// with no display. The clock stands still while the program works and jumps
// to the next scripted event or the deadline it is asked to wait for, so a
// minute of the saver runs in milliseconds. Every presented paint can be
// recorded as a PNG of the whole screen, or kept in memory for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/end_signals.h"
#include "platform/backend/headless/damage_check.h"
#include "platform/backend/headless/input_script.h"
#include "platform/backend/headless/screen_image.h"

namespace backend::headless {

// The exit status of a program still running when its time ran out.
constexpr int kTimeOutStatus = 124;

struct HeadlessOptions {
    SIZE screen{640, 480};  // device pixels
    int scale = 1;          // device pixels across and down for one of USER's
    std::optional<std::uint64_t> durationMs;  // none: run until nothing is left to wait for
    std::string recordDir;                    // DIR/frame-00000.png, ... ; empty: none
    bool bKeepFrames = false;                 // keep each presented screen in Frames()
    bool bCheckDamage = false;                // check every present's damage in Damage()
};

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options);

    // Creates the recording folder (when one was asked for); false with a message when it cannot.
    bool PrepareRecording(std::string* error);
    // Replaces the scripted input; false with "SOURCE:LINE: ..." for a bad script.
    bool LoadScript(const std::string& text, const std::string& sourceName, std::string* error);

    // USER's screen: the device's, `scale` times smaller. Scripted positions
    // are device pixels, as a user points at the screen; recorded frames show
    // the device's pixels.
    SIZE ScreenSize() const override { return m_scale.ToUser(m_options.screen); }
    int Scale() const override { return m_scale.n; }
    TopLevelId CreateTopLevel(const TopLevelDesc& desc) override;
    void DestroyTopLevel(TopLevelId id) override;
    void Present(TopLevelId id, std::span<const RECT> damage) override;
    bool NextEvent(Event& event, std::uint64_t timeoutMs) override;
    std::uint64_t Now() const override { return m_now; }
    void SetCursorShape(const CursorShape* shape) override;
    void ShowCursor(bool visible) override { m_bCursorShown = visible; }
    POINT CursorPos() const override { return m_cursor; }
    void SetCursorPos(POINT pt) override { m_cursor = Clamp(pt); }

    // What the screen shows now.
    ScreenImage Composite() const;
    int FrameCount() const { return m_nFrames; }
    const std::vector<ScreenImage>& Frames() const { return m_frames; }
    std::size_t TopLevelCount() const { return m_topLevels.size(); }
    const std::optional<CursorShape>& CursorShapeShown() const { return m_cursorShape; }
    bool IsCursorShown() const { return m_bCursorShown; }
    const DamageCheck& Damage() const { return m_damage; }

private:
    struct TopLevel {
        TopLevelId id;
        TopLevelDesc desc;
    };

    POINT Clamp(POINT pt) const;
    Event Deliver(const ScriptEvent& scripted);
    bool End(Event& event, int status);
    bool RecordFrame();

    HeadlessOptions m_options;
    DisplayScale m_scale;
    std::vector<ScriptEvent> m_script;
    std::size_t m_nNext = 0;
    std::uint64_t m_now = 0;
    std::vector<TopLevel> m_topLevels;  // in creation order
    TopLevelId m_nLastId = 0;
    POINT m_cursor;
    std::optional<CursorShape> m_cursorShape;
    bool m_bCursorShown = true;
    int m_nFrames = 0;
    std::vector<ScreenImage> m_frames;
    DamageCheck m_damage;
    std::optional<int> m_endStatus;  // set once the program is to end
    EndSignals m_signals;            // SIGTERM, SIGINT and SIGHUP end it with status 0
};

// The backend for the command-line options, its script read and its folder made.
std::unique_ptr<HeadlessBackend> OpenHeadlessBackend(const HeadlessOptions& options, const std::string& scriptFile,
                                                     std::string* error);

}  // namespace backend::headless
