// The picture library and the codec libraries behind it stay out of the
// programs' links and out of a saver run that does not need them: the
// dynamic section names no SDL2_image, and the saver with its own pictures
// never loads it, while one showing a picture only the library reads does.
// Nor do the programs link libwayland or xkbcommon, which only the Wayland
// run's own library loads, nor FreeType and fontconfig, which GDI loads for
// the first font (the saver's run draws no text). The launcher users start
// links nothing at all, so nothing is mapped before its first instruction.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::CommandRun;
using testing_support::Quoted;
using testing_support::RunProgram;
using testing_support::TempDir;

constexpr char kPictureLibrary[] = "libSDL2_image";
constexpr const char* kLoadedWhenNeeded[] = {"libwayland-client", "libxkbcommon", "libfreetype", "libfontconfig",
                                             "libpng16", "libjpeg", "libz."};

// The DT_NEEDED entries of a program, as readelf lists them.
std::vector<std::string> NeededLibraries(const std::string& program)
{
    const CommandRun run = RunProgram("readelf", "-d " + Quoted(program));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> needed;
    const std::string marker = "(NEEDED)";
    for (std::size_t at = run.output.find(marker); at != std::string::npos; at = run.output.find(marker, at + 1)) {
        const std::size_t open = run.output.find('[', at);
        const std::size_t close = run.output.find(']', open);
        if (open == std::string::npos || close == std::string::npos) break;
        needed.push_back(run.output.substr(open + 1, close - open - 1));
    }
    return needed;
}

bool Holds(const std::vector<std::string>& names, const std::string& prefix)
{
    for (const std::string& name : names) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

class LinkedLibraries : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (RunProgram("command", "-v readelf").status != 0) QUIRLO_SKIP_MISSING("readelf is missing (binutils)");
    }
};

TEST_P(LinkedLibraries, NameLibcButNoLibraryLoadedWhenNeeded)
{
    const std::vector<std::string> needed = NeededLibraries(GetParam());
    // libc shows that the list was read at all.
    EXPECT_TRUE(Holds(needed, "libc.so.6")) << ::testing::PrintToString(needed);
    EXPECT_FALSE(Holds(needed, kPictureLibrary)) << ::testing::PrintToString(needed);
    for (const char* library : kLoadedWhenNeeded)
        EXPECT_FALSE(Holds(needed, library)) << library << " in " << ::testing::PrintToString(needed);
}

