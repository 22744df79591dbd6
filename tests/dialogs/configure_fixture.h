// The program's configuration mode run in-process, with its private profile
// in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/saver_app.h"
#include "platform/afx/app_main.h"
#include "platform/afx/app_run.h"
#include "platform/kernel/paths.h"
#include "res/program_resources.h"
#include "tests/dialogs/config_fixture.h"

namespace testing_support {

class ConfigureFixture : public ::testing::Test {
protected:
    // The options file the program uses: its name comes from the module.
    std::string IniPath() const
    {
        return m_dir.path() + "/quirlo/" + CWinApp::ProfileNameFromModule(kernel::ModulePath().c_str()).str();
    }

    void WriteIni(const std::string& text)
    {
        ASSERT_TRUE(kernel::MakeDirectories(m_dir.path() + "/quirlo"));
        WriteFile(IniPath(), text);
    }

    std::vector<std::string> IniLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(IniPath()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Runs the program with "/c" and the script; returns its exit status.
    int RunConfigure(const std::string& script)
    {
        backend::headless::HeadlessBackend screen(DialogScreen());
        std::string error;
        EXPECT_TRUE(screen.LoadScript(script, "script", &error)) << error;
        return AfxRunApplication(screen, ProgramResources(), "/c");
    }

    // Runs the program's entry with these arguments after the program name.
    static int RunMain(std::vector<std::string> words)
    {
        words.insert(words.begin(), "quirlo");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        return AfxWinMain(static_cast<int>(argv.size()), argv.data(), ProgramResources());
    }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    CSaverApp m_app;
};

}  // namespace testing_support
