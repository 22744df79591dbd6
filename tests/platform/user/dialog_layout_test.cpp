// Dialogs from the test module's templates: the template font, the controls in
// pixels, where the dialog lands on the screen, and the items by id.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/resources.h"
#include "platform/user/session.h"
#include "platform/user/window_record.h"
#include "tests/platform/user/dialog_session.h"
#include "tests/support/geometry_print.h"

namespace {

using testing_support::ControlRect;
using testing_support::CreateRecordingWindow;
using testing_support::DialogSession;

// Opens dialogs from templates and compares the resulting windows with rectangles worked out by
// hand. Dialog units become pixels through the base units of the template font, 6 by 13, as x * 6
// / 4 and y * 13 / 8 with the fraction dropped, so the expected numbers hold for that font alone.
// Control rectangles count from the dialog's client area, those of whole dialogs from the screen.
// The Rect helper takes a position and a size, not two corners.
RECT Rect(int x, int y, int width, int height)
{
    return RECT{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + width),
                static_cast<std::int16_t>(y + height)};
}

// The template font is 8-point "MS Sans Serif" at 96 dpi; its base units
// are what the expected pixels below are made of.
TEST(DialogFont, TemplateFontHasBaseUnitsOfSixByThirteen)
{
    HFONT font = user::CreateDialogFont(8, "MS Sans Serif");
    ASSERT_NE(font, nullptr);
    const SIZE units = GetDialogBaseUnits(font);
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
    // The caller owns the font and has to delete it.
    DeleteObject(font);
}

// One control of one template; the ids alone identify the case in failure messages.
struct ItemCase {
    int templateId;
    int controlId;
    RECT pixels;  // in the dialog's client area
};

void PrintTo(const ItemCase& c, std::ostream* out)
{
    *out << "template " << c.templateId << " control " << c.controlId;
}

class ControlPlacement : public ::testing::TestWithParam<ItemCase> {};

// x * 6 / 4 and y * 13 / 8, each of position and size taken on its own.
TEST_P(ControlPlacement, DialogUnitsBecomePixelsOfTheFont)
{
    // The session is local, so each case opens its template anew.
    DialogSession session;
    HWND dialog = session.Open(GetParam().templateId);
    ASSERT_NE(dialog, nullptr);
    HWND control = GetDlgItem(dialog, GetParam().controlId);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ControlRect(control), GetParam().pixels);
}

// Fractions are cut off, not rounded: y 35 gives 35 * 13 / 8 = 56.875 and so 56. Because position
// and size are converted separately, edges can differ by a pixel: the fourth "..." ends at 253 +
// 22 = 275, whereas converting its right edge of 184 units would give 276.
INSTANTIATE_TEST_SUITE_P(
    Templates, ControlPlacement,
    ::testing::Values(
        ItemCase{.templateId = 131, .controlId = 1002, .pixels = Rect(99, 21, 60, 21)},  // x speed: 66, 13, 40 x 13
        ItemCase{.templateId = 131, .controlId = 1003, .pixels = Rect(99, 56, 60, 21)},  // y speed: 66, 35, 40 x 13
        ItemCase{
            .templateId = 131, .controlId = 1014, .pixels = Rect(99, 139, 60, 21)},  // clear interval: 66, 86, 40 x 13
        ItemCase{.templateId = 131, .controlId = 1001, .pixels = Rect(39, 201, 106, 16)},  // trace: 26, 124, 71 x 10
        ItemCase{
            .templateId = 131, .controlId = 1009, .pixels = Rect(94, 354, 159, 21)},  // picture 4: 63, 218, 106 x 13
        ItemCase{.templateId = 131, .controlId = IDOK, .pixels = Rect(199, 17, 75, 26)},  // OK: 133, 11, 50 x 16
        ItemCase{
            .templateId = 131, .controlId = 1013, .pixels = Rect(253, 354, 22, 21)},  // fourth "...": 169, 218, 15 x 13
        ItemCase{.templateId = 100, .controlId = 2, .pixels = Rect(264, 42, 48, 22)},    // "Mehr...": 176, 26, 32 x 14
        ItemCase{.templateId = 100, .controlId = 140, .pixels = Rect(60, 16, 178, 13)},  // version: 40, 10, 119 x 8
        ItemCase{.templateId = 110, .controlId = 142, .pixels = Rect(60, 30, 178, 13)}));  // edition: 40, 19, 119 x 8

TEST(DialogLayout, ControlsComeInTemplateOrderWithTheirIds)
{
    DialogSession session;
    HWND dialog = session.Open(131);
    const DialogTemplate* dialogTemplate = FindDialogTemplate(MAKEINTRESOURCE(131));
    ASSERT_NE(dialogTemplate, nullptr);
    const std::vector<HWND> children = user::LookUpWindow(dialog)->children;
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(children.size(), dialogTemplate->items.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(GetDlgCtrlID(children[i]), dialogTemplate->items[i].id) << "item " << i;
        char text[64];
        GetWindowText(children[i], text, sizeof text);
        EXPECT_STREQ(text, dialogTemplate->items[i].text) << "item " << i;
    }
    // The labels nobody addresses keep the id -1; GetDlgItem finds the first of several.
    EXPECT_EQ(GetDlgItem(dialog, -1), children[0]);
    // An id that no control has gives null, not some nearby control.
    EXPECT_EQ(GetDlgItem(dialog, 4711), nullptr);
    EXPECT_EQ(GetDlgCtrlID(dialog), 0);
}

