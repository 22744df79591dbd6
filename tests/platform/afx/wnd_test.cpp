// The framework's windows: message maps, the handle map, self-deleting
// windows and the classes it registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/user/session.h"
#include "tests/support/headless_session.h"

using testing_support::HeadlessSession;

namespace {

// One log for all test windows, built on first use. It outlives the single test, so it has to be
// cleared before a new sequence is compared.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Counts the living test windows, so a test can tell that an object deleted itself without
// touching the freed memory.
int s_nAlive = 0;

class CBaseTestWnd : public CWnd {
public:
    CBaseTestWnd() { ++s_nAlive; }
    ~CBaseTestWnd() override { --s_nAlive; }

    // Without a caption or border the client area is the full 64 by 48 pixels, the last one at
    // (63, 47).
    BOOL Create(LPCSTR className, DWORD style = WS_POPUP | WS_VISIBLE)
    {
        return CreateEx(0, className, "", style, 0, 0, 64, 48, nullptr, nullptr);
    }

    // Set this only on an object made with new, because PostNcDestroy then runs delete this.
    bool m_bDeleteSelf = false;
    // What OnCreate answers: 0 lets the creation go on, -1 refuses the window.
    int m_nCreateResult = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        Log().push_back("base OnCreate");
        // The base class may refuse first, and its -1 is passed on before the test's own result
        // counts.
        if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
        return m_nCreateResult;
    }
    afx_msg void OnTimer(UINT) { Log().push_back("base OnTimer"); }
    afx_msg void OnPaint()
    {
        // Constructing the paint DC begins the painting and lets the background be erased first,
        // so an erase entry comes before this handler's own log entry. Its destructor ends the
        // painting.
        CPaintDC dc(this);
        CBrush brush(RGB(0, 0, 255));
        RECT client;
        GetClientRect(&client);
        dc.FillRect(&client, &brush);
        Log().push_back("base OnPaint");
    }
    void PostNcDestroy() override
    {
        // The handle is logged before the deletion, as no member may be used after delete this.
        // "detached" means m_hWnd was already cleared when this ran.
        Log().push_back(m_hWnd ? "PostNcDestroy attached" : "PostNcDestroy detached");
        if (m_bDeleteSelf) delete this;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd {
protected:
    // This handler is not virtual and merely hides the base one. It is called because the derived
    // message map is searched first.
    afx_msg void OnTimer(UINT nIDEvent) { Log().push_back("derived OnTimer " + std::to_string(nIDEvent)); }
    afx_msg void OnDestroy() { Log().push_back("derived OnDestroy"); }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        // Tells a CDC that wraps a real device context from a null or empty one.
        Log().push_back(pDC && pDC->m_hDC ? "derived OnEraseBkgnd with a DC" : "derived OnEraseBkgnd");
        return CBaseTestWnd::OnEraseBkgnd(pDC);
    }
    afx_msg void OnOk() { Log().push_back("derived OnOk"); }

    DECLARE_MESSAGE_MAP()
};

// Messages without an entry here, such as WM_CREATE and WM_PAINT, are looked up in the map of
// CBaseTestWnd next, and after that in that of CWnd.
BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_COMMAND(IDOK, OnOk)
END_MESSAGE_MAP()

class Framework : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    // Runs before the members are destroyed. Temporary objects are dropped as well, so that a
    // later test cannot find one under a reused handle.
    void TearDown() override
    {
        user::EndSession();
        CWnd::DeleteTempMap();
    }

    // Declared before m_className, so the session is open when that member registers its class.
    HeadlessSession m_session;
    LPCSTR m_className = AfxRegisterWndClass(CS_DBLCLKS);
};

}  // namespace

