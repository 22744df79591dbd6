// The program run as a user runs it, headless and recording: a picture of
// each library format named in the options shows in the first recorded
// frame as ImageMagick reads the file, and a missing one is told on the
// standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/picture_samples.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using testing_support::PictureSample;
using testing_support::Quoted;
using testing_support::TempDir;

namespace {

// Throws on an unknown name, so a misspelled entry in the list below fails its test and is not
// passed over. The result refers into the sample list itself.
const PictureSample& Sample(const std::string& name)
{
    for (const PictureSample& sample : testing_support::PictureSamples())
        if (name == sample.name) return sample;
    throw std::invalid_argument(name);
}

// Needs no SaverFixture: the saver runs as a process of its own and is judged by its exit status,
// its standard error and its frames.
class SaverRecording : public ::testing::TestWithParam<const char*> {};

TEST_P(SaverRecording, TheFirstFrameShowsThePicture)
{
    if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick and netpbm are not installed");
    TempDir dir;
    const PictureSample& sample = Sample(GetParam());
    const auto path = testing_support::MakePictureSample(dir.path(), sample);
    ASSERT_TRUE(path);
    const auto reference = testing_support::ReferencePicture(*path);
    ASSERT_TRUE(reference);

    std::filesystem::create_directories(dir / "config/quirlo");
    testing_support::WriteFile(dir / "config/quirlo/quirlo.INI",
                               "[Quirlo2]\nPixSE=" + *path + "\nPixNE=" + (dir / "missing.png") + "\n");
    const std::string command = "cd " + Quoted(dir.path()) + " && XDG_CONFIG_HOME=" + Quoted(dir / "config") + " " +
                                Quoted(QUIRLO_PROGRAM) + " -platform headless -screen 320x240 -duration 3000 -record " +
                                Quoted(dir / "frames") + " /s 2>" + Quoted(dir / "stderr.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124) << "ended by the duration";
    EXPECT_EQ(testing_support::ReadFile(dir / "stderr.txt"),
              "quirlo: the picture " + (dir / "missing.png") + " cannot be shown: the file does not exist\n");

    const auto frame = testing_support::ReferencePicture(dir / "frames/frame-00000.png");
    ASSERT_TRUE(frame) << "no first frame";
    testing_support::RgbPicture corner{reference->width, reference->height, {}};
    for (int y = 0; y < reference->height; ++y)
        for (int x = 0; x < reference->width; ++x)
            corner.pixels.push_back(frame->At(x, y));
    EXPECT_EQ(testing_support::PictureDifference(*reference, corner, sample.tolerance), "");
}

// Each entry must be the name of a sample in PictureSamples().
INSTANTIATE_TEST_SUITE_P(Samples, SaverRecording,
                         ::testing::Values("BmpV5Header", "BmpRle4", "Pcx24BitsNetpbm", "PngRgbAlpha", "Jpeg"));

}  // namespace
