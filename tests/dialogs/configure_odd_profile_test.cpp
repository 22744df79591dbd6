// The program with an options file that is no plain file: run mode and
// configuration mode go on instead of hanging, and OK reports that it
// cannot save while what stands there stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/dialogs/configure_fixture.h"

using namespace testing_support;

namespace {

struct OddProfileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::size_t namesInFolder;  // what make() put into the options' folder
};

const OddProfileCase kCases[] = {
    {.name = "FIFO",
     .make = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
     .namesInFolder = 1},
    {.name = "link to a FIFO",
     .make =
         [](const std::string& path) {
             ASSERT_EQ(::mkfifo((path + ".pipe").c_str(), 0644), 0);
             std::filesystem::create_symlink(path + ".pipe", path);
         },
     .namesInFolder = 2},
    {.name = "link to /dev/zero",
     .make = [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     .namesInFolder = 1},
};

void PrintTo(const OddProfileCase& c, std::ostream* out)
{
    *out << c.name;
}

class OddProfile : public ConfigureFixture, public ::testing::WithParamInterface<OddProfileCase> {
protected:
    void SetUp() override
    {
        ::alarm(30);  // a blocking open would hang the run: the alarm ends it instead
        ASSERT_TRUE(kernel::MakeDirectories(m_dir.path() + "/quirlo"));
        GetParam().make(IniPath());
        m_kindBefore = std::filesystem::symlink_status(IniPath()).type();
    }
    void TearDown() override { ::alarm(0); }
    void ExpectLeftAlone() const
    {
        EXPECT_EQ(std::filesystem::symlink_status(IniPath()).type(), m_kindBefore);
        std::size_t names = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path() + "/quirlo"))
            ++names;
        EXPECT_EQ(names, GetParam().namesInFolder) << "no temporary file left";
    }
    std::filesystem::file_type m_kindBefore{};
};

}  // namespace

TEST_P(OddProfile, TheSaverRunsInsteadOfHanging)
{
    EXPECT_EQ(RunMain({"-platform", "headless", "-duration", "500", "/s"}), 124) << "ran until its time was up";
    ExpectLeftAlone();
}

TEST_P(OddProfile, OkCannotSaveAndTheDialogStaysOpen)
{
    // OK shows the message; Return closes it; Escape leaves the dialog that stayed.
    EXPECT_EQ(RunConfigure("200 key RETURN\n400 key RETURN\n600 key ESCAPE\n"), 0);
    ExpectLeftAlone();
    EXPECT_EQ(RunConfigure("200 key RETURN\n"), 124) << "without the second Return the dialog stays open";
    ExpectLeftAlone();
}

INSTANTIATE_TEST_SUITE_P(Cases, OddProfile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });
