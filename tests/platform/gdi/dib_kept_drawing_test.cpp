// Drawing the same picture again: the second drawing is copied from the
// pixels GDI kept of the first, and must be exactly what a fresh drawing
// gives, wherever it lands and however it is clipped. Anything that changes
// the pixels (the rows, the colour table, the band, the stretch) must show,
// also for a picture in a global block, whose rows are watched, not compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "tests/support/surface_check.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_dib.h"

using testing_dib::PatternDib;
using testing_dib::PixelModel;
using testing_dib::SurfaceMatches;
using testing_dib::TestDib;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Draws a picture, draws it again with the same or changed input, and compares each checked
// surface with a model worked out from the picture alone. Picture pairs that model with the bytes
// handed to GDI, and Canvas supplies a fresh surface and context, so pixels left by an earlier
// drawing cannot pass for new ones. Stretch draws the whole picture and StretchModel predicts the
// result. Tests that alter a picture must change the model and rebuild the matching bytes, or the
// prediction and the drawing would disagree. The last tests cover 24-bit runs of many lengths and
// a picture far larger than the surface.
constexpr std::uint32_t kUntouched = 0x00ABCDEF;

// Three copies of one picture: the model serves the expectations, while header and rows serve the
// draw calls. Nothing keeps them in step, so after editing model the caller must refill header or
// rows from it.
struct Picture {
    explicit Picture(const TestDib& dib) : model(dib), header(dib.Header()), rows(dib.Rows()) {}
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
    TestDib model;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> rows;
};

// A surface with a context on it, drawn once.
struct Canvas {
    // The context is created from the surface, so surface must stay the first member. The
    // destructor deletes the context before the surface goes.
    Canvas() : surface(48, 40, kUntouched), dc(CreateSurfaceDC(surface)) {}
    ~Canvas() { DeleteSurfaceDC(dc); }
    Surface surface;
    HDC dc;
};

// Destination (x, y) shows source pixel (floor((x - left + 0.5) * srcW / dstW), ...)
// of the source rectangle, counted top-down from its top row.
PixelModel StretchModel(const TestDib& dib, int left, int top, int destWidth, int destHeight, int srcX, int srcTop,
                        int srcWidth, int srcHeight)
{
    return [=](int x, int y) -> std::optional<std::uint32_t> {
        if (x < left || x >= left + destWidth || y < top || y >= top + destHeight) return std::nullopt;
        // 2LL makes the product 64 bits wide before the division, and only the small result is
        // narrowed to int. Shrinking 40 columns to 17, offset 0 gives 40 / 34 = 1 and offset 16
        // gives 1320 / 34 = 38, so the outermost columns are skipped.
        const int column = srcX + static_cast<int>((2LL * (x - left) + 1) * srcWidth / (2LL * destWidth));
        const int row = srcTop + static_cast<int>((2LL * (y - top) + 1) * srcHeight / (2LL * destHeight));
        // A source rectangle may reach past the picture, and such pixels keep the background. The
        // callers here pass the whole picture, for which the test never fires.
        if (column < 0 || column >= dib.width || row < 0 || row >= dib.height) return std::nullopt;
        return dib.Expected(column, row);
    };
}

// Returns the row count from StretchDIBits. The tests ignore it and judge the pixels instead.
int Stretch(const Canvas& canvas, const Picture& picture, int left, int top, int destWidth, int destHeight)
{
    return StretchDIBits(canvas.dc, left, top, destWidth, destHeight, 0, 0, picture.model.width, picture.model.height,
                         picture.rows.data(), picture.Info(), DIB_RGB_COLORS, SRCCOPY);
}

struct DrawCase {
    // Used only in failure messages through PrintTo. The suite is instantiated without a name
    // generator, so GoogleTest numbers the cases and these names may contain spaces and colons.
    const char* name;
    int bitCount;
    int width, height;
    int left, top;  // where the second drawing lands
    int destWidth, destHeight;
};
void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name << ", " << c.bitCount << " bits";
}

class KeptDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(KeptDrawing, DrawnAgainElsewhereMatchesAFreshDrawing)
{
    const DrawCase& c = GetParam();
    const Picture picture(PatternDib(c.width, c.height, c.bitCount));
    Canvas first;
    Stretch(first, picture, 1, 2, c.destWidth, c.destHeight);
    // The first drawing fits the surface completely in all the cases. Its check is an ASSERT
    // because, if it is already wrong, the second comparison says nothing about drawing again.
    ASSERT_TRUE(SurfaceMatches(first.surface,
                               StretchModel(picture.model, 1, 2, c.destWidth, c.destHeight, 0, 0, c.width, c.height),
                               kUntouched));

