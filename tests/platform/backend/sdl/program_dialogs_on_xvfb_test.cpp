// The configuration dialog and its about boxes as a user opens and closes
// them: the built program with "/c" on a virtual X display without a window
// manager, driven with xdotool.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/send_event_record.h"
#include "tests/support/x11/xvfb_session.h"

namespace {

using xtest::ChildProcess;
using xtest::XvfbSession;

constexpr auto kPatience = std::chrono::seconds(5);
constexpr char kConfigTitle[] = "Konfiguration einstellen";
constexpr char kAboutTitle[] = "Info über Quirlo de Luxe";
constexpr char kMoreTitle[] = "Mehr Info über Quirlo de Luxe";

// The "Info..." button's middle in the configuration dialog's template,
// in dialog units of its 203 x 246.
constexpr int kInfoX = 158, kInfoY = 66;
constexpr int kConfigWidth = 203, kConfigHeight = 246;

std::string Hex(unsigned long value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

class ProgramDialogsOnXvfbTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        m_x = XvfbSession::Start(1024, 768, &why);
        if (!m_x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
        if (xtest::FindProgram("xdotool").empty())
            QUIRLO_SKIP_MISSING("xdotool is not installed (Debian package xdotool)");
    }

    ::testing::AssertionResult Comes(const char* title, bool shown = true) const
    {
        if (xtest::WaitUntil([&] { return (m_x->FindByTitle(title) != 0) == shown; }, kPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << '"' << title << '"' << (shown ? " never came" : " never went");
    }
    ::testing::AssertionResult Goes(const char* title) const { return Comes(title, false); }

    // Types the key once the window has the keyboard.
    ::testing::AssertionResult Type(const char* title, const char* key) const
    {
        if (!xtest::WaitUntil(
                [&] {
                    const xtest::XWindow window = m_x->FindByTitle(title);
                    return window && m_x->FocusWindow() == window;
                },
                kPatience))
            return ::testing::AssertionFailure() << '"' << title << "\" never got the keyboard";
        if (!m_x->Xdotool({"key", key})) return ::testing::AssertionFailure() << "xdotool failed";
        return ::testing::AssertionSuccess();
    }

    // Clicks "Info..." where the server shows it, whatever the font's size.
    bool ClickInfo() const
    {
        xtest::Geometry dialog = m_x->GeometryOf(m_x->FindByTitle(kConfigTitle));
        const int x = dialog.x + dialog.width * kInfoX / kConfigWidth;
        const int y = dialog.y + dialog.height * kInfoY / kConfigHeight;
        return m_x->Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }

    std::unique_ptr<XvfbSession> m_x;
    testing_support::TempDir m_config;
};

// Each key that closes a box arrives while the program waits for input. The
// wait must not answer it by sending anything to one of its windows: sent
// over another connection, the event can reach the server after the window
// is gone, which ends the program with a BadWindow error.
TEST_F(ProgramDialogsOnXvfbTest, ClosingTheAboutBoxesByKeySendsNothingToTheirWindowsAndEndsWithStatusZero)
{
    std::string why;
    std::unique_ptr<xtest::SendEventRecord> record = xtest::SendEventRecord::Start(m_x->DisplayName(), &why);
    if (!record) QUIRLO_SKIP_MISSING(why);
    ChildProcess dialog({QUIRLO_PROGRAM, "/c"},
                        {{"DISPLAY", m_x->DisplayName()}, {"XDG_CONFIG_HOME", m_config.path()}, {"SDL_VIDEODRIVER", ""}},
                        m_config / "dialog.log");
    ASSERT_TRUE(dialog.Started());
    // Enter on "Mehr..." opens the more-info box, and so does Escape; Escape
    // there closes that one alone, Enter both.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(Comes(kConfigTitle)) << testing_support::ReadFile(m_config / "dialog.log");
        ASSERT_TRUE(ClickInfo());
        ASSERT_TRUE(Comes(kAboutTitle));
        ASSERT_TRUE(Type(kAboutTitle, "Return"));
        ASSERT_TRUE(Comes(kMoreTitle));
        ASSERT_TRUE(Type(kMoreTitle, "Escape"));
        ASSERT_TRUE(Goes(kMoreTitle));
        ASSERT_TRUE(Type(kAboutTitle, "Escape"));
        ASSERT_TRUE(Comes(kMoreTitle));
        ASSERT_TRUE(Type(kMoreTitle, "Return"));
        ASSERT_TRUE(Goes(kMoreTitle));
        ASSERT_TRUE(Goes(kAboutTitle));
    }
    ASSERT_TRUE(Type(kConfigTitle, "Escape"));
    EXPECT_EQ(dialog.WaitForExit(kPatience), 0) << testing_support::ReadFile(m_config / "dialog.log");
    EXPECT_EQ(testing_support::ReadFile(m_config / "dialog.log"), "");

    // Without a window manager the program's messages are for the root
    // window alone (the states and activations it asks a manager for).
    std::string strays;
    for (const xtest::SendEventRecord::Sent& sent : record->Finish())
        if (sent.destination != record->Root())
            strays += " type " + std::to_string(sent.eventType) + " to " + Hex(sent.destination) + ";";
    EXPECT_EQ(strays, "") << "events sent to windows other than the root";
}

}  // namespace
