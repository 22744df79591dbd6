// The "..." buttons of the configuration dialog with the real file-open
// dialog: typed in the configuration dialog, then browsed, then chosen or
// cancelled in the file dialog.
#include <filesystem>

#include "tests/dialogs/config_fixture.h"
#include "tests/platform/commdlg/file_dialog_fixture.h"

using namespace testing_support;

namespace {

constexpr int kPictureFields[kHeadingCount] = {IDC_PICTURE1, IDC_PICTURE2, IDC_PICTURE3, IDC_PICTURE4};

struct BrowseCase {
    std::string name;
    std::string inFileDialog;        // script lines from 600 on, '@' for the pictures folder
    std::vector<std::string> shown;  // y speed and the four picture fields afterwards
    std::string chosen;              // the third picture's member afterwards
};

void PrintTo(const BrowseCase& c, std::ostream* out)
{
    *out << c.name;
}

class BrowseForReal : public ConfigDialogFixture, public ::testing::WithParamInterface<BrowseCase> {
protected:
    std::string Expand(std::string text) const
    {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, m_pictures);
        return text;
    }

    std::vector<std::string> ShownFields()
    {
        std::vector<std::string> shown = {WindowText(Control(IDC_SPEED_Y))};
        for (int nIDC : kPictureFields)
            shown.push_back(WindowText(Control(nIDC)));
        return shown;
    }

    TempDir m_picturesDir;
    std::string m_pictures = std::filesystem::canonical(m_picturesDir.path()).string();
    ScopedCurrentDir m_cwd{m_picturesDir.path()};
};

// Types a y speed and a third picture, then presses the third "..." (the
// seventh tab stop from the picture field); the file dialog is up by 600.
TEST_P(BrowseForReal, ReloadsEveryFieldOnlyWhenAFileIsChosen)
{
    const BrowseCase& c = GetParam();
    WriteFile(m_pictures + "/bild.bmp", "x");
    WriteFile(m_pictures + "/QRLO2_NW.BMP", "x");
    ScriptWriter script;
    script.Replace('Y', "55").Replace('3', "TYPED.BMP");
    for (int i = 0; i < 7; ++i)
        script.Line("key TAB");
    script.Line("key SPACE");
    ASSERT_LT(script.Text().size(), 2000u);
    std::string text = script.Text() + Expand(c.inFileDialog) + "1000 key ESCAPE\n";

    DialogView fileDialog;
    bool bOwnerEnabled = true;
    std::vector<std::string> shown;
    Probes::At(580, [&] {
        fileDialog = ViewFileDialog();
        bOwnerEnabled = IsWindowEnabled(m_dlg.m_hWnd) != FALSE;
    });
    Probes::At(900, [&] { shown = ShownFields(); });
    EXPECT_EQ(Run(text), IDCANCEL);

    // The file dialog started from the member, not from what the field showed.
    EXPECT_TRUE(fileDialog.bOpen);
    EXPECT_FALSE(bOwnerEnabled) << "modal over the configuration dialog";
    EXPECT_EQ(fileDialog.field, "QRLO2_NW.BMP");
    EXPECT_EQ(fileDialog.folder, m_pictures);
    EXPECT_EQ(fileDialog.files, (std::vector<std::string>{"bild.bmp", "QRLO2_NW.BMP"}));
    std::vector<std::string> expected;
    for (const std::string& field : c.shown)
        expected.push_back(Expand(field));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(m_dlg.m_strPicture[NW], Expand(c.chosen).c_str());
    EXPECT_EQ(m_dlg.m_nSpeedY, 10) << "a browse loads the fields, it takes nothing from them";
}

const std::string kSE = "QRLO2_SE.BMP", kNE = "QRLO2_NE.BMP", kSW = "QRLO2_SW.BMP";

const BrowseCase kBrowseForRealCases[] = {
    {.name = "a typed full path goes into the third field and the y speed is restored",
     .inFileDialog = "600 text /srv/Logos/Läufer NW.bmp\n610 key RETURN\n",
     .shown = {"10", kSE, kNE, "/srv/Logos/Läufer NW.bmp", kSW},
     .chosen = "/srv/Logos/Läufer NW.bmp"},
    {.name = "a file chosen in the list goes in with its full path",
     .inFileDialog = "600 key TAB\n610 key HOME\n620 key RETURN\n",
     .shown = {"10", kSE, kNE, "@/bild.bmp", kSW},
     .chosen = "@/bild.bmp"},
    {.name = "OK on the initial name gives its full path",
     .inFileDialog = "600 key RETURN\n",
     .shown = {"10", kSE, kNE, "@/QRLO2_NW.BMP", kSW},
     .chosen = "@/QRLO2_NW.BMP"},
    {.name = "a cancelled browse leaves every field as typed",
     .inFileDialog = "600 text /srv/anders.bmp\n610 key ESCAPE\n",
     .shown = {"55", kSE, kNE, "TYPED.BMP", kSW},
     .chosen = "QRLO2_NW.BMP"},
    {.name = "closing the file dialog cancels it too",
     .inFileDialog = "600 close\n",
     .shown = {"55", kSE, kNE, "TYPED.BMP", kSW},
     .chosen = "QRLO2_NW.BMP"},
};

INSTANTIATE_TEST_SUITE_P(Table, BrowseForReal, ::testing::ValuesIn(kBrowseForRealCases));

}  // namespace