TEST(DialogLayout, EveryControlGetsTheDialogFont)
{
    DialogSession session;
    HWND dialog = session.Open(131);
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    // Rules out null first; otherwise a dialog and controls without a font would compare equal.
    ASSERT_NE(font, nullptr);
    for (HWND child : user::LookUpWindow(dialog)->children)
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(child, WM_GETFONT, 0, 0)), font) << GetDlgCtrlID(child);
}

TEST(DialogLayout, TheCaptionIsTheTemplates)
{
    DialogSession session;
    HWND dialog = session.Open(100);
    char caption[64];
    // The length counts bytes: the umlaut takes two in UTF-8, so the 24 characters make 25. The
    // literal is split after \xBC because the following "b" and "e" are hex digits and would be
    // read as part of the escape.
    EXPECT_EQ(GetWindowText(dialog, caption, sizeof caption), static_cast<int>(std::strlen("Info \xC3\xBC"
                                                                                           "ber Quirlo de Luxe")));
    EXPECT_STREQ(caption,
                 "Info \xC3\xBC"
                 "ber Quirlo de Luxe");
}

TEST(DialogLayout, TheIconControlTakesTheSizeOfTheIcon)
{
    DialogSession session;
    HWND dialog = session.Open(100);
    // The icon is the first item of the template, so it is the first child.
    HWND icon = user::LookUpWindow(dialog)->children[0];
    const IconImage* image = GetIconImage(LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(2)));
    ASSERT_NE(image, nullptr);
    // 9 * 6 / 4 = 13.5 and 17 * 13 / 8 = 27.625 are cut to 13 and 27. The size comes from the
    // image, whatever the template says.
    EXPECT_EQ(ControlRect(icon), Rect(13, 27, image->width, image->height));  // at 9, 17
}

struct PlacementCase {
    std::string name;
    int templateId;
    RECT owner;  // a frameless owner window, empty for none
    // The client area, without frame and caption, in screen coordinates.
    RECT clientOnScreen;
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class DialogPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DialogPlacement, PositionCountsFromTheOwnerAndStaysOnTheScreen)
{
    DialogSession session;
    const PlacementCase& c = GetParam();
    HWND owner = nullptr;
    // An empty rectangle leaves the owner null, and the dialog's position then counts from the
    // screen's corner.
    if (c.owner.right > c.owner.left)
        owner = CreateRecordingWindow(c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                                      c.owner.bottom - c.owner.top);
    HWND dialog = session.Open(c.templateId, owner);
    const user::WindowRecord* record = user::LookUpWindow(dialog);
    ASSERT_NE(record, nullptr);
    const POINT origin = user::ScreenOrigin(*record);
    // Origin and size are joined into one rectangle, so a failure shows both at once.
    EXPECT_EQ(Rect(origin.x, origin.y, record->ClientWidth(), record->ClientHeight()), c.clientOnScreen);
    // The frame and caption lie on the screen too.
    EXPECT_GE(record->rcWindow.left, 0);
    // The caption lies above the client area, so a client origin on the screen would not be
    // enough.
    EXPECT_GE(record->rcWindow.top, 0);
    EXPECT_LE(record->rcWindow.right, 640);
    EXPECT_LE(record->rcWindow.bottom, 480);
}

// The about box is placed 195, 211 from its owner's client area. Over the owner at 200 it would
// start at 395 and end at 395 + 325 = 720, past the screen's 640, so it is pushed left to 640 - 4
// - 325 = 311, with 4 pixels for the frame; its top stays at 211. The configuration dialog
// likewise ends up at 480 - 4 - 399 = 77.
INSTANTIATE_TEST_SUITE_P(Owners, DialogPlacement,
                         ::testing::Values(
                             // 203 x 246 units are 304 x 399 pixels; at 100, 100 units (150, 162) the
                             // dialog would reach below the screen, so it moves up until its frame fits.
                             PlacementCase{.name = "configuration without owner",
                                           .templateId = 131,
                                           .owner = RECT{0, 0, 0, 0},
                                           .clientOnScreen = Rect(150, 480 - 4 - 399, 304, 399)},
                             PlacementCase{.name = "about box over an owner",
                                           .templateId = 100,
                                           .owner = Rect(10, 10, 300, 300),
                                           .clientOnScreen = Rect(10 + 195, 10 + 211, 325, 89)},
                             PlacementCase{.name = "about box pushed back from the right edge",
                                           .templateId = 100,
                                           .owner = Rect(200, 0, 300, 300),
                                           .clientOnScreen = Rect(640 - 4 - 325, 211, 325, 89)}));

}  // namespace
