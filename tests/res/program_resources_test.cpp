// The program's own resources as the build compiled them from res/quirlo.rc,
// read through the functions the program uses.
#include "res/program_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/winapp.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/user/resources.h"
#include "platform/user/session.h"
#include "platform/user/styles.h"
#include "res/resource_ids.h"

namespace {

// The program's module is known to USER from a session's start to its end,
// so every test here runs inside one.
class ProgramSession : public ::testing::Environment {
public:
    void SetUp() override { user::StartSession(m_screen, ProgramResources()); }
    void TearDown() override { user::EndSession(); }

private:
    backend::headless::HeadlessBackend m_screen{backend::headless::HeadlessOptions{}};
};

[[maybe_unused]] const ::testing::Environment* const kProgramSession =
    ::testing::AddGlobalTestEnvironment(new ProgramSession);

struct DialogCase {
    const char* name;
    WORD id;
    const char* caption;  // the system's own text
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

const DialogCase kDialogs[] = {
    {.name = "configuration", .id = IDD_CONFIG, .caption = "Konfiguration einstellen"},
    {.name = "about",
     .id = IDD_ABOUT,
     .caption = "Info \xC3\xBC"
                "ber Quirlo de Luxe"},
    {.name = "more info",
     .id = IDD_MORE_INFO,
     .caption = "Mehr Info \xC3\xBC"
                "ber Quirlo de Luxe"},
};

bool IsGroupBox(const DialogItemTemplate& item)
{
    return std::strcmp(item.className, "Button") == 0 && (item.style & 0x0F) == BS_GROUPBOX;
}

// The letter after a single '&', lower-cased; 0 when the text has none.
char Mnemonic(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c != '&') continue;
        if (c[1] == '&') {
            ++c;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
    }
    return 0;
}

bool Overlap(const DialogItemTemplate& a, const DialogItemTemplate& b)
{
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

bool Inside(const DialogItemTemplate& inner, const DialogItemTemplate& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

class ProgramDialog : public ::testing::TestWithParam<DialogCase> {
protected:
    const DialogTemplate& Dialog() const
    {
        const DialogTemplate* dialog = FindDialogTemplate(MAKEINTRESOURCE(GetParam().id));
        EXPECT_NE(dialog, nullptr);
        static const DialogTemplate kEmpty{};
        return dialog ? *dialog : kEmpty;
    }
};

}  // namespace

// Each number the program opens a dialog by leads to that dialog, not to a
// neighbour.
TEST_P(ProgramDialog, OpensByItsNumber)
{
    EXPECT_STREQ(Dialog().caption, GetParam().caption);
    EXPECT_FALSE(Dialog().items.empty());
}

// A control reaching past the dialog's edge would be cut off on screen.
TEST_P(ProgramDialog, EveryControlLiesInsideTheDialog)
{
    const DialogTemplate& dialog = Dialog();
    for (const DialogItemTemplate& item : dialog.items) {
        SCOPED_TRACE(item.text);
        EXPECT_GE(item.x, 0);
        EXPECT_GE(item.y, 0);
        EXPECT_GT(item.cx, 0);
        EXPECT_GT(item.cy, 0);
        EXPECT_LE(item.x + item.cx, dialog.cx);
        EXPECT_LE(item.y + item.cy, dialog.cy);
    }
}

// Controls cover one another only where a group box frames them; anything
// else would hide a label or an edit field under its neighbour.
TEST_P(ProgramDialog, ControlsDoNotCoverOneAnother)
{
    const auto items = Dialog().items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const DialogItemTemplate& a = items[i];
            const DialogItemTemplate& b = items[j];
            if (!Overlap(a, b)) continue;
            const bool framed =
                (IsGroupBox(a) && Inside(b, a)) || (IsGroupBox(b) && Inside(a, b)) || (IsGroupBox(a) && IsGroupBox(b));
            EXPECT_TRUE(framed) << "items " << i << " and " << j << ": \"" << a.text << "\" and \"" << b.text << "\"";
        }
    }
}

// Two controls of one number would both answer to the one the program
// addresses, and both send the same command.
TEST_P(ProgramDialog, ControlNumbersAreUnique)
{
    std::set<int> seen;
    for (const DialogItemTemplate& item : Dialog().items) {
        if (item.id == -1) continue;
        EXPECT_TRUE(seen.insert(item.id).second) << "number " << item.id << " twice";
    }
}

