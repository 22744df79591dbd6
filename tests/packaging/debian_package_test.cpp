// The Debian package cpack makes from the build: what it holds, what it
// depends on, and the files the desktop reads from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"

namespace {

using testing_support::CommandRun;
using testing_support::Quoted;
using testing_support::RunProgram;

// One package for all the tests: cpack takes seconds.
class DebianPackageTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (RunProgram("command", "-v dpkg-deb dpkg-shlibdeps").status != 0) {
            s_problem = "dpkg-deb or dpkg-shlibdeps is missing (Debian packages dpkg and dpkg-dev)";
            return;
        }
        s_dir = new testing_support::TempDir;
        // cpack in the build folder would build the project first, under the
        // feet of the tests running beside this one. The package is made from
        // the install rules and the project's package settings all the same:
        // the build is installed into a folder, and cpack packs that folder.
        const std::string stage = s_dir->path() + "/stage";
        CommandRun installed = RunProgram(
            QUIRLO_CMAKE, "--install " + Quoted(QUIRLO_BUILD_DIR) + " --strip --prefix " + Quoted(stage + "/usr"));
        if (installed.status != 0) {
            s_failure = "cmake --install failed: " + installed.output;
            return;
        }
        const std::string config = s_dir->path() + "/package.cmake";
        testing_support::WriteFile(config, "include(\"" + std::string(QUIRLO_BUILD_DIR) +
                                               "/CPackConfig.cmake\")\n"
                                               "set(CPACK_INSTALL_CMAKE_PROJECTS \"\")\n"
                                               "set(CPACK_INSTALLED_DIRECTORIES \"" +
                                               stage +
                                               ";/\")\n"
                                               "set(CPACK_PACKAGING_INSTALL_PREFIX /)\n");
        CommandRun made =
            RunProgram(QUIRLO_CPACK, "-G DEB --config " + Quoted(config) + " -B " + Quoted(s_dir->path() + "/out"));
        std::error_code none;
        for (const auto& entry : std::filesystem::directory_iterator(s_dir->path() + "/out", none)) {
            std::string name = entry.path().filename();
            if (name.starts_with("quirlo_") && name.ends_with(".deb")) s_package = entry.path();
        }
        if (made.status != 0 || s_package.empty()) s_failure = "cpack made no quirlo_*.deb: " + made.output;
    }

    static void TearDownTestSuite()
    {
        // The pointer is still null when the tools were missing, and deleting null does nothing.
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (!s_problem.empty()) QUIRLO_SKIP_MISSING(s_problem);
        ASSERT_TRUE(s_failure.empty()) << s_failure;
        m_package = s_package;
    }

    // Runs dpkg-deb and returns its output even when it failed. The failure is recorded without
    // ending the test, so the caller's own checks still run on whatever was printed.
    std::string Run(const std::string& arguments)
    {
        CommandRun run = RunProgram("dpkg-deb", arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }

    static inline testing_support::TempDir* s_dir = nullptr;
    static inline std::string s_package;
    static inline std::string s_problem;  // why the tests cannot run here
    static inline std::string s_failure;  // what went wrong making the package
    testing_support::TempDir m_dir;
    std::string m_package;
};

// The options of the hack description, each with its default value (or a
// picture for a file chooser), as the daemon's settings program passes them.
std::string OptionsOfDescription(const std::string& xml, const std::string& picture)
{
    std::string options;
    std::regex number(R"re(<number[^>]*arg="([^"%]*)%"[^>]*default="([^"]*)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), number); it != std::sregex_iterator(); ++it)
        options += " " + (*it)[1].str() + (*it)[2].str();
    std::regex command(R"re(<command arg="([^"]*)"/>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), command); it != std::sregex_iterator(); ++it)
        if ((*it)[1].str() != "-root") options += " " + (*it)[1].str();
    std::regex flag(R"re(arg-(?:un)?set="([^"]*)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), flag); it != std::sregex_iterator(); ++it)
        options += " " + (*it)[1].str();
    std::regex file(R"re(<file[^>]*arg="([^"%]*)%")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), file); it != std::sregex_iterator(); ++it)
        options += " " + (*it)[1].str() + Quoted(picture);
    return options;
}

}  // namespace

