// The framework's dialog object and its data exchange, on the program's own
// templates with exchanges the tests make up.
#include "platform/afx/data_exchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/afx/dialog.h"
#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

class CHarnessDlg : public CDialog {
public:
    CHarnessDlg(UINT nIDTemplate, HeadlessSession& session) : CDialog(nIDTemplate), m_session(session) {}

    BOOL OnInitDialog() override
    {
        BOOL bFocusFirst = CDialog::OnInitDialog();
        Probes::Arm(m_hWnd, m_session.Screen().Now());
        return bFocusFirst;
    }

    std::function<void(CDataExchange*)> m_exchange;
    int m_nLoads = 0;
    int m_nSaves = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++(pDX->m_bSaveAndValidate ? m_nSaves : m_nLoads);
        if (m_exchange) m_exchange(pDX);
    }

private:
    HeadlessSession& m_session;
};

class DataExchange : public ConfigDialogFixture {
protected:
    CHarnessDlg m_harness{IDD_CONFIG, m_session};

    HWND Field(int nIDC) const { return GetDlgItem(m_harness.m_hWnd, nIDC); }
};

}  // namespace

TEST_F(DataExchange, MissingTemplateGivesMinusOne)
{
    CHarnessDlg dlg(999, m_session);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_nLoads, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DataExchange, DoModalGivesWhatEndDialogWasGiven)
{
    Probes::At(50, [&] { m_harness.EndDialog(42); });
    EXPECT_EQ(m_harness.DoModal(), 42);
    EXPECT_EQ(m_harness.m_nLoads, 1) << "opening loads the controls once";
    EXPECT_EQ(m_harness.m_nSaves, 0);
    EXPECT_EQ(m_harness.m_hWnd, nullptr) << "the object lets go of the window";
    // The object can run its dialog again.
    Probes::At(m_session.Screen().Now() + 50, [&] { m_harness.EndDialog(7); });
    EXPECT_EQ(m_harness.DoModal(), 7);
}

TEST_F(DataExchange, CancelTakesNothing)
{
    m_session.Script("100 key ESCAPE\n");
    EXPECT_EQ(m_harness.DoModal(), IDCANCEL);
    EXPECT_EQ(m_harness.m_nSaves, 0);
}

TEST_F(DataExchange, OkTakesOnceAndCloses)
{
    m_session.Script("100 key RETURN\n");
    EXPECT_EQ(m_harness.DoModal(), IDOK);
    EXPECT_EQ(m_harness.m_nSaves, 1);
}

TEST_F(DataExchange, UpdateDataWithoutAWindowDoesNothing)
{
    EXPECT_EQ(m_harness.UpdateData(TRUE), FALSE);
    EXPECT_EQ(m_harness.UpdateData(FALSE), FALSE);
    EXPECT_EQ(m_harness.m_nLoads + m_harness.m_nSaves, 0);
}

// After a field fails, its range check and every later step do nothing:
// one message, and the check box after it is not taken.
TEST_F(DataExchange, FirstFailureStopsTheRest)
{
    int nNumber = 0;
    int bTicked = 0;
    CString strText = "old";
    m_harness.m_exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_SPEED_X, nNumber);
        DDV_MinMaxInt(pDX, nNumber, 1, 5);
        DDX_Check(pDX, IDC_LEAVE_TRACE, bTicked);
        DDX_Text(pDX, IDC_PICTURE1, strText);
    };
    std::vector<std::string> boxes;
    auto look = [&] {
        HWND active = GetActiveWindow();
        if (active != m_harness.m_hWnd) boxes.push_back(WindowText(active) + ": " + ControlTexts(active).front());
    };
    Probes::At(50, [&] {
        SetWindowText(Field(IDC_SPEED_X), "abc");
        SendMessage(Field(IDC_LEAVE_TRACE), BM_SETCHECK, 1, 0);
        SetWindowText(Field(IDC_PICTURE1), "new");
    });
    Probes::At(150, look);
    Probes::At(350, look);
    m_session.Script("100 key RETURN\n200 key RETURN\n400 key ESCAPE\n");
    EXPECT_EQ(m_harness.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Please enter an integer."), std::string::npos) << boxes[0];
    EXPECT_EQ(nNumber, 0);
    EXPECT_EQ(bTicked, 0);
    EXPECT_EQ(strText, "old");
}

