// How the controls look: pixel probes of the dialog surfaces in the flat
// 16-colour look (grey face, white fields with black borders, raised
// buttons, a thicker frame for the default one, dotted focus).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/user/session.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::ControlRect;
using testing_support::DialogSession;

constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kFocusDot = kFace ^ 0xFFFFFF;

class Looks : public ::testing::Test {
protected:
    void Open(int templateId) { ASSERT_NE(m_session.Open(templateId), nullptr); }
    std::uint32_t At(int x, int y) const { return user::WindowSurface(m_session.Dialog())->At(x, y); }
    RECT Rect(int id) const { return ControlRect(m_session.Item(id)); }
    int Count(const RECT& r, std::uint32_t pixel) const
    {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += At(x, y) == pixel;
        return count;
    }
    DialogSession m_session;
};

TEST_F(Looks, FieldsAreWhiteInABlackBorderOnTheGreyFace)
{
    Open(131);
    EXPECT_EQ(At(5, 5), kFace);
    const RECT field = Rect(1003);
    for (int x : {field.left + 0, (field.left + field.right) / 2, field.right - 1}) {
        EXPECT_EQ(At(x, field.top), kBlack) << x;
        EXPECT_EQ(At(x, field.bottom - 1), kBlack) << x;
    }
    EXPECT_EQ(At(field.left, (field.top + field.bottom) / 2), kBlack);
    EXPECT_EQ(At(field.right - 1, (field.top + field.bottom) / 2), kBlack);
    EXPECT_EQ(At(field.left + 1, field.top + 1), kWhite);
    EXPECT_EQ(At(field.right - 2, field.bottom - 2), kWhite);
    EXPECT_EQ(At(field.left - 1, field.top - 1), kFace);
}

TEST_F(Looks, TheDefaultButtonHasTheThickerFrame)
{
    Open(131);
    const RECT ok = Rect(IDOK), cancel = Rect(IDCANCEL);
    const int middle = (ok.top + ok.bottom) / 2;
    EXPECT_EQ(At(ok.left, middle), kBlack);
    EXPECT_EQ(At(ok.left + 1, middle), kBlack);
    EXPECT_EQ(At(ok.left + 2, middle), kWhite);
    EXPECT_EQ(At(cancel.left, middle - ok.top + cancel.top), kBlack);
    EXPECT_EQ(At(cancel.left + 1, middle - ok.top + cancel.top), kWhite);
    // The corners are left out, which rounds the frame.
    EXPECT_EQ(At(ok.left, ok.top), kFace);
    EXPECT_EQ(At(ok.left + 1, ok.top), kBlack);
}

TEST_F(Looks, APushedButtonLosesItsHighlight)
{
    Open(131);
    const RECT cancel = Rect(IDCANCEL);
    SetFocus(m_session.Item(IDCANCEL));
    m_session.Pump();
    // Focused, Abbrechen is the default button: its inner frame is black, the highlight inside it.
    EXPECT_EQ(At(cancel.left + 2, cancel.top + 5), kWhite);
    backend::Event space;
    space.kind = backend::EventKind::Key;
    space.vk = VK_SPACE;
    space.bDown = true;
    m_session.Feed(space);
    EXPECT_EQ(At(cancel.left + 2, cancel.top + 5), kShadow);
    space.bDown = false;
    m_session.Feed(space);
    EXPECT_EQ(At(cancel.left + 2, cancel.top + 5), kWhite);
}

TEST_F(Looks, TheFocusIsADottedRectangleAroundTheButtonText)
{
    Open(131);
    EXPECT_EQ(Count(Rect(IDCANCEL), kFocusDot), 0);
    SetFocus(m_session.Item(IDCANCEL));
    m_session.Pump();
    EXPECT_GT(Count(Rect(IDCANCEL), kFocusDot), 20);
    SetFocus(m_session.Item(1001));
    m_session.Pump();
    EXPECT_EQ(Count(Rect(IDCANCEL), kFocusDot), 0);
    EXPECT_GT(Count(Rect(1001), kFocusDot), 20);
}

TEST_F(Looks, ACheckedBoxShowsItsCross)
{
    Open(131);
    // The 13-pixel square stands centred at the left of the control.
    const RECT control = Rect(1001);
    const int boxTop = control.top + (control.bottom - control.top - 13) / 2;
    const int cx = control.left + 6, cy = boxTop + 6;
    EXPECT_EQ(At(cx, cy), kWhite);
    testing_support::SetCheckState(m_session.Dialog(), 1001, BST_CHECKED);
    m_session.Pump();
    EXPECT_EQ(At(cx, cy), kBlack);
}

// The '&' of "&x Speed" underlines the x: a row of black pixels below it,
// which the letter itself has not.
TEST_F(Looks, TheMnemonicIsUnderlined)
{
    Open(131);
    const RECT label = Rect(-1);  // the first control: "&x Speed"
    int longestRun = 0;
    for (int y = label.top; y < label.bottom; ++y) {
        int run = 0;
        for (int x = label.left; x < label.left + 8; ++x) {
            run = At(x, y) == kBlack ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GE(longestRun, 5);
    EXPECT_GT(Count(label, kBlack), 15);  // and the text itself
}

TEST_F(Looks, TheSelectionShowsOnlyInTheFocusedField)
{
    Open(131);
    SetDlgItemText(m_session.Dialog(), 1005, "25");
    m_session.Input("key alt+B");
    EXPECT_GT(Count(Rect(1005), kNavy), 20);
    m_session.Input("key TAB");
    EXPECT_EQ(Count(Rect(1005), kNavy), 0);
    EXPECT_GT(Count(Rect(1005), kBlack), 20);
}

TEST_F(Looks, DisabledTextIsGrey)
{
    Open(100);
    SetDlgItemText(m_session.Dialog(), 140, "Quirlo de Luxe Version 2.00.004");
    EnableWindow(m_session.Item(140), FALSE);
    m_session.Pump();
    EXPECT_EQ(Count(Rect(140), kBlack), 0);
    EXPECT_GT(Count(Rect(140), kShadow), 30);
}

TEST_F(Looks, TheAboutBoxShowsItsIconAndEtchedFrames)
{
    Open(100);
    // The icon at 9, 17 units: something other than the face.
    const RECT icon = Rect(-1);
    EXPECT_LT(Count(icon, kFace), (icon.right - icon.left) * (icon.bottom - icon.top));
    // The upper group box (34, 1 units: 59, 1 pixels) has its top through the
    // middle of a text line: a dark line with a light one below it.
    const int top = 1 + 13 / 2;
    EXPECT_EQ(At(120, top), kShadow);
    EXPECT_EQ(At(120, top + 1), kWhite);
    EXPECT_EQ(At(120, top + 2), kFace);
}

// The leftmost and rightmost columns with dark ink in a rectangle, and the rows.
struct Ink {
    int left = 10000, right = -1, top = 10000, bottom = -1;
};

Ink InkIn(const Surface& surface, const RECT& r)
{
    Ink ink;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t pixel = surface.At(x, y);
            if (((pixel >> 16) & 0xFF) > 0x60) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

const DialogItemTemplate kTextItems[] = {
    {"Static", "Links", 0, 10, WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 4, 100, 8},
    {"Static", "Mitte", 0, 11, WS_CHILD | WS_VISIBLE | SS_CENTER, 4, 14, 100, 8},
    {"Static", "Rechts", 0, 12, WS_CHILD | WS_VISIBLE | SS_RIGHT, 4, 24, 100, 8},
    {"Static", "Ein Text, der nicht in eine Zeile passt, wird umgebrochen.", 0, 13, WS_CHILD | WS_VISIBLE | SS_LEFT, 4,
     34, 60, 32},
    {"Static", "&Ohne &Unterstrich", 0, 14, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 4, 70, 100, 8},
    {"Static", "&Ohne &Unterstrich", 0, 15, WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 80, 100, 8},
};
const DialogTemplate kTextDialog{
    WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 120, 90, "Texte", 8, "MS Sans Serif", kTextItems};

TEST_F(Looks, StaticTextsAreAlignedAndWrapped)
{
    ASSERT_NE(m_session.Open(kTextDialog), nullptr);
    const Surface& surface = *user::WindowSurface(m_session.Dialog());
    const Ink left = InkIn(surface, Rect(10)), centre = InkIn(surface, Rect(11)), right = InkIn(surface, Rect(12));
    const RECT box = Rect(10);
    EXPECT_LT(left.left, box.left + 3);
    EXPECT_NEAR((centre.left + centre.right) / 2, (box.left + box.right) / 2, 2);
    EXPECT_GT(right.right, box.right - 3);
    EXPECT_LT(left.left, centre.left);
    EXPECT_LT(centre.left, right.left);
    // Four lines' room: the words go on at least three of them, all inside the box.
    const RECT wrapped = Rect(13);
    const Ink lines = InkIn(surface, wrapped);
    EXPECT_GE(lines.bottom - lines.top, 2 * 13);
    EXPECT_LE(lines.right, wrapped.right - 1);
    // With SS_NOPREFIX the ampersands are drawn as they stand, which takes more room.
    const Ink plain = InkIn(surface, Rect(14)), prefixed = InkIn(surface, Rect(15));
    EXPECT_GT(plain.right - plain.left, prefixed.right - prefixed.left + 8);
    char text[32];
    GetWindowText(m_session.Item(14), text, sizeof text);
    EXPECT_STREQ(text, "&Ohne &Unterstrich");
}

}  // namespace