// Alt and a letter goes to one control only when no two texts claim the letter.
TEST_P(ProgramDialog, MnemonicsAreUnique)
{
    std::set<char> seen;
    for (const DialogItemTemplate& item : Dialog().items) {
        const char letter = Mnemonic(item.text);
        if (letter) {
            EXPECT_TRUE(seen.insert(letter).second) << "'" << letter << "' twice, in \"" << item.text << "\"";
        }
    }
}

// Return presses the default button, Escape and Close send IDCANCEL: in every
// dialog exactly one button is the default, and the OK button sends IDOK.
TEST_P(ProgramDialog, KeysReachTheRightButtons)
{
    int defaults = 0;
    bool okFound = false;
    for (const DialogItemTemplate& item : Dialog().items) {
        if (std::strcmp(item.className, "Button") != 0) continue;
        if ((item.style & 0x0F) == BS_DEFPUSHBUTTON) ++defaults;
        if (std::strcmp(item.text, "OK") == 0) {
            okFound = true;
            EXPECT_EQ(item.id, IDOK);
        }
        if (std::strcmp(item.text, "Abbrechen") == 0 || std::strcmp(item.text, "Mehr...") == 0) {
            EXPECT_EQ(item.id, IDCANCEL) << item.text;
        }
    }
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(okFound);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ProgramDialog, ::testing::ValuesIn(kDialogs));

// The configuration dialog exchanges its values with the controls the
// program names; each must be the kind of control the exchange expects, and
// the label before an edit field is what its mnemonic moves the focus from.
TEST(ProgramDialogs, ConfigurationControlsAreWhatTheProgramTreatsThemAs)
{
    const DialogTemplate* dialog = FindDialogTemplate(MAKEINTRESOURCE(IDD_CONFIG));
    ASSERT_NE(dialog, nullptr);
    const struct {
        int id;
        const char* className;
        DWORD kind;  // the low style bits of a button; 0 for the others
        bool labelled;
    } cases[] = {
        {.id = IDC_SPEED_X, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_SPEED_Y, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_FRAMES_PER_SECOND, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_CLEAR_SECONDS, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_PICTURE1, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_PICTURE2, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_PICTURE3, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_PICTURE4, .className = "Edit", .kind = 0, .labelled = true},
        {.id = IDC_LEAVE_TRACE, .className = "Button", .kind = BS_AUTOCHECKBOX, .labelled = false},
        {.id = IDC_RUBBER_CORNERS, .className = "Button", .kind = BS_AUTOCHECKBOX, .labelled = false},
        {.id = IDC_BROWSE1, .className = "Button", .kind = BS_PUSHBUTTON, .labelled = false},
        {.id = IDC_BROWSE2, .className = "Button", .kind = BS_PUSHBUTTON, .labelled = false},
        {.id = IDC_BROWSE3, .className = "Button", .kind = BS_PUSHBUTTON, .labelled = false},
        {.id = IDC_BROWSE4, .className = "Button", .kind = BS_PUSHBUTTON, .labelled = false},
        {.id = IDC_INFO, .className = "Button", .kind = BS_PUSHBUTTON, .labelled = false},
    };
    const auto items = dialog->items;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto found =
            std::find_if(items.begin(), items.end(), [&](const DialogItemTemplate& i) { return i.id == c.id; });
        ASSERT_NE(found, items.end());
        EXPECT_STREQ(found->className, c.className);
        if (std::strcmp(c.className, "Button") == 0) {
            EXPECT_EQ(found->style & 0x0F, c.kind);
        }
        if (c.labelled) {
            ASSERT_NE(found, items.begin());
            const DialogItemTemplate& label = *(found - 1);
            EXPECT_STREQ(label.className, "Static");
            EXPECT_NE(Mnemonic(label.text), 0) << label.text;
        }
    }
}

