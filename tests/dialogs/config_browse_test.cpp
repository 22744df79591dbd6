// The "..." buttons of the configuration dialog and the file dialog object
// behind them, with the file-open dialog answered by the test.
#include <gtest/gtest.h>

#include <optional>

#include "platform/afx/file_dialog.h"
#include "tests/dialogs/chosen_file.h"
#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

const std::vector<std::string> kPictureFilter = {"Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) ",
                                                 " *.bmp;*.dib;*.pcx;*.gif ",
                                                 "Photo CD (*.pcd) ",
                                                 " *.pcd ",
                                                 "Alle Dateien (*.*) ",
                                                 " *.* "};

const char* const kDefaults[kHeadingCount] = {"QRLO2_SE.BMP", "QRLO2_NE.BMP", "QRLO2_NW.BMP", "QRLO2_SW.BMP"};
constexpr int kPictureFields[kHeadingCount] = {IDC_PICTURE1, IDC_PICTURE2, IDC_PICTURE3, IDC_PICTURE4};

class Browse : public ConfigDialogFixture {
protected:
    void SetUp() override
    {
        ConfigDialogFixture::SetUp();
        ChooseFile(std::nullopt);
    }

    // Types into the y speed field and the picture field of the button, then
    // presses the button: from any picture field its own "..." is the
    // seventh tab stop (the later picture fields, OK, Abbrechen, Info and
    // the buttons before it).
    ScriptWriter TypeThenBrowse(int button)
    {
        ScriptWriter script;
        script.Replace('Y', "55").Replace(static_cast<char>('1' + button), "TYPED.BMP");
        for (int i = 0; i < 7; ++i)
            script.Line("key TAB");
        script.Line("key SPACE");
        return script;
    }

    std::vector<std::string> ShownFields()
    {
        std::vector<std::string> shown = {WindowText(Control(IDC_SPEED_Y))};
        for (int nIDC : kPictureFields)
            shown.push_back(WindowText(Control(nIDC)));
        return shown;
    }
};

}  // namespace

// Typing a new y speed, then choosing a file with the third button: the
// chosen path shows in the third field and every other field shows its member
// again, so the y speed is back to what it was when the dialog opened.
TEST_F(Browse, ChosenFileReloadsEveryField)
{
    const std::string chosen = "/home/anna/Logos/Läufer NW.bmp";
    ChooseFile(chosen);
    ScriptWriter script = TypeThenBrowse(2);
    std::vector<std::string> shown;
    HWND hDlg = nullptr;
    Probes::At(1000, [&] {
        shown = ShownFields();
        hDlg = m_dlg.m_hWnd;
    });
    script.At(1100, "key ESCAPE");
    EXPECT_EQ(Run(script.Text()), IDCANCEL);

    EXPECT_EQ(shown, (std::vector<std::string>{"10", "QRLO2_SE.BMP", "QRLO2_NE.BMP", chosen, "QRLO2_SW.BMP"}));
    EXPECT_EQ(m_dlg.m_strPicture[NW], chosen.c_str());
    EXPECT_EQ(m_dlg.m_nSpeedY, 10) << "a browse only loads the fields";

    ASSERT_EQ(FileRequests().size(), 1u);
    const FileRequest& request = FileRequests()[0];
    EXPECT_EQ(request.initialFile, "QRLO2_NW.BMP") << "the member, not the typed text";
    EXPECT_EQ(request.filter, kPictureFilter);
    EXPECT_EQ(request.nFilterIndex, 1u);
    EXPECT_EQ(request.Flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(request.Flags, 6u);
    EXPECT_EQ(request.defExt, std::optional<std::string>(""));
    EXPECT_EQ(request.nMaxFile, 260u);
    EXPECT_EQ(request.hwndOwner, hDlg) << "the file dialog is modal over the configuration dialog";
}

TEST_F(Browse, CancelledChoiceLeavesEveryFieldAsTyped)
{
    ScriptWriter script = TypeThenBrowse(2);
    std::vector<std::string> shown;
    Probes::At(1000, [&] { shown = ShownFields(); });
    script.At(1100, "key ESCAPE");
    EXPECT_EQ(Run(script.Text()), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"55", "QRLO2_SE.BMP", "QRLO2_NE.BMP", "TYPED.BMP", "QRLO2_SW.BMP"}));
    EXPECT_EQ(FileRequests().size(), 1u);
    for (int heading = 0; heading < kHeadingCount; ++heading)
        EXPECT_EQ(m_dlg.m_strPicture[heading], kDefaults[heading]);
}