    // A new canvas at another place: pixels kept from (1, 2) must be shifted and clipped for this
    // position. For the case at (-6, -4) the surface starts with picture column 6 and row 4.
    Canvas second;
    Stretch(second, picture, c.left, c.top, c.destWidth, c.destHeight);
    EXPECT_TRUE(SurfaceMatches(
        second.surface, StretchModel(picture.model, c.left, c.top, c.destWidth, c.destHeight, 0, 0, c.width, c.height),
        kUntouched));
}

// Between them the cases use all five bit depths, and the second drawing crosses the top-left,
// bottom-right or top-right edge, or none. In the last case 16 pixels become 24 and the top 10
// rows are cut, so the first visible row is 21 * 16 / 48 = 7.
INSTANTIATE_TEST_SUITE_P(Placements, KeptDrawing,
                         ::testing::Values(DrawCase{.name = "1:1 inside",
                                                    .bitCount = 8,
                                                    .width = 20,
                                                    .height = 15,
                                                    .left = 9,
                                                    .top = 7,
                                                    .destWidth = 20,
                                                    .destHeight = 15},
                                           DrawCase{.name = "1:1 off the top-left",
                                                    .bitCount = 24,
                                                    .width = 21,
                                                    .height = 17,
                                                    .left = -6,
                                                    .top = -4,
                                                    .destWidth = 21,
                                                    .destHeight = 17},
                                           DrawCase{.name = "1:1 off the bottom-right",
                                                    .bitCount = 4,
                                                    .width = 23,
                                                    .height = 19,
                                                    .left = 37,
                                                    .top = 30,
                                                    .destWidth = 23,
                                                    .destHeight = 19},
                                           DrawCase{.name = "enlarged",
                                                    .bitCount = 1,
                                                    .width = 13,
                                                    .height = 9,
                                                    .left = 5,
                                                    .top = 3,
                                                    .destWidth = 31,
                                                    .destHeight = 22},
                                           DrawCase{.name = "shrunk",
                                                    .bitCount = 2,
                                                    .width = 40,
                                                    .height = 36,
                                                    .left = 2,
                                                    .top = 1,
                                                    .destWidth = 17,
                                                    .destHeight = 14},
                                           DrawCase{.name = "enlarged and clipped",
                                                    .bitCount = 24,
                                                    .width = 16,
                                                    .height = 16,
                                                    .left = 30,
                                                    .top = -10,
                                                    .destWidth = 24,
                                                    .destHeight = 24}));

// Size, header and destination stay the same and a single pixel differs, so only the row contents
// can tell the two drawings apart.
TEST(KeptDrawingChanges, RowsChangedInPlaceAreDrawnAfresh)
{
    Picture picture(PatternDib(12, 10, 8));
    Canvas first;
    Stretch(first, picture, 0, 0, 12, 10);

    // The same buffer, one pixel changed: a new drawing must show it.
    picture.model.values[0] = (picture.model.values[0] + 1) % 256;
    // The expectation reads model.values and the draw reads rows, so the changed value must be
    // packed into bytes again. The % 256 above keeps it within 8 bits.
    picture.rows = picture.model.Rows();
    Canvas second;
    Stretch(second, picture, 0, 0, 12, 10);
    EXPECT_TRUE(SurfaceMatches(second.surface, StretchModel(picture.model, 0, 0, 12, 10, 0, 0, 12, 10), kUntouched));
}

TEST(KeptDrawingChanges, AnotherColorTableIsDrawnAfresh)
{
    Picture picture(PatternDib(12, 10, 4));
    Canvas first;
    Stretch(first, picture, 0, 0, 12, 10);

    // Flipping all 24 color bits changes each entry, black included, so a drawing made with the
    // old table cannot match by chance.
    for (std::uint32_t& color : picture.model.colors)
        color ^= 0x00FFFFFF;
    // The color table follows the header in the same buffer, so rebuilding the header is enough.
    // The rows still hold the same indices.
    picture.header = picture.model.Header();
    Canvas second;
    Stretch(second, picture, 0, 0, 12, 10);
    EXPECT_TRUE(SurfaceMatches(second.surface, StretchModel(picture.model, 0, 0, 12, 10, 0, 0, 12, 10), kUntouched));
}