TEST(ProgramDialogs, MakersLinesAreInvented)
{
    // Both dialogs carry the same notice, and the contact lines point at
    // nobody: a reserved mail domain, and no number but zeros (the street's
    // "1" aside).
    const DialogTemplate* about = FindDialogTemplate(MAKEINTRESOURCE(100));
    const DialogTemplate* more = FindDialogTemplate(MAKEINTRESOURCE(110));
    ASSERT_NE(about, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_STREQ(more->items[1].text, about->items[2].text);
    std::string contact;
    for (std::size_t i : {5u, 6u, 7u, 8u, 13u, 14u, 15u})
        contact += std::string(more->items[i].text) + "\n";
    EXPECT_NE(contact.find("@example.invalid"), std::string::npos) << contact;
    std::string digits;
    for (char c : contact)
        if (c >= '0' && c <= '9') digits += c;
    EXPECT_EQ(std::count_if(digits.begin(), digits.end(), [](char c) { return c != '0'; }), 1) << contact;
}

TEST(ProgramDialogs, UnknownNames)
{
    EXPECT_EQ(FindDialogTemplate(MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(FindDialogTemplate(MAKEINTRESOURCE(0)), nullptr);
    EXPECT_EQ(FindDialogTemplate("IDD_CONFIG"), nullptr);
}

TEST(ProgramStrings, Texts)
{
    const struct {
        UINT id;
        const char* text;
    } cases[] = {
        {1, "Quirlo de Luxe"},
        {4, "Quirlo de Luxe Version 2.00.004"},
        {5, "Version f\xC3\xBCr 16-Bit Windows"},
        {57344, "Quirlo de Luxe"},
        {74,
         "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) | *.bmp;*.dib;*.pcx;*.gif |Photo CD (*.pcd) | *.pcd |"
         "Alle Dateien (*.*) | *.* ||"},
    };
    for (const auto& c : cases) {
        char buffer[256];
        int length = LoadString(GetProgramInstance(), c.id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.id;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << c.id;
        CString text;
        EXPECT_EQ(text.LoadString(c.id), TRUE);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ProgramStrings, LoadStringLimits)
{
    char buffer[64];
    const struct {
        HINSTANCE instance;
        UINT id;
        int size;
        const char* text;
        int length;
    } cases[] = {
        {GetProgramInstance(), 1, 5, "Quir", 4},                  // at most size - 1 bytes
        {GetProgramInstance(), 1, 15, "Quirlo de Luxe", 14},      // exactly fits
        {GetProgramInstance(), 5, 11, "Version f", 9},            // never half of the two-byte "ü"
        {GetProgramInstance(), 5, 12, "Version f\xC3\xBC", 11},   // the whole "ü" fits
        {GetProgramInstance(), 5, 1, "", 0},                      // room for the terminator only
        {nullptr, 4, 64, "Quirlo de Luxe Version 2.00.004", 31},  // null: the program itself
        {GetProgramInstance(), 2, 64, "", 0},                     // no such string
        {reinterpret_cast<HINSTANCE>(buffer), 1, 64, "", 0},      // not a module
    };
    for (const auto& c : cases) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(c.instance, c.id, buffer, c.size), c.length) << c.id << " in " << c.size;
        EXPECT_STREQ(buffer, c.text) << c.id << " in " << c.size;
    }
    EXPECT_EQ(LoadString(GetProgramInstance(), 1, buffer, 0), 0);
    EXPECT_EQ(LoadString(GetProgramInstance(), 1, nullptr, 10), 0);
    EXPECT_EQ(FindStringResource(3), nullptr);
}

TEST(ProgramStrings, CStringLoadStringOfAMissingString)
{
    CString text = "before";
    EXPECT_EQ(text.LoadString(3), FALSE);
    EXPECT_EQ(text, "");
}

TEST(ProgramCursor, InvisibleCursorDrawsNothing)
{
    HCURSOR cursor = LoadCursor(GetProgramInstance(), MAKEINTRESOURCE(130));
    ASSERT_NE(cursor, nullptr);
    const CursorImage* image = GetCursorImage(cursor);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    EXPECT_EQ(image->hotX, 0);
    EXPECT_EQ(image->hotY, 0);
    // Laid over any screen, (screen AND mask) XOR xor leaves every pixel as it was.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(CursorMaskBit(image->andMask, 32, 32, x, y), 1) << x << "," << y;
            ASSERT_EQ(CursorMaskBit(image->xorMask, 32, 32, x, y), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(LoadCursor(GetProgramInstance(), MAKEINTRESOURCE(130)), cursor);  // the same resource each time
}

TEST(ProgramCursor, StockCursors)
{
    const struct {
        LPCSTR name;
        int hotX, hotY;
    } cases[] = {{IDC_ARROW, 0, 0}, {IDC_IBEAM, 15, 16}, {IDC_WAIT, 15, 15}};
    std::set<HCURSOR> seen;
    for (const auto& c : cases) {
        HCURSOR cursor = LoadCursor(nullptr, c.name);
        ASSERT_NE(cursor, nullptr);
        seen.insert(cursor);
        const CursorImage* image = GetCursorImage(cursor);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 32);
        EXPECT_EQ(image->height, 32);
        EXPECT_EQ(image->hotX, c.hotX);
        EXPECT_EQ(image->hotY, c.hotY);
        // Something shows, and the corner far from the hot spot is clear.
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!CursorMaskBit(image->andMask, 32, 32, x, y) || CursorMaskBit(image->xorMask, 32, 32, x, y))
                    ++drawn;
        EXPECT_GT(drawn, 15);
        EXPECT_EQ(CursorMaskBit(image->andMask, 32, 32, 31, 31), 1);
        EXPECT_EQ(CursorMaskBit(image->xorMask, 32, 32, 31, 31), 0);
    }
    EXPECT_EQ(seen.size(), 3u);
    // The arrow's tip, its hot spot, is drawn in black.
    const CursorImage* arrow = GetCursorImage(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(CursorMaskBit(arrow->andMask, 32, 32, 0, 0), 0);
    EXPECT_EQ(CursorMaskBit(arrow->xorMask, 32, 32, 0, 0), 0);
}

TEST(ProgramCursor, WrongNamesAndHandles)
{
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(130)), nullptr);    // not a stock cursor
    EXPECT_EQ(LoadCursor(GetProgramInstance(), IDC_ARROW), nullptr);  // not the program's
    EXPECT_EQ(LoadCursor(GetProgramInstance(), MAKEINTRESOURCE(131)), nullptr);
    EXPECT_EQ(LoadCursor(GetProgramInstance(), "arrow"), nullptr);
    int unrelated = 0;
    EXPECT_EQ(GetCursorImage(reinterpret_cast<HCURSOR>(&unrelated)), nullptr);
    EXPECT_EQ(GetCursorImage(nullptr), nullptr);
    HICON icon = LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(2));
    EXPECT_EQ(GetCursorImage(reinterpret_cast<HCURSOR>(icon)), nullptr);
}

