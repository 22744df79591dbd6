// The saver window's paints: the picture, the erased trail and the clear interval.
#include <gtest/gtest.h>

#include "tests/saver/saver_fixture.h"

using testing_support::SaverFixture;
using testing_support::WriteSolidBmp;

namespace {

// Edges in screen pixels, in the order of a RECT: {40, 30, 140, 80} is a box 100 wide and 50 high
// whose last pixel is (139, 79).
struct Box {
    int left, top, right, bottom;
};

// What the screen should show: `background`, then black strips, then the
// picture, each a rectangle with its right and bottom edges excluded.
std::vector<std::uint32_t> Expected(int width, int height, std::uint32_t background, const std::vector<Box>& strips,
                                    const Box& picture, std::uint32_t pictureColor)
{
    // One row after another, so pixel (x, y) is at y * width + x, the same index FirstDifference
    // uses.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, background);
    auto fill = [&](const Box& box, std::uint32_t color) {
        // Cut to the screen, so a box may reach past an edge; a box without width or height fills
        // nothing.
        for (int y = std::max(box.top, 0); y < std::min(box.bottom, height); ++y)
            for (int x = std::max(box.left, 0); x < std::min(box.right, width); ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = color;
    };
    for (const Box& strip : strips)
        fill(strip, 0x000000);
    // Filled last, so the picture wins wherever a strip reaches under it.
    fill(picture, pictureColor);
    return pixels;
}

// The first pixel where the surface differs, for a readable failure.
std::string FirstDifference(const Surface& surface, const std::vector<std::uint32_t>& expected)
{
    // `expected` must have been built for the surface's own size, since it is indexed with the
    // surface's width.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (surface.At(x, y) != expected[static_cast<std::size_t>(y) * surface.width + x]) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X, expected %06X", x, y, surface.At(x, y),
                              expected[static_cast<std::size_t>(y) * surface.width + x]);
                return text;
            }
    // The empty text means equal, so a comparison with "" prints the place and both colors when it
    // fails.
    return "";
}

class SaverPaint : public SaverFixture {
protected:
    // A saver whose SE picture (100 x 50, red) has been loaded by the first paint.
    CSaverWnd* MakeWithLoadedPicture()
    {
        WriteSolidBmp(Picture("se.bmp"), 100, 50, kRed);
        // The path is set before the window exists, but the file is read only by the paint below.
        CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) { w.m_strPicture[SE] = Picture("se.bmp"); });
        // An ASSERT macro returns without a value, so it cannot stand in a function that returns a
        // pointer.
        EXPECT_NE(wnd, nullptr);
        FirstPaint();
        EXPECT_NE(wnd->m_hDib[SE], nullptr);
        return wnd;
    }
};

// `prev` and `pos` are the picture's top-left corners at the last paint and at this one; `strips`
// are the areas that must turn black between them.
struct StripCase {
    std::string name;
    POINT prev;
    POINT pos;
    std::vector<Box> strips;
};

void PrintTo(const StripCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrailStrips : public SaverPaint, public ::testing::WithParamInterface<StripCase> {};

}  // namespace

TEST_F(SaverPaint, FirstPaintErasesAndDrawsThePictureAtTheOrigin)
{
    // Must come before MakeSaver, because a new session takes the windows of the old one with it.
    Restart(testing_support::ScreenOptions(320, 200, 1000));
    WriteSolidBmp(Picture("se.bmp"), 100, 50, kRed);
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) { w.m_strPicture[SE] = Picture("se.bmp"); });
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_sizePicture.cx, 0) << "nothing was measured before the first paint";
    // White is neither the erase color nor the picture's, so a pixel the first paint failed to
    // touch would show.
    FillScreen(kWhite);
    FirstPaint();
    EXPECT_EQ(FirstDifference(Pixels(), Expected(320, 200, kBlack, {}, {0, 0, 100, 50}, kRed)), "");
    EXPECT_EQ(wnd->m_sizePicture.cx, 100);
    EXPECT_EQ(wnd->m_sizePicture.cy, 50);
    EXPECT_EQ(wnd->m_ptPrev.x, 0);
    // The client area is the whole screen, and the paint has stored it by now.
    EXPECT_EQ(wnd->m_rcClient.right, 320);
    EXPECT_EQ(wnd->m_rcClient.bottom, 200);
}

TEST_P(TrailStrips, PaintBlackWhatTheNewPictureDoesNotCover)
{
    const StripCase& c = GetParam();
    CSaverWnd* wnd = MakeWithLoadedPicture();
    // Setting both positions by hand stands for a step between two paints, so a single paint can
    // be checked for any step.
    wnd->m_ptPrev = c.prev;
    wnd->m_ptPos = c.pos;
    // Paint does not erase, so what it leaves alone stays white and the black strips can be told
    // from the background.
    FillScreen(kWhite);
    Paint();
    Box picture{c.pos.x, c.pos.y, c.pos.x + 100, c.pos.y + 50};
    EXPECT_EQ(FirstDifference(Pixels(), Expected(640, 480, kWhite, c.strips, picture, kRed)), "");
    // The paint records where it drew, which is where the next trail starts.
    EXPECT_EQ(wnd->m_ptPrev.x, c.pos.x);
    EXPECT_EQ(wnd->m_ptPrev.y, c.pos.y);
}

