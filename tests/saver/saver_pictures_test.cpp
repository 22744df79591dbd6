// The saver's pictures of every format: each sample shown on the headless
// screen as ImageMagick reads it, one file named for several headings read
// once, and one line on the standard error for a picture that cannot be
// shown, once per file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/formats/pcd_fixture.h"
#include "tests/saver/saver_fixture.h"
#include "tests/support/picture_samples.h"
#include "tests/support/skips.h"

using testing_support::PictureSample;
using testing_support::RgbPicture;
using testing_support::SaverFixture;
using testing_support::WriteSolidBmp;

namespace {

// What the process writes to its standard error meanwhile.
class CapturedStderr {
public:
    // Works on descriptor 2 itself, not on the stream, so it catches whatever writes there, C++
    // streams and libraries included. The original is kept as a duplicate for Restore.
    explicit CapturedStderr(const std::string& file) : m_file(file)
    {
        // Text still buffered from before belongs to the real standard error and must leave before
        // the switch.
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    // Gives the standard error back also when a failed ASSERT leaves the test before Text is
    // called.
    ~CapturedStderr() { Restore(); }
    // A copy would hold the same saved descriptor and close it a second time.
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Ends the capture, so it must be called after the last paint whose output matters.
    std::string Text()
    {
        Restore();
        return testing_support::ReadFile(m_file);
    }

private:
    void Restore()
    {
        // Text and the destructor both come here; the second call finds -1 and does nothing.
        if (m_saved < 0) return;
        // Flushed while descriptor 2 is still the file, so that buffered text lands in the
        // capture.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    std::string m_file;
    int m_saved = -1;
};

// The screen's part at the top-left corner, as large as `like`.
RgbPicture ScreenCorner(const Surface& surface, const RgbPicture& like)
{
    // Keeps the size of `like` even if the screen is smaller; the loops then stop at the screen's
    // edge and fewer pixels are stored.
    RgbPicture corner{like.width, like.height, {}};
    for (int y = 0; y < like.height && y < surface.height; ++y)
        for (int x = 0; x < like.width && x < surface.width; ++x)
            corner.pixels.push_back(surface.At(x, y) & 0xFFFFFF);
    return corner;
}

class SaverShowsSample : public SaverFixture, public ::testing::WithParamInterface<PictureSample> {};

TEST_P(SaverShowsSample, AsImageMagickReadsIt)
{
    if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick and netpbm are not installed");
    const auto path = testing_support::MakePictureSample(m_dir.path(), GetParam());
    ASSERT_TRUE(path);
    const auto reference = testing_support::ReferencePicture(*path);
    ASSERT_TRUE(reference);

    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) { w.m_strPicture[SE] = path->c_str(); });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    ASSERT_NE(wnd->m_hDib[SE], nullptr);
    EXPECT_EQ(wnd->m_sizePicture.cx, reference->width);
    EXPECT_EQ(wnd->m_sizePicture.cy, reference->height);
    EXPECT_EQ(testing_support::PictureDifference(*reference, ScreenCorner(Pixels(), *reference), GetParam().tolerance),
              "");
    EXPECT_EQ(Pixels().At(reference->width, 0) & 0xFFFFFF, kBlack) << "drawn beyond its size";
}

// The last argument names each test after its sample; GoogleTest accepts only letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Samples, SaverShowsSample, ::testing::ValuesIn(testing_support::PictureSamples()),
                         [](const ::testing::TestParamInfo<PictureSample>& info) {
                             return std::string(info.param.name);
                         });

class SaverPictures : public SaverFixture {
public:
    using SaverFixture::Picture;

protected:
    // Paints every heading in turn, each twice.
    void PaintEveryHeading(CSaverWnd& wnd)
    {
        // In the order SE, NE, NW, SW: a positive first value heads east, a positive second one
        // south.
        const std::int16_t speeds[kHeadingCount][2] = {{20, 10}, {20, -10}, {-20, -10}, {-20, 10}};
        for (const auto& speed : speeds) {
            wnd.m_nSpeedX = speed[0];
            wnd.m_nSpeedY = speed[1];
            // The first paint under a heading may load its file, the second finds the result of
            // that attempt, so both ways through the paint are taken. The window is left heading
            // south-west.
            Paint();
            Paint();
        }
    }
};