TEST(ProgramIcon, MascotHead)
{
    HICON icon = LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(2));
    ASSERT_NE(icon, nullptr);
    const IconImage* image = GetIconImage(icon);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 32);
    ASSERT_EQ(image->height, 32);
    ASSERT_EQ(image->pixels.size(), 1024u);
    auto at = [&](int x, int y) { return image->pixels[static_cast<std::size_t>(y * 32 + x)]; };
    // A round head: clear corners, an opaque middle, and colour in it.
    for (auto [x, y] : {std::pair{0, 31}, {31, 31}, {31, 0}})
        EXPECT_EQ(at(x, y) >> 24, 0u) << x << "," << y;
    EXPECT_EQ(at(16, 24) >> 24, 0xFFu);
    std::set<std::uint32_t> colors;
    for (std::uint32_t pixel : image->pixels)
        if ((pixel >> 24) == 0xFF) colors.insert(pixel);
    EXPECT_GT(colors.size(), 16u);
    std::uint32_t middle = at(12, 22);
    EXPECT_GT((middle >> 16) & 0xFF, middle & 0xFF) << std::hex << middle;  // warmer than blue: the orange body
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(GetIconImage(reinterpret_cast<HICON>(LoadCursor(nullptr, IDC_ARROW))), nullptr);
}

TEST(ProgramModule, Description)
{
    EXPECT_STREQ(GetModuleDescription(), "SCRNSAVE : Quirlo de Luxe");
}

// Message boxes and the main window take their title from the framework's
// string; the program's title must stand under that number.
TEST(ProgramStrings, TheFrameworkFindsTheTitle)
{
    char buffer[64];
    ASSERT_GT(LoadString(GetProgramInstance(), AFX_IDS_APP_TITLE, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Quirlo de Luxe");
}