namespace {

struct ButtonCase {
    int button;  // 0 for "Bild 1" ... 3 for "Bild 4"
};

void PrintTo(const ButtonCase& c, std::ostream* out)
{
    *out << "button " << c.button + 1;
}

class BrowseButtons : public Browse, public ::testing::WithParamInterface<ButtonCase> {};

}  // namespace

// Each button chooses the picture of its own heading: SE, NE, NW, SW.
TEST_P(BrowseButtons, ChooseTheirOwnHeading)
{
    const int button = GetParam().button;
    ChooseFile("/tmp/chosen.bmp");
    ScriptWriter script = TypeThenBrowse(button);
    script.At(1100, "key ESCAPE");
    EXPECT_EQ(Run(script.Text()), IDCANCEL);
    ASSERT_EQ(FileRequests().size(), 1u);
    EXPECT_EQ(FileRequests()[0].initialFile, kDefaults[button]);
    for (int heading = 0; heading < kHeadingCount; ++heading)
        EXPECT_EQ(m_dlg.m_strPicture[heading], heading == button ? "/tmp/chosen.bmp" : kDefaults[heading]);
    EXPECT_EQ(m_dlg.m_nSpeedY, 10);
}

INSTANTIATE_TEST_SUITE_P(All, BrowseButtons,
                         ::testing::Values(ButtonCase{0}, ButtonCase{1}, ButtonCase{2}, ButtonCase{3}));

TEST_F(Browse, FileDialogCutsALongInitialNameAtACharacter)
{
    std::string name(258, 'a');
    name += "ä.bmp";  // the two bytes of the umlaut straddle the 259 that fit
    CFileDialog dlg(TRUE, "", name.c_str(), 0, "A|*.a||", nullptr);
    EXPECT_EQ(dlg.GetPathName(), std::string(258, 'a').c_str());
    std::string fits(259, 'b');
    CFileDialog exact(TRUE, "", fits.c_str(), 0, nullptr, nullptr);
    EXPECT_EQ(exact.GetPathName(), fits.c_str());
}

TEST_F(Browse, FilterWithoutClosingBarsStillEnds)
{
    CFileDialog dlg(TRUE, nullptr, "x.bmp", 0, "Bilder|*.bmp", nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(FileRequests().size(), 1u);
    EXPECT_EQ(FileRequests()[0].filter, (std::vector<std::string>{"Bilder", "*.bmp"}));
    EXPECT_FALSE(FileRequests()[0].defExt.has_value());
    EXPECT_EQ(FileRequests()[0].hwndOwner, nullptr) << "no parent and no active window";
    EXPECT_EQ(dlg.GetPathName(), "x.bmp");
}

TEST_F(Browse, ChosenPathIsThePathName)
{
    ChooseFile("/srv/pics/a.dib");
    CFileDialog dlg(TRUE, "", "", OFN_HIDEREADONLY, nullptr, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), "/srv/pics/a.dib");
    ASSERT_EQ(FileRequests().size(), 1u);
    EXPECT_TRUE(FileRequests()[0].filter.empty());
}

TEST_F(Browse, SaveDialogsAreNotOffered)
{
    ChooseFile("/srv/pics/a.dib");
    CFileDialog dlg(FALSE, "bmp", "a.bmp", OFN_OVERWRITEPROMPT, nullptr, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(FileRequests().empty());
    EXPECT_EQ(dlg.GetPathName(), "a.bmp");
}