TEST_F(Framework, MapsChainToTheirBaseAndTheRestGoesToTheDefault)
{
    CDerivedTestWnd wnd;
    ASSERT_TRUE(wnd.Create(m_className));
    ASSERT_NE(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    ::SendMessage(wnd.m_hWnd, WM_TIMER, 7, 0);
    // Sends WM_PAINT at once instead of leaving it to a message loop, so the log is complete for
    // the comparison.
    UpdateWindow(wnd.m_hWnd);
    EXPECT_EQ(Log(), (std::vector<std::string>{"base OnCreate", "derived OnTimer 7", "derived OnEraseBkgnd with a DC",
                                               "base OnPaint"}));
    // Surface pixels are 0xRRGGBB while a COLORREF keeps red in the low byte, so RGB(0, 0, 255)
    // reads back as 0x0000FF.
    EXPECT_EQ(user::WindowSurface(wnd.m_hWnd)->At(10, 10), 0x0000FFu);

    Log().clear();
    // Kept aside, because m_hWnd is null once the window is destroyed.
    HWND hwnd = wnd.m_hWnd;
    ::SendMessage(hwnd, WM_CLOSE, 0, 0);  // no entry: the default destroys the window
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Log(), (std::vector<std::string>{"derived OnDestroy", "PostNcDestroy detached"}));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(Framework, CommandsMatchTheirIdAndPlainNotification)
{
    CDerivedTestWnd wnd;
    ASSERT_TRUE(wnd.Create(m_className));
    // Drops the entry from the creation, so the log shows the commands alone.
    Log().clear();
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKELONG(IDCANCEL, 0), 0);
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKELONG(IDOK, 1), 0);
    // The low word is the id and the high word the notification code. IDCANCEL has no entry, and
    // IDOK with code 1 does not match ON_COMMAND, which stands for code 0.
    EXPECT_TRUE(Log().empty());
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKELONG(IDOK, 0), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"derived OnOk"}));
}

TEST_F(Framework, SelfDeletingWindowGoesAfterItsLastMessage)
{
    int before = s_nAlive;
    auto* wnd = new CBaseTestWnd;
    wnd->m_bDeleteSelf = true;
    ASSERT_TRUE(wnd->Create(m_className));
    // The handle is copied now because wnd points to freed memory after DestroyWindow; from there
    // on the test uses just the copy and the counter.
    HWND hwnd = wnd->m_hWnd;
    EXPECT_EQ(s_nAlive, before + 1);
    EXPECT_TRUE(wnd->DestroyWindow());
    EXPECT_EQ(s_nAlive, before);
    EXPECT_FALSE(IsWindow(hwnd));
}