// One strip is as wide as the horizontal step, the other as high as the vertical one, both
// measured from the old picture. From (60, 40) to (40, 30), the new right edge is 40 + 100 = 140
// and the old one 160, which gives x 140 to 160; the new bottom is 30 + 50 = 80 and the old one
// 90. In a long step the strips reach past the old picture: 300 wide for a picture of 100.
INSTANTIATE_TEST_SUITE_P(
    Saver, TrailStrips,
    ::testing::Values(StripCase{"moving right and down", {40, 30}, {60, 40}, {{40, 30, 60, 80}, {40, 30, 140, 40}}},
                      StripCase{"moving left and up", {60, 40}, {40, 30}, {{140, 40, 160, 90}, {60, 80, 160, 90}}},
                      StripCase{
                          "a step longer than the picture", {0, 0}, {300, 200}, {{0, 0, 300, 50}, {0, 0, 100, 200}}},
                      StripCase{"no move at all", {60, 40}, {60, 40}, {}}));

TEST_F(SaverPaint, TwoPaintsWithoutATickDrawTheSamePlace)
{
    CSaverWnd* wnd = MakeWithLoadedPicture();
    wnd->m_ptPos = POINT{60, 40};
    Paint();
    // The paint before has set the previous position to (60, 40), so the second one sees a step of
    // zero and must leave all the white around the picture.
    FillScreen(kWhite);
    Paint();
    EXPECT_EQ(FirstDifference(Pixels(), Expected(640, 480, kWhite, {}, {60, 40, 160, 90}, kRed)), "");
}

TEST_F(SaverPaint, NewHeadingLoadsItsPictureWithoutErasingTheOldOne)
{
    CSaverWnd* wnd = MakeWithLoadedPicture();
    WriteSolidBmp(Picture("ne.bmp"), 100, 50, kGreen);
    wnd->m_strPicture[NE] = Picture("ne.bmp");
    wnd->m_ptPos = POINT{40, 30};
    Paint();  // SE erases its trail from (0, 0) and is drawn at (40, 30)
    ASSERT_EQ(wnd->m_ptPrev.x, 40);

    wnd->m_nSpeedY = -10;  // now heading north-east
    wnd->m_ptPos = POINT{60, 20};
    Paint();
    EXPECT_NE(wnd->m_hDib[NE], nullptr);
    // The old picture covers x 40 to 139 and y 30 to 79, the new one x 60 to 159 and y 20 to 69,
    // so this point lies in the old one only.
    EXPECT_EQ(Pixels().At(45, 75), kRed) << "the old picture stays";
    EXPECT_EQ(Pixels().At(60, 20), kGreen);
    EXPECT_EQ(Pixels().At(159, 69), kGreen);
    EXPECT_EQ(wnd->m_ptPrev.x, 40) << "the loading paint keeps the older position";
    EXPECT_EQ(wnd->m_ptPrev.y, 30);

    // The next paint erases from that older position.
    wnd->m_ptPos = POINT{70, 20};
    Paint();
    EXPECT_EQ(Pixels().At(45, 75), kBlack);
    EXPECT_EQ(Pixels().At(45, 25), kBlack) << "the strip left of the new picture";
    EXPECT_EQ(Pixels().At(69, 79), kBlack) << "the strip below the new picture, moved down by its height";
    EXPECT_EQ(Pixels().At(70, 69), kGreen);
    // The loading paint drew from (60, 20). A trail counted from there would have blackened x 60
    // to 69 from y 20 down, this pixel included.
    EXPECT_EQ(Pixels().At(65, 25), kGreen) << "the strips start from the older position, not the loading paint's";
    EXPECT_EQ(wnd->m_ptPrev.x, 70);
}

