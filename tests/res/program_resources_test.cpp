// The program's own resources as the build compiled them from res/quirlo.rc,
// read through the functions the program uses.
#include "res/program_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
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

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kStatic = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefault = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kIcon = kChild | SS_ICON;

struct Item {
    const char* className;
    const char* text;  // null: not compared (the maker's lines)
    int id;
    DWORD style;
    int x, y, cx, cy;
};

const Item kConfigItems[] = {
    {"Static", "&x Speed", -1, kStatic, 26, 15, 30, 8},
    {"Edit", "", 1002, kEdit, 66, 13, 40, 13},
    {"Static", "&y Speed", -1, kStatic, 26, 37, 30, 8},
    {"Edit", "", 1003, kEdit, 66, 35, 40, 13},
    {"Static", "&Bilder/s", -1, kStatic, 26, 62, 30, 8},
    {"Edit", "", 1005, kEdit, 66, 60, 40, 13},
    {"Static", "&L\xC3\xB6schen", -1, kStatic, 26, 88, 30, 8},
    {"Edit", "", 1014, kEdit, 66, 86, 40, 13},
    {"Button", "&Spur hinterlassen", 1001, kCheck, 26, 124, 71, 10},
    {"Button", "&Gummiecken", 1004, kCheck, 26, 145, 71, 10},
    {"Static", "Bild &1", -1, kStatic, 26, 173, 22, 8},
    {"Edit", "", 1006, kEdit, 63, 170, 106, 13},
    {"Static", "Bild &2", -1, kStatic, 26, 189, 22, 8},
    {"Edit", "", 1007, kEdit, 63, 186, 106, 13},
    {"Static", "Bild &3", -1, kStatic, 26, 205, 22, 8},
    {"Edit", "", 1008, kEdit, 63, 202, 106, 13},
    {"Static", "Bild &4", -1, kStatic, 26, 221, 22, 8},
    {"Edit", "", 1009, kEdit, 63, 218, 106, 13},
    {"Button", "OK", 1, kDefault, 133, 11, 50, 16},
    {"Button", "Abbrechen", 2, kButton, 133, 33, 50, 16},
    {"Button", "Info...", 3, kButton, 133, 58, 50, 16},
    {"Button", "...", 1010, kButton, 169, 170, 15, 13},
    {"Button", "...", 1011, kButton, 169, 186, 15, 13},
    {"Button", "...", 1012, kButton, 169, 202, 15, 13},
    {"Button", "...", 1013, kButton, 169, 218, 15, 13},
};

const Item kAboutItems[] = {
    {"Static", "", -1, kIcon, 9, 17, 18, 20},
    {"Static", "Quirlo Version X.yy.zzz", 140, kStatic, 40, 10, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 38, 119, 8},
    {"Button", "Mehr...", 2, kDefault | WS_GROUP, 176, 26, 32, 14},
    {"Button", "OK", 1, kButton | WS_GROUP, 176, 6, 32, 14},
    {"Static", "Version f\xC3\xBCr xx-Bit Windows", 142, kStatic, 40, 19, 119, 8},
    {"Button", "", -1, kGroupBox, 34, 1, 135, 30},
    {"Button", "", -1, kGroupBox, 34, 30, 135, 21},
};

const Item kMoreInfoItems[] = {
    {"Static", "", -1, kIcon, 9, 17, 18, 20},
    {"Static", nullptr, -1, kStatic, 40, 62, 119, 8},
    {"Button", "OK", 1, kDefault, 176, 6, 32, 14},
    {"Static", "Der neue Bildschirmschoner", -1, kStatic, 40, 34, 119, 8},
    {"Static", "der Ihrem Firmenlogo Beine macht!", -1, kStatic, 40, 44, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 73, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 82, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 92, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 103, 119, 8},
    {"Static", "Quirlo Version X.yy.zzz", 140, kStatic, 40, 10, 119, 8},
    {"Static", "Version f\xC3\xBCr xx-Bit Windows", 142, kStatic, 40, 19, 119, 8},
    {"Button", "", -1, kGroupBox, 34, 1, 135, 55},
    {"Button", "", -1, kGroupBox, 34, 55, 135, 89},
    {"Static", nullptr, -1, kStatic, 40, 112, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 121, 119, 8},
    {"Static", nullptr, -1, kStatic, 40, 130, 119, 8},
};

struct TemplateCase {
    const char* name;
    WORD id;
    const char* caption;
    DWORD style;
    int x, y, cx, cy;
    std::vector<Item> items;
};