TEST_F(SaverPictures, APhotoCdShowsItsMiddleImage)
{
    // Stored for the middle resolution only; the other images of the file are zero.
    const pcd_test::Bytes file = pcd_test::MakePcdFile(pcd_test::StoredImage::Noise(1, 7), 0);
    testing_support::WriteFile(Picture("photo.pcd"), file);
    const pcd_test::RgbPicture expected = pcd_test::ExpectedPcdPicture(file, 1);
    Restart(testing_support::ScreenOptions(640, 480, 1000));
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) { w.m_strPicture[SE] = Picture("photo.pcd"); });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    ASSERT_NE(wnd->m_hDib[SE], nullptr);
    EXPECT_EQ(wnd->m_sizePicture.cx, 384);
    EXPECT_EQ(wnd->m_sizePicture.cy, 256);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* rgb = expected.At(x, y);
            // Packs the three bytes as the screen stores them: 0x12, 0x34, 0x56 become 0x123456.
            const std::uint32_t color = static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
            // Stops at the first wrong pixel; otherwise a bad decode could report up to 384 * 256
            // = 98304 failures.
            ASSERT_EQ(Pixels().At(x, y) & 0xFFFFFF, color) << x << "," << y;
        }
    }
}

TEST_F(SaverPictures, AFileNamedForEveryHeadingIsReadOnce)
{
    WriteSolidBmp(Picture("logo.bmp"), 40, 30, kGreen);
    WriteSolidBmp(Picture("other.bmp"), 40, 30, kBlue);
    const DWORD before = GlobalBlockCount();
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
        w.m_strPicture[SE] = Picture("logo.bmp");
        w.m_strPicture[NE] = Picture("logo.bmp");
        w.m_strPicture[NW] = Picture("other.bmp");
        w.m_strPicture[SW] = Picture("logo.bmp");
    });
    ASSERT_NE(wnd, nullptr);
    // Counted again once the window exists, so that blocks taken in making it are not mistaken for
    // pictures.
    const DWORD made = GlobalBlockCount();
    FirstPaint();
    PaintEveryHeading(*wnd);
    EXPECT_EQ(GlobalBlockCount(), made + 2) << "one block for each file";
    // Headings with the same path share one handle, which closing must free once, not three times.
    EXPECT_EQ(wnd->m_hDib[SE], wnd->m_hDib[NE]);
    EXPECT_EQ(wnd->m_hDib[SE], wnd->m_hDib[SW]);
    EXPECT_NE(wnd->m_hDib[SE], wnd->m_hDib[NW]);
    // The last heading painted is SW, whose file is the green one.
    EXPECT_EQ(Pixels().At(wnd->m_ptPos.x, wnd->m_ptPos.y), kGreen) << "the shared picture is drawn";

    ::DestroyWindow(wnd->m_hWnd);
    EXPECT_LE(GlobalBlockCount(), before) << "every block freed, none twice";
}