// The whole picture is drawn first with the same header and destination box. If those pixels were
// reused for the band, rows outside it would show on the second canvas.
TEST(KeptDrawingChanges, AnotherBandOfTheSamePictureDrawsOnlyItsRows)
{
    const Picture picture(PatternDib(10, 8, 8));
    Canvas whole;
    EXPECT_EQ(SetDIBitsToDevice(whole.dc, 0, 0, 10, 8, 0, 0, 0, 8, picture.rows.data(), picture.Info(), DIB_RGB_COLORS),
              8);

    // Rows 2 and 3 (counted from the bottom) only; bits point at row 2.
    Canvas band;
    const std::size_t stride = picture.model.Stride();
    EXPECT_EQ(SetDIBitsToDevice(band.dc, 0, 0, 10, 8, 0, 0, 2, 2, picture.rows.data() + 2 * stride, picture.Info(),
                                DIB_RGB_COLORS),
              2);
    // The box starts at (0, 0) and spans the full picture height, so surface and picture
    // coordinates coincide and no offset is needed.
    const PixelModel onlyBand = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x >= 10 || y < 4 || y > 5) return std::nullopt;  // rows 3 and 2 lie 4 and 5 from the top
        return picture.model.Expected(x, y);
    };
    EXPECT_TRUE(SurfaceMatches(band.surface, onlyBand, kUntouched));
}

// Rows of 24 bits go through wide shuffles that take pixels four or eight at
// a time; every run length and starting column around those steps must come
// out right, and none may read past its run.
TEST(KeptDrawingRuns, EveryRunOf24BitPixelsIsExact)
{
    for (int width = 1; width <= 27; ++width) {
        // Starting columns 0 .. 4 shift the run's first byte by 0, 3, 6, 9 and 12. The second
        // condition keeps at least one pixel in the run: width 1 allows column 0 only.
        for (int firstColumn = 0; firstColumn < 5 && firstColumn < width; ++firstColumn) {
            const TestDib dib = PatternDib(width, 2, 24);
            // The rows in a buffer of exactly their size, so a read past the
            // run shows under a memory checker.
            const Picture picture(dib);
            Canvas canvas;
            const int shown = width - firstColumn;
            SetDIBitsToDevice(canvas.dc, 3, 4, shown, 2, firstColumn, 0, 0, 2, picture.rows.data(), picture.Info(),
                              DIB_RGB_COLORS);
            const PixelModel model = [&](int x, int y) -> std::optional<std::uint32_t> {
                if (x < 3 || x >= 3 + shown || y < 4 || y >= 6) return std::nullopt;
                return dib.Expected(x - 3 + firstColumn, y - 4);
            };
            // An ASSERT ends the test at the first wrong combination, and the message names it,
            // since the loops give no other hint.
            ASSERT_TRUE(SurfaceMatches(canvas.surface, model, kUntouched))
                << "width " << width << ", from column " << firstColumn;
        }
    }
}

TEST(KeptDrawingRuns, APictureTooLargeToKeepIsStillDrawnRightEveryTime)
{
    // A drawing 5000 pixels wide is longer than a kept drawing may be.
    const Picture picture(PatternDib(5000, 6, 8));
    for (int left : {-3000, -3001}) {
        Canvas canvas;
        Stretch(canvas, picture, left, 1, 5000, 6);
        EXPECT_TRUE(
            SurfaceMatches(canvas.surface, StretchModel(picture.model, left, 1, 5000, 6, 0, 0, 5000, 6), kUntouched));
    }
}

}  // namespace

namespace {

// A large picture in a global block, as the program holds its pictures: the
// kept drawing then trusts a watch on the block instead of comparing bytes,
// and every way of changing the rows must still be drawn.
struct BlockPicture {
    explicit BlockPicture(const TestDib& dib) : model(dib), header(dib.Header()) { Fill(dib.Rows()); }
    ~BlockPicture() { Release(); }
    void Fill(const std::vector<std::uint8_t>& rows)
    {
        block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(rows.size()));
        bits = static_cast<BYTE*>(GlobalLock(block));
        std::memcpy(bits, rows.data(), rows.size());
        GlobalUnlock(block);
    }
    void Release()
    {
        if (block) GlobalFree(block);
        block = nullptr;
    }
    // Drawn 1:1 with its top-left at (left, top), between a lock and an unlock.
    void Draw(HDC dc, int left, int top)
    {
        GlobalLock(block);
        SetDIBitsToDevice(dc, left, top, model.width, model.height, 0, 0, 0, model.height, bits,
                          reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
        GlobalUnlock(block);
    }
    PixelModel At(int left, int top) const
    {
        return [this, left, top](int x, int y) -> std::optional<std::uint32_t> {
            const int column = x - left, row = y - top;
            if (column < 0 || column >= model.width || row < 0 || row >= model.height) return std::nullopt;
            return model.Expected(column, row);
        };
    }
    TestDib model;
    std::vector<std::uint8_t> header;
    HGLOBAL block = nullptr;
    BYTE* bits = nullptr;
};

// How the program changes the block's rows to what `rows` holds; the row
// that changed lies at `offset`, `length` bytes long.
struct BlockChange {
    const char* name;
    std::function<void(BlockPicture&, const std::vector<std::uint8_t>& rows, std::size_t offset, std::size_t length)>
        apply;
};
void PrintTo(const BlockChange& c, std::ostream* os)
{
    *os << c.name;
}

class KeptDrawingOfABlock : public ::testing::TestWithParam<BlockChange> {};

TEST_P(KeptDrawingOfABlock, ChangedRowsAreDrawnAfresh)
{
    constexpr int kLeft = -300, kTop = -200;
    BlockPicture picture(PatternDib(640, 480, 24));
    for (int frame = 0; frame < 3; ++frame) {  // seen, kept, drawn from what was kept
        Canvas canvas;
        picture.Draw(canvas.dc, kLeft + frame, kTop);
        ASSERT_TRUE(SurfaceMatches(canvas.surface, picture.At(kLeft + frame, kTop), kUntouched)) << "frame " << frame;
    }

    // The pixel shown at (10, 12) of the canvas takes another colour.
    const int column = 10 - kLeft, rowFromTop = 12 - kTop;
    std::uint32_t& value = picture.model.values[static_cast<std::size_t>(rowFromTop * picture.model.width + column)];
    value ^= 0x00808080;
    const std::vector<std::uint8_t> rows = picture.model.Rows();
    const std::size_t stride = picture.model.Stride();
    const std::size_t offset = static_cast<std::size_t>(picture.model.height - 1 - rowFromTop) * stride;
    GlobalLock(picture.block);
    GetParam().apply(picture, rows, offset, stride);
    GlobalUnlock(picture.block);

    Canvas canvas;
    picture.Draw(canvas.dc, kLeft, kTop);
    EXPECT_EQ(canvas.surface.At(10, 12), value);
    EXPECT_TRUE(SurfaceMatches(canvas.surface, picture.At(kLeft, kTop), kUntouched));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KeptDrawingOfABlock,
    ::testing::Values(
        BlockChange{"stored through the locked pointer",
                    [](BlockPicture& p, const std::vector<std::uint8_t>& rows, std::size_t offset, std::size_t length) {
                        for (std::size_t i = offset; i < offset + length; ++i)
                            if (p.bits[i] != rows[i]) p.bits[i] = rows[i];
                    }},
        BlockChange{"a row copied in with hmemcpy",
                    [](BlockPicture& p, const std::vector<std::uint8_t>& rows, std::size_t offset, std::size_t length) {
                        hmemcpy(p.bits + offset, rows.data() + offset, static_cast<LONG>(length));
                    }},
        BlockChange{"a row read from a file",
                    [](BlockPicture& p, const std::vector<std::uint8_t>& rows, std::size_t offset, std::size_t length) {
                        TempDir dir;
                        WriteFile(dir / "row",
                                  std::vector<std::uint8_t>(rows.begin() + static_cast<long>(offset),
                                                            rows.begin() + static_cast<long>(offset + length)));
                        OFSTRUCT info{};
                        const HFILE file = OpenFile((dir / "row").c_str(), &info, OF_READ);
                        ASSERT_NE(file, HFILE_ERROR);
                        EXPECT_EQ(_lread(file, p.bits + offset, static_cast<DWORD>(length)), static_cast<LONG>(length));
                        _lclose(file);
                    }},
        BlockChange{"the block freed and another made, likely at the same address",
                    [](BlockPicture& p, const std::vector<std::uint8_t>& rows, std::size_t, std::size_t) {
                        GlobalUnlock(p.block);
                        p.Release();
                        p.Fill(rows);
                        GlobalLock(p.block);
                    }}));

}  // namespace

namespace {

// What a surface says its kept picture's shared pages hold must be, pixel
// for pixel, what the surface holds there; anything drawn over that part
// ends the claim, and drawing elsewhere keeps it.
::testing::AssertionResult SharedCopyMatchesSurface(const Surface& surface)
{
    const kernel::SharedCopy& copy = surface.sharedCopy;
    for (int y = copy.area.top; y < copy.area.bottom; ++y)
        for (int x = copy.area.left; x < copy.area.right; ++x) {
            const std::uint32_t shared = copy.pixels[static_cast<std::size_t>(copy.top + y - copy.area.top) *
                                                         static_cast<std::size_t>(copy.stride) +
                                                     static_cast<std::size_t>(copy.left + x - copy.area.left)];
            if (shared != surface.At(x, y)) return ::testing::AssertionFailure() << "at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

struct OverDrawing {
    const char* name;
    RECT filled;
    bool endsTheCopy;
};
void PrintTo(const OverDrawing& c, std::ostream* os)
{
    *os << c.name;
}

class SharedKeptPicture : public ::testing::TestWithParam<OverDrawing> {};

TEST_P(SharedKeptPicture, IsClaimedOnlyWhileTheSurfaceHoldsIt)
{
    BlockPicture picture(PatternDib(400, 300, 24));  // 480 kB of kept pixels
    Surface surface(500, 400, kUntouched);
    HDC dc = CreateSurfaceDC(surface);
    for (int frame = 0; frame < 3; ++frame)
        picture.Draw(dc, -50 + 10 * frame, 20);
    const kernel::SharedCopy& copy = surface.sharedCopy;
    ASSERT_TRUE(copy.pages);
    EXPECT_GE(copy.segment, 0);
    EXPECT_EQ(copy.area.left, 0);     // clipped at the surface's left edge
    EXPECT_EQ(copy.area.right, 370);  // the last drawing's left edge lies at -30
    EXPECT_EQ(copy.area.top, 20);
    EXPECT_EQ(copy.area.bottom, 320);
    EXPECT_TRUE(SharedCopyMatchesSurface(surface));

    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &GetParam().filled, brush);
    DeleteObject(brush);
    EXPECT_EQ(static_cast<bool>(surface.sharedCopy.pages), !GetParam().endsTheCopy);
    if (surface.sharedCopy.pages) {
        EXPECT_TRUE(SharedCopyMatchesSurface(surface));
    }
    DeleteSurfaceDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Fills, SharedKeptPicture,
                         ::testing::Values(OverDrawing{"over its middle", RECT{100, 100, 120, 110}, true},
                                           OverDrawing{"over one corner pixel", RECT{369, 319, 380, 330}, true},
                                           OverDrawing{"just beside it", RECT{370, 20, 400, 320}, false},
                                           OverDrawing{"just below it", RECT{0, 320, 500, 400}, false}));

TEST(SharedKeptPicture, ASmallPictureIsNotShared)
{
    BlockPicture picture(PatternDib(100, 80, 24));
    Surface surface(200, 200);
    HDC dc = CreateSurfaceDC(surface);
    for (int frame = 0; frame < 3; ++frame)
        picture.Draw(dc, frame, frame);
    EXPECT_FALSE(surface.sharedCopy.pages);
    DeleteSurfaceDC(dc);
}

// The `index`th of pictures of 400x300 true-colour pixels, each its own.
std::unique_ptr<BlockPicture> DistinctPicture(int index)
{
    TestDib dib = PatternDib(400, 300, 24);
    for (std::uint32_t& value : dib.values)
        value ^= static_cast<std::uint32_t>(index) * 0x00102030;
    return std::make_unique<BlockPicture>(dib);
}

// Draws the picture with its top-left at (left, top) on a surface of its
// own, which must show it; whether the drawing was a copy of kept pixels
// that the display may show from their shared pages.
bool DrawnFromKept(BlockPicture& picture, int left, int top, int surfaceWidth = 420, int surfaceHeight = 320)
{
    Surface surface(surfaceWidth, surfaceHeight, kUntouched);
    HDC dc = CreateSurfaceDC(surface);
    picture.Draw(dc, left, top);
    EXPECT_TRUE(SurfaceMatches(surface, picture.At(left, top), kUntouched));
    DeleteSurfaceDC(dc);
    return static_cast<bool>(surface.sharedCopy.pages);
}

// Pictures shown in turn, as the saver's headings show theirs, are each kept:
// after a few rounds every drawing is a copy of its own kept pixels, and each
// shows its own picture, also when more pictures come in turn than are kept.
TEST(SharedKeptPicture, PicturesShownInTurnAreEachKeptAndEachRight)
{
    for (int pictures : {2, 4, 5}) {
        SCOPED_TRACE(std::to_string(pictures) + " pictures in turn");
        std::vector<std::unique_ptr<BlockPicture>> held;
        for (int i = 0; i < pictures; ++i)
            held.push_back(DistinctPicture(i));
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < pictures; ++i) {
                Surface surface(420, 320, kUntouched);
                HDC dc = CreateSurfaceDC(surface);
                held[static_cast<std::size_t>(i)]->Draw(dc, 10, 10);
                EXPECT_TRUE(SurfaceMatches(surface, held[static_cast<std::size_t>(i)]->At(10, 10), kUntouched))
                    << "picture " << i << ", round " << round;
                // From the third round on, a kept picture is shown from its pages.
                if (round == 2 && pictures <= 4) {
                    EXPECT_TRUE(surface.sharedCopy.pages) << "picture " << i;
                }
                DeleteSurfaceDC(dc);
            }
    }
}

// Two pictures whose kept pixels together would pass what one drawing of the
// largest size may keep: keeping the second forgets the first, which is then
// drawn straight (and still right) the next time it comes.
TEST(SharedKeptPicture, TwoPicturesTooLargeToKeepTogetherTakeTurns)
{
    constexpr int kWidth = 3000, kHeight = 2900;  // 35 MB of pixels each
    BlockPicture first(PatternDib(kWidth, kHeight, 8)), second(PatternDib(kWidth, kHeight, 8));
    auto drawnFromKept = [](BlockPicture& picture) { return DrawnFromKept(picture, -1000, -2000, 64, 48); };
    for (int time = 0; time < 3; ++time)
        drawnFromKept(first);
    EXPECT_TRUE(drawnFromKept(first));
    for (int time = 0; time < 3; ++time)
        drawnFromKept(second);
    EXPECT_TRUE(drawnFromKept(second));
    EXPECT_FALSE(drawnFromKept(first)) << "both kept at once";
}

// When a fifth picture comes, the one drawn longest ago makes room for it:
// a picture drawn again in between stays kept, though it was kept first.
TEST(SharedKeptPicture, ANewPictureForgetsTheOneDrawnLongestAgo)
{
    std::vector<std::unique_ptr<BlockPicture>> held;
    for (int i = 0; i < 5; ++i)
        held.push_back(DistinctPicture(i));
    auto drawnFromKept = [&held](int i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        return DrawnFromKept(*held[static_cast<std::size_t>(i)], 10, 10);
    };
    for (int i = 0; i < 4; ++i)
        for (int time = 0; time < 3; ++time)
            drawnFromKept(i);
    ASSERT_TRUE(drawnFromKept(0));  // now the one drawn last; picture 1 the one drawn longest ago
    for (int time = 0; time < 3; ++time)
        drawnFromKept(4);
    EXPECT_TRUE(drawnFromKept(4));
    EXPECT_TRUE(drawnFromKept(0)) << "forgotten though drawn last but one";
    EXPECT_TRUE(drawnFromKept(2));
    EXPECT_TRUE(drawnFromKept(3));
    EXPECT_FALSE(drawnFromKept(1)) << "kept, where it was the one drawn longest ago";
}

// A drawing forgotten to make room for a large one leaves its place empty,
// and the next new picture takes that place rather than the one drawn
// longest ago: a picture drawn once before then stays remembered, and its
// next drawing is kept.
TEST(SharedKeptPicture, APlaceForgottenForRoomIsTakenFirst)
{
    constexpr int kWidth = 3000, kHeight = 2900;  // 35 MB of pixels each: two do not fit together
    const std::unique_ptr<BlockPicture> once = DistinctPicture(0), smallOne = DistinctPicture(1),
                                        smallTwo = DistinctPicture(2);
    BlockPicture largeOne(PatternDib(kWidth, kHeight, 8)), largeTwo(PatternDib(kWidth, kHeight, 8));
    EXPECT_FALSE(DrawnFromKept(*once, 10, 10));  // remembered, the longest ago from here on
    for (BlockPicture* large : {&largeOne, &largeTwo})
        for (int time = 0; time < 2; ++time)
            DrawnFromKept(*large, -1000, -2000, 64, 48);  // the second one's pixels forget the first's
    EXPECT_FALSE(DrawnFromKept(*smallOne, 10, 10));
    EXPECT_FALSE(DrawnFromKept(*smallTwo, 10, 10));
    EXPECT_TRUE(DrawnFromKept(*once, 10, 10)) << "forgotten, where an empty place was there to take";
}

}  // namespace