TEST_F(DebianPackageTest, HoldsTheProgramPicturesHackDescriptionDesktopEntryAndManPages)
{
    std::string listing = Run("-c " + Quoted(m_package));
    const char* const expected[] = {
        "./usr/bin/quirlo",
        "./usr/bin/quirlo-convert",
        "./usr/share/quirlo/QRLO2_SE.BMP",
        "./usr/share/quirlo/QRLO2_NE.BMP",
        "./usr/share/quirlo/QRLO2_NW.BMP",
        "./usr/share/quirlo/QRLO2_SW.BMP",
        "./usr/share/xscreensaver/config/quirlo.xml",
        "./usr/share/applications/quirlo.desktop",
        "./usr/share/icons/hicolor/32x32/apps/quirlo.png",
        "./usr/share/man/man6/quirlo.6.gz",
        "./usr/share/man/man1/quirlo-convert.1.gz",
        "./usr/share/applications/screensavers/quirlo.desktop",
        "./usr/share/doc/quirlo/copyright",
        "./usr/share/doc/quirlo/changelog.gz",
        "./usr/" QUIRLO_PRIVATE_DIR "/quirlo",
        "./usr/" QUIRLO_PRIVATE_DIR "/libquirlo-desktop.so",
        "./usr/" QUIRLO_PRIVATE_DIR "/libquirlo-wayland.so",
    };
    for (const char* path : expected)
        EXPECT_NE(listing.find(std::string(path) + "\n"), std::string::npos) << path << " is missing:\n" << listing;
    EXPECT_EQ(listing.find("/usr/local"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("_test"), std::string::npos) << "tests are not installed:\n" << listing;
}

// dpkg-shlibdeps finds the linked libraries; the picture library, which the
// program loads itself, is named by the package settings.
TEST_F(DebianPackageTest, DependsOnTheLibrariesTheProgramLinksAndLoads)
{
    std::string control = Run("-I " + Quoted(m_package));
    EXPECT_NE(control.find("Package: quirlo\n"), std::string::npos) << control;
    std::string::size_type depends = control.find("Depends: ");
    ASSERT_NE(depends, std::string::npos) << control;
    std::string line = control.substr(depends, control.find('\n', depends) - depends);
    for (const char* library :
         {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libx11-6", "libwayland-client0", "libxkbcommon0", "libfreetype6",
          "libfontconfig1", "libpng16-16", "libjpeg62-turbo", "libc6"})
        EXPECT_NE(line.find(library), std::string::npos) << library << " missing in " << line;
    EXPECT_NE(control.find("Recommends: fonts-wine\n"), std::string::npos) << control;
}

TEST_F(DebianPackageTest, TheDesktopEntryOpensTheConfigurationWithTheIcon)
{
    ASSERT_EQ(RunProgram("dpkg-deb", "-x " + Quoted(m_package) + " " + Quoted(m_dir / "root")).status, 0);
    std::string entry = testing_support::ReadFile(m_dir / "root/usr/share/applications/quirlo.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=quirlo /c\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=quirlo\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Quirlo de Luxe einstellen\n"), std::string::npos) << entry;

    // A real PNG of the icon resource's 32 x 32 pixels.
    std::string icon = testing_support::ReadFile(m_dir / "root/usr/share/icons/hicolor/32x32/apps/quirlo.png");
    ASSERT_GT(icon.size(), 24u);
    EXPECT_EQ(icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto big32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(icon[at])) << 24) | (std::uint32_t(std::uint8_t(icon[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(icon[at + 2])) << 8) | std::uint32_t(std::uint8_t(icon[at + 3]));
    };
    EXPECT_EQ(big32(16), 32u) << "width";
    EXPECT_EQ(big32(20), 32u) << "height";

    // The hack description names the program's options as its widgets.
    std::string xml = testing_support::ReadFile(m_dir / "root/usr/share/xscreensaver/config/quirlo.xml");
    for (const char* part :
         {"<screensaver name=\"quirlo\"", "<command arg=\"-root\"/>", "arg=\"-speed-x %\"", "arg=\"-speed-y %\"",
          "arg=\"-frame-rate %\"", "arg=\"-clear %\"", "arg-set=\"-trace\"", "arg-unset=\"-no-trace\"",
          "arg-set=\"-rubber\"", "arg-unset=\"-no-rubber\"", "<command arg=\"-no-profile\"/>",
          "type=\"spinbutton\" arg=\"-clear %\"", "<file id=\"picture-se\"", "arg=\"-picture-sw %\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
}

TEST_F(DebianPackageTest, ThePackagedProgramTakesEveryOptionOfTheHackDescription)
{
    ASSERT_EQ(RunProgram("dpkg-deb", "-x " + Quoted(m_package) + " " + Quoted(m_dir / "root")).status, 0);
    std::string xml = testing_support::ReadFile(m_dir / "root/usr/share/xscreensaver/config/quirlo.xml");
    std::string options = OptionsOfDescription(xml, m_dir / "root/usr/share/quirlo/QRLO2_NE.BMP");
    // Guards the run below: if the patterns matched nothing, the program would start without the
    // described options and the test would pass without having tried them.
    ASSERT_NE(options.find("-speed-x 20"), std::string::npos) << options;
    ASSERT_NE(options.find("-picture-sw"), std::string::npos) << options;
    // The headless screen stands in for the daemon's window; a refused option would end it with status 2.
    testing_support::ScopedEnv config("XDG_CONFIG_HOME", m_dir / "config");
    CommandRun run = RunProgram(m_dir / "root/usr/bin/quirlo", "-platform headless -duration 500 -record " +
                                                                   Quoted(m_dir / "frames") + " -root" + options);
    // The status expected from a run ended by its duration is 124. The frame checked next shows
    // that the program got as far as drawing.
    EXPECT_EQ(run.status, 124) << options << "\n" << run.output;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "frames/frame-00001.png")) << options;
}