TEST_F(DataExchange, MissingControlIsSkipped)
{
    int nMissing = 5;
    int nPresent = 6;
    m_harness.m_exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, 999, nMissing);
        DDX_Text(pDX, IDC_SPEED_X, nPresent);
    };
    std::string shown;
    Probes::At(50, [&] {
        shown = WindowText(Field(IDC_SPEED_X));
        SetWindowText(Field(IDC_SPEED_X), "-32768");
    });
    m_session.Script("100 key RETURN\n");
    EXPECT_EQ(m_harness.DoModal(), IDOK);
    EXPECT_EQ(shown, "6");
    EXPECT_EQ(nMissing, 5);
    EXPECT_EQ(nPresent, -32768);
}

namespace {

struct CheckSave {
    UINT state;  // what the box holds when OK is pressed
    int member;  // what the member gets
};

void PrintTo(const CheckSave& c, std::ostream* out)
{
    *out << "state " << c.state;
}

class CheckSaving : public DataExchange, public ::testing::WithParamInterface<CheckSave> {};

}  // namespace

TEST_P(CheckSaving, GivesZeroOrOne)
{
    int value = 99;
    m_harness.m_exchange = [&](CDataExchange* pDX) { DDX_Check(pDX, IDC_RUBBER_CORNERS, value); };
    Probes::At(50, [&] { SendMessage(Field(IDC_RUBBER_CORNERS), BM_SETCHECK, GetParam().state, 0); });
    m_session.Script("100 key RETURN\n");
    EXPECT_EQ(m_harness.DoModal(), IDOK);
    EXPECT_EQ(value, GetParam().member);
}

INSTANTIATE_TEST_SUITE_P(States, CheckSaving, ::testing::Values(CheckSave{0, 0}, CheckSave{1, 1}));

TEST_F(DataExchange, TextIsTakenWholeHoweverLong)
{
    std::string longText(1000, 'p');
    longText += "ende";
    CString strText;
    m_harness.m_exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_PICTURE2, strText); };
    Probes::At(50, [&] { SetWindowText(Field(IDC_PICTURE2), longText.c_str()); });
    m_session.Script("100 key RETURN\n");
    EXPECT_EQ(m_harness.DoModal(), IDOK);
    EXPECT_EQ(strText, longText.c_str());
}

TEST_F(DataExchange, UnsignedFieldsShowAndTakeSixteenBits)
{
    UINT nValue = 65535;
    m_harness.m_exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_CLEAR_SECONDS, nValue);
        DDV_MinMaxUInt(pDX, nValue, 0, 65535);
    };
    std::string shown;
    Probes::At(50, [&] {
        shown = WindowText(Field(IDC_CLEAR_SECONDS));
        SetWindowText(Field(IDC_CLEAR_SECONDS), "\t00042 ");
    });
    m_session.Script("100 key RETURN\n");
    EXPECT_EQ(m_harness.DoModal(), IDOK);
    EXPECT_EQ(shown, "65535");
    EXPECT_EQ(nValue, 42);
}

// The framework's message box: the application's title as caption, modal
// over the window that is active.
TEST_F(DataExchange, MessageBoxHasTheApplicationTitle)
{
    struct Seen {
        WindowView box;
        bool bOwnerEnabled;
    };
    std::optional<Seen> seen;
    std::optional<int> answer;
    Probes::At(50, [&] { answer = AfxMessageBox("Hallo Welt", MB_OK | MB_ICONEXCLAMATION); });
    Probes::At(100, [&] { seen = Seen{ViewOf(GetActiveWindow()), IsWindowEnabled(m_harness.m_hWnd) != FALSE}; });
    Probes::At(300, [&] { m_harness.EndDialog(IDCANCEL); });
    m_session.Script("200 key RETURN\n");
    EXPECT_EQ(m_harness.DoModal(), IDCANCEL);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->box.caption, "Quirlo de Luxe");
    EXPECT_NE(std::find(seen->box.texts.begin(), seen->box.texts.end(), "Hallo Welt"), seen->box.texts.end());
    EXPECT_FALSE(seen->bOwnerEnabled);
    EXPECT_EQ(answer, std::optional<int>(IDOK));
}