// A heading's file, and what the standard error must say of it.
struct ReportCase {
    // Also the end of the test's name, so it must be unique and without spaces.
    const char* name;
    // Makes the file in the folder; its path, or "" for an empty path.
    std::string (*make)(SaverPictures& test);
    // Only the part after the path; the test puts the program's prefix and the path before it.
    const char* said;  // the line's end; null when nothing is to be said
};
void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaverReports : public SaverPictures, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SaverReports, OneLinePerFileThatCannotBeShownWhole)
{
    const ReportCase& c = GetParam();
    // Made before the capture starts, so that anything the conversion tool prints does not count
    // as the saver's.
    const std::string path = c.make(*this);
    CapturedStderr captured(Picture("stderr.txt"));
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
        for (CString& picture : w.m_strPicture)
            picture = path.c_str();  // every heading names it: still one line
    });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    PaintEveryHeading(*wnd);
    // A file that failed is tried again on later paints, so these further rounds show that the
    // report is not repeated with each attempt.
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        Paint();
    }
    const std::string text = captured.Text();
    if (!c.said) {
        EXPECT_EQ(text, "");
        return;
    }
    // Compares the whole text, so a second line for the same file fails just as a missing one
    // does.
    EXPECT_EQ(text, "quirlo: the picture " + path + " " + c.said + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaverReports,
    ::testing::Values(ReportCase{.name = "Missing",
                                 .make = [](SaverPictures& t) { return t.Picture("nowhere.bmp"); },
                                 .said = "cannot be shown: the file does not exist"},
                      ReportCase{.name = "NotAPicture",
                                 .make =
                                     [](SaverPictures& t) {
                                         testing_support::WriteFile(t.Picture("notes.txt"), "shopping: bread, milk\n");
                                         return t.Picture("notes.txt");
                                     },
                                 .said = "cannot be shown: not a picture file"},
                      ReportCase{.name = "JpegCutShort",
                                 .make =
                                     [](SaverPictures& t) {
                                         const std::string made = t.Picture("cut.jpg");
                                         const std::string command = "convert -size 64x48 gradient:red-blue " + made;
                                         EXPECT_EQ(std::system(command.c_str()), 0) << command;
                                         std::string bytes = testing_support::ReadFile(made);
                                         testing_support::WriteFile(made, bytes.substr(0, bytes.size() / 2));
                                         return made;
                                     },
                                 .said = "cannot be shown: the file ends inside the picture data"},
                      ReportCase{.name = "BmpCutShort",
                                 .make =
                                     [](SaverPictures& t) {
                                         WriteSolidBmp(t.Picture("cut.bmp"), 40, 30, 0xFF0000);
                                         std::string bytes = testing_support::ReadFile(t.Picture("cut.bmp"));
                                         testing_support::WriteFile(t.Picture("cut.bmp"),
                                                                    bytes.substr(0, bytes.size() - 100));
                                         return t.Picture("cut.bmp");
                                     },
                                 .said = "cannot be shown: the file ends inside the picture data"},
                      ReportCase{.name = "Directory",
                                 .make = [](SaverPictures& t) { return t.Picture(""); },
                                 .said = "cannot be shown: not a regular file"},
                      ReportCase{.name = "Fifo",
                                 .make =
                                     [](SaverPictures& t) {
                                         ::mkfifo(t.Picture("pipe").c_str(), 0600);
                                         return t.Picture("pipe");
                                     },
                                 .said = "cannot be shown: not a regular file"},
                      ReportCase{.name = "Whole",
                                 .make =
                                     [](SaverPictures& t) {
                                         WriteSolidBmp(t.Picture("fine.bmp"), 40, 30, 0xFF0000);
                                         return t.Picture("fine.bmp");
                                     },
                                 .said = nullptr},
                      ReportCase{
                          .name = "EmptyPath", .make = [](SaverPictures&) { return std::string(); }, .said = nullptr}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Pictures the saver refuses are remembered by their file's identity: the
// retry on every paint reads nothing until the file appears or changes.
class SaverRetries : public SaverPictures {
protected:
    CSaverWnd* MakeWithEveryHeading(const std::string& path)
    {
        return MakeSaver([&](CSaverWnd& w) {
            for (CString& picture : w.m_strPicture)
                picture = path.c_str();
        });
    }
};

TEST_F(SaverRetries, AnUnchangedRefusalIsNotReadAgain)
{
    const std::string path = Picture("notes.bmp");
    testing_support::WriteFile(path, "not a picture at all");
    CSaverWnd* wnd = MakeWithEveryHeading(path);
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    for (int i = 0; i < 20; ++i)
        Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 1u);
    EXPECT_EQ(wnd->m_hDib[SE], nullptr);

    // Replaced by a picture: read again, and shown.
    WriteSolidBmp(Picture("new.bmp"), 40, 30, kGreen);
    std::filesystem::rename(Picture("new.bmp"), path);
    Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 2u);
    ASSERT_NE(wnd->m_hDib[SE], nullptr);
    EXPECT_EQ(Pixels().At(wnd->m_ptPos.x, wnd->m_ptPos.y), kGreen);
}

