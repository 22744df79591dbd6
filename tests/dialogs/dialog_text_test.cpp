// The texts of every dialog the configuration shows, as the headless screen
// shows them: the configuration dialog, the about and more-info boxes, a
// validation message box and the file-open dialog. Each label, button, field
// and the list of file types is drawn whole inside its control, and with the
// dialog font's bitmap strikes every text pixel is pure ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/font_match.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/kernel/kernel.h"
#include "platform/user/list_controls.h"
#include "platform/user/window_record.h"
#include "res/resource_ids.h"
#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

constexpr std::uint32_t kInk = 0x000000;
constexpr std::uint32_t kCaptionGround = 0x000080;
constexpr std::uint32_t kCaptionInk = 0xFFFFFF;
constexpr DWORD kStaticKind = 0x000F;  // the style bits that say what a static shows

// What one control's text looks like on the screen.
struct TextLook {
    std::string where;  // the dialog's caption and the text
    std::string text;
    int drawnPixels = 0;          // pixels the text changes on the screen
    int wholePixels = 0;          // pixels the same text inks when nothing cuts it
    std::set<std::uint32_t> ink;  // the colours of the pixels it changes
};

struct CaptionLook {
    std::string caption;
    std::set<std::uint32_t> colours;
};

std::string TextOf(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool IsClass(const user::WindowRecord& record, const char* name)
{
    return record.pClass && lstrcmpi(record.pClass->name.c_str(), name) == 0;
}

// How a control puts its text: which text, whether "&" marks a mnemonic,
// and how to take the text away and give it back.
struct ShownText {
    std::string text;
    bool prefixes = false;
    std::function<void(bool shown)> show;
};

std::optional<ShownText> ShownTextOf(HWND control)
{
    const user::WindowRecord* record = user::LookUpWindow(control);
    if (!record) return std::nullopt;
    if (IsClass(*record, "ComboBox")) {
        const LRESULT selected = SendMessage(control, CB_GETCURSEL, 0, 0);
        if (selected < 0) return std::nullopt;
        std::string item(static_cast<std::size_t>(SendMessage(control, CB_GETLBTEXTLEN, selected, 0)) + 1, '\0');
        item.resize(static_cast<std::size_t>(
            SendMessage(control, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(item.data()))));
        return ShownText{item, false, [control, selected](bool shown) {
                             SendMessage(control, CB_SETCURSEL, shown ? selected : -1, 0);
                         }};
    }
    const std::string text = TextOf(control);
    if (text.empty()) return std::nullopt;
    const bool isStatic = IsClass(*record, "Static"), isButton = IsClass(*record, "Button");
    if (isStatic && (record->style & kStaticKind) == SS_ICON) return std::nullopt;
    if (!isStatic && !isButton && !IsClass(*record, "Edit")) return std::nullopt;
    const bool prefixes = isButton || (isStatic && !(record->style & SS_NOPREFIX));
    return ShownText{text, prefixes,
                     [control, text](bool shown) { SetWindowText(control, shown ? text.c_str() : ""); }};
}

backend::headless::ScreenImage ScreenAfterPainting(backend::headless::HeadlessBackend& screen, HWND control)
{
    UpdateWindow(control);
    return screen.Composite();
}

// The pixels `text` inks in `font` on `ground`, drawn on one line with nothing to cut it.
int WholeInk(HFONT font, const std::string& text, bool prefixes, std::uint32_t ground)
{
    Surface surface(1200, 60, ground);
    HDC dc = CreateSurfaceDC(surface);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT rect{10, 10, 1190, 50};
    DrawText(dc, text.c_str(), -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | (prefixes ? 0 : DT_NOPREFIX));
    DeleteSurfaceDC(dc);
    int inked = 0;
    for (std::uint32_t pixel : surface.pixels)
        inked += pixel != ground;
    return inked;
}

// Takes each control's text away and puts it back, and measures what the
// screen shows between the two. The focus is parked on a label, which shows
// no focus, so that no focus mark or selection joins the text.
std::vector<TextLook> LookAtTexts(backend::headless::HeadlessBackend& screen, HWND dialog)
{
    std::vector<TextLook> looks;
    const user::WindowRecord* record = user::LookUpWindow(dialog);
    if (!record) return looks;
    const std::string caption = TextOf(dialog);
    const HWND focus = GetFocus();
    for (HWND control : record->children) {
        const user::WindowRecord* child = user::LookUpWindow(control);
        if (child && IsClass(*child, "Static") && (child->style & kStaticKind) != SS_ICON) {
            SetFocus(control);
            break;
        }
    }
    UpdateWindow(dialog);  // whatever the focus's move left to paint
    for (HWND control : record->children) {
        const std::optional<ShownText> shown = ShownTextOf(control);
        if (!shown) continue;
        const backend::headless::ScreenImage with = ScreenAfterPainting(screen, control);
        shown->show(false);
        const backend::headless::ScreenImage without = ScreenAfterPainting(screen, control);
        shown->show(true);
        UpdateWindow(control);

        TextLook look{caption + " / " + shown->text, shown->text};
        std::optional<std::uint32_t> ground;
        for (std::size_t i = 0; i < with.pixels.size(); ++i) {
            if (with.pixels[i] == without.pixels[i]) continue;
            ++look.drawnPixels;
            look.ink.insert(with.pixels[i]);
            if (!ground) ground = without.pixels[i];
        }
        const HFONT font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
        look.wholePixels = WholeInk(font, shown->text, shown->prefixes, ground.value_or(0xC0C0C0));
        looks.push_back(std::move(look));
    }
    if (focus) SetFocus(focus);
    return looks;
}

CaptionLook LookAtCaption(HWND dialog)
{
    CaptionLook look{TextOf(dialog), {}};
    const user::WindowRecord* record = user::LookUpWindow(dialog);
    if (!record || !record->caption) return look;
    // Right of the system-menu box, which is as wide as the caption is high: the title's part.
    const Surface& caption = *record->caption;
    for (int y = 0; y < caption.height; ++y)
        for (int x = caption.height; x < caption.width; ++x)
            look.colours.insert(caption.Row(y)[x]);
    return look;
}

struct FontCase {
    const char* name;
    bool withStrikes;  // the bitmap font file is at hand
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

class DialogTexts : public ConfigDialogFixture, public ::testing::WithParamInterface<FontCase> {
protected:
    // Looks at the active dialog at `atMs`, then posts it the command that leads on.
    void Visit(std::uint64_t atMs, std::string expectedCaption, std::function<void(HWND)> next)
    {
        Probes::At(atMs, [this, expectedCaption, next] {
            HWND dialog = GetActiveWindow();
            m_visited.push_back(TextOf(dialog));
            EXPECT_EQ(m_visited.back(), expectedCaption);
            for (TextLook& look : LookAtTexts(m_session.Screen(), dialog))
                m_texts.push_back(std::move(look));
            m_captions.push_back(LookAtCaption(dialog));
            next(dialog);
        });
    }

    std::vector<std::string> m_visited;
    std::vector<TextLook> m_texts;
    std::vector<CaptionLook> m_captions;
};

bool HasLetters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

void Command(HWND window, int id)
{
    PostMessage(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// With the strikes every text is drawn whole, in pure ink, and the captions
// in white on navy alone; the fontconfig face, by contrast, shows the blends
// the same look would find.
TEST_P(DialogTexts, EveryTextIsDrawnWholeInsideItsControlInTwoLevels)
{
    TempDir noFonts;
    ScopedEnv folder(gdi::kBitmapFontFolderVariable,
                     GetParam().withStrikes ? std::nullopt : std::optional<std::string>(noFonts.path()));
    ScopedCurrentDir shortFolder(m_dir.path());  // the file dialog's folder line stays short

    HWND config = nullptr;
    Visit(100, "Konfiguration einstellen", [&config](HWND dialog) {
        config = dialog;
        Command(dialog, IDC_INFO);
    });
    Visit(300,
          "Info \xC3\xBC"
          "ber Quirlo de Luxe",
          [](HWND about) { Command(about, IDC_MORE); });
    Visit(500,
          "Mehr Info \xC3\xBC"
          "ber Quirlo de Luxe",
          [](HWND more) { Command(more, IDOK); });
    // The more-info box's OK closes the about box too; then a speed of
    // letters makes OK show the validation message.
    Probes::At(700, [&config] {
        SetDlgItemText(config, IDC_SPEED_X, "abc");
        Command(config, IDOK);
    });
    Visit(900, "Quirlo de Luxe", [](HWND box) { Command(box, IDOK); });
    // The longer of the two messages: a number out of its range.
    Probes::At(1000, [&config] {
        SetDlgItemText(config, IDC_SPEED_X, "101");
        Command(config, IDOK);
    });
    Visit(1100, "Quirlo de Luxe", [](HWND box) { Command(box, IDOK); });
    Probes::At(1200, [&config] { Command(config, IDC_BROWSE1); });
    Visit(1300,
          "\xC3\x96"
          "ffnen",
          [](HWND files) { Command(files, IDCANCEL); });
    Probes::At(1500, [&config] { Command(config, IDCANCEL); });
    EXPECT_EQ(Run(""), IDCANCEL);

    EXPECT_EQ(m_visited.size(), 6u);
    ASSERT_FALSE(m_texts.empty());
    if (GetParam().withStrikes) {
        for (const TextLook& look : m_texts) {
            EXPECT_GT(look.drawnPixels, 0) << look.where;
            EXPECT_EQ(look.drawnPixels, look.wholePixels) << look.where << ": the control cuts its text";
            EXPECT_EQ(look.ink, std::set<std::uint32_t>{kInk}) << look.where;
        }
        for (const CaptionLook& look : m_captions)
            EXPECT_EQ(look.colours, (std::set<std::uint32_t>{kCaptionGround, kCaptionInk})) << look.caption;
    } else {
        // The smooth face blends the edges of its letters into the ground,
        // which the same look sees in every text with letters.
        for (const TextLook& look : m_texts) {
            if (HasLetters(look.text)) {
                EXPECT_GT(look.ink.size(), 1u) << look.where;
            }
        }
        for (const CaptionLook& look : m_captions)
            EXPECT_GT(look.colours.size(), 2u) << look.caption;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogTexts,
                         ::testing::Values(FontCase{.name = "the bitmap strikes", .withStrikes = true},
                                           FontCase{.name = "the fontconfig face", .withStrikes = false}));

}  // namespace