// The object deletes itself in PostNcDestroy, so a second call would delete it twice and a missing
// one would leak it. An unknown class fails before a window exists, a refusal after WM_CREATE was
// handled, and both must end with exactly one call.
TEST_F(Framework, FailedCreationRunsPostNcDestroyOnce)
{
    struct Case {
        const char* name;
        LPCSTR className;
        int createResult;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {.name = "unknown class: no message at all",
         .className = "NoSuchClass",
         .createResult = 0,
         .log = {"PostNcDestroy detached"}},
        {.name = "refused in OnCreate",
         .className = m_className,
         .createResult = -1,
         .log = {"base OnCreate", "PostNcDestroy detached"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        int before = s_nAlive;
        auto* wnd = new CBaseTestWnd;
        wnd->m_bDeleteSelf = true;
        wnd->m_nCreateResult = c.createResult;
        EXPECT_FALSE(wnd->Create(c.className)) << c.name;
        EXPECT_EQ(s_nAlive, before) << c.name << ": the object deleted itself";
        EXPECT_EQ(Log(), c.log) << c.name;
    }
}

TEST_F(Framework, ObjectGoingFirstTakesItsWindowAlong)
{
    HWND hwnd;
    {
        CBaseTestWnd wnd;
        ASSERT_TRUE(wnd.Create(m_className));
        hwnd = wnd.m_hWnd;
        // Clears the creation entries: whatever is logged from here on would come from the
        // destruction at the end of the block.
        Log().clear();
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(Log().empty()) << "the last messages reach no object that is being destroyed";
}

TEST_F(Framework, FromHandleGivesTemporaryObjectsForOtherWindows)
{
    // This window was not made through a CWnd, so the permanent map does not know it.
    HWND plain = testing_support::CreateRecordingWindow(0, 0, 10, 10);
    CWnd* temporary = CWnd::FromHandle(plain);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, plain);
    // The temporary object is kept in its map, and a second lookup gives the same one until
    // DeleteTempMap.
    EXPECT_EQ(CWnd::FromHandle(plain), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(plain)) << "a temporary object does not own its window";
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    DestroyWindow(plain);
    // The handle no longer names a window, so no new temporary object is made for it.
    EXPECT_EQ(CWnd::FromHandle(plain), nullptr);

    CBaseTestWnd wnd;
    ASSERT_TRUE(wnd.Create(m_className));
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
}

TEST_F(Framework, RegisteredClassesAreSharedByTheirAttributes)
{
    HCURSOR cursor = reinterpret_cast<HCURSOR>(&Log());  // any value: the class only keeps it
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LPCSTR first = AfxRegisterWndClass(CS_HREDRAW, cursor, brush);
    LPCSTR again = AfxRegisterWndClass(CS_HREDRAW, cursor, brush);
    LPCSTR other = AfxRegisterWndClass(CS_VREDRAW, cursor, brush);
    ASSERT_NE(first, nullptr);
    // The same pointer, not merely the same text: equal attributes find the name handed out
    // before. A different style alone is enough for another name.
    EXPECT_EQ(first, again);
    EXPECT_STRNE(first, other);
    WNDCLASS wndClass;
    ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), first, &wndClass));
    EXPECT_EQ(wndClass.style, CS_HREDRAW);
    EXPECT_EQ(wndClass.hCursor, cursor);
    EXPECT_EQ(wndClass.hbrBackground, brush);
    EXPECT_EQ(wndClass.lpfnWndProc, &AfxWndProc);
    DeleteObject(brush);
}

// A plain TEST, because the fixture would keep a session of its own open around these two.
TEST(FrameworkSessions, AClassNameHandedOutBeforeWorksInTheNextSession)
{
    LPCSTR name = nullptr;
    {
        HeadlessSession first;
        name = AfxRegisterWndClass(CS_DBLCLKS);
        ASSERT_NE(name, nullptr);
    }
    HeadlessSession next;
    // The name keeps its address across sessions, so a pointer saved earlier stays valid.
    // Registering again makes the class known to the new session.
    EXPECT_EQ(AfxRegisterWndClass(CS_DBLCLKS), name);
    CBaseTestWnd wnd;
    EXPECT_TRUE(wnd.Create(name));
}

TEST_F(Framework, DefaultEraseUsesTheClassBrush)
{
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    CDerivedTestWnd wnd;
    // WS_POPUP alone leaves the window hidden, unlike the default style of Create.
    ASSERT_TRUE(wnd.Create(AfxRegisterWndClass(0, nullptr, green), WS_POPUP));
    Surface* surface = user::WindowSurface(wnd.m_hWnd);
    // Painting a hidden window: nothing to paint, so the surface stays black.
    wnd.InvalidateRect(nullptr, TRUE);
    UpdateWindow(wnd.m_hWnd);
    EXPECT_EQ(surface->At(0, 0), 0u);

    CDC dc;
    dc.m_hDC = CreateSurfaceDC(*surface);
    ::SendMessage(wnd.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    // The far corner of the 64 by 48 window, so the brush has filled all the way across. The
    // message was sent directly, which erases even though the window is hidden.
    EXPECT_EQ(surface->At(63, 47), 0x00FF00u) << "CWnd::OnEraseBkgnd leaves it to the class brush";
    DeleteSurfaceDC(dc.m_hDC);
    // The DC is already released; dc must not hold it when its destructor runs.
    dc.m_hDC = nullptr;
    // The window goes before the brush that its class paints with.
    wnd.DestroyWindow();
    DeleteObject(green);
}
