// The about box and the more-info box: which keys open, close and return,
// and the two lines both show. "Mehr..." is command 2, which Escape and
// Close send as well, so in the about box all three open the more-info box.
#include <gtest/gtest.h>

#include <optional>

#include "dialogs/about_dlg.h"
#include "dialogs/more_info_dlg.h"
#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

constexpr const char* kAbout = "Info über Quirlo de Luxe";
constexpr const char* kMoreInfo = "Mehr Info über Quirlo de Luxe";

class CProbedAboutDlg : public CAboutDlg {
public:
    explicit CProbedAboutDlg(HeadlessSession& session) : m_session(session)
    {
        // As the configuration dialog opens it.
        m_strVersion.LoadString(IDS_VERSION);
        m_strEdition.LoadString(IDS_EDITION);
    }

    BOOL OnInitDialog() override
    {
        BOOL bFocusFirst = CAboutDlg::OnInitDialog();
        Probes::Arm(m_hWnd, m_session.Screen().Now());
        return bFocusFirst;
    }

private:
    HeadlessSession& m_session;
};

// What the screen showed at one moment: the active window's caption, or
// nothing when no window was active or the probe never ran (its dialog had
// closed).
struct Look {
    int atMs;
    std::string activeCaption;
};

struct AboutCase {
    std::string name;
    std::string script;
    std::vector<Look> looks;
    int result;
};

void PrintTo(const AboutCase& c, std::ostream* out)
{
    *out << c.name;
}

// Tab moves from "Mehr..." to "OK"; Space presses the focused button.
const std::vector<AboutCase> kCases = {
    {"Escape opens the more-info box, Escape there returns",
     "100 key ESCAPE\n300 key ESCAPE\n500 key TAB\n600 key SPACE\n",
     {{200, kMoreInfo}, {400, kAbout}},
     IDOK},
    {"Enter twice closes both", "100 key RETURN\n300 key RETURN\n", {{200, kMoreInfo}, {400, ""}}, IDOK},
    {"Close opens the more-info box, Close there returns",
     "100 close\n300 close\n500 key TAB\n600 key SPACE\n",
     {{200, kMoreInfo}, {400, kAbout}},
     IDOK},
    {"the Mehr button opens it, its OK closes both",
     "100 key SPACE\n300 key SPACE\n",
     {{200, kMoreInfo}, {400, ""}},
     IDOK},
    {"OK in the about box closes it alone", "100 key TAB\n200 key SPACE\n", {{150, kAbout}, {300, ""}}, IDOK},
    {"Escape there after Enter here returns",
     "100 key RETURN\n300 key ESCAPE\n500 key ESCAPE\n700 key RETURN\n",
     {{200, kMoreInfo}, {400, kAbout}, {600, kMoreInfo}, {800, ""}},
     IDOK},
};

class AboutDialogs : public ConfigDialogFixture, public ::testing::WithParamInterface<AboutCase> {};

}  // namespace

TEST_P(AboutDialogs, KeysAndClose)
{
    const AboutCase& c = GetParam();
    std::vector<Look> seen;
    for (const Look& look : c.looks) {
        seen.push_back(Look{look.atMs, ""});
        std::size_t index = seen.size() - 1;
        Probes::At(look.atMs, [&seen, index] {
            HWND active = GetActiveWindow();
            seen[index].activeCaption = active ? WindowText(active) : "";
        });
    }
    m_session.Script(c.script);
    CProbedAboutDlg dlg(m_session);
    EXPECT_EQ(dlg.DoModal(), c.result);
    for (std::size_t i = 0; i < c.looks.size(); ++i)
        EXPECT_EQ(seen[i].activeCaption, c.looks[i].activeCaption) << "at " << c.looks[i].atMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutDialogs, ::testing::ValuesIn(kCases));

TEST_F(ConfigDialogFixture, BothBoxesShowTheVersionAndEditionLines)
{
    struct Lines {
        std::string version, edition;
    };
    std::optional<Lines> about, moreInfo;
    auto read = [](std::optional<Lines>& lines) {
        HWND active = GetActiveWindow();
        lines = Lines{WindowText(GetDlgItem(active, IDC_VERSION)), WindowText(GetDlgItem(active, IDC_EDITION))};
    };
    Probes::At(50, [&] { read(about); });
    Probes::At(200, [&] { read(moreInfo); });
    m_session.Script("100 key RETURN\n300 key RETURN\n");
    CProbedAboutDlg dlg(m_session);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    for (const std::optional<Lines>& lines : {about, moreInfo}) {
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(lines->version, "Quirlo de Luxe Version 2.00.004");
        EXPECT_EQ(lines->edition, "Version für 16-Bit Windows");
    }
    // Closed with OK, the about box took its texts back.
    EXPECT_EQ(dlg.m_strVersion, "Quirlo de Luxe Version 2.00.004");
}

// "Info..." is the twelfth tab stop after the x speed field, which has the
// focus when the dialog opens.
TEST_F(ConfigDialogFixture, InfoOpensTheAboutBoxOverTheDialogAndReturnsToIt)
{
    ScriptWriter script;
    for (int i = 0; i < 12; ++i)
        script.Line("key TAB");
    script.Line("key SPACE");
    script.At(500, "key RETURN").At(700, "key RETURN").At(900, "key ESCAPE");

    struct State {
        std::string activeCaption;
        bool bConfigEnabled = false;
    };
    std::vector<State> states(3);
    int times[] = {400, 600, 800};
    for (int i = 0; i < 3; ++i) {
        Probes::At(times[i], [this, &states, i] {
            HWND active = GetActiveWindow();
            states[i] = State{active ? WindowText(active) : "", IsWindowEnabled(m_dlg.m_hWnd) != FALSE};
        });
    }
    EXPECT_EQ(Run(script.Text()), IDCANCEL);
    EXPECT_EQ(states[0].activeCaption, kAbout);
    EXPECT_FALSE(states[0].bConfigEnabled);
    EXPECT_EQ(states[1].activeCaption, kMoreInfo);
    EXPECT_FALSE(states[1].bConfigEnabled);
    EXPECT_EQ(states[2].activeCaption, "Konfiguration einstellen");
    EXPECT_TRUE(states[2].bConfigEnabled);
}