TEST_F(SaverRetries, ADirectoryIsNotTriedAgain)
{
    CSaverWnd* wnd = MakeWithEveryHeading(Picture(""));
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    for (int i = 0; i < 10; ++i)
        Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 1u);
}

TEST_F(SaverRetries, AMissingFileIsReadWhenItAppears)
{
    const std::string path = Picture("later.bmp");
    CSaverWnd* wnd = MakeWithEveryHeading(path);
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    for (int i = 0; i < 10; ++i)
        Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 1u);
    WriteSolidBmp(path, 40, 30, kGreen);
    Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 2u);
    EXPECT_NE(wnd->m_hDib[SE], nullptr);
}

TEST_F(SaverRetries, AFileChangedInPlaceIsReadAgain)
{
    const std::string path = Picture("cut.bmp");
    WriteSolidBmp(path, 40, 30, kGreen);
    const std::string whole = testing_support::ReadFile(path);
    testing_support::WriteFile(path, whole.substr(0, whole.size() - 10));
    CSaverWnd* wnd = MakeWithEveryHeading(path);
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    Paint();
    EXPECT_EQ(wnd->m_hDib[SE], nullptr);
    testing_support::WriteFile(path, whole);
    Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 2u);
    EXPECT_NE(wnd->m_hDib[SE], nullptr);
}

// Copied over in place by a tool that keeps the modification time (cp -p,
// rsync -t, tar) and of the same size: the inode's change time tells.
TEST_F(SaverRetries, AFileRestoredWithItsOldModificationTimeIsReadAgain)
{
    const std::string path = Picture("restored.bmp");
    WriteSolidBmp(path, 40, 30, kGreen);
    const std::string whole = testing_support::ReadFile(path);
    std::string broken = "not a picture at all";
    broken.resize(whole.size(), ' ');
    testing_support::WriteFile(path, broken);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    CSaverWnd* wnd = MakeWithEveryHeading(path);
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    Paint();
    ASSERT_EQ(wnd->m_hDib[SE], nullptr);

    testing_support::WriteFile(path, whole);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    Paint();
    EXPECT_EQ(wnd->m_pictureLoader.ReadCount(), 2u);
    EXPECT_NE(wnd->m_hDib[SE], nullptr);
}

// A picture that would take the saver past its budget is not shown.
TEST_F(SaverRetries, APictureOverTheBudgetIsNotShown)
{
    // 8 bits, 8192 x 16400: 134 MB of rows, over the 128 MiB the four take
    // together. The rows are a hole in a sparse file.
    const std::string path = Picture("huge.bmp");
    std::vector<std::uint8_t> bytes = testing_support::MakeBmp8(8, 1, {0, 0xFF}, [](int, int) { return 1; });
    testing_support::WriteFile(path, bytes);
    std::string text = testing_support::ReadFile(path);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            text[at + i] = static_cast<char>(value >> (8 * i));
    };
    put32(18, 8192);
    put32(22, 16400);
    testing_support::WriteFile(path, text);
    std::filesystem::resize_file(path, 54 + 1024 + std::uint64_t{8192} * 16400);
    CapturedStderr captured(Picture("stderr.txt"));
    CSaverWnd* wnd = MakeWithEveryHeading(path);
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    Paint();
    EXPECT_EQ(wnd->m_hDib[SE], nullptr);
    EXPECT_EQ(captured.Text(), "quirlo: the picture " + path + " cannot be shown: the picture is too large\n");
}

}  // namespace
