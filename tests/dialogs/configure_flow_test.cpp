// What a user does, end to end through the program's entry: "/c", a new
// speed and "Gummiecken" ticked, OK; then "/s" runs with those options, as
// the recorded frames show.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <optional>

#include "saver/motion.h"
#include "tests/dialogs/configure_fixture.h"
#include "tests/saver/bmp_fixture.h"

using namespace testing_support;

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kPictureSide = 16;
constexpr std::uint32_t kHeadingColor[kHeadingCount] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

std::optional<Frame> ReadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
    Frame frame{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        frame.pixels.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
    return frame;
}

// Where the picture of a heading is drawn: its top-left and its color.
struct Sighting {
    int x = 0;
    int y = 0;
    std::uint32_t color = 0;
};

void PrintTo(const Sighting& s, std::ostream* out)
{
    *out << "(" << s.x << ", " << s.y << ") color " << s.color;
}

// The whole picture is on the frame there. Without trace the saver may leave
// the last picture of another heading behind for a while, so only the place
// the picture must be is looked at.
bool ShowsPicture(const Frame& frame, const Sighting& at)
{
    for (int y = at.y; y < at.y + kPictureSide; ++y)
        for (int x = at.x; x < at.x + kPictureSide; ++x)
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height ||
                frame.pixels[static_cast<std::size_t>(y) * frame.width + x] != at.color)
                return false;
    return true;
}

// The places the saver must show with these options, from its first paint on.
std::vector<Sighting> ExpectedPath(std::int16_t speedX, std::int16_t speedY, BOOL bRubber, int ticks)
{
    MotionState state;
    state.m_nSpeedX = speedX;
    state.m_nSpeedY = speedY;
    state.m_sizePicture = SIZE{kPictureSide, kPictureSide};
    state.m_rcClient = RECT{0, 0, kScreenWidth, kScreenHeight};
    state.m_nFramesPerSecond = 16;
    state.m_bRubberCorners = bRubber;
    std::vector<Sighting> path = {{0, 0, kHeadingColor[GetHeading(speedX, speedY)]}};
    for (int tick = 0; tick < ticks; ++tick) {
        RunMotionTick(state);
        path.push_back(
            Sighting{state.m_ptPos.x, state.m_ptPos.y, kHeadingColor[GetHeading(state.m_nSpeedX, state.m_nSpeedY)]});
    }
    return path;
}

class UserFlow : public ConfigureFixture {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "pictures");
        const char* names[kHeadingCount] = {"QRLO2_SE.BMP", "QRLO2_NE.BMP", "QRLO2_NW.BMP", "QRLO2_SW.BMP"};
        for (int heading = 0; heading < kHeadingCount; ++heading)
            WriteSolidBmp(m_dir / ("pictures/" + std::string(names[heading])), kPictureSide, kPictureSide,
                          kHeadingColor[heading]);
        // The saver finds the pictures by their bare names in the current directory.
        m_cwd.emplace(m_dir / "pictures");
    }

    // The recorded frames in order: one for the first paint and one for the
    // paint of each tick after it.
    std::vector<Frame> RecordedFrames(const std::string& folder)
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        std::vector<Frame> frames;
        for (const std::string& file : files) {
            std::optional<Frame> frame = ReadPng(file);
            EXPECT_TRUE(frame.has_value()) << file;
            if (frame) frames.push_back(std::move(*frame));
        }
        return frames;
    }

    std::optional<ScopedCurrentDir> m_cwd;
};

}  // namespace

TEST_F(UserFlow, ConfigureThenRunWithTheNewOptions)
{
    ScriptWriter script;
    script.Replace('X', "30").Line("key alt+G").Line("key RETURN");
    WriteFile(m_dir / "configure.txt", script.Text());
    EXPECT_EQ(RunMain({"-platform", "headless", "-input", m_dir / "configure.txt", "/c"}), 0);

    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Quirlo2]", "x Speed=30", "y Speed=10", "Pictures=16", "Delete=0",
                                                    "LeaveTrace=0", "Rubber=1", "PixSE=QRLO2_SE.BMP",
                                                    "PixNE=QRLO2_NE.BMP", "PixNW=QRLO2_NW.BMP", "PixSW=QRLO2_SW.BMP"}));

    const std::string frames = m_dir / "frames";
    EXPECT_EQ(RunMain({"-platform", "headless", "-screen", "640x480", "-duration", "3000", "-record", frames, "/s"}),
              124);
    std::vector<Frame> recorded = RecordedFrames(frames);
    // 16 frames a second for 3 seconds: far past the first bounce at the right edge.
    ASSERT_GE(recorded.size(), 40u);
    std::vector<Sighting> path = ExpectedPath(30, 10, TRUE, static_cast<int>(recorded.size()) - 1);
    for (std::size_t i = 0; i < recorded.size(); ++i)
        EXPECT_TRUE(ShowsPicture(recorded[i], path[i]))
            << "frame " << i << " should show " << ::testing::PrintToString(path[i]);
    // The frames tell the new options from the old: the first step is 30, not
    // 20, and at the right edge the picture stops flush, which plain bouncing
    // never does.
    EXPECT_FALSE(ShowsPicture(recorded[1], ExpectedPath(20, 10, TRUE, 1)[1]));
    auto flush =
        std::find_if(path.begin(), path.end(), [](const Sighting& s) { return s.x == kScreenWidth - kPictureSide; });
    ASSERT_NE(flush, path.end()) << "the run reaches the right edge";
    std::size_t atEdge = static_cast<std::size_t>(flush - path.begin());
    EXPECT_FALSE(ShowsPicture(recorded[atEdge], ExpectedPath(30, 10, FALSE, static_cast<int>(atEdge))[atEdge]));
}
