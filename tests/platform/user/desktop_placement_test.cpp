// Top-levels that the desktop placed, moved or framed: the record follows the
// backend's Moved event, so clicks, positions and the dialogs opened over a
// window are where the user sees them.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/user/dialog_internal.h"
#include "platform/user/window_record.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::DialogSession;

// Opens a dialog, feeds a Moved event as a desktop would send it, and checks that the window
// record takes over both rectangles. The first test clicks at the old and the new place of a check
// box to show that hit testing uses the new origin. The second opens another dialog over the moved
// one and expects its position to count from the owner's new client area. Both run for each
// placement in the table, and the event has to be fed before the clicks or the second dialog.
constexpr int kCheckBox = 101;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// An automatic check box toggles itself when clicked, so its state tells whether a click has
// reached it.
constexpr DialogItemTemplate kItems[] = {
    {"Button", "&Gummiecken", 0, kCheckBox, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 14, 70, 12},
};
constexpr DialogTemplate kOwnerDialog{kDialogStyle, 20, 20, 160, 60, "Ecken", 8, "MS Sans Serif", kItems};
// Opened over the owner: its place counts from the owner's client area.
constexpr DialogTemplate kOwnedDialog{kDialogStyle, 10, 8, 80, 30, "Info", 8, "MS Sans Serif", {}};

// The outer rectangle is the client area widened by the frame. In the last placement, client left
// 500 and top 350 with a frame of 4 and 24 put the window's corner at 496, 326.
struct Placement {
    const char* name;
    int clientLeft, clientTop;                         // where the desktop shows the pixels
    int frameLeft, frameTop, frameRight, frameBottom;  // the desktop's frame around them
};

void PrintTo(const Placement& p, std::ostream* os)
{
    *os << p.name;
}

// The last two arguments are edges, not width and height. The casts are explicit because brace
// initialisation does not narrow int silently.
RECT Rect(int left, int top, int right, int bottom)
{
    return RECT{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                static_cast<std::int16_t>(bottom)};
}

class DesktopPlacementTest : public testing::TestWithParam<Placement> {
protected:
    // The last placement needs a screen wider than 640: with base units of 6 pixels the owner is
    // 160 * 6 / 4 = 240 wide and reaches 500 + 240 + 4 = 744.
    DialogSession m_session{testing_support::ScreenOptions(1024, 768)};
};