INSTANTIATE_TEST_SUITE_P(Programs, LinkedLibraries, ::testing::Values(QUIRLO_PROGRAM_ITSELF, QUIRLO_CONVERT_PROGRAM),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = std::filesystem::path(info.param).filename();
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// Every start of the saver would map the shared C++ runtime and bind its
// symbols; the program carries the runtime itself, but for the sanitizers'
// builds, whose operator new must be the one every call reaches.
TEST(CxxRuntime, IsInTheProgramButForTheSanitizersBuilds)
{
#ifdef QUIRLO_SHARED_CXX_RUNTIME
    const bool bShared = true;
#else
    const bool bShared = false;
#endif
    const std::vector<std::string> needed = NeededLibraries(QUIRLO_PROGRAM_ITSELF);
    ASSERT_TRUE(Holds(needed, "libc.so.6")) << ::testing::PrintToString(needed);
    EXPECT_EQ(Holds(needed, "libstdc++.so"), bShared) << ::testing::PrintToString(needed);
    EXPECT_EQ(Holds(needed, "libgcc_s.so"), bShared) << ::testing::PrintToString(needed);
}

#ifdef QUIRLO_STATIC_LAUNCHER
TEST(Launcher, IsAStaticPieThatNeedsNoLibraryNorLoader)
{
    if (RunProgram("command", "-v readelf").status != 0) QUIRLO_SKIP_MISSING("readelf is missing (binutils)");
    const CommandRun run = RunProgram("readelf", "-h -l -d " + Quoted(QUIRLO_PROGRAM));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DYN (Position-Independent Executable file)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("INTERP"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("(NEEDED)"), std::string::npos) << run.output;
}
#endif

// A 2 x 2 BMP of 24 bits, rows top-down: our DIB reader leaves it to the library.
std::vector<std::uint8_t> TopDownBmp()
{
    std::vector<std::uint8_t> b{'B', 'M'};
    for (std::uint32_t field : {54u + 16u, 0u, 54u, 40u, 2u, static_cast<std::uint32_t>(-2)})
        testing_support::Put32(b, field);
    testing_support::Put16(b, 1);
    testing_support::Put16(b, 24);
    for (int i = 0; i < 6; ++i)
        testing_support::Put32(b, 0);
    for (int row = 0; row < 2; ++row)
        b.insert(b.end(), {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    return b;
}

// What the dynamic loader tells of a short saver run on the headless screen
// (LD_DEBUG=files names every library it maps, also those opened later).
std::string LoaderReportOfARun(const TempDir& dir, const std::string& pictureOptions,
                               const std::string& frontOptions = "")
{
    const CommandRun run =
        RunProgram("env", "XDG_CONFIG_HOME=" + Quoted(dir / "config") + " LD_DEBUG=files " + Quoted(QUIRLO_PROGRAM) +
                              " -platform headless -duration 300" + frontOptions + " -root" + pictureOptions);
    EXPECT_EQ(run.status, 124) << run.output;  // the run ended at its duration
    return run.output;
}

std::string PictureOptions(const std::filesystem::path& picture)
{
    std::string options;
    for (const char* heading : {"se", "ne", "nw", "sw"})
        options += std::string(" -picture-") + heading + " " + Quoted(picture);
    return options;
}

TEST(PictureLibraryAtRunTime, IsLoadedOnlyForAPictureThatNeedsIt)
{
    TempDir dir;
    const std::string own = LoaderReportOfARun(dir, "");
    EXPECT_NE(own.find("file=libX11.so"), std::string::npos) << "the loader reported nothing:\n" << own;
    EXPECT_EQ(own.find(std::string("file=") + kPictureLibrary), std::string::npos) << own;
    for (const char* library : kLoadedWhenNeeded)
        EXPECT_EQ(own.find(std::string("file=") + library), std::string::npos) << own;

    testing_support::WriteFile(dir / "top-down.bmp", TopDownBmp());
    const std::string needing = LoaderReportOfARun(dir, PictureOptions(dir / "top-down.bmp"));
    EXPECT_NE(needing.find(std::string("file=") + kPictureLibrary), std::string::npos) << needing;
    EXPECT_EQ(needing.find("quirlo: the picture"), std::string::npos) << "the picture was not shown:\n" << needing;
}

// libpng and libjpeg-turbo are mapped only for a picture of theirs, which
// is then shown, and libpng for the frames a run records.
TEST(CodecLibrariesAtRunTime, AreLoadedForTheirPicturesAndTheRecordedFramesOnly)
{
    if (RunProgram("command", "-v convert").status != 0) QUIRLO_SKIP_MISSING("convert is missing (imagemagick)");
    TempDir dir;
    struct Case {
        const char* what;
        const char* picture;  // made by ImageMagick; null for the saver's own
        bool bRecord;
        const char* loaded;
        const char* notLoaded;
    };
    for (const Case& c : {Case{"a PNG picture", "picture.png", false, "libpng16.so", "libjpeg.so"},
                          Case{"a JPEG picture", "picture.jpg", false, "libjpeg.so", "libpng16.so"},
                          Case{"recorded frames", nullptr, true, "libpng16.so", "libjpeg.so"}}) {
        std::string options;
        if (c.picture) {
            ASSERT_EQ(RunProgram("convert", "-size 8x8 xc:orange " + Quoted(dir / c.picture)).status, 0) << c.what;
            options = PictureOptions(dir / c.picture);
        }
        std::filesystem::create_directories(dir / "frames");
        const std::string report =
            LoaderReportOfARun(dir, options, c.bRecord ? " -record " + Quoted(dir / "frames") : "");
        EXPECT_NE(report.find(std::string("file=") + c.loaded), std::string::npos) << c.what << ":\n" << report;
        EXPECT_EQ(report.find(std::string("file=") + c.notLoaded), std::string::npos) << c.what << ":\n" << report;
        EXPECT_EQ(report.find("quirlo: "), std::string::npos) << c.what << " not shown or written:\n" << report;
        if (c.bRecord) EXPECT_TRUE(std::filesystem::exists(dir / "frames/frame-00000.png")) << c.what;
    }
}

}  // namespace