// The dialog's desktop library is found where the package puts it, from
// the program's own folder.
TEST_F(DebianPackageTest, ThePackagedProgramOpensTheConfigurationDialogOnADisplay)
{
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(800, 600, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    ASSERT_EQ(RunProgram("dpkg-deb", "-x " + Quoted(m_package) + " " + Quoted(m_dir / "root")).status, 0);
    xtest::ChildProcess dialog({m_dir / "root/usr/bin/quirlo", "/c"},
                               {{"DISPLAY", x->DisplayName()}, {"XDG_CONFIG_HOME", m_dir / "config"}},
                               m_dir / "dialog.log");
    ASSERT_TRUE(dialog.Started());
    EXPECT_TRUE(
        xtest::WaitUntil([&] { return x->FindByTitle("Konfiguration einstellen") != 0; }, std::chrono::seconds(10)))
        << testing_support::ReadFile(m_dir / "dialog.log");
}

// Neither errors nor warnings; what --pedantic and --info add is in the README.
TEST_F(DebianPackageTest, LintianFindsNoErrorAndNoWarning)
{
    if (xtest::FindProgram("lintian").empty()) QUIRLO_SKIP_MISSING("lintian is missing (Debian package lintian)");
    CommandRun run = RunProgram("lintian", "--fail-on error,warning " + Quoted(m_package) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(std::regex_search(run.output, std::regex("(^|\n)[EW]: ")), false) << run.output;
}

namespace {

// MATE's screen saver runs a theme only from its own folders, one of them
// /usr/libexec/xscreensaver. This script runs in a mount namespace of its
// own, where a tmpfs over that folder holds "quirlo": a stand-in for the
// package's link that starts the unpacked program, passes the daemon's
// signals on and writes down how it ended. The daemon reads the package's
// entry through XDG_DATA_DIRS and its settings from a schema folder of the
// test's, which chooses the entry and no lock. The script activates the
// saver, waits for the test to have seen the logo, deactivates it and waits
// for the program's end.
constexpr char kMateScript[] = R"sh(
set -u
d=$1 root=$2
mount -t tmpfs tmpfs /usr/libexec/xscreensaver || { echo "cannot mount" > "$d/refused"; exit 0; }
cat > /usr/libexec/xscreensaver/quirlo <<EOS
#!/bin/sh
"$root/usr/bin/quirlo" "\$@" & child=\$!
trap 'kill -TERM \$child' TERM INT HUP
echo "\$@" > "$d/started"
# A trapped signal cuts a wait short with a status above 128 of its own, and
# the child may be gone by the time the trap has run: wait for as long as it
# is there, then once more, which gives its own status however it ended.
while kill -0 \$child 2>/dev/null; do wait \$child; done
wait \$child; status=\$?
echo \$status > "$d/status"
EOS
chmod +x /usr/libexec/xscreensaver/quirlo
export XDG_DATA_DIRS="$root/usr/share:/usr/share" GSETTINGS_SCHEMA_DIR="$d/schemas" XDG_CONFIG_HOME="$d/config"
exec dbus-run-session -- sh -c '
  d=$1
  mate-screensaver --no-daemon > "$d/daemon.log" 2>&1 & daemon=$!
  for i in $(seq 100); do mate-screensaver-command --query > /dev/null 2>&1 && break; sleep 0.1; done
  mate-screensaver-command --activate
  for i in $(seq 200); do [ -e "$d/seen" ] && break; sleep 0.05; done
  mate-screensaver-command --deactivate
  for i in $(seq 100); do [ -e "$d/status" ] && break; sleep 0.05; done
  kill $daemon
' sh "$d"
)sh";

constexpr char kMateSettings[] = R"(
[org.mate.screensaver]
mode='single'
themes=['screensavers-quirlo']
lock-enabled=false
idle-activation-enabled=false
)";

}  // namespace

