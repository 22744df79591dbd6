// "OK" with options that cannot be saved: the dialog says so in a message
// box with the reason, stays open, and saves once the cause is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "settings/save_problem.h"
#include "tests/dialogs/config_fixture.h"

using namespace testing_support;
using kernel::ProfileProblem;

namespace {

// One way to make saving fail: spoil sets up the obstacle before the dialog runs, mend removes it
// while the dialog is still open, and problem selects the reason expected in the message box.
struct SaveFailureCase {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    std::function<void(const std::string& path)> mend;
    ProfileProblem problem;
};

const SaveFailureCase kCases[] = {
    {.name = "read-only file",
     .spoil =
         [](const std::string& path) {
             // The file has to exist before its write permission can be taken away. Its 3 differs
             // from the 42 typed later, so a leftover value can't pass for a saved one.
             WriteFile(path, "[Quirlo2]\nx Speed=3\n");
             std::filesystem::permissions(path, std::filesystem::perms(0444));
         },
     .mend = [](const std::string& path) { std::filesystem::permissions(path, std::filesystem::perms(0644)); },
     .problem = ProfileProblem::ReadOnly},
    {.name = "a folder in the file's place",
     .spoil = [](const std::string& path) { std::filesystem::create_directories(path); },
     .mend = [](const std::string& path) { std::filesystem::remove(path); },
     .problem = ProfileProblem::NotAFile},
    {.name = "a FIFO in the file's place",
     .spoil = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
     .mend = [](const std::string& path) { std::filesystem::remove(path); },
     .problem = ProfileProblem::NotAFile},
};

void PrintTo(const SaveFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigSaveFailure : public ConfigDialogFixture, public ::testing::WithParamInterface<SaveFailureCase> {
protected:
    // The fixture points XDG_CONFIG_HOME at m_dir, so the profile lies in the temporary directory
    // and spoiling it touches no real settings.
    std::string IniPath() const { return m_dir / ("quirlo/" + std::string(m_app.m_pszProfileName)); }
};

struct Seen {
    WindowView box;
    bool bDialogOpenAfter = false;
};

}  // namespace

TEST_P(ConfigSaveFailure, ShowsWhyAndStaysOpenUntilTheSaveWorks)
{
    const SaveFailureCase& c = GetParam();
    // The parent folder comes first, because neither a file nor a FIFO can be made in a folder
    // that doesn't exist.
    std::filesystem::create_directories(m_dir / "quirlo");
    c.spoil(IniPath());

    ScriptWriter script;
    script.Replace('x', "42");
    // Keys and probes interleave: OK at 1000, look at the box at 1100, close it at 1200, mend at
    // 1300, OK again at 1400. Mending any earlier than the first OK would leave no failure to
    // show.
    script.At(1000, "key RETURN");  // OK: the save fails
    script.At(1200, "key RETURN");  // closes the message box
    script.At(1400, "key RETURN");  // OK again, after the cause is gone

    Seen seen;
    Probes::At(1100, [&] {
        HWND box = GetActiveWindow();
        // With the dialog itself still active there is no box to view, and seen.box keeps its
        // initial state for the checks below.
        if (box != m_dlg.m_hWnd) seen.box = ViewOf(box);
    });
    Probes::At(1300, [&] {
        seen.bDialogOpenAfter = IsWindow(m_dlg.m_hWnd) && GetActiveWindow() == m_dlg.m_hWnd;
        c.mend(IniPath());
    });

    EXPECT_EQ(Run(script.Text()), IDOK);
    EXPECT_TRUE(seen.box.bOpen) << "a message box was shown";
    EXPECT_EQ(seen.box.caption, "Quirlo de Luxe");
    const std::string message = SaveFailureMessage(c.problem).str();
    EXPECT_NE(std::find(seen.box.texts.begin(), seen.box.texts.end(), message), seen.box.texts.end())
        << "expected the message \"" << message << "\"";
    EXPECT_TRUE(seen.bDialogOpenAfter) << "the dialog stays open for another try";
    // Reads the profile back rather than the dialog's member, which would hold 42 even without a
    // save. A missing entry would give the default 0.
    EXPECT_EQ(m_app.GetProfileInt("Quirlo2", "x Speed", 0), 42u) << "the second OK saved the options";
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigSaveFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });
