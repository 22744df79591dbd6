// Fonts, measuring, TextOut and DrawText on memory surfaces.
#include "platform/gdi/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

// Text is drawn into small memory surfaces and judged by the pixels that change. Canvas ties a
// surface to its context, FindInk reduces a picture to the box around its ink, and TextTest
// supplies a fresh dialog font and measures with it. Many DrawText tests build the same picture
// from TextOut pieces at computed positions and compare the pixels, so expected places follow from
// measured widths, not from fixed numbers. A new context starts with the default font and an
// opaque background, so a font and mode must be selected before drawing when a test depends on
// them.
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlue = 0x000000FF;

// A memory surface with a context on it, released together.
struct Canvas {
    Canvas(int width, int height, std::uint32_t ground = kWhite) : surface(width, height, ground)
    {
        // Made in the body, once the surface member exists, because the context keeps its address.
        dc = CreateSurfaceDC(surface);
    }
    Canvas(int width, int height, POINT origin, RECT clip, std::uint32_t ground = kWhite)
        : surface(width, height, ground)
    {
        dc = CreateSurfaceDC(surface, origin, clip);
    }
    // The body runs before the members are destroyed, so the context goes before the surface it
    // points to.
    ~Canvas() { DeleteSurfaceDC(dc); }
    // A copy would delete the same context a second time, and its context would still draw on the
    // other canvas's surface.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Surface surface;
    HDC dc = nullptr;
};

// The smallest box holding every pixel that differs from the ground.
struct InkBox {
    // Right and bottom are one past the last ink pixel, so they compare directly with a RECT's
    // edges.
    int left = 0, top = 0, right = 0, bottom = 0;
    // While this is true the four edges carry no meaning.
    bool empty = true;
};

// Visits each pixel and widens the box around those unlike the ground. Text blended to exactly the
// ground color would not count as ink.
InkBox FindInk(const Surface& surface, std::uint32_t ground)
{
    InkBox box;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            if (surface.At(x, y) == ground) continue;
            // The first hit sets the whole box; growing from zeros would pin left and top at 0. A
            // single pixel at (3, 5) gives {3, 5, 4, 6}.
            if (box.empty) box = {x, y, x + 1, y + 1, false};
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

// A negative height asks for the em and a positive one for the cell, as the tests below check.
// Heights must fit into 16 bits.
LOGFONT DialogLogFont(int height = -11, int weight = FW_NORMAL, const char* face = "MS Sans Serif")
{
    LOGFONT font{};
    font.lfHeight = static_cast<std::int16_t>(height);
    font.lfWeight = static_cast<std::int16_t>(weight);
    // Copies at most LF_FACESIZE - 1 characters into a zeroed array, so a long name is cut and
    // still terminated.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The dialog font (8 points at 96 dpi) made fresh for every test.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const LOGFONT logFont = DialogLogFont();
        m_font = CreateFontIndirect(&logFont);
        // A fatal failure here keeps the test body from running without its font.
        ASSERT_NE(m_font, nullptr);
    }
    void TearDown() override { DeleteObject(m_font); }

    // A canvas with the dialog font, black text and a transparent background.
    void Prepare(Canvas& canvas) const
    {
        // Black is not set here: it is the text color a new context starts with. A test wanting
        // another color sets it after this call.
        SelectObject(canvas.dc, m_font);
        SetBkMode(canvas.dc, TRANSPARENT);
    }
    // One pixel of surface is enough, as measuring draws nothing. The length is taken with strlen,
    // so it counts bytes, not characters, and text with an embedded zero would be cut short.
    int Width(const char* text) const
    {
        Canvas canvas(1, 1);
        Prepare(canvas);
        SIZE size{};
        // A nonfatal check, because GoogleTest's ASSERT macros need a function returning void. On
        // failure the zeroed size makes the width 0.
        EXPECT_EQ(GetTextExtentPoint(canvas.dc, text, static_cast<int>(std::strlen(text)), &size), TRUE);
        return size.cx;
    }
    TEXTMETRIC Metrics() const
    {
        Canvas canvas(1, 1);
        Prepare(canvas);
        TEXTMETRIC metrics{};
        EXPECT_EQ(GetTextMetrics(canvas.dc, &metrics), TRUE);
        return metrics;
    }
    // What TextOut puts on a fresh canvas: the reference DrawText is held to.
    Surface TextOutImage(int width, int height, const std::vector<std::pair<POINT, std::string>>& pieces) const
    {
        Canvas canvas(width, height);
        Prepare(canvas);
        // The pieces share one canvas in the given order, so several lines of a DrawText result
        // can be rebuilt in one picture.
        for (const auto& [at, text] : pieces)
            EXPECT_EQ(TextOut(canvas.dc, at.x, at.y, text.data(), static_cast<int>(text.size())), TRUE);
        // Returns a copy of the pixels, which outlives the canvas and its context.
        return canvas.surface;
    }

    HFONT m_font = nullptr;
};

// ---- Fonts and metrics ------------------------------------------------------

TEST_F(TextTest, DialogFontHasAnElevenPixelEmAndConsistentMetrics)
{
    const TEXTMETRIC tm = Metrics();
    // The cell height less its internal leading is the em. 8 points at 96 dpi are 8 * 96 / 72 =
    // 10.67 pixels, rounded to 11.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // Ranges, not exact values, leave room for differences between faces.
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 16);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_GE(tm.tmExternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_LT(tm.tmAveCharWidth, 9);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmItalic, 0);
}

TEST_F(TextTest, PositiveHeightAsksForTheCellHeight)
{
    for (int cell : {13, 16, 20, 32, 48}) {
        const LOGFONT logFont = DialogLogFont(cell);
        HFONT font = CreateFontIndirect(&logFont);
        ASSERT_NE(font, nullptr);
        Canvas canvas(1, 1);
        SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        ASSERT_EQ(GetTextMetrics(canvas.dc, &tm), TRUE);
        // One pixel of slack allows for rounding when the scale is derived from the cell height.
        EXPECT_NEAR(tm.tmHeight, cell, 1) << "cell " << cell;
        // The em must be smaller than the cell; otherwise the height asked for would have been
        // taken as the em.
        EXPECT_LT(tm.tmHeight - tm.tmInternalLeading, tm.tmHeight) << "cell " << cell;
        DeleteObject(font);
    }
}

TEST_F(TextTest, UnknownFaceNamesGetTheSansSerifFace)
{
    const LOGFONT logFont = DialogLogFont(-11, FW_NORMAL, "No Such Face Anywhere");
    const LOGFONT sansLogFont = DialogLogFont(-11, FW_NORMAL, "sans-serif");
    HFONT unknown = CreateFontIndirect(&logFont);
    HFONT sans = CreateFontIndirect(&sansLogFont);
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(sans, nullptr);
    Canvas dialog(120, 20), other(120, 20);
    // Prepare selects the dialog font, which the next line replaces; only its transparent mode is
    // kept.
    Prepare(dialog);
    SelectObject(dialog.dc, sans);
    SelectObject(other.dc, unknown);
    SetBkMode(other.dc, TRANSPARENT);
    EXPECT_EQ(TextOut(dialog.dc, 2, 2, "Abbrechen", 9), TRUE);
    EXPECT_EQ(TextOut(other.dc, 2, 2, "Abbrechen", 9), TRUE);
    // Matching widths could be chance, so the full pictures are compared.
    EXPECT_EQ(dialog.surface.pixels, other.surface.pixels);
    // Puts another font in place before the selected one is deleted.
    SelectObject(dialog.dc, m_font);
    DeleteObject(sans);
    DeleteObject(unknown);
}

TEST_F(TextTest, BoldIsWiderAndReportsItsWeight)
{
    const LOGFONT logFont = DialogLogFont(-11, FW_BOLD);
    HFONT bold = CreateFontIndirect(&logFont);
    ASSERT_NE(bold, nullptr);
    Canvas canvas(1, 1);
    SelectObject(canvas.dc, bold);
    TEXTMETRIC tm{};
    ASSERT_EQ(GetTextMetrics(canvas.dc, &tm), TRUE);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SIZE size{};
    // 24 is the byte count: 13 letters, a blank and 10 letters.
    ASSERT_EQ(GetTextExtentPoint(canvas.dc, "Konfiguration einstellen", 24, &size), TRUE);
    // Both sides measure the same string at the same height, so only the weight can make a
    // difference.
    EXPECT_GT(size.cx, Width("Konfiguration einstellen"));
    DeleteObject(bold);
}

TEST_F(TextTest, CreateFontIndirectRefusesANullLogFont)
{
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
}

TEST_F(TextTest, ExtremeHeightsMakeUsableFonts)
{
    // These are both ends of the 16-bit range, sizes far beyond the surface and the smallest ems
    // and cells. The negation of -32768 no longer fits into 16 bits, so it needs wider arithmetic.
    for (int height : {-32768, -2000, -1, 1, 2000, 32767}) {
        const LOGFONT logFont = DialogLogFont(height);
        HFONT font = CreateFontIndirect(&logFont);
        ASSERT_NE(font, nullptr) << height;
        Canvas canvas(64, 64);
        SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        ASSERT_EQ(GetTextMetrics(canvas.dc, &tm), TRUE);
        EXPECT_GT(tm.tmHeight, 0) << height;
        // Starts left of and above the surface, so a huge glyph has to be cut on several sides.
        // Only success is asked for, since a tiny or huge glyph may leave no predictable ink.
        EXPECT_EQ(TextOut(canvas.dc, -5, -5, "W", 1), TRUE);
        DeleteObject(font);
    }
}

TEST_F(TextTest, FontsLeaveNoObjectsBehind)
{
    // The default font's handle is made on first demand; make it now so it is
    // part of the baseline.
    {
        Canvas canvas(1, 1);
        // The inner call selects the dialog font and returns the default one, creating its handle;
        // the outer call selects that handle again.
        SelectObject(canvas.dc, SelectObject(canvas.dc, m_font));
    }
    const std::size_t before = GdiObjectCount();
    for (int i = 0; i < 20; ++i) {
        // Cycles through heights -11, -12 and -13, so the count is checked with several sizes and
        // not just one repeated request.
        const LOGFONT logFont = DialogLogFont(-11 - i % 3);
        HFONT font = CreateFontIndirect(&logFont);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(DeleteObject(font), TRUE);
    }
    EXPECT_EQ(GdiObjectCount(), before);
}

// ---- Selecting and the text state ---------------------------------------------

TEST_F(TextTest, SelectObjectReturnsThePreviousFontStartingWithTheDefault)
{
    Canvas canvas(1, 1);
    HGDIOBJ initial = SelectObject(canvas.dc, m_font);
    // The default font has a real handle, unlike the default palette, so the usual pattern of
    // selecting, drawing and selecting back works from the first call.
    ASSERT_NE(initial, nullptr);
    EXPECT_NE(initial, m_font);
    EXPECT_EQ(SelectObject(canvas.dc, initial), m_font);
    // After two swaps the default comes back as the same handle, not as a new one.
    EXPECT_EQ(SelectObject(canvas.dc, m_font), initial);

    // The default font is the dialog font: the same size and face.
    Canvas plain(1, 1);
    TEXTMETRIC withDefault{}, withDialog{};
    ASSERT_EQ(GetTextMetrics(plain.dc, &withDefault), TRUE);
    ASSERT_EQ(GetTextMetrics(canvas.dc, &withDialog), TRUE);
    // The two handles differ, so equality is shown through the metrics.
    EXPECT_EQ(withDefault.tmHeight, withDialog.tmHeight);
    EXPECT_EQ(withDefault.tmAveCharWidth, withDialog.tmAveCharWidth);
}

TEST_F(TextTest, SelectObjectRefusesWhatIsNotAFontOrAContext)
{
    Canvas canvas(1, 1);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // Null means refusal here, because a successful call returns the font it replaced.
    EXPECT_EQ(SelectObject(canvas.dc, brush), nullptr);
    EXPECT_EQ(SelectObject(canvas.dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, m_font), nullptr);
    // A context on a valid surface, deleted at once: the surface being alive must not make the
    // handle usable.
    HDC dead = CreateSurfaceDC(canvas.surface);
    DeleteSurfaceDC(dead);
    EXPECT_EQ(SelectObject(dead, m_font), nullptr);
    // The refused calls left the context on its default font.
    HGDIOBJ initial = SelectObject(canvas.dc, m_font);
    EXPECT_NE(initial, m_font);
    EXPECT_NE(initial, nullptr);
    DeleteObject(brush);
}

TEST_F(TextTest, DeletedSelectedFontFallsBackToTheDefault)
{
    // A height unlike the dialog font's, so that falling back shows up in the metrics.
    const LOGFONT logFont = DialogLogFont(-30);
    HFONT big = CreateFontIndirect(&logFont);
    Canvas canvas(200, 40);
    SelectObject(canvas.dc, big);
    // Deleted while still selected: the context now holds a stale handle, and each later use has
    // to cope with it.
    DeleteObject(big);
    TEXTMETRIC tm{};
    ASSERT_EQ(GetTextMetrics(canvas.dc, &tm), TRUE);
    // Only a switch to the default font gives the dialog font's cell height; the deleted font's em
    // alone was 30.
    EXPECT_EQ(tm.tmHeight, Metrics().tmHeight);
    EXPECT_EQ(TextOut(canvas.dc, 0, 0, "Abbrechen", 9), TRUE);
    EXPECT_FALSE(FindInk(canvas.surface, kWhite).empty);
    // The stale handle must not be handed back, or a caller would select it again later.
    EXPECT_NE(SelectObject(canvas.dc, m_font), big);
}

TEST_F(TextTest, TextStateSettersReturnThePreviousValue)
{
    Canvas canvas(1, 1);
    // The first call reveals the starting value, the second the one just set. A new context thus
    // has black text, a white background color and OPAQUE mode.
    EXPECT_EQ(SetTextColor(canvas.dc, RGB(10, 20, 30)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(canvas.dc, RGB(1, 1, 1)), RGB(10, 20, 30));
    EXPECT_EQ(SetBkColor(canvas.dc, RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(canvas.dc, RGB(0, 0, 0)), RGB(4, 5, 6));
    EXPECT_EQ(SetBkMode(canvas.dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(canvas.dc, 7), 0);
    // Returns TRANSPARENT, which proves that the refused mode 7 changed nothing.
    EXPECT_EQ(SetBkMode(canvas.dc, OPAQUE), TRANSPARENT);
    // Black is 0 and a valid previous color, so failure needs a value of its own. For the mode, 0
    // can report failure.
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
}

// ---- Measuring -----------------------------------------------------------------

TEST_F(TextTest, ExtentsMeasureWidthAndCellHeight)
{
    const TEXTMETRIC tm = Metrics();
    EXPECT_GT(Width("W"), Width("i"));
    EXPECT_EQ(Width(""), 0);
    // Widths add up without kerning or rounding between the pieces. Other tests rely on this, for
    // example when they place an underline at the width of the text before it.
    EXPECT_EQ(Width("Bild 1"), Width("Bild") + Width(" ") + Width("1"));

    Canvas canvas(1, 1);
    Prepare(canvas);
    SIZE size{};
    ASSERT_EQ(GetTextExtentPoint(canvas.dc, "Abbrechen", 9, &size), TRUE);
    // The height is that of the font's cell, whatever letters the text has.
    EXPECT_EQ(size.cy, tm.tmHeight);
    // Only `count` bytes count.
    ASSERT_EQ(GetTextExtentPoint(canvas.dc, "Abbrechen", 3, &size), TRUE);
    EXPECT_EQ(size.cx, Width("Abb"));
}

TEST_F(TextTest, ExtentsRefuseBadArguments)
{
    Canvas canvas(1, 1);
    // Starting at 7, the size shows whether a refused call wrote to it.
    SIZE size{7, 7};
    EXPECT_EQ(GetTextExtentPoint(canvas.dc, nullptr, 3, &size), FALSE);
    EXPECT_EQ(GetTextExtentPoint(canvas.dc, "abc", -1, &size), FALSE);
    EXPECT_EQ(GetTextExtentPoint(canvas.dc, "abc", 3, nullptr), FALSE);
    EXPECT_EQ(GetTextExtentPoint(nullptr, "abc", 3, &size), FALSE);
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(GetTextMetrics(nullptr, nullptr), FALSE);
    // A null text is accepted when the count is 0, and now the size is written: the width becomes
    // 0.
    EXPECT_EQ(GetTextExtentPoint(canvas.dc, nullptr, 0, &size), TRUE);
    EXPECT_EQ(size.cx, 0);
}

TEST_F(TextTest, VeryLongTextIsMeasuredWithoutOverflow)
{
    // At one pixel or more per letter the sum passes 32767, the largest width that SIZE can hold.
    const std::string text(40000, 'W');
    Canvas canvas(1, 1);
    Prepare(canvas);
    SIZE size{};
    ASSERT_EQ(GetTextExtentPoint(canvas.dc, text.data(), static_cast<int>(text.size()), &size), TRUE);
    // The width stops at the limit; wrapping would give a wrong and perhaps negative one.
    EXPECT_EQ(size.cx, 32767);
}

TEST_F(TextTest, DialogBaseUnitsAverageTheFiftyTwoLetters)
{
    const SIZE units = GetDialogBaseUnits(m_font);
    EXPECT_GE(units.cx, 5);
    EXPECT_LE(units.cx, 8);
    EXPECT_GE(units.cy, 12);
    EXPECT_LE(units.cy, 16);
    const int letters = Width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing 52 letters by 26 gives twice the average, and adding 1 before halving rounds it. A
    // sum of 338 gives 13, then 14 / 2 = 7.
    EXPECT_EQ(units.cx, (letters / 26 + 1) / 2);
    EXPECT_EQ(units.cy, Metrics().tmHeight);

    // Null asks for the default font, which is the dialog font.
    const SIZE defaults = GetDialogBaseUnits(nullptr);
    EXPECT_EQ(defaults.cx, units.cx);
    EXPECT_EQ(defaults.cy, units.cy);

    const LOGFONT logFont = DialogLogFont(-22);
    HFONT large = CreateFontIndirect(&logFont);
    const SIZE largeUnits = GetDialogBaseUnits(large);
    // Twice the em should give about twice the units; the slack covers rounding of both fonts to
    // whole pixels.
    EXPECT_GE(largeUnits.cx, 2 * units.cx - 1);
    EXPECT_GE(largeUnits.cy, 2 * units.cy - 2);
    DeleteObject(large);
}

// ---- TextOut ---------------------------------------------------------------------

TEST_F(TextTest, TextOutInksOnlyTheCellAtTheLogicalPosition)
{
    const TEXTMETRIC tm = Metrics();
    const int width = Width("Konfiguration einstellen");
    Canvas canvas(200, 40, POINT{7, 4}, RECT{0, 0, 200, 40});
    Prepare(canvas);
    ASSERT_EQ(TextOut(canvas.dc, 3, 5, "Konfiguration einstellen", 24), TRUE);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    ASSERT_FALSE(ink.empty);
    // Device position = logical + origin: (10, 9).
    EXPECT_GE(ink.left, 10);
    // The first letter may begin a pixel or two inside its cell.
    EXPECT_LE(ink.left, 12);
    EXPECT_LE(ink.right, 10 + width + 1);
    // The last letter may end up to three pixels before its advance width, and by the check above
    // run at most one pixel past it.
    EXPECT_GE(ink.right, 10 + width - 3);
    EXPECT_GE(ink.top, 9);
    EXPECT_LE(ink.bottom, 9 + tm.tmHeight);
    EXPECT_GE(ink.bottom, 9 + tm.tmAscent);  // the 'g' reaches below the baseline
}

TEST_F(TextTest, TextOutStaysInsideTheClip)
{
    // The ten letters start at (5, 2), left of and above this clip, and their cell reaches below
    // it, so the glyphs must be cut in the middle and not just left out whole.
    const RECT clip{20, 6, 50, 12};
    Canvas canvas(100, 30, POINT{0, 0}, clip);
    Prepare(canvas);
    ASSERT_EQ(TextOut(canvas.dc, 5, 2, "WWWWWWWWWW", 10), TRUE);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    // Without ink the four edge checks would say nothing about clipping.
    ASSERT_FALSE(ink.empty);
    EXPECT_GE(ink.left, clip.left);
    EXPECT_GE(ink.top, clip.top);
    EXPECT_LE(ink.right, clip.right);
    EXPECT_LE(ink.bottom, clip.bottom);
}

TEST_F(TextTest, TextOutBlendsOnlyBetweenTextAndGround)
{
    // Red on white: red stays full in every pixel, green and blue fall
    // together, and the stems are hinted onto whole pixels of pure red.
    Canvas canvas(120, 20);
    Prepare(canvas);
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    ASSERT_EQ(TextOut(canvas.dc, 2, 2, "Bild hinterlassen", 17), TRUE);
    int pure = 0;
    for (std::uint32_t pixel : canvas.surface.pixels) {
        // Pixels are 0x00RRGGBB; the top byte is expected to be zero, so the red value needs no
        // mask.
        const std::uint32_t red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        EXPECT_EQ(red, 255u);
        EXPECT_EQ(green, blue);
        // The comparison adds 1 for each fully covered pixel.
        pure += pixel == 0x00FF0000;
    }
    EXPECT_GT(pure, 20);
}

TEST_F(TextTest, OpaqueFillsTheCellTransparentLeavesTheGround)
{
    const TEXTMETRIC tm = Metrics();
    const int width = Width("Abbrechen");
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas canvas(100, 30, kBlue);
        // Prepare is not used here, because the loop sets the background mode itself.
        SelectObject(canvas.dc, m_font);
        SetBkMode(canvas.dc, mode);
        SetBkColor(canvas.dc, RGB(255, 255, 0));
        ASSERT_EQ(TextOut(canvas.dc, 4, 6, "Abbrechen", 9), TRUE);
        int blueInCell = 0, yellowInCell = 0;
        for (int y = 0; y < canvas.surface.height; ++y)
            for (int x = 0; x < canvas.surface.width; ++x) {
                // The cell spans the measured width and the full cell height from (4, 6), both
                // ends exclusive.
                const bool inCell = x >= 4 && x < 4 + width && y >= 6 && y < 6 + tm.tmHeight;
                const std::uint32_t pixel = canvas.surface.At(x, y);
                if (!inCell) {
                    // Holds in both modes: neither a glyph nor the opaque fill may leave the cell.
                    EXPECT_EQ(pixel, kBlue) << x << "," << y;
                }
                blueInCell += inCell && pixel == kBlue;
                yellowInCell += inCell && pixel == 0x00FFFF00;
            }
        if (mode == OPAQUE) {
            // The fill must also cover the gaps between and inside the letters, where no glyph
            // pixel falls.
            EXPECT_EQ(blueInCell, 0);
            // Strokes cover less than half of a line of text, so most of the cell keeps the pure
            // background color.
            EXPECT_GT(yellowInCell, width * tm.tmHeight / 2);
        } else {
            EXPECT_GT(blueInCell, width * tm.tmHeight / 2);
            EXPECT_EQ(yellowInCell, 0);
        }
    }
}

TEST_F(TextTest, UmlautsAndSharpSHaveTheirOwnGlyphs)
{
    // Each of these must draw ink unlike its base letter and unlike the
    // shape of a character the face does not have.
    const struct {
        const char* letter;
        // The sharp s has no plain base letter, so it is held against the similar capital B.
        const char* base;
    } pairs[] = {{"Ä", "A"}, {"Ö", "O"}, {"Ü", "U"}, {"ä", "a"}, {"ö", "o"}, {"ü", "u"}, {"ß", "B"}};
    const Surface missing = TextOutImage(20, 20, {{POINT{2, 2}, "\xF4\x8F\xBF\xBD"}});  // U+10FFFD
    for (const auto& pair : pairs) {
        const Surface letter = TextOutImage(20, 20, {{POINT{2, 2}, pair.letter}});
        const Surface base = TextOutImage(20, 20, {{POINT{2, 2}, pair.base}});
        EXPECT_FALSE(FindInk(letter, kWhite).empty) << pair.letter;
        // Equality would mean that the accent was dropped.
        EXPECT_NE(letter.pixels, base.pixels) << pair.letter;
        // Equality would mean that the face's sign for a missing character was drawn, which is ink
        // but not the letter.
        EXPECT_NE(letter.pixels, missing.pixels) << pair.letter;
    }
}

TEST_F(TextTest, TextOutTakesOddArgumentsSafely)
{
    Canvas canvas(40, 20);
    Prepare(canvas);
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, "", 0), TRUE);
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, nullptr, 0), TRUE);
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, "\x01\x02\t\x1B\x7F", 5), TRUE);  // controls have no ink
    // Adding a text width to 32767 would wrap to a negative position in 16 bits and might bring
    // the text back into view. The next call does the same vertically.
    EXPECT_EQ(TextOut(canvas.dc, 32767, -32768, "WWW", 3), TRUE);
    EXPECT_EQ(TextOut(canvas.dc, -32768, 32767, "WWW", 3), TRUE);
    EXPECT_EQ(TextOut(canvas.dc, -1000, 2, "WWW", 3), TRUE);
    // One check for the six calls above, which succeed without leaving ink.
    EXPECT_TRUE(FindInk(canvas.surface, kWhite).empty);
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, nullptr, 3), FALSE);
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, "abc", -1), FALSE);
    EXPECT_EQ(TextOut(nullptr, 2, 2, "abc", 3), FALSE);

    // Empty text in OPAQUE mode has an empty cell: nothing is filled either.
    SetBkMode(canvas.dc, OPAQUE);
    // A black background on the white surface would show at once if anything were filled.
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, "", 0), TRUE);
    EXPECT_TRUE(FindInk(canvas.surface, kWhite).empty);
}

TEST_F(TextTest, VeryLongTextDrawsOnlyWhatShows)
{
    std::string text;
    // Each round adds eight bytes, so the text is 160000 bytes long, with a two-byte character in
    // each group.
    for (int i = 0; i < 20000; ++i)
        text += "Bild \xC3\xA4 ";
    Canvas canvas(60, 20, POINT{0, 0}, RECT{0, 0, 60, 20});
    Prepare(canvas);
    EXPECT_EQ(TextOut(canvas.dc, 0, 0, text.data(), static_cast<int>(text.size())), TRUE);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    EXPECT_FALSE(ink.empty);
    // Ink near the right edge shows that drawing went on across the visible width and did not give
    // up because of the length.
    EXPECT_GE(ink.right, 50);
}

// ---- UTF-8 ------------------------------------------------------------------------

struct Utf8Case {
    const char* name;
    // Must not contain a zero byte, since Width receives it through c_str() and stops there.
    std::string bytes;
    std::string sameWidthAs;  // valid text with U+FFFD for each ill-formed piece
};

void PrintTo(const Utf8Case& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the font fixture with the parameter interface, so the cases can use Width and
// TextOutImage.
class Utf8Test : public TextTest, public ::testing::WithParamInterface<Utf8Case> {};

// Defined above the case table on purpose: both are built at run time in the order of the file,
// and the table's strings are joined from this one.
const std::string kFFFD = "\xEF\xBF\xBD";

TEST_P(Utf8Test, IllFormedPiecesDrawAsOneReplacementEach)
{
    const Utf8Case& c = GetParam();
    // A replacement without width would let the comparisons below pass even if broken bytes were
    // simply skipped.
    ASSERT_GT(Width(kFFFD.c_str()), 0);
    EXPECT_EQ(Width(c.bytes.c_str()), Width(c.sameWidthAs.c_str()));
    const Surface drawn = TextOutImage(120, 20, {{POINT{2, 2}, c.bytes}});
    const Surface expected = TextOutImage(120, 20, {{POINT{2, 2}, c.sameWidthAs}});
    // Equal widths alone could hide a different glyph, so the pixels must match too.
    EXPECT_EQ(drawn.pixels, expected.pixels);
}

// A started sequence that is cut off counts as one piece, so F0 9F 98 gives one replacement. A
// byte that cannot continue its lead ends the piece: after E0 the next byte must be A0 to BF, so
// E0 80 AF gives three. C0 can never lead, ED A0 would be a surrogate and F4 90 lies past
// U+10FFFF. Some literals are split because a letter or digit after a hex escape could be read as
// part of it.
const Utf8Case kUtf8TestCases[] = {
    {.name = "umlaut_is_valid", .bytes = "f\xC3\xBCr", .sameWidthAs = "f\xC3\xBCr"},
    {.name = "stray_lead_byte",
     .bytes = "a\xFF"
              "b",
     .sameWidthAs = "a" + kFFFD + "b"},
    {.name = "stray_continuations", .bytes = "\x80\xBF", .sameWidthAs = kFFFD + kFFFD},
    {.name = "truncated_two_byte_at_end", .bytes = "Bild\xC3", .sameWidthAs = "Bild" + kFFFD},
    {.name = "truncated_three_byte_before_ascii",
     .bytes = "\xE2\x82"
              "1",
     .sameWidthAs = kFFFD + "1"},
    {.name = "truncated_four_byte", .bytes = "\xF0\x9F\x98", .sameWidthAs = kFFFD},
    {.name = "overlong_slash", .bytes = "\xC0\xAF", .sameWidthAs = kFFFD + kFFFD},
    {.name = "overlong_three_byte", .bytes = "\xE0\x80\xAF", .sameWidthAs = kFFFD + kFFFD + kFFFD},
    {.name = "surrogate", .bytes = "\xED\xA0\x80", .sameWidthAs = kFFFD + kFFFD + kFFFD},
    {.name = "past_last_code_point", .bytes = "\xF4\x90\x80\x80", .sameWidthAs = kFFFD + kFFFD + kFFFD + kFFFD},
    {.name = "lead_interrupted_by_lead", .bytes = "\xC3\xC3\xA4", .sameWidthAs = kFFFD + "\xC3\xA4"},
};

// The case names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Text, Utf8Test, ::testing::ValuesIn(kUtf8TestCases),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

// ---- DrawText: placement -----------------------------------------------------------

struct PlacementCase {
    const char* name;
    UINT format;
    int expectedX;  // where TextOut must put the text to give the same picture; -1: centred
    // Set by hand, not derived from the format, so a case can ask for DT_VCENTER and still expect
    // the text at the top.
    bool verticallyCentred;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlacementTest : public TextTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, DrawsWhereTheFormatPutsIt)
{
    const PlacementCase& c = GetParam();
    const RECT rect{10, 4, 150, 34};
    const char* text = "Abbrechen";
    const int width = Width(text);
    const int height = Metrics().tmHeight;
    // Used as it stands for left-aligned text only; the next two lines replace it for the other
    // alignments, whose place depends on the measured width.
    int x = c.expectedX;
    // With a text 50 wide in the 140 wide rectangle, x is 10 + 90 / 2 = 55.
    if (c.format & DT_CENTER) x = rect.left + (rect.right - rect.left - width) / 2;
    if (c.format & DT_RIGHT) x = rect.right - width;
    // With a cell 13 high in the 30 high rectangle, y is 4 + 17 / 2 = 12, as integer division
    // drops the half.
    const int y = c.verticallyCentred ? rect.top + (rect.bottom - rect.top - height) / 2 : rect.top;

    Canvas canvas(160, 40);
    Prepare(canvas);
    // DrawText takes a rectangle it may change, so it gets a copy and the original stays for the
    // comparison below.
    RECT place = rect;
    // A count of -1 means that the text ends at its zero byte. The result is the text's own
    // height, also when it is centred vertically.
    EXPECT_EQ(DrawText(canvas.dc, text, -1, &place, c.format), height);
    EXPECT_EQ(
        canvas.surface.pixels,
        TextOutImage(160, 40, {{POINT{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, text}}).pixels);
    EXPECT_EQ(std::memcmp(&place, &rect, sizeof rect), 0);  // drawing leaves the rectangle alone
}

// The last case leaves out DT_SINGLELINE, so its DT_VCENTER must have no effect.
const PlacementCase kPlacementTestCases[] = {
    {.name = "left", .format = DT_LEFT, .expectedX = 10, .verticallyCentred = false},
    {.name = "center", .format = DT_CENTER, .expectedX = 0, .verticallyCentred = false},
    {.name = "right", .format = DT_RIGHT, .expectedX = 0, .verticallyCentred = false},
    {.name = "left_single_line", .format = DT_LEFT | DT_SINGLELINE, .expectedX = 10, .verticallyCentred = false},
    {.name = "vcenter_single_line",
     .format = DT_LEFT | DT_SINGLELINE | DT_VCENTER,
     .expectedX = 10,
     .verticallyCentred = true},
    {.name = "center_vcenter",
     .format = DT_CENTER | DT_SINGLELINE | DT_VCENTER,
     .expectedX = 0,
     .verticallyCentred = true},
    {.name = "right_vcenter",
     .format = DT_RIGHT | DT_SINGLELINE | DT_VCENTER,
     .expectedX = 0,
     .verticallyCentred = true},
    {.name = "vcenter_needs_single_line", .format = DT_LEFT | DT_VCENTER, .expectedX = 10, .verticallyCentred = false},
};

INSTANTIATE_TEST_SUITE_P(Text, PlacementTest, ::testing::ValuesIn(kPlacementTestCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextTest, DrawTextUsesTheContextOrigin)
{
    // The origin (6, 3) turns the rectangle {4, 1, 100, 20} into {10, 4, 106, 23}, which the
    // second canvas uses directly.
    Canvas shifted(160, 40, POINT{6, 3}, RECT{0, 0, 160, 40});
    Prepare(shifted);
    RECT rect{4, 1, 100, 20};
    // The marked digit brings in an underline, so its position must follow the origin as well.
    ASSERT_GT(DrawText(shifted.dc, "Bild &1", -1, &rect, DT_LEFT), 0);
    Canvas plain(160, 40);
    Prepare(plain);
    RECT device{10, 4, 106, 23};
    ASSERT_GT(DrawText(plain.dc, "Bild &1", -1, &device, DT_LEFT), 0);
    EXPECT_EQ(shifted.surface.pixels, plain.surface.pixels);
}

// ---- DrawText: clipping -------------------------------------------------------------

TEST_F(TextTest, DrawTextClipsToItsRectangleUnlessNoClip)
{
    const RECT rect{10, 10, 40, 15};  // narrower and lower than the text
    // One format for each horizontal alignment, because text too wide for its rectangle sticks out
    // on the right, on both sides or on the left.
    for (UINT format : {UINT{DT_LEFT}, UINT{DT_CENTER | DT_SINGLELINE | DT_VCENTER}, UINT{DT_RIGHT}}) {
        Canvas canvas(120, 40);
        Prepare(canvas);
        RECT place = rect;
        DrawText(canvas.dc, "Konfiguration einstellen", -1, &place, format);
        const InkBox ink = FindInk(canvas.surface, kWhite);
        ASSERT_FALSE(ink.empty) << format;
        EXPECT_GE(ink.left, rect.left) << format;
        EXPECT_GE(ink.top, rect.top) << format;
        EXPECT_LE(ink.right, rect.right) << format;
        EXPECT_LE(ink.bottom, rect.bottom) << format;
    }
    Canvas canvas(120, 40);
    Prepare(canvas);
    RECT place = rect;
    DrawText(canvas.dc, "Konfiguration einstellen", -1, &place, DT_LEFT | DT_NOCLIP);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    // Ink past column 80 shows that the text ran on well beyond the rectangle's edge at 40.
    EXPECT_GT(ink.right, rect.right + 40);
    EXPECT_GT(ink.bottom, rect.bottom);
}

TEST_F(TextTest, DrawTextNeverLeavesTheContextClip)
{
    const RECT clip{30, 5, 70, 30};
    // DT_NOCLIP lifts only the limit of the rectangle; the context's clip holds with or without
    // it.
    for (UINT format : {UINT{DT_LEFT}, UINT{DT_LEFT | DT_NOCLIP}}) {
        Canvas canvas(120, 40, POINT{0, 0}, clip);
        Prepare(canvas);
        // In OPAQUE mode the green fill counts as ink too, so the background is held to the clip
        // together with the glyphs.
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, RGB(0, 255, 0));
        RECT rect{0, 0, 120, 40};
        DrawText(canvas.dc, "Konfiguration einstellen\nAbbrechen", -1, &rect, format);
        const InkBox ink = FindInk(canvas.surface, kWhite);
        ASSERT_FALSE(ink.empty);
        EXPECT_GE(ink.left, clip.left);
        EXPECT_GE(ink.top, clip.top);
        EXPECT_LE(ink.right, clip.right);
        EXPECT_LE(ink.bottom, clip.bottom);
    }
}

TEST_F(TextTest, DrawTextTakesAnyRectangle)
{
    // The first rectangle is 65535 wide, more than its own 16-bit fields can hold. The others are
    // inverted, empty or off the surface, and the last is empty at the very end of the range.
    const RECT rects[] = {{-32768, -32768, 32767, 32767}, {50, 50, 10, 10},         {0, 0, 0, 0},
                          {-500, -500, -400, -400},       {1000, 1000, 2000, 2000}, {-32768, 5, -32768, 5}};
    for (const RECT& rect : rects) {
        for (UINT format : {UINT{DT_LEFT}, UINT{DT_CENTER | DT_WORDBREAK}, UINT{DT_RIGHT | DT_SINGLELINE | DT_VCENTER},
                            UINT{DT_WORDBREAK | DT_CALCRECT}, UINT{DT_NOCLIP | DT_WORDBREAK}}) {
            Canvas canvas(40, 20);
            Prepare(canvas);
            RECT place = rect;
            // Asks only for a height that has not overflowed into a negative number.
            EXPECT_GE(DrawText(canvas.dc, "Bitte geben Sie eine Zahl ein.", -1, &place, format), 0);
        }
    }
    // Only a rectangle that overlaps the surface can draw anything.
    Canvas canvas(40, 20);
    Prepare(canvas);
    RECT outside{1000, 1000, 2000, 2000};
    DrawText(canvas.dc, "Abbrechen", -1, &outside, DT_LEFT);
    // Lies on the surface but has its edges swapped, so it is empty and clips the text away.
    RECT inverted{30, 15, 5, 2};
    DrawText(canvas.dc, "Abbrechen", -1, &inverted, DT_LEFT);
    EXPECT_TRUE(FindInk(canvas.surface, kWhite).empty);
}

// ---- DrawText: lines -------------------------------------------------------------------

TEST_F(TextTest, CalcRectSizesTheTextWithoutDrawing)
{
    const int height = Metrics().tmHeight;
    struct {
        const char* text;
        UINT format;
        int width;
        // A break ends a line but opens no new one at the end of the text: "OK\n" has one line,
        // "OK\n\nInfo" three. CR LF together and CR alone are one break each. Empty text has no
        // line, except with DT_SINGLELINE, which always has one and gives breaks no width.
        int lines;
    } cases[] = {
        {"Abbrechen", DT_SINGLELINE, Width("Abbrechen"), 1},
        {"Abbrechen", DT_LEFT, Width("Abbrechen"), 1},
        {"&Spur hinterlassen", DT_LEFT, Width("Spur hinterlassen"), 1},
        {"&Spur hinterlassen", DT_LEFT | DT_NOPREFIX, Width("&Spur hinterlassen"), 1},
        {"OK\nAbbrechen", DT_LEFT, Width("Abbrechen"), 2},
        {"OK\r\nAbbrechen\rInfo...", DT_CENTER, Width("Abbrechen"), 3},
        {"OK\n\nInfo", DT_LEFT, Width("Info"), 3},
        {"OK\n", DT_LEFT, Width("OK"), 1},
        {"\n", DT_LEFT, 0, 1},
        {"", DT_LEFT, 0, 0},
        {"", DT_SINGLELINE, 0, 1},
        {"OK\nAbbrechen", DT_SINGLELINE, Width("OKAbbrechen"), 1},
    };
    for (const auto& c : cases) {
        Canvas canvas(100, 60);
        Prepare(canvas);
        // Starts one pixel wide and high, so right and bottom must both be computed; left and top
        // have to stay.
        RECT rect{5, 7, 6, 8};
        EXPECT_EQ(DrawText(canvas.dc, c.text, -1, &rect, c.format | DT_CALCRECT), c.lines * height) << c.text;
        EXPECT_EQ(rect.left, 5) << c.text;
        EXPECT_EQ(rect.top, 7) << c.text;
        // The expected width is that of the widest line, with prefix marks left out unless
        // DT_NOPREFIX is set.
        EXPECT_EQ(rect.right, 5 + c.width) << c.text;
        EXPECT_EQ(rect.bottom, 7 + c.lines * height) << c.text;
        EXPECT_TRUE(FindInk(canvas.surface, kWhite).empty) << c.text;
    }
}

TEST_F(TextTest, LineBreaksStartNewLines)
{
    const int height = Metrics().tmHeight;
    Canvas canvas(120, 60);
    Prepare(canvas);
    RECT rect{4, 2, 120, 60};
    EXPECT_EQ(DrawText(canvas.dc, "OK\r\nAbbrechen\nInfo...", -1, &rect, DT_LEFT), 3 * height);
    // Lines follow each other by exactly one cell height, with no extra leading between them.
    EXPECT_EQ(canvas.surface.pixels, TextOutImage(120, 60,
                                                  {{POINT{4, 2}, "OK"},
                                                   {POINT{4, static_cast<std::int16_t>(2 + height)}, "Abbrechen"},
                                                   {POINT{4, static_cast<std::int16_t>(2 + 2 * height)}, "Info..."}})
                                         .pixels);
}

TEST_F(TextTest, WordBreakFillsLinesWithWholeWords)
{
    const int height = Metrics().tmHeight;
    const char* text = "Bitte geben Sie eine Zahl ein.";
    const int first = Width("Bitte geben Sie");
    // These two conditions fix where the text breaks: the rest fits on one line and a fourth word
    // does not fit on the first. With a font that broke them, the picture below would be the wrong
    // one to expect.
    ASSERT_LE(Width("eine Zahl ein."), first);
    ASSERT_GT(Width("Bitte geben Sie eine"), first);

    Canvas canvas(160, 60);
    Prepare(canvas);
    // Exactly as wide as the first line, so a line that just fills the rectangle must still fit.
    RECT rect{3, 2, static_cast<std::int16_t>(3 + first), 60};
    EXPECT_EQ(DrawText(canvas.dc, text, -1, &rect, DT_LEFT | DT_WORDBREAK), 2 * height);
    EXPECT_EQ(canvas.surface.pixels, TextOutImage(160, 60,
                                                  {{POINT{3, 2}, "Bitte geben Sie"},
                                                   {POINT{3, static_cast<std::int16_t>(2 + height)}, "eine Zahl ein."}})
                                         .pixels);

    // One pixel narrower and "Sie" no longer fits on the first line.
    RECT narrower{0, 0, static_cast<std::int16_t>(first - 1), 0};
    EXPECT_EQ(DrawText(canvas.dc, text, -1, &narrower, DT_LEFT | DT_WORDBREAK | DT_CALCRECT),
              (Width("Sie eine Zahl") <= first - 1 ? 3 : 4) * height);
    // DT_CALCRECT writes back the widest line, which has to stay within the width that forced the
    // break.
    EXPECT_LE(narrower.right, first - 1);
}

TEST_F(TextTest, WordBreakCentresEachLineWithoutItsBreakingBlanks)
{
    const int height = Metrics().tmHeight;
    const int width = Width("Bitte geben Sie");
    Canvas canvas(200, 40);
    Prepare(canvas);
    // Twenty pixels wider than the first line, which puts that line at x = 10. Blanks counted into
    // either line would shift it away from the computed place.
    RECT rect{0, 0, static_cast<std::int16_t>(width + 20), 40};
    // Several blanks at the break: they belong to neither line.
    DrawText(canvas.dc, "Bitte geben Sie    eine Zahl ein.", -1, &rect, DT_CENTER | DT_WORDBREAK);
    const int second = Width("eine Zahl ein.");
    EXPECT_EQ(
        canvas.surface.pixels,
        TextOutImage(200, 40,
                     {{POINT{10, 0}, "Bitte geben Sie"},
                      {POINT{static_cast<std::int16_t>((width + 20 - second) / 2), static_cast<std::int16_t>(height)},
                       "eine Zahl ein."}})
            .pixels);
}

TEST_F(TextTest, WordBreakGivesAnOverlongWordItsOwnClippedLine)
{
    const int height = Metrics().tmHeight;
    Canvas canvas(200, 60);
    Prepare(canvas);
    // 30 pixels wide, less than the first word needs.
    RECT rect{5, 5, 35, 60};
    EXPECT_EQ(DrawText(canvas.dc, "Bildschirmschoner fertig", -1, &rect, DT_LEFT | DT_WORDBREAK), 2 * height);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    // The word is cut at the rectangle's edge; it is not broken into two lines.
    EXPECT_LE(ink.right, 35);
    EXPECT_GT(ink.bottom, 5 + height);  // "fertig" on the second line

    RECT calc{5, 5, 35, 60};
    DrawText(canvas.dc, "Bildschirmschoner fertig", -1, &calc, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
    // Measuring reports the word's full width, so the right edge may grow past the 35 given.
    EXPECT_EQ(calc.right, 5 + Width("Bildschirmschoner"));
}

TEST_F(TextTest, WordBreakWrapsALongMessageIntoManyLines)
{
    const int height = Metrics().tmHeight;
    const char* message =
        "Die Datei konnte nicht gelesen werden. Bitte waehlen Sie ein anderes Bild aus, oder lassen Sie das Feld "
        "leer, damit der Bildschirmschoner sein eigenes Bild zeigt.";
    Canvas canvas(200, 200);
    Prepare(canvas);
    // Only the width of 140 matters here; the height starts at 0 and is to be computed.
    RECT calc{10, 10, 150, 10};
    const int total = DrawText(canvas.dc, message, -1, &calc, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(total, 5 * height);
    // The height must be a whole number of lines.
    EXPECT_EQ(total % height, 0);
    EXPECT_LE(calc.right, 150);
    // The widest line should use a good part of the width, which breaking after each word would
    // not reach.
    EXPECT_GT(calc.right, 100);
    EXPECT_EQ(calc.bottom, 10 + total);

    RECT rect{10, 10, 150, 190};
    // Drawing and measuring must break the text at the same places; otherwise a box sized with
    // DT_CALCRECT would not fit its text.
    EXPECT_EQ(DrawText(canvas.dc, message, -1, &rect, DT_LEFT | DT_WORDBREAK), total);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 150);
    // Ink below the top of the last line shows that this line was drawn too.
    EXPECT_GT(ink.bottom, 10 + total - height);
    EXPECT_LE(ink.bottom, 10 + total);
}

TEST_F(TextTest, WordBreakSurvivesHugeTextInATinyRectangle)
{
    std::string text;
    // Each round mixes broken UTF-8, a prefix mark, a tab, a line break and blanks around it, so
    // the special cases meet each other thousands of times.
    for (int i = 0; i < 5000; ++i)
        text += "Bild \xFF\xC3 &a\t\r\n ";
    Canvas canvas(50, 50);
    Prepare(canvas);
    // One pixel wide, so each word is wider than its line and the breaking must still move
    // forward.
    RECT rect{0, 0, 1, 50};
    // The result counts lines below the rectangle as well, so it exceeds the 50 pixels that can
    // show.
    EXPECT_GT(DrawText(canvas.dc, text.data(), static_cast<int>(text.size()), &rect, DT_LEFT | DT_WORDBREAK), 50);
    const InkBox ink = FindInk(canvas.surface, kWhite);
    EXPECT_LE(ink.right, 1);
    EXPECT_LE(ink.bottom, 50);
}

// ---- DrawText: prefixes ----------------------------------------------------------------------

TEST_F(TextTest, PrefixUnderlinesTheNextCharacterBelowTheBaseline)
{
    const TEXTMETRIC tm = Metrics();
    Canvas marked(120, 20);
    Prepare(marked);
    RECT rect{4, 2, 120, 20};
    DrawText(marked.dc, "Bild &1", -1, &rect, DT_LEFT);
    // The same text without the mark: whatever differs between the two pictures can only be the
    // underline.
    const Surface plain = TextOutImage(120, 20, {{POINT{4, 2}, "Bild 1"}});

    // Every difference is a text-colored pixel of one horizontal run under the "1".
    const int start = 4 + Width("Bild ");
    const int end = start + Width("1");
    // A row of -1 means that no difference was found yet; the first one sets the row for the rest.
    int differing = 0, row = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            if (marked.surface.At(x, y) == plain.At(x, y)) continue;
            ++differing;
            // Black is the text color, so the line is drawn solid and not blended.
            EXPECT_EQ(marked.surface.At(x, y), 0u) << x << "," << y;
            EXPECT_GE(x, start);
            EXPECT_LT(x, end);
            if (row < 0) row = y;
            EXPECT_EQ(y, row);
        }
    EXPECT_GT(differing, 0);
    // At or below the baseline, but still within the cell.
    EXPECT_GE(row, 2 + tm.tmAscent);
    EXPECT_LT(row, 2 + tm.tmHeight);
    // The loop above sees only changed pixels and would miss a gap, so the run is checked from end
    // to end.
    for (int x = start; x < end; ++x)
        EXPECT_EQ(marked.surface.At(x, row), 0u) << x;
}

struct PrefixCase {
    const char* name;
    const char* text;
    UINT format;
    const char* looksLike;  // drawn by TextOut, so with no underline
};

void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << c.name;
}

// These cases hold text whose marks underline nothing, which is why a picture from TextOut can be
// the reference.
class PrefixTest : public TextTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, DrawsLikeThePlainText)
{
    const PrefixCase& c = GetParam();
    Canvas canvas(160, 20);
    Prepare(canvas);
    RECT rect{3, 2, 160, 20};
    DrawText(canvas.dc, c.text, -1, &rect, c.format);
    EXPECT_EQ(canvas.surface.pixels, TextOutImage(160, 20, {{POINT{3, 2}, c.looksLike}}).pixels);
}