TEST_P(DesktopPlacementTest, TheWindowIsWhereTheDesktopShowsItAndClicksThereHit)
{
    const Placement& p = GetParam();
    HWND dialog = m_session.Open(kOwnerDialog);
    ASSERT_NE(dialog, nullptr);
    user::WindowRecord* record = user::LookUpWindow(dialog);
    ASSERT_NE(record, nullptr);
    // Size and origin are read before the event: the size so that the event reports a pure move,
    // the origin so that the old place can be clicked later.
    const int width = record->ClientWidth(), height = record->ClientHeight();
    const POINT before = user::ScreenOrigin(*record);

    backend::Event moved;
    moved.kind = backend::EventKind::Moved;
    // The event names the backend's top-level, not the HWND.
    moved.target = record->topLevel;
    moved.rcClient = Rect(p.clientLeft, p.clientTop, p.clientLeft + width, p.clientTop + height);
    moved.rcWindow = Rect(p.clientLeft - p.frameLeft, p.clientTop - p.frameTop, p.clientLeft + width + p.frameRight,
                          p.clientTop + height + p.frameBottom);
    m_session.Feed(moved);

    EXPECT_EQ(record->rcWindow.left, moved.rcWindow.left);
    EXPECT_EQ(record->rcWindow.top, moved.rcWindow.top);
    EXPECT_EQ(record->rcWindow.right, moved.rcWindow.right);
    EXPECT_EQ(record->rcWindow.bottom, moved.rcWindow.bottom);
    // The frame changes the outer rectangle alone; the client area must neither grow nor shrink.
    EXPECT_EQ(record->ClientWidth(), width);
    EXPECT_EQ(record->ClientHeight(), height);
    const POINT origin = user::ScreenOrigin(*record);
    EXPECT_EQ(origin.x, p.clientLeft);
    EXPECT_EQ(origin.y, p.clientTop);

    // Where the check box was before is no longer where it is.
    const RECT box = testing_support::ControlRect(m_session.Item(kCheckBox));
    // A point in client coordinates, four pixels inside the left edge and halfway down. Adding an
    // origin makes it a screen position for the input script.
    const int inX = box.left + 4, inY = (box.top + box.bottom) / 2;
    // If the dialog had not moved, the old place would be the real one and this click would tick
    // the box.
    if (before.x != origin.x || before.y != origin.y) {
        m_session.Input("move " + std::to_string(before.x + inX) + " " + std::to_string(before.y + inY) +
                        "\ndown left\nup left");
        EXPECT_EQ(SendDlgItemMessage(dialog, kCheckBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
    // One click at the new place toggles the box from unchecked to checked.
    m_session.Input("move " + std::to_string(origin.x + inX) + " " + std::to_string(origin.y + inY) +
                    "\ndown left\nup left");
    EXPECT_EQ(SendDlgItemMessage(dialog, kCheckBox, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_P(DesktopPlacementTest, ADialogOpenedOverTheWindowCountsFromWhereItIsShown)
{
    const Placement& p = GetParam();
    HWND owner = m_session.Open(kOwnerDialog);
    ASSERT_NE(owner, nullptr);
    user::WindowRecord* record = user::LookUpWindow(owner);
    ASSERT_NE(record, nullptr);
    backend::Event moved;
    moved.kind = backend::EventKind::Moved;
    moved.target = record->topLevel;
    moved.rcClient =
        Rect(p.clientLeft, p.clientTop, p.clientLeft + record->ClientWidth(), p.clientTop + record->ClientHeight());
    // Built outwards from the client rectangle, so the frame lies around it on all four sides.
    moved.rcWindow = Rect(moved.rcClient.left - p.frameLeft, moved.rcClient.top - p.frameTop,
                          moved.rcClient.right + p.frameRight, moved.rcClient.bottom + p.frameBottom);
    m_session.Feed(moved);

    // Opened after the move, since the dialog's position is worked out from where the owner is at
    // that time.
    HWND owned = m_session.Open(kOwnedDialog, owner);
    ASSERT_NE(owned, nullptr);
    const user::DialogState* state = user::FindDialog(owned);
    ASSERT_NE(state, nullptr);
    // 10 x 8 dialog units of the owned dialog's font, in pixels.
    const int offsetX = 10 * state->baseUnits.cx / 4, offsetY = 8 * state->baseUnits.cy / 8;
    const user::WindowRecord* ownedRecord = user::LookUpWindow(owned);
    ASSERT_NE(ownedRecord, nullptr);
    const POINT origin = user::ScreenOrigin(*ownedRecord);
    // With base units of 6 by 13 the offset is 10 * 6 / 4 = 15 and 8 * 13 / 8 = 13, so the first
    // placement expects 60 + 15 = 75 and 80 + 13 = 93. Counting from the outer corner instead
    // would be off by the frame in the other two.
    EXPECT_EQ(origin.x, p.clientLeft + offsetX);
    EXPECT_EQ(origin.y, p.clientTop + offsetY);
}

// The second placement has its outer corner at 61 - 1 = 60 and 100 - 20 = 80, the client origin of
// the first: the same spot, with the contents pushed in by the frame.
INSTANTIATE_TEST_SUITE_P(Desktops, DesktopPlacementTest,
                         testing::Values(Placement{.name = "no window manager: no frame, where it was put",
                                                   .clientLeft = 60,
                                                   .clientTop = 80,
                                                   .frameLeft = 0,
                                                   .frameTop = 0,
                                                   .frameRight = 0,
                                                   .frameBottom = 0},
                                         Placement{.name = "a thin frame and a caption bar pushed it down and right",
                                                   .clientLeft = 61,
                                                   .clientTop = 100,
                                                   .frameLeft = 1,
                                                   .frameTop = 20,
                                                   .frameRight = 1,
                                                   .frameBottom = 1},
                                         Placement{.name = "dragged far, with a thick frame",
                                                   .clientLeft = 500,
                                                   .clientTop = 350,
                                                   .frameLeft = 4,
                                                   .frameTop = 24,
                                                   .frameRight = 4,
                                                   .frameBottom = 4}),
                         [](const testing::TestParamInfo<Placement>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts just letters, digits and underscores in the
                             // names, so "dragged far, with" becomes "dragged_far__with". The
                             // results must still differ from one another. The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