TEST_F(DebianPackageTest, MatesScreenSaverShowsTheLogoAndEndsItWithStatus0)
{
    for (const char* program :
         {"mate-screensaver", "mate-screensaver-command", "dbus-run-session", "glib-compile-schemas", "unshare"})
        if (xtest::FindProgram(program).empty())
            QUIRLO_SKIP_MISSING(
                program, " is missing (Debian packages mate-screensaver, dbus-daemon, libglib2.0-bin, util-linux)");
    if (!std::filesystem::is_directory("/usr/libexec/xscreensaver"))
        QUIRLO_SKIP_MISSING("/usr/libexec/xscreensaver is missing (Debian package xscreensaver)");
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(640, 480, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    const std::string root = m_dir / "root";
    ASSERT_EQ(RunProgram("dpkg-deb", "-x " + Quoted(m_package) + " " + Quoted(root)).status, 0);

    // The entry names the program as the daemon finds it in its folder.
    const std::string entry = testing_support::ReadFile(root + "/usr/share/applications/screensavers/quirlo.desktop");
    EXPECT_NE(entry.find("\nExec=quirlo -root\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Screensaver;\n"), std::string::npos) << entry;
    EXPECT_EQ(std::filesystem::read_symlink(root + "/usr/libexec/xscreensaver/quirlo"), "../../bin/quirlo");

    const std::string schemas = m_dir / "schemas";
    std::filesystem::create_directories(schemas);
    for (const auto& schema : std::filesystem::directory_iterator("/usr/share/glib-2.0/schemas"))
        if (schema.path().extension() == ".xml") std::filesystem::copy(schema.path(), schemas);
    testing_support::WriteFile(schemas + "/90_quirlo.gschema.override", kMateSettings);
    ASSERT_EQ(RunProgram("glib-compile-schemas", Quoted(schemas)).status, 0);
    testing_support::WriteFile(m_dir / "mate.sh", kMateScript);

    xtest::ChildProcess host({xtest::FindProgram("unshare"), "--mount", "--propagation", "private", "sh",
                              m_dir / "mate.sh", m_dir.path(), root},
                             {{"DISPLAY", x->DisplayName()}}, m_dir / "host.log");
    ASSERT_TRUE(host.Started());
    const bool shown = xtest::WaitUntil(
        [&] { return testing_support::FileExists(m_dir / "refused") || xtest::InkOf(x->Grab()).count > 100; },
        std::chrono::seconds(10));
    if (testing_support::FileExists(m_dir / "refused"))
        QUIRLO_SKIP_UNCURABLE("mounting in a namespace is refused here");
    EXPECT_TRUE(shown) << "no logo on the screen\n"
                       << testing_support::ReadFile(m_dir / "host.log")
                       << testing_support::ReadFile(m_dir / "daemon.log");
    testing_support::WriteFile(m_dir / "seen", "");
    EXPECT_EQ(host.WaitForExit(std::chrono::seconds(15)), 0) << testing_support::ReadFile(m_dir / "host.log");
    EXPECT_EQ(testing_support::ReadFile(m_dir / "started"), "-root\n");
    EXPECT_EQ(testing_support::ReadFile(m_dir / "status"), "0\n") << "how the program ended on deactivation";
}

namespace {

// The processes whose command line starts with `program`, as a locker
// started them.
std::vector<pid_t> ProcessesStartedAs(const std::string& program)
{
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const std::string line = testing_support::ReadFile(entry.path() / "cmdline");
        if (line.compare(0, line.find('\0'), program) == 0 && line.find('\0') == program.size())
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

// The parent of a process, from its stat line (after the name, which may
// hold blanks and parentheses); 0 when it is gone.
pid_t ParentOf(pid_t pid)
{
    const std::string stat = testing_support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    int parent = 0;
    char state = 0;
    return std::sscanf(stat.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

// Whether a process of that name runs below `ancestor`: another test's
// locker may run at the same time.
bool AnyDescendantNamed(pid_t ancestor, const std::string& comm)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (testing_support::ReadFile(entry.path() / "comm") != comm + "\n") continue;
        for (pid_t pid = ParentOf(std::stoi(name)); pid > 1; pid = ParentOf(pid))
            if (pid == ancestor) return true;
    }
    return false;
}

}  // namespace

// The locker starts the packaged program as its saver and, with the reset
// asked for, signals it when its password prompt closes after a key: the
// same process clears the screen and starts its walk again, and the locker
// never sees it end. The trail of one frame a second shows both.
TEST_F(DebianPackageTest, XsecurelocksResetStartsTheWalkAgainInTheSameProcess)
{
    for (const char* program : {"xsecurelock", "xdotool"})
        if (xtest::FindProgram(program).empty())
            QUIRLO_SKIP_MISSING(program, " is missing (Debian packages xsecurelock, xdotool)");
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(640, 480, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    const std::string root = m_dir / "root";
    ASSERT_EQ(RunProgram("dpkg-deb", "-x " + Quoted(m_package) + " " + Quoted(root)).status, 0);
    std::filesystem::create_directories(m_dir / "config/quirlo");
    testing_support::WriteFile(m_dir / "config/quirlo/quirlo.INI", "[Quirlo2]\nPictures=1\nLeaveTrace=1\n");

    const std::string program = root + "/usr/bin/quirlo";
    const std::map<std::string, std::string> env = {{"DISPLAY", x->DisplayName()},
                                                    {"HOME", m_dir.path()},
                                                    {"XDG_CONFIG_HOME", m_dir / "config"},
                                                    {"XSECURELOCK_SAVER", program},
                                                    {"XSECURELOCK_SAVER_RESET_ON_AUTH_CLOSE", "1"},
                                                    {"XSECURELOCK_AUTH_TIMEOUT", "1"}};
    xtest::ChildProcess locker({xtest::FindProgram("xsecurelock")}, env, m_dir / "locker.log");
    ASSERT_TRUE(locker.Started());
    const auto patience = std::chrono::seconds(10);
    xtest::Ink start;
    ASSERT_TRUE(xtest::WaitUntil([&] { return (start = xtest::InkOf(x->Grab())).count > 100; }, patience))
        << testing_support::ReadFile(m_dir / "locker.log");
    const std::vector<pid_t> savers = ProcessesStartedAs(program);
    ASSERT_EQ(savers.size(), 1u) << "one monitor, one saver";
    ASSERT_TRUE(xtest::WaitUntil([&] { return !xtest::InkOf(x->Grab()).SameBox(start); }, patience))
        << "the trail grows";

    ASSERT_TRUE(xtest::RunToEnd({xtest::FindProgram("xdotool"), "key", "a"}, env));
    ASSERT_TRUE(xtest::WaitUntil([&] { return AnyDescendantNamed(locker.Pid(), "auth_x11"); }, patience))
        << "the prompt opens";
    ASSERT_TRUE(xtest::WaitUntil([&] { return !AnyDescendantNamed(locker.Pid(), "auth_x11"); }, patience))
        << "and times out";
    EXPECT_TRUE(xtest::WaitUntil([&] { return xtest::InkOf(x->Grab()).SameBox(start); }, patience))
        << "the start picture alone again";
    EXPECT_EQ(ProcessesStartedAs(program), savers) << testing_support::ReadFile(m_dir / "locker.log");
    EXPECT_EQ(testing_support::ReadFile(m_dir / "locker.log").find("saver child"), std::string::npos)
        << testing_support::ReadFile(m_dir / "locker.log");
    locker.Kill();
    for (pid_t left : ProcessesStartedAs(program)) kill(left, SIGTERM);
}
