// The framework's entry: the application object's run, its command line,
// its title and profile, and the platform options taken off the front.
#include "platform/afx/app_run.h"

#include <gtest/gtest.h>

#include "platform/afx/afxwin.h"
#include "platform/afx/app_main.h"
#include "platform/backend/headless/headless_backend.h"
#include "tests/support/headless_session.h"
#include "tests/support/temp_dir.h"

namespace {

// An application whose InitInstance the test decides.
class CTestApp : public CWinApp {
public:
    // Copies what the framework has set up before calling here, so a test can compare it once the
    // run is over. The title is copied only when there is one, since m_pszAppName may be null.
    BOOL InitInstance() override
    {
        m_strSeenCmdLine = m_lpCmdLine;
        m_bSawTitle = m_pszAppName != nullptr;
        if (m_pszAppName) m_strSeenTitle = m_pszAppName;
        // The quit message is posted before a loop exists. If m_bRun then lets the loop start,
        // WM_QUIT is already waiting and ends it; -1 posts nothing.
        if (m_nQuitCode >= 0) PostQuitMessage(m_nQuitCode);
        return m_bRun;
    }

    BOOL m_bRun = FALSE;
    int m_nQuitCode = -1;
    CString m_strSeenCmdLine;
    CString m_strSeenTitle;
    bool m_bSawTitle = false;
};

// Members are built in this order: the folder exists before XDG_CONFIG_HOME names it, and both
// outlast m_app. The run functions are not handed m_app; it takes part by being alive.
class Entry : public ::testing::Test {
protected:
    testing_support::TempDir m_config;
    testing_support::ScopedEnv m_env{"XDG_CONFIG_HOME", m_config.path()};
    CTestApp m_app;
};

// The program name goes in before the pointers are taken, because an insert can move the strings
// and leave argv dangling.
int RunMain(std::vector<std::string> words)
{
    words.insert(words.begin(), "quirlo");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    return AfxWinMain(static_cast<int>(argv.size()), argv.data(), testing_support::SessionResources());
}

}  // namespace

TEST_F(Entry, LoopEndsWithTheQuitCode)
{
    backend::headless::HeadlessBackend screen({});
    m_app.m_bRun = TRUE;
    m_app.m_nQuitCode = 42;
    EXPECT_EQ(AfxRunApplication(screen, testing_support::SessionResources(), "/x"), 42);
    EXPECT_EQ(m_app.m_msgCur.message, WM_QUIT);
    // ExitInstance can be asked again after the run and still gives the code of the WM_QUIT left
    // in m_msgCur.
    EXPECT_EQ(m_app.ExitInstance(), 42);
}

// m_bRun stays FALSE, so the result is 0 and not the posted 9.
TEST_F(Entry, NoLoopWhenInitInstanceDeclines)
{
    backend::headless::HeadlessBackend screen({});
    m_app.m_nQuitCode = 9;  // posted, but no loop takes it
    EXPECT_EQ(AfxRunApplication(screen, testing_support::SessionResources(), "/c"), 0);
    EXPECT_EQ(m_app.m_strSeenCmdLine, "/c");
}

TEST_F(Entry, TitleAndProfileComeFromTheModule)
{
    backend::headless::HeadlessBackend screen({});
    AfxRunApplication(screen, testing_support::SessionResources(), "");
    EXPECT_TRUE(m_app.m_bSawTitle);
    EXPECT_EQ(m_app.m_strSeenTitle, "Testprogramm");
    ASSERT_NE(m_app.m_pszProfileName, nullptr);
    EXPECT_EQ(CString(m_app.m_pszProfileName), "afx_tests.INI");
    EXPECT_NE(m_app.m_hInstance, nullptr);
    EXPECT_EQ(m_app.m_hInstance, AfxGetInstanceHandle());
}

TEST_F(Entry, MainTakesThePlatformOptionsOffTheFront)
{
    m_app.m_bRun = TRUE;
    m_app.m_nQuitCode = 5;
    // Both options go together with their values. The application's command line starts at the
    // first other word, /s, and the rest is joined with spaces.
    EXPECT_EQ(RunMain({"-platform", "headless", "-screen", "320x200", "/s", "x"}), 5);
    EXPECT_EQ(m_app.m_strSeenCmdLine, "/s x");
}

TEST_F(Entry, MainRunsOutOfTimeWith124)
{
    m_app.m_bRun = TRUE;  // a loop with nothing to do until the time is up
    // No quit code is set, so the 100 ms duration is what ends the loop.
    EXPECT_EQ(RunMain({"-platform", "headless", "-duration", "100"}), 124);
}

struct MainFailure {
    std::vector<std::string> words;
    int status;
};

// GoogleTest finds this through the namespace of MainFailure and names the failing words with it.
void PrintTo(const MainFailure& c, std::ostream* out)
{
    for (const std::string& word : c.words)
        *out << word << ' ';
}

class MainFailures : public Entry, public ::testing::WithParamInterface<MainFailure> {};

TEST_P(MainFailures, EndBeforeTheApplicationStarts)
{
    m_app.m_bRun = TRUE;
    EXPECT_EQ(RunMain(GetParam().words), GetParam().status);
    // Had InitInstance run, the cases with /s would have left it here.
    EXPECT_EQ(m_app.m_strSeenCmdLine, "") << "InitInstance never ran";
}

// In order: an unknown platform, a size that is not numbers, an option without its value, and a
// script that cannot be opened.
INSTANTIATE_TEST_SUITE_P(Entry, MainFailures,
                         ::testing::Values(MainFailure{.words = {"-platform", "gtk", "/s"}, .status = 2},
                                           MainFailure{.words = {"-screen", "wide", "/s"}, .status = 2},
                                           MainFailure{.words = {"-duration"}, .status = 2},
                                           MainFailure{.words = {"-platform", "headless", "-input",
                                                                 "/nonexistent/script.txt", "/s"},
                                                       .status = 2}));