// There is a single m_sizePicture for all headings, and loading a picture overwrites it, so a
// picture loaded earlier is afterwards drawn at the size of a later one.
TEST_F(SaverPaint, AllPicturesShareTheSizeMeasuredLast)
{
    CSaverWnd* wnd = MakeWithLoadedPicture();  // SE: 100 x 50
    WriteSolidBmp(Picture("ne.bmp"), 80, 80, kGreen);
    wnd->m_strPicture[NE] = Picture("ne.bmp");
    wnd->m_nSpeedY = -10;
    Paint();
    EXPECT_EQ(wnd->m_sizePicture.cx, 80);
    EXPECT_EQ(wnd->m_sizePicture.cy, 80);

    // SE is already loaded, so this paint measures nothing and the 80 x 80 of the other file stays
    // in force.
    wnd->m_nSpeedY = 10;  // back to SE, drawn 80 x 80
    wnd->m_ptPos = POINT{200, 100};
    FillScreen(kWhite);
    Paint();
    std::vector<Box> strips = {{0, 0, 200, 80}, {0, 0, 80, 100}};
    EXPECT_EQ(FirstDifference(Pixels(), Expected(640, 480, kWhite, strips, {200, 100, 280, 180}, kRed)), "");

    // And it bounces with 80 x 80: 530 + 20 + 80 stays inside, where 100 would not.
    wnd->m_ptPos = POINT{530, 100};
    // With a width of 100 the sum would be 650, past the 640 of the screen, and the heading would
    // turn.
    Tick();
    EXPECT_EQ(wnd->m_ptPos.x, 550);
    EXPECT_EQ(wnd->m_nSpeedX, 20);
}

TEST_F(SaverPaint, TraceModeLeavesEveryPicture)
{
    CSaverWnd* wnd = MakeWithLoadedPicture();
    wnd->m_bLeaveTrace = TRUE;
    // The last place is far from the others, so its far corner at (300 + 99, 300 + 49) can only be
    // red through the third paint.
    for (POINT pos : {POINT{20, 10}, POINT{40, 20}, POINT{300, 300}}) {
        wnd->m_ptPos = pos;
        Paint();
    }
    EXPECT_EQ(Pixels().At(0, 0), kRed) << "the first picture is still there";
    EXPECT_EQ(Pixels().At(25, 15), kRed);
    EXPECT_EQ(Pixels().At(399, 349), kRed);
    // No trail is erased in this mode, and the previous position is not advanced either.
    EXPECT_EQ(wnd->m_ptPrev.x, 0);
    EXPECT_EQ(wnd->m_ptPrev.y, 0);
}

TEST_F(SaverPaint, MissingPictureIsTriedOnEveryPaintWhileItMoves)
{
    Restart(testing_support::ScreenOptions(320, 200, 1000));
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) { w.m_strPicture[SE] = Picture("later.bmp"); });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    for (std::uint32_t pixel : Pixels().pixels)
        ASSERT_EQ(pixel, kBlack);
    EXPECT_EQ(wnd->m_hDib[SE], nullptr);
    EXPECT_EQ(wnd->m_sizePicture.cx, 0) << "a failed measurement leaves the size";
    // Each tick moves the picture by 20 and 10 even with nothing to draw, so two of them bring it
    // to (40, 20).
    Tick();
    Tick();
    EXPECT_EQ(wnd->m_ptPos.x, 40) << "the picture keeps moving";

    WriteSolidBmp(Picture("later.bmp"), 30, 20, kBlue);
    Paint();
    EXPECT_NE(wnd->m_hDib[SE], nullptr) << "the next paint tried again";
    EXPECT_EQ(Pixels().At(40, 20), kBlue);
    // The picture is 30 x 20, so (69, 39) is its last pixel and x = 70 is already outside.
    EXPECT_EQ(Pixels().At(69, 39), kBlue);
    EXPECT_EQ(Pixels().At(70, 39), kBlack);
}

TEST_F(SaverPaint, UnloadablePictureTakesItsSizeFromTheHeader)
{
    // A 16-bit picture has the 40-byte header the size query wants, but the loader refuses it.
    testing_support::WriteFile(Picture("deep.bmp"), testing_support::MakeBmp8(
                                                        24, 12, {}, [](int, int) { return std::uint8_t{0}; }, 16));
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) { w.m_strPicture[SE] = Picture("deep.bmp"); });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    EXPECT_EQ(wnd->m_hDib[SE], nullptr);
    // The size is taken before the loading is tried, so it is set although no handle came back.
    EXPECT_EQ(wnd->m_sizePicture.cx, 24);
    EXPECT_EQ(wnd->m_sizePicture.cy, 12);
    for (std::uint32_t pixel : Pixels().pixels)
        ASSERT_EQ(pixel, kBlack);
}

TEST_F(SaverPaint, StandingStillPaintsTheSouthWestPicture)
{
    WriteSolidBmp(Picture("sw.bmp"), 10, 10, kYellow);
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
        // A speed of zero counts as west horizontally and as south vertically, the same choice as
        // for (-20, 10). Only that heading has a file here, so another choice would leave the
        // screen black.
        w.m_nSpeedX = 0;
        w.m_nSpeedY = 0;
        w.m_strPicture[SW] = Picture("sw.bmp");
    });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    EXPECT_NE(wnd->m_hDib[SW], nullptr);
    EXPECT_EQ(Pixels().At(5, 5), kYellow);
}