// Marks are read from left to right in pairs: "&&&&" is two pairs and draws two ampersands. A
// single one at the end has no character to underline and takes no space.
const PrefixCase kPrefixTestCases[] = {
    {.name = "double_ampersand_draws_one", .text = "Gummi&&Ecken", .format = DT_LEFT, .looksLike = "Gummi&Ecken"},
    {.name = "trailing_ampersand_is_dropped", .text = "Bild&", .format = DT_LEFT, .looksLike = "Bild"},
    {.name = "no_prefix_draws_ampersands",
     .text = "&Spur && mehr",
     .format = DT_LEFT | DT_NOPREFIX,
     .looksLike = "&Spur && mehr"},
    {.name = "single_line_too", .text = "A&&B", .format = DT_SINGLELINE, .looksLike = "A&B"},
    {.name = "ampersand_pairs_in_a_row", .text = "&&&&", .format = DT_LEFT, .looksLike = "&&"},
};

INSTANTIATE_TEST_SUITE_P(Text, PrefixTest, ::testing::ValuesIn(kPrefixTestCases),
                         [](const ::testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

// ---- DrawText: background and arguments ------------------------------------------------------

TEST_F(TextTest, OpaqueDrawTextFillsEachLineNotTheRectangle)
{
    const int height = Metrics().tmHeight;
    Canvas canvas(160, 60, kBlue);
    // Prepare would switch to TRANSPARENT; here the context keeps the OPAQUE mode it starts with.
    SelectObject(canvas.dc, m_font);
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    RECT rect{0, 0, 160, 60};
    DrawText(canvas.dc, "OK\nAbbrechen", -1, &rect, DT_RIGHT);
    const int ok = Width("OK"), cancel = Width("Abbrechen");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            // Right-aligned lines of different widths: above the longer line, the area left of
            // "OK" must stay blue.
            const bool inFirst = y < height && x >= 160 - ok;
            const bool inSecond = y >= height && y < 2 * height && x >= 160 - cancel;
            // Checks both directions at once: no blue inside a line's cell and nothing but blue
            // outside. Black text on white never blends to blue.
            EXPECT_EQ(canvas.surface.At(x, y) == kBlue, !inFirst && !inSecond) << x << "," << y;
        }
}

TEST_F(TextTest, DrawTextRefusesBadArguments)
{
    Canvas canvas(40, 20);
    Prepare(canvas);
    RECT rect{0, 0, 40, 20};
    EXPECT_EQ(DrawText(nullptr, "OK", -1, &rect, DT_LEFT), 0);
    EXPECT_EQ(DrawText(canvas.dc, "OK", -1, nullptr, DT_LEFT), 0);
    EXPECT_EQ(DrawText(canvas.dc, nullptr, 2, &rect, DT_LEFT), 0);
    // With -1 the length would have to be read from the text, so null is refused here as well.
    EXPECT_EQ(DrawText(canvas.dc, nullptr, -1, &rect, DT_LEFT), 0);
    // Of the negative counts, -1 has a meaning; -2 is refused.
    EXPECT_EQ(DrawText(canvas.dc, "OK", -2, &rect, DT_LEFT), 0);
    EXPECT_TRUE(FindInk(canvas.surface, kWhite).empty);
    // A count shorter than the string takes only that many bytes.
    EXPECT_EQ(DrawText(canvas.dc, "OK\nAbbrechen", 2, &rect, DT_LEFT | DT_CALCRECT), Metrics().tmHeight);
    // Two bytes end before the line break, so there is one line, and the right edge is its width
    // because left is 0.
    EXPECT_EQ(rect.right, Width("OK"));
}

}  // namespace