void PrintTo(const TemplateCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;

const TemplateCase kTemplates[] = {
    {"configuration",
     131,
     "Konfiguration einstellen",
     kDialogStyle | WS_VISIBLE,
     100,
     100,
     203,
     246,
     {std::begin(kConfigItems), std::end(kConfigItems)}},
    {"about",
     100,
     "Info \xC3\xBC"
     "ber Quirlo de Luxe",
     kDialogStyle,
     130,
     130,
     217,
     55,
     {std::begin(kAboutItems), std::end(kAboutItems)}},
    {"more info",
     110,
     "Mehr Info \xC3\xBC"
     "ber Quirlo de Luxe",
     kDialogStyle,
     160,
     160,
     217,
     154,
     {std::begin(kMoreInfoItems), std::end(kMoreInfoItems)}},
};

class ProgramDialog : public ::testing::TestWithParam<TemplateCase> {};

}  // namespace

TEST_P(ProgramDialog, TemplateAsDesigned)
{
    const TemplateCase& c = GetParam();
    const DialogTemplate* dialog = FindDialogTemplate(MAKEINTRESOURCE(c.id));
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, c.caption);
    EXPECT_EQ(dialog->style, c.style) << std::hex << dialog->style;
    EXPECT_EQ(dialog->x, c.x);
    EXPECT_EQ(dialog->y, c.y);
    EXPECT_EQ(dialog->cx, c.cx);
    EXPECT_EQ(dialog->cy, c.cy);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_STREQ(dialog->faceName, "MS Sans Serif");
    ASSERT_EQ(dialog->items.size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const DialogItemTemplate& item = dialog->items[i];
        const Item& want = c.items[i];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_STREQ(item.className, want.className);
        if (want.text)
            EXPECT_STREQ(item.text, want.text);
        else
            EXPECT_GT(std::strlen(item.text), 0u);
        EXPECT_EQ(item.id, want.id);
        EXPECT_EQ(item.style, want.style) << std::hex << item.style;
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
        // Only icon controls name a resource, and that is the program's icon.
        EXPECT_EQ(item.textOrdinal, (want.style == kIcon) ? 2 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, ProgramDialog, ::testing::ValuesIn(kTemplates));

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

TEST(ProgramIds, HeaderValues)
{
    // The header feeds both the script and the program, so a wrong number
    // here would move a control in both places at once.
    const struct {
        const char* name;
        int value;
        int expected;
    } cases[] = {
        {"IDD_CONFIG", IDD_CONFIG, 131},
        {"IDD_ABOUT", IDD_ABOUT, 100},
        {"IDD_MORE_INFO", IDD_MORE_INFO, 110},
        {"IDC_INFO", IDC_INFO, 3},
        {"IDC_LEAVE_TRACE", IDC_LEAVE_TRACE, 1001},
        {"IDC_SPEED_X", IDC_SPEED_X, 1002},
        {"IDC_SPEED_Y", IDC_SPEED_Y, 1003},
        {"IDC_RUBBER_CORNERS", IDC_RUBBER_CORNERS, 1004},
        {"IDC_FRAMES_PER_SECOND", IDC_FRAMES_PER_SECOND, 1005},
        {"IDC_PICTURE1", IDC_PICTURE1, 1006},
        {"IDC_PICTURE2", IDC_PICTURE2, 1007},
        {"IDC_PICTURE3", IDC_PICTURE3, 1008},
        {"IDC_PICTURE4", IDC_PICTURE4, 1009},
        {"IDC_BROWSE1", IDC_BROWSE1, 1010},
        {"IDC_BROWSE2", IDC_BROWSE2, 1011},
        {"IDC_BROWSE3", IDC_BROWSE3, 1012},
        {"IDC_BROWSE4", IDC_BROWSE4, 1013},
        {"IDC_CLEAR_SECONDS", IDC_CLEAR_SECONDS, 1014},
        {"IDC_MORE", IDC_MORE, 2},
        {"IDC_VERSION", IDC_VERSION, 140},
        {"IDC_EDITION", IDC_EDITION, 142},
        {"IDS_PRODUCT_NAME", IDS_PRODUCT_NAME, 1},
        {"IDS_VERSION", IDS_VERSION, 4},
        {"IDS_EDITION", IDS_EDITION, 5},
        {"IDS_PICTURE_FILTER", IDS_PICTURE_FILTER, 74},
        {"IDS_APP_TITLE", IDS_APP_TITLE, 57344},
        {"IDI_QUIRLO", IDI_QUIRLO, 2},
        {"IDC_INVISIBLE", IDC_INVISIBLE, 130},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}
