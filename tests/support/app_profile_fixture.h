// A test with the framework's application object, whose private profile
// lives in a configuration folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/afx/winapp.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class AppProfileTest : public ::testing::Test {
protected:
    AppProfileTest() { m_app.SetCurrentHandles(); }
    // The folder the profile's bare name is found in.
    std::string Folder() const { return m_config / "quirlo"; }
    std::string IniPath() const { return Folder() + "/" + m_app.m_pszProfileName; }
    void WriteIni(const std::string& text)
    {
        std::filesystem::create_directories(Folder());
        WriteFile(IniPath(), text);
    }

    TempDir m_config;
    ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_config.path()};
    CWinApp m_app;
};

}  // namespace testing_support
